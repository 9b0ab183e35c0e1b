#include "ui/readings_view.h"

#include <QHeaderView>
#include <QPaintEvent>
#include <QPainter>
#include <QResizeEvent>
#include <QScrollBar>
#include <QStyleOptionViewItem>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <numeric>

#include "ui/excluded_rows.h"
#include "ui/readings_columns.h"
#include "ui/row_copying.h"
#include "ui/row_height.h"
#include "ui/steady_scroll_bar.h"

namespace {

// Counts columns from the left, so the optional last column adds its width only while the model
// has it. Both the size hint and the stretching take their proportions from this sum.
int base_total_width(int columns) {
    int total = 0;
    for (int column = 0; column < columns; ++column) {
        total += readings_column(column).base_width;
    }
    return total;
}

}  // namespace

ReadingsView::ReadingsView(QWidget* parent)
    : QAbstractItemView(parent),
      header_(new QHeaderView(Qt::Horizontal, this)),
      row_height_(table_row_height(fontMetrics())) {
    header_->setObjectName(QStringLiteral("tree_header"));
    header_->setHighlightSections(false);
    header_->setSectionsClickable(false);
    header_->setSectionResizeMode(QHeaderView::Interactive);
    header_->setStretchLastSection(false);
    // Runs for a heading dragged by the operator and for resizeSection alike: the horizontal range
    // depends on the header's total length, and the cells have to follow the new edges.
    connect(header_, &QHeaderView::sectionResized, this, [this] {
        updateGeometries();
        viewport()->update();
    });
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    // The view takes ownership of the new bar and drops its old one, so the bar's name has to be
    // set after this.
    setVerticalScrollBar(new SteadyScrollBar(Qt::Vertical, this));
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // Vertical positions are counted in rows and horizontal ones in pixels. first_visible_row and
    // the dy of scrollContentsBy rely on this.
    setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    verticalScrollBar()->setObjectName(QStringLiteral("tree_scrollbar"));
    offer_row_copying(this);
}

void ReadingsView::setModel(QAbstractItemModel* model) {
    QAbstractItemView::setModel(model);
    // The header takes the model before the connection below is made, so at a reset it already has
    // its new columns when stretch_columns gives them widths.
    header_->setModel(model);
    // A column more or less (a review's arrival times) comes with a reset.
    connect(model, &QAbstractItemModel::modelReset, this, [this] { stretch_columns(); });
    for (int column = 0; column < (model ? model->columnCount() : 0); ++column) {
        header_->resizeSection(column, readings_column(column).base_width);
    }
    // The header has its sections only now, so the horizontal range is worked out from their real
    // length.
    updateGeometries();
}

int ReadingsView::columnWidth(int column) const {
    return header_->sectionSize(column);
}

int ReadingsView::row_count() const {
    return model() ? model()->rowCount(rootIndex()) : 0;
}

int ReadingsView::first_visible_row() const {
    return verticalScrollBar()->value();
}

int ReadingsView::fully_visible_rows() const {
    // Rounds down, leaving out a row cut off at the bottom. At least 1, so that paging still moves
    // when the viewport is lower than a row.
    return std::max(1, viewport()->height() / row_height_);
}

QSize ReadingsView::sizeHint() const {
    const int width = base_total_width(model() ? model()->columnCount(rootIndex())
                                               : static_cast<int>(readings_columns.size())) +
                      verticalScrollBar()->sizeHint().width() + 2 * frameWidth();
    const int height = header_->sizeHint().height() + visible_rows * row_height_ + 2 * frameWidth();
    return {width, height};
}

// A row above the first one shown gets a negative y and one below the viewport a y past its
// height; neither is clipped here. The horizontal position already includes the header's scroll
// offset.
QRect ReadingsView::visualRect(const QModelIndex& index) const {
    if (!index.isValid() || index.parent() != rootIndex()) {
        return {};
    }
    return {header_->sectionViewportPosition(index.column()),
            (index.row() - first_visible_row()) * row_height_, header_->sectionSize(index.column()),
            row_height_};
}

void ReadingsView::scrollTo(const QModelIndex& index, ScrollHint hint) {
    if (!index.isValid()) {
        return;
    }
    const int row = index.row();
    const int first = first_visible_row();
    const int page = fully_visible_rows();
    QScrollBar* bar = verticalScrollBar();
    switch (hint) {
        case PositionAtTop:
            bar->setValue(row);
            break;
        case PositionAtBottom:
            // Puts the row last on the page: with 15 rows to a page, row 20 gives 20 - 15 + 1 = 6,
            // and rows 6 to 20 are shown. The bar limits values outside its range, so rows near
            // either end need no check.
            bar->setValue(row - page + 1);
            break;
        case PositionAtCenter:
            bar->setValue(row - page / 2);
            break;
        case EnsureVisible:
            if (row < first) {
                bar->setValue(row);
            } else if (row >= first + page) {
                bar->setValue(row - page + 1);
            }
            break;
    }
}

QModelIndex ReadingsView::indexAt(const QPoint& point) const {
    // A negative y must be turned away here: the division rounds towards zero and would take a
    // point just above the viewport for the first row shown.
    if (!model() || point.y() < 0) {
        return {};
    }
    const int row = first_visible_row() + point.y() / row_height_;
    const int column = header_->logicalIndexAt(point.x());
    // The column is -1 to the right of the last section, and the row can lie past the end when the
    // table is shorter than the viewport.
    if (row >= row_count() || column < 0) {
        return {};
    }
    return model()->index(row, column, rootIndex());
}

QModelIndex ReadingsView::moveCursor(CursorAction action, Qt::KeyboardModifiers) {
    const int rows = row_count();
    if (rows == 0) {
        return {};
    }
    const QModelIndex current = currentIndex();
    int row = current.isValid() ? current.row() : 0;
    switch (action) {
        case MoveUp:
        case MovePrevious:
            row -= 1;
            break;
        case MoveDown:
        case MoveNext:
            row += 1;
            break;
        case MovePageUp:
            row -= fully_visible_rows();
            break;
        case MovePageDown:
            row += fully_visible_rows();
            break;
        case MoveHome:
            row = 0;
            break;
        case MoveEnd:
            row = rows - 1;
            break;
        case MoveLeft:
        case MoveRight:
            break;
    }
    // Movement goes by whole rows: the result is in column 0 whatever column was current, and a
    // step past either end stops at the first or last row.
    return model()->index(std::clamp(row, 0, rows - 1), 0, rootIndex());
}

int ReadingsView::horizontalOffset() const {
    return horizontalScrollBar()->value();
}

int ReadingsView::verticalOffset() const {
    // The base class reckons in pixels while the bar counts rows: with rows 20 pixels high, a
    // first row of 10 gives 200.
    return first_visible_row() * row_height_;
}

bool ReadingsView::isIndexHidden(const QModelIndex&) const {
    // No row can be hidden. The arithmetic from row number to y holds only while there are no
    // gaps.
    return false;
}

void ReadingsView::setSelection(const QRect& rect, QItemSelectionModel::SelectionFlags flags) {
    if (!model() || !selectionModel()) {
        return;
    }
    const QRect area = rect.normalized();
    const int last_row = row_count() - 1;
    if (last_row < 0) {
        return;
    }
    // Rounded down, not towards zero: a corner above the viewport (Shift+click with the first
    // row scrolled away) lies in a row before the first one shown.
    auto row_at = [&](int y) {
        // With rows 20 pixels high, y = -1 gives -((1 + 19) / 20) = -1 and y = -21 gives -(40 /
        // 20) = -2, where plain division would give 0 and -1.
        const int rows_down = y >= 0 ? y / row_height_ : -((-y + row_height_ - 1) / row_height_);
        return std::clamp(first_visible_row() + rows_down, 0, last_row);
    };
    const int top = row_at(area.top());
    const int bottom = row_at(area.bottom());
    const QItemSelection selection(
        model()->index(top, 0, rootIndex()),
        model()->index(bottom, model()->columnCount(rootIndex()) - 1, rootIndex()));
    selectionModel()->select(selection, flags);
}

QRegion ReadingsView::visualRegionForSelection(const QItemSelection& selection) const {
    QRegion region;
    const int first = first_visible_row();
    // Reaches past the fully visible rows to take in the one cut off at the bottom. Clipping to
    // the rows in view keeps the region small even when a million rows are selected.
    const int last = first + fully_visible_rows() + 1;
    for (const QItemSelectionRange& range : selection) {
        const int top = std::max(range.top(), first);
        const int bottom = std::min(range.bottom(), last);
        if (top <= bottom) {
            region += QRect(0, (top - first) * row_height_, viewport()->width(),
                            (bottom - top + 1) * row_height_);
        }
    }
    return region;
}

void ReadingsView::updateGeometries() {
    const int header_height = header_->sizeHint().height();
    // The margin makes room above the viewport for the header, which is a child of the view
    // itself. It has to be set before the viewport's geometry is read, since it moves the viewport
    // down.
    setViewportMargins(0, header_height, 0, 0);
    const QRect area = viewport()->geometry();
    header_->setGeometry(area.left(), area.top() - header_height, area.width(), header_height);

    update_row_range();

    QScrollBar* horizontal = horizontalScrollBar();
    horizontal->setSingleStep(20);
    horizontal->setPageStep(area.width());
    horizontal->setRange(0, std::max(0, header_->length() - area.width()));
    // Read back after setRange, which may have lowered the value: a wider viewport leaves less to
    // scroll, and the header must shift by the same amount as the cells.
    header_->setOffset(horizontal->value());
    QAbstractItemView::updateGeometries();
}

void ReadingsView::update_row_range() {
    QScrollBar* vertical = verticalScrollBar();
    const int page = fully_visible_rows();
    vertical->setSingleStep(1);
    vertical->setPageStep(page);
    // The highest value is the one that puts the last row at the bottom of a full page: 100 rows
    // at 15 to a page give 0 to 85, and 85 shows rows 85 to 99. A table that fits gets the range 0
    // to 0.
    vertical->setRange(0, std::max(0, row_count() - page));
}

void ReadingsView::rowsInserted(const QModelIndex& parent, int first, int last) {
    QAbstractItemView::rowsInserted(parent, first, last);
    update_row_range();
    // Only the new rows that fall into the viewport are drawn; rows below it come into view by
    // scrolling, which moves what is drawn.
    const int top = first_visible_row();
    // One row more than fits, for the row cut off at the bottom. With 300 pixels of 20-pixel rows
    // and top 0 this is 16, so inserting rows 10 to 40 redraws rows 10 to 16: y 200, height 140.
    const int bottom = top + viewport()->height() / row_height_ + 1;
    if (first <= bottom && last >= top) {
        const int from = std::max(first, top);
        viewport()->update(0, (from - top) * row_height_, viewport()->width(),
                           (std::min(last, bottom) - from + 1) * row_height_);
    }
}

void ReadingsView::reset() {
    QAbstractItemView::reset();
    updateGeometries();
    viewport()->update();
}

void ReadingsView::scrollContentsBy(int dx, int dy) {
    if (dx != 0) {
        header_->setOffset(horizontalScrollBar()->value());
    }
    // What is drawn moves with the scroll, and only the rows it uncovers are drawn: a pass that
    // adds five rows at the end draws five rows, not the whole table.
    const int rows_shown = viewport()->height() / row_height_ + 1;
    // dy is the old value less the new one, in rows: going from row 10 to row 15 gives -5 and
    // moves the picture up five rows. From rows_shown on, nothing drawn stays in view, so the
    // whole viewport is drawn anew, as it is for a sideways move.
    if (dx == 0 && dy != 0 && std::abs(dy) < rows_shown) {
        viewport()->scroll(0, dy * row_height_);
    } else if (dx != 0 || dy != 0) {
        viewport()->update();
    }
}

// Leaving out the base's handler does not stop the scrolling, which reaches scrollContentsBy by
// another way.
void ReadingsView::verticalScrollbarValueChanged(int value) {
    // Each scroll asks the display where the pointer is, a round trip to it with every pass that
    // follows the newest row; only a pointer over the rows can find itself over another row. The
    // base's other task, fetching more rows at the end, has nothing to do here: the models hold
    // all of theirs.
    if (viewport()->underMouse()) {
        QAbstractItemView::verticalScrollbarValueChanged(value);
    }
}

void ReadingsView::resizeEvent(QResizeEvent* event) {
    QAbstractItemView::resizeEvent(event);
    // Widths are worked out afresh from the base widths, so a width the operator dragged lasts
    // until the next resize.
    stretch_columns();
    updateGeometries();
}

void ReadingsView::stretch_columns() {
    const int columns = model() ? model()->columnCount(rootIndex()) : 0;
    if (columns == 0) {
        return;
    }
    const int base_total = base_total_width(columns);
    // Columns are never narrower in total than their base widths; in a smaller viewport the
    // horizontal bar takes up the difference.
    const int available = std::max(viewport()->width(), base_total);
    // Cumulative edges, so that rounding never piles up in one column.
    int edge = 0;
    int base_edge = 0;
    for (int column = 0; column < columns; ++column) {
        base_edge += readings_column(column).base_width;
        // Three columns of base width 100 in 400 pixels get edges at 133, 266 and 400, so widths
        // of 133, 133 and 134. The last edge equals available exactly.
        const int next_edge = base_edge * available / base_total;
        header_->resizeSection(column, next_edge - edge);
        edge = next_edge;
    }
}

void ReadingsView::paintEvent(QPaintEvent* event) {
    if (!model()) {
        return;
    }
    QPainter painter(viewport());
    // The rows the region to draw touches, no others: a pass draws the rows it uncovered and the
    // row under the pointer, not the rows between them.
    const QRegion& region = event->region();
    const QRect dirty = region.boundingRect();
    const int top = first_visible_row();
    const int first = top + std::max(0, dirty.top()) / row_height_;
    const int last = std::min(row_count() - 1, top + std::max(0, dirty.bottom()) / row_height_);
    const int columns = model()->columnCount(rootIndex());
    QStyleOptionViewItem option;
    initViewItemOption(&option);
    QStyleOptionViewItem excluded = option;
    set_apart(excluded);
    for (int row = first; row <= last; ++row) {
        if (!region.intersects(
                QRect(0, (row - top) * row_height_, viewport()->width(), row_height_))) {
            continue;
        }
        const bool set_apart_row =
            model()->index(row, 0, rootIndex()).data(ExclusionReasonRole).isValid();
        for (int column = 0; column < columns; ++column) {
            const QModelIndex index = model()->index(row, column, rootIndex());
            QStyleOptionViewItem cell = set_apart_row ? excluded : option;
            cell.rect = visualRect(index);
            if (selectionModel() && selectionModel()->isSelected(index)) {
                cell.state |= QStyle::State_Selected;
            }
            if (index == currentIndex() && hasFocus()) {
                cell.state |= QStyle::State_HasFocus;
            }
            if (!draw_plain_cell(painter, cell, index)) {
                itemDelegateForIndex(index)->paint(&painter, cell, index);
            }
        }
    }
}

void ReadingsView::set_apart(QStyleOptionViewItem& option) {
    option.font = excluded_font(option.font);
    option.fontMetrics = QFontMetrics(option.font);
    const QColor grey = excluded_text_colour(option.palette);
    for (const auto group : {QPalette::Active, QPalette::Inactive}) {
        option.palette.setColor(group, QPalette::Text, grey);
    }
}

bool ReadingsView::draw_plain_cell(QPainter& painter, const QStyleOptionViewItem& option,
                                   const QModelIndex& index) const {
    if (option.state &
        (QStyle::State_Selected | QStyle::State_HasFocus | QStyle::State_MouseOver)) {
        return false;
    }
    // A cell with a mark beside its text (a review's capacitance that does not follow from its
    // raw count) is the delegate's, which draws both.
    if (index.data(Qt::DecorationRole).isValid()) {
        return false;
    }
    const QString text = index.data(Qt::DisplayRole).toString();
    // The style's margin beside an item's text.
    const int margin = style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, this) + 1;
    const QRect text_rect = option.rect.adjusted(margin, 0, -margin, 0);
    const QFontMetrics& metrics = option.fontMetrics;
    // A text that may not fit, or that has lines, is left to the delegate, which elides and
    // breaks it; numbers and short levels fit without measuring them.
    if (text.contains(QLatin1Char('\n')) ||
        (static_cast<qint64>(text.size()) * metrics.maxWidth() > text_rect.width() &&
         metrics.horizontalAdvance(text) > text_rect.width())) {
        return false;
    }
    // Where the delegate puts a line of text: its layout's height centred in the cell, the
    // baseline an ascent below its top.
    const QFontMetricsF exact(option.font);
    const int line_height = static_cast<int>(std::ceil(exact.ascent() + exact.descent()));
    const int top = text_rect.top() + (text_rect.height() - line_height) / 2;
    const QPalette::ColorGroup group = !(option.state & QStyle::State_Enabled) ? QPalette::Disabled
                                       : (option.state & QStyle::State_Active) ? QPalette::Normal
                                                                               : QPalette::Inactive;
    painter.setPen(option.palette.color(group, QPalette::Text));
    painter.setFont(option.font);
    painter.drawText(QPointF(text_rect.left(), top + exact.ascent()), text);
    return true;
}
