#include "ui/summary_view.h"

#include <QCoreApplication>
#include <QFontMetrics>
#include <QHeaderView>
#include <QPainter>
#include <QScrollBar>
#include <QStyledItemDelegate>

#include "ui/row_copying.h"
#include "ui/row_height.h"
#include "ui/summary_table_model.h"

namespace {

// Room between a cell's edge and its text.
constexpr int text_margin = 4;

// Paints a cell as plain text on the row's background. The style's own item painting lays every
// cell out in full, three times the cost; the summary is painted again once per pass, and a few
// pixels of style are not worth that.
class FigureDelegate : public QStyledItemDelegate {
  public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        const bool selected = option.state & QStyle::State_Selected;
        const QPalette::ColorGroup group =
            !(option.state & QStyle::State_Enabled) ? QPalette::Disabled
            : (option.state & QStyle::State_Active) ? QPalette::Active
                                                    : QPalette::Inactive;
        if (selected) {
            painter->fillRect(option.rect, option.palette.brush(group, QPalette::Highlight));
        }
        painter->save();
        const QVariant font = index.data(Qt::FontRole);
        if (font.isValid()) {
            painter->setFont(font.value<QFont>());
        }
        painter->setPen(
            option.palette.color(group, selected ? QPalette::HighlightedText : QPalette::Text));
        const QRect area = option.rect.adjusted(text_margin, 0, -text_margin, 0);
        const QString text = index.data(Qt::DisplayRole).toString();
        const QFontMetrics metrics = painter->fontMetrics();
        // Cut short with an ellipsis only when it does not fit, as the table's own cells are. A
        // figure's few characters fit at any glyph's width, without laying the text out to
        // measure it.
        const bool fits = static_cast<qint64>(text.size()) * metrics.maxWidth() <= area.width() ||
                          metrics.horizontalAdvance(text) <= area.width();
        const QString shown = fits ? text : metrics.elidedText(text, Qt::ElideRight, area.width());
        const auto alignment =
            Qt::Alignment(index.data(Qt::TextAlignmentRole).toInt()) | Qt::AlignVCenter;
        painter->drawText(area, static_cast<int>(alignment), shown);
        if (option.state & QStyle::State_HasFocus) {
            QStyleOptionFocusRect focus;
            focus.QStyleOption::operator=(option);
            focus.backgroundColor =
                option.palette.color(group, selected ? QPalette::Highlight : QPalette::Base);
            option.widget->style()->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, painter,
                                                  option.widget);
        }
        painter->restore();
    }
};

}  // namespace

SummaryView::SummaryView(SummaryTableModel* model, QWidget* parent) : QTableView(parent) {
    setObjectName(QStringLiteral("summary_view"));
    setAccessibleName(tr(name));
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
    verticalHeader()->setDefaultSectionSize(table_row_height(fontMetrics()));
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
    // The last row's name, in bold and in the operator's language ("Alle Messwerte"), is never
    // cut; a level's own text may be.
    QFont bold = font();
    bold.setBold(true);
    const int all_readings_width = QFontMetrics(bold).horizontalAdvance(QCoreApplication::translate(
                                       "SummaryTableModel", SummaryTableModel::all_readings_text)) +
                                   2 * text_margin + 12;
    setColumnWidth(0, std::max(columnWidth(0), all_readings_width));
    setItemDelegate(new FigureDelegate(this));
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
