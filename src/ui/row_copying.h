// Copying rows out of a table: what the operator selected, as tab-separated text with the column
// headings first and every cell as the table shows it, so that it pastes into a spreadsheet as
// columns.
#pragma once

#include <QItemSelection>
#include <QString>
#include <vector>

class QAbstractItemModel;
class QAbstractItemView;
class QMenu;
class QWidget;

struct RowSpan {
    int first;
    int last;  // inclusive
    bool operator==(const RowSpan&) const = default;
};

// The rows a selection touches, in order, as spans that neither overlap nor touch.
std::vector<RowSpan> selected_row_spans(const QItemSelection& selection);

// The headings line and then one line per row of the spans, each ending in a line feed. A cell
// that holds a tab, a line end or a double quote is put in double quotes, its quotes doubled,
// which is how spreadsheets read such a cell back whole.
QString tab_separated_rows(const QAbstractItemModel& model, const std::vector<RowSpan>& rows);

// Puts the rows selected in view on the clipboard; nothing when none are.
void copy_selected_rows(QAbstractItemView& view);

// Ctrl+C (the platform's Copy keys) copies the selected rows of view, and its context menu
// offers "Copy" and "Select All". Call after the view has its model.
void offer_row_copying(QAbstractItemView* view);

// The context menu offer_row_copying shows.
QMenu* row_copying_menu(QAbstractItemView* view, QWidget* parent);
