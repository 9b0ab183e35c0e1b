#include "ui/readings_view.h"

#include <QHeaderView>
#include <QResizeEvent>
#include <QScrollBar>
#include <numeric>

ReadingsView::ReadingsView(QWidget* parent) : QTableView(parent) {
    // A table view, not a tree: a flat list of a million rows must not be laid out row by row.
    verticalHeader()->hide();
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    horizontalHeader()->setHighlightSections(false);
    horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    setShowGrid(false);
    setWordWrap(false);
    setCornerButtonEnabled(false);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    verticalScrollBar()->setObjectName(QStringLiteral("tree_scrollbar"));
}

QSize ReadingsView::sizeHint() const {
    const int width = std::accumulate(base_column_widths.begin(), base_column_widths.end(), 0) +
                      verticalScrollBar()->sizeHint().width() + 2 * frameWidth();
    const int height = horizontalHeader()->sizeHint().height() +
                       visible_rows * verticalHeader()->defaultSectionSize() + 2 * frameWidth();
    return {width, height};
}

void ReadingsView::resizeEvent(QResizeEvent* event) {
    QTableView::resizeEvent(event);
    stretch_columns();
}

void ReadingsView::stretch_columns() {
    if (!model()) {
        return;
    }
    const int base_total = std::accumulate(base_column_widths.begin(), base_column_widths.end(), 0);
    const int available = std::max(viewport()->width(), base_total);
    // Cumulative edges, so that rounding never piles up in one column.
    int edge = 0;
    int base_edge = 0;
    for (int column = 0; column < static_cast<int>(base_column_widths.size()); ++column) {
        base_edge += base_column_widths[column];
        const int next_edge = base_edge * available / base_total;
        setColumnWidth(column, next_edge - edge);
        edge = next_edge;
    }
}
