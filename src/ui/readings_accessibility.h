// How assistive technology (screen readers, GUI test tools) sees the window: the readings table
// as a table with column headers and cells, and the root window as a window. Cells are made only
// when a tool asks for one, and only a bounded number is kept, so a million readings cost nothing
// until someone looks and little when someone does.
#pragma once

#include <QAccessibleWidget>
#include <QPointer>
#include <cstdint>
#include <deque>
#include <unordered_map>
#include <vector>

#include "ui/row_copying.h"

class ReadingsView;

// Makes the interfaces below the ones Qt hands out; once per process is enough.
void install_accessibility();

class ReadingsTableAccessible : public QAccessibleWidget, public QAccessibleTableInterface {
  public:
    // Cells kept at most; the oldest are let go first.
    static constexpr std::size_t max_cells = 2048;

    explicit ReadingsTableAccessible(ReadingsView* view);
    ~ReadingsTableAccessible() override;

    void* interface_cast(QAccessible::InterfaceType type) override;

    QAccessible::Role role() const override { return QAccessible::Table; }
    QString text(QAccessible::Text type) const override;
    int childCount() const override;
    QAccessibleInterface* child(int index) const override;
    int indexOfChild(const QAccessibleInterface* child) const override;
    QAccessibleInterface* childAt(int x, int y) const override;

    QAccessibleInterface* caption() const override { return nullptr; }
    QAccessibleInterface* summary() const override { return nullptr; }
    QAccessibleInterface* cellAt(int row, int column) const override;
    int selectedCellCount() const override;
    QList<QAccessibleInterface*> selectedCells() const override;
    QString columnDescription(int column) const override;
    QString rowDescription(int) const override { return {}; }
    int selectedColumnCount() const override { return 0; }
    int selectedRowCount() const override;
    int columnCount() const override;
    int rowCount() const override;
    QList<int> selectedColumns() const override { return {}; }
    QList<int> selectedRows() const override;
    bool isColumnSelected(int) const override { return false; }
    bool isRowSelected(int row) const override;
    bool selectRow(int row) override;
    bool selectColumn(int) override { return false; }  // the table selects whole rows
    bool unselectRow(int row) override;
    bool unselectColumn(int) override { return false; }
    void modelChange(QAccessibleTableModelChangeEvent* event) override;

    // The column header of a column: row -1.
    QAccessibleInterface* header_cell(int column) const;

  private:
    ReadingsView* view() const;
    std::vector<RowSpan> selected_spans() const;
    QAccessibleInterface* cached_cell(int row, int column) const;
    void forget_cells();

    mutable std::unordered_map<std::int64_t, QAccessible::Id> cells_;
    mutable std::deque<std::int64_t> made_order_;
};

class ReadingsCellAccessible : public QAccessibleInterface, public QAccessibleTableCellInterface {
  public:
    // row -1 is the column header.
    ReadingsCellAccessible(ReadingsView* view, int row, int column);

    void* interface_cast(QAccessible::InterfaceType type) override;
    bool isValid() const override;
    QObject* object() const override { return nullptr; }
    QAccessibleInterface* parent() const override;
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QString text(QAccessible::Text type) const override;
    void setText(QAccessible::Text, const QString&) override {}
    QRect rect() const override;
    QAccessible::Role role() const override;
    QAccessible::State state() const override;

    bool isSelected() const override;
    QList<QAccessibleInterface*> columnHeaderCells() const override;
    QList<QAccessibleInterface*> rowHeaderCells() const override { return {}; }
    int columnIndex() const override { return column_; }
    int rowIndex() const override { return row_; }
    int columnExtent() const override { return 1; }
    int rowExtent() const override { return 1; }
    QAccessibleInterface* table() const override { return parent(); }

  private:
    QPointer<ReadingsView> view_;
    int row_;
    int column_;
};
