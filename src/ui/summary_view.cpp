#include "ui/summary_view.h"

#include <QHeaderView>
#include <QScrollBar>

#include "ui/row_copying.h"
#include "ui/summary_table_model.h"

SummaryView::SummaryView(SummaryTableModel* model, QWidget* parent) : QTableView(parent) {
    setObjectName(QStringLiteral("summary_view"));
    setAccessibleName(QString::fromLatin1(name));
    setModel(model);
    verticalHeader()->hide();
    horizontalHeader()->setHighlightSections(false);
    horizontalHeader()->setSectionsClickable(false);
    horizontalHeader()->setStretchLastSection(true);
    horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setWordWrap(false);
    setTabKeyNavigation(false);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    // Wide enough for a level's text and for figures such as "-1234.567".
    const int figure_width = fontMetrics().horizontalAdvance(QStringLiteral("-0000.000")) + 10;
    for (int column = 0; column < model->columnCount(); ++column) {
        const int heading_width =
            fontMetrics().horizontalAdvance(
                model->headerData(column, Qt::Horizontal, Qt::DisplayRole).toString()) +
            16;
        setColumnWidth(column,
                       std::max(column == 0 ? figure_width + 10 : figure_width, heading_width));
    }
    offer_row_copying(this);
}

QSize SummaryView::sizeHint() const {
    int width = 2 * frameWidth() + verticalScrollBar()->sizeHint().width();
    for (int column = 0; column < model()->columnCount(); ++column) {
        width += columnWidth(column);
    }
    // Room for a few levels and the row for all readings before it scrolls.
    const int height = 2 * frameWidth() + horizontalHeader()->sizeHint().height() +
                       6 * verticalHeader()->defaultSectionSize();
    return {width, height};
}
