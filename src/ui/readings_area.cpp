/*
 * Builds the table, plot and summary over one collection, nests them in two splitters, and words
 * the count of readings. Each model is made before the view that shows it, and the summary shares
 * a frame with its heading. Adding a widget to a splitter makes it that splitter's child, so the
 * vertical splitter ends up holding the whole tree. The caller gets plain pointers back and puts
 * that splitter in its layout.
 */
#include "ui/readings_area.h"

#include <QBoxLayout>
#include <QCoreApplication>
#include <QFrame>
#include <QLabel>
#include <QSplitter>

#include "ui/capacitance_plot.h"
#include "ui/readings_table_model.h"
#include "ui/readings_view.h"
#include "ui/summary_table_model.h"
#include "ui/summary_view.h"

namespace {

// A splitter whose size hint leaves room for its handle, so that at the window's start size the
// table above it gets all of its 15 rows.
class ReadingsSplitter : public QSplitter {
  public:
    using QSplitter::QSplitter;
    QSize sizeHint() const override {
        const QSize children = QSplitter::sizeHint();
        return {children.width(), children.height() + handleWidth()};
    }
};

}  // namespace

ReadingsArea make_readings_area(const Collection& collection, QWidget* window,
                                QObject* models_owner) {
    ReadingsArea area;
    area.table_model_ = new ReadingsTableModel(collection, models_owner);
    area.table_model_->setObjectName(QStringLiteral("tree_model"));
    area.table_ = new ReadingsView(window);
    area.table_->setObjectName(QStringLiteral("tree"));
    area.table_->setAccessibleName(QCoreApplication::translate("ReadingsArea", "Readings"));
    // The view does not own its model, so models_owner has to outlive the view's use of it.
    // ReadingsView also takes its starting column widths from the model's columns in this call.
    area.table_->setModel(area.table_model_);
    area.plot_ = new CapacitancePlot(collection, window);
    area.summary_model_ = new SummaryTableModel(collection, models_owner);
    area.summary_model_->setObjectName(QStringLiteral("summary_model"));

    auto* summary_frame = area.summary_frame_ = new QFrame(window);
    summary_frame->setObjectName(QStringLiteral("summary_frame"));
    auto* summary_layout = new QVBoxLayout(summary_frame);
    summary_layout->setContentsMargins(0, 0, 0, 0);
    summary_layout->setSpacing(0);
    auto* summary_label = new QLabel(SummaryView::tr(SummaryView::name), summary_frame);
    summary_label->setObjectName(QStringLiteral("summary_label"));
    QFont bold = summary_label->font();
    bold.setBold(true);
    summary_label->setFont(bold);
    area.summary_view_ = new SummaryView(area.summary_model_, summary_frame);
    summary_label->setBuddy(area.summary_view_);
    summary_layout->addWidget(summary_label);
    // Margins and spacing are 0, so these 4 pixels are the layout's only gap between heading and
    // view.
    summary_layout->addSpacing(4);
    summary_layout->addWidget(area.summary_view_, 1);

    // The plot and the summary beside it: the plot takes the width the window gains.
    auto* figures = new QSplitter(Qt::Horizontal, window);
    figures->setObjectName(QStringLiteral("figures_splitter"));
    figures->setChildrenCollapsible(false);
    figures->addWidget(area.plot_);
    figures->addWidget(summary_frame);
    // Stretch factors go by position, 0 for the plot and 1 for the summary, so both widgets must
    // be added first: for an empty position the call does nothing.
    figures->setStretchFactor(0, 1);
    figures->setStretchFactor(1, 0);
    // The table and the figures under it share the rest of the window in both directions.
    area.splitter_ = new ReadingsSplitter(Qt::Vertical, window);
    area.splitter_->setObjectName(QStringLiteral("readings_splitter"));
    area.splitter_->setChildrenCollapsible(false);
    area.splitter_->addWidget(area.table_);
    area.splitter_->addWidget(figures);
    area.splitter_->setStretchFactor(0, 1);
    area.splitter_->setStretchFactor(1, 1);
    return area;
}

QString reading_count_text(std::size_t count) {
    const int n = static_cast<int>(count);
    // n fills %Ln with the locale's digit grouping and also picks the plural form from the loaded
    // translation. Without a translation, 1 would read "1 readings".
    return QCoreApplication::translate("ReadingsArea", "%Ln readings", nullptr, n);
}
