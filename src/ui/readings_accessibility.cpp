/*
 * Presents the readings view to assistive technology as a table of headers and cells. Qt calls
 * make_interface() for a view, and the table object it returns makes cell objects on demand
 * through cached_cell(), which registers them with QAccessible and bounds their number. A cell
 * holds just its row and column and reads everything else from the view when asked. Row -1 stands
 * for the column headers throughout. Cells are let go when the cache is full, when the model
 * changes other than by inserted rows, and when the table object goes.
 */
#include "ui/readings_accessibility.h"

#include <QCoreApplication>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QWidget>

#include "ui/readings_view.h"

namespace {

// Packs a place into one number: row 2, column 3 gives 2 * 256 + 4 = 516. Keys stay distinct only
// while column + 1 fits into 8 bits, so the table must have fewer than 256 columns.
std::int64_t cell_key(int row, int column) {
    return (static_cast<std::int64_t>(row) << 8) | static_cast<std::int64_t>(column + 1);
}

// Qt tries an object's own class name first and then those of its base classes. Null leaves the
// object to the other factories and to Qt's own interfaces.
QAccessibleInterface* make_interface(const QString& class_name, QObject* object) {
    if (class_name == QLatin1String("ReadingsView")) {
        return new ReadingsTableAccessible(static_cast<ReadingsView*>(object));
    }
    if (class_name == QLatin1String("RootWindow")) {
        return new QAccessibleWidget(static_cast<QWidget*>(object), QAccessible::Window);
    }
    return nullptr;
}

}  // namespace

void install_accessibility() {
    // A function's static is initialised once, so further calls do not install the factory again.
    static const bool installed = [] {
        QAccessible::installFactory(make_interface);
        return true;
    }();
    Q_UNUSED(installed);
}

ReadingsTableAccessible::ReadingsTableAccessible(ReadingsView* view)
    : QAccessibleWidget(view, QAccessible::Table) {}

ReadingsTableAccessible::~ReadingsTableAccessible() {
    // QAccessible holds the registered cells, not this object, so they would stay behind if they
    // were not deleted here.
    forget_cells();
}

ReadingsView* ReadingsTableAccessible::view() const {
    return static_cast<ReadingsView*>(widget());
}

void* ReadingsTableAccessible::interface_cast(QAccessible::InterfaceType type) {
    // The table interface is a second base class at another address than the first. As the result
    // travels as void*, the cast to that base must happen here.
    if (type == QAccessible::TableInterface) {
        return static_cast<QAccessibleTableInterface*>(this);
    }
    return QAccessibleWidget::interface_cast(type);
}

QString ReadingsTableAccessible::text(QAccessible::Text type) const {
    // A name set on the view wins; this one only fills the gap.
    if (type == QAccessible::Name && view()->accessibleName().isEmpty()) {
        return QCoreApplication::translate("ReadingsArea", "Readings");
    }
    return QAccessibleWidget::text(type);
}

int ReadingsTableAccessible::rowCount() const {
    // A view without a model counts as an empty table, so the range checks built on this count
    // turn every row away.
    return view()->model() ? view()->model()->rowCount() : 0;
}

int ReadingsTableAccessible::columnCount() const {
    return view()->model() ? view()->model()->columnCount() : 0;
}

// Children are the column headers, then the cells row by row, as in Qt's own tables.
int ReadingsTableAccessible::childCount() const {
    // The 1 is the header row: 10 readings in 3 columns make 33 children.
    return (rowCount() + 1) * columnCount();
}

QAccessibleInterface* ReadingsTableAccessible::child(int index) const {
    const int columns = columnCount();
    if (index < 0 || columns == 0 || index >= childCount()) {
        return nullptr;
    }
    // With 3 columns, child 7 is row 7 / 3 - 1 = 1, column 7 % 3 = 1, and children 0 to 2 are the
    // headers in row -1.
    return cached_cell(index / columns - 1, index % columns);
}

int ReadingsTableAccessible::indexOfChild(const QAccessibleInterface* child) const {
    if (!child) {
        return -1;
    }
    if (auto* cell = const_cast<QAccessibleInterface*>(child)->tableCellInterface()) {
        // The reverse of child(): row 1, column 1 of 3 columns gives (1 + 1) * 3 + 1 = 7. The two
        // must change together.
        return (cell->rowIndex() + 1) * columnCount() + cell->columnIndex();
    }
    return -1;
}

QAccessibleInterface* ReadingsTableAccessible::childAt(int x, int y) const {
    // The point comes in screen coordinates, while indexAt() expects those of the viewport.
    const QPoint point = view()->viewport()->mapFromGlobal(QPoint(x, y));
    const QModelIndex index = view()->indexAt(point);
    return index.isValid() ? cached_cell(index.row(), index.column()) : nullptr;
}

QAccessibleInterface* ReadingsTableAccessible::cellAt(int row, int column) const {
    // Only readings are cells here: row -1 is refused, and headers are had through header_cell().
    if (row < 0 || row >= rowCount() || column < 0 || column >= columnCount()) {
        return nullptr;
    }
    return cached_cell(row, column);
}

QAccessibleInterface* ReadingsTableAccessible::header_cell(int column) const {
    return column >= 0 && column < columnCount() ? cached_cell(-1, column) : nullptr;
}

// Returns the one object kept for a place, making it if need be. Callers check the range first, as
// this does not. Each key is in cells_ and made_order_ alike, once in both. Finding a cell again
// does not move it in the order, so its age counts from when it was made.
QAccessibleInterface* ReadingsTableAccessible::cached_cell(int row, int column) const {
    const std::int64_t key = cell_key(row, column);
    if (const auto known = cells_.find(key); known != cells_.end()) {
        return QAccessible::accessibleInterface(known->second);
    }
    // Room is made before the new cell exists, so it can never be the one let go: at 2048 cells
    // the oldest goes, and the new one brings the count back to 2048.
    while (cells_.size() >= max_cells) {
        const std::int64_t oldest = made_order_.front();
        made_order_.pop_front();
        if (const auto found = cells_.find(oldest); found != cells_.end()) {
            QAccessible::deleteAccessibleInterface(found->second);
            cells_.erase(found);
        }
    }
    auto* cell = new ReadingsCellAccessible(view(), row, column);
    // Registering gives the object an id and hands it to QAccessible, so it is deleted through
    // that id and never with delete.
    cells_.emplace(key, QAccessible::registerAccessibleInterface(cell));
    made_order_.push_back(key);
    return cell;
}

void ReadingsTableAccessible::forget_cells() {
    for (const auto& [key, id] : cells_) {
        QAccessible::deleteAccessibleInterface(id);
    }
    // The ids are dead by now, so both containers are emptied together; a key left behind would
    // lead to a deleted cell.
    cells_.clear();
    made_order_.clear();
}

void ReadingsTableAccessible::modelChange(QAccessibleTableModelChangeEvent* event) {
    // Rows are only ever appended, which leaves every existing cell where it was. Anything else
    // (the readings cleared) makes the cells stale.
    if (event->modelChangeType() != QAccessibleTableModelChangeEvent::RowsInserted) {
        forget_cells();
    }
}

QString ReadingsTableAccessible::columnDescription(int column) const {
    return view()->model() ? view()->model()->headerData(column, Qt::Horizontal).toString()
                           : QString();
}

std::vector<RowSpan> ReadingsTableAccessible::selected_spans() const {
    const QItemSelectionModel* selection = view()->selectionModel();
    return selection ? selected_row_spans(selection->selection()) : std::vector<RowSpan>{};
}

QList<int> ReadingsTableAccessible::selectedRows() const {
    QList<int> rows;
    for (const RowSpan& span : selected_spans()) {
        // A span includes both its ends: 2 to 4 gives rows 2, 3 and 4.
        for (int row = span.first; row <= span.last; ++row) {
            rows << row;
        }
    }
    return rows;
}

int ReadingsTableAccessible::selectedRowCount() const {
    // Counted by spans: all of a million rows selected is one span.
    int count = 0;
    for (const RowSpan& span : selected_spans()) {
        count += span.last - span.first + 1;
    }
    return count;
}

int ReadingsTableAccessible::selectedCellCount() const {
    // Selection goes by whole rows, so this needs no walk over cells. It can exceed what
    // selectedCells() lists: 1000 rows of 3 columns count as 3000.
    return selectedRowCount() * columnCount();
}

QList<QAccessibleInterface*> ReadingsTableAccessible::selectedCells() const {
    // No more than the cells kept at once: an older cell would be let go while the list still
    // names it. A reader that wants all of a large selection asks for the rows.
    QList<QAccessibleInterface*> cells;
    const int columns = columnCount();
    for (const RowSpan& span : selected_spans()) {
        for (int row = span.first; row <= span.last; ++row) {
            // Stops before a row that would not fit whole: with 3 columns, 682 rows give 2046
            // cells, and another row would make 2049.
            if (static_cast<std::size_t>(cells.size() + columns) > max_cells) {
                return cells;
            }
            for (int column = 0; column < columns; ++column) {
                cells << cached_cell(row, column);
            }
        }
    }
    return cells;
}

bool ReadingsTableAccessible::isRowSelected(int row) const {
    const QItemSelectionModel* selection = view()->selectionModel();
    return selection && row >= 0 && row < rowCount() &&
           selection->isRowSelected(row, view()->rootIndex());
}

bool ReadingsTableAccessible::selectRow(int row) {
    QItemSelectionModel* selection = view()->selectionModel();
    if (!selection || row < 0 || row >= rowCount()) {
        return false;
    }
    // The table takes several rows, as the mouse and the keys select them: a row asked for is
    // added to those selected.
    selection->select(view()->model()->index(row, 0),
                      QItemSelectionModel::Select | QItemSelectionModel::Rows);
    return true;
}

bool ReadingsTableAccessible::unselectRow(int row) {
    QItemSelectionModel* selection = view()->selectionModel();
    // isRowSelected() also checks the range, so a row outside the table gives false here as well.
    if (!selection || !isRowSelected(row)) {
        return false;
    }
    selection->select(view()->model()->index(row, 0),
                      QItemSelectionModel::Deselect | QItemSelectionModel::Rows);
    return true;
}

ReadingsCellAccessible::ReadingsCellAccessible(ReadingsView* view, int row, int column)
    : view_(view), row_(row), column_(column) {}

void* ReadingsCellAccessible::interface_cast(QAccessible::InterfaceType type) {
    if (type == QAccessible::TableCellInterface) {
        return static_cast<QAccessibleTableCellInterface*>(this);
    }
    // A cell has no widget behind it and so no base implementation to pass other requests to.
    return nullptr;
}

bool ReadingsCellAccessible::isValid() const {
    // view_ turns null once the view is destroyed, and a cell may still be asked after that. Row
    // -1 is below any row count, so headers stay valid in an empty table.
    return view_ && view_->model() && row_ < view_->model()->rowCount() &&
           column_ < view_->model()->columnCount();
}

QAccessibleInterface* ReadingsCellAccessible::parent() const {
    return view_ ? QAccessible::queryAccessibleInterface(view_.data()) : nullptr;
}

QAccessible::Role ReadingsCellAccessible::role() const {
    return row_ < 0 ? QAccessible::ColumnHeader : QAccessible::Cell;
}

QString ReadingsCellAccessible::text(QAccessible::Text type) const {
    // Only for readings: a header's description falls through to the empty text below.
    if (isValid() && row_ >= 0 && type == QAccessible::Description) {
        // What the cell's mark says to the eye, said to the ear: empty for a plain cell.
        return view_->model()->index(row_, column_).data(Qt::AccessibleDescriptionRole).toString();
    }
    if (!isValid() || (type != QAccessible::Name && type != QAccessible::Value)) {
        return {};
    }
    if (row_ < 0) {
        return type == QAccessible::Name
                   ? view_->model()->headerData(column_, Qt::Horizontal).toString()
                   : QString();
    }
    // The text exactly as the table draws it; its name says first when the row is set apart.
    const QModelIndex cell = view_->model()->index(row_, column_);
    // When the model has no accessible text for the cell, the name is the displayed text, just
    // like the value.
    const QVariant said = cell.data(Qt::AccessibleTextRole);
    return type == QAccessible::Name && said.isValid() ? said.toString()
                                                       : cell.data(Qt::DisplayRole).toString();
}

QRect ReadingsCellAccessible::rect() const {
    if (!isValid()) {
        return {};
    }
    if (row_ < 0) {
        QHeaderView* header = view_->header();
        // Headers lie in the header's own viewport, not in that of the rows, so their place is
        // worked out and mapped there.
        const QRect section(header->sectionViewportPosition(column_), 0,
                            header->sectionSize(column_), header->height());
        return {header->viewport()->mapToGlobal(section.topLeft()), section.size()};
    }
    const QRect cell = view_->visualRect(view_->model()->index(row_, column_));
    return {view_->viewport()->mapToGlobal(cell.topLeft()), cell.size()};
}

QAccessible::State ReadingsCellAccessible::state() const {
    QAccessible::State state;
    if (!isValid()) {
        state.invalid = true;
        return state;
    }
    if (row_ >= 0) {
        state.selectable = true;
        state.selected = isSelected();
        const QRect cell = view_->visualRect(view_->model()->index(row_, column_));
        // visualRect() is relative to the viewport, so a row scrolled out of sight does not meet
        // the viewport's rectangle. A cell showing only in part still counts as visible.
        state.invisible = !view_->viewport()->rect().intersects(cell);
        state.offscreen = state.invisible;
    }
    return state;
}

bool ReadingsCellAccessible::isSelected() const {
    // Asks about the whole row, so the cells of one row always agree with each other and with the
    // table's isRowSelected().
    return isValid() && row_ >= 0 && view_->selectionModel() &&
           view_->selectionModel()->isRowSelected(row_, view_->rootIndex());
}

QList<QAccessibleInterface*> ReadingsCellAccessible::columnHeaderCells() const {
    QAccessibleInterface* table_interface = parent();
    if (!table_interface || row_ < 0) {
        return {};
    }
    // The cast holds because make_interface() gives a ReadingsView this very class. It goes from
    // the table base back to the full object, which adjusts the address again, undoing the cast in
    // interface_cast().
    auto* table = static_cast<ReadingsTableAccessible*>(table_interface->tableInterface());
    if (QAccessibleInterface* header = table->header_cell(column_)) {
        return {header};
    }
    return {};
}
