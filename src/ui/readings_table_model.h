// The rows of the readings table. Cell texts sit back to back in one buffer, so a million rows
// cost little memory and appending a row never grows with the table.
#pragma once

#include <QAbstractTableModel>
#include <array>
#include <string>
#include <string_view>
#include <vector>

class ReadingsTableModel : public QAbstractTableModel {
    Q_OBJECT
  public:
    static constexpr int column_count = 4;
    // Role under which headerData() gives a column's identifier rather than its heading.
    static constexpr int ColumnIdRole = Qt::UserRole;

    using QAbstractTableModel::QAbstractTableModel;

    void append_row(const std::array<std::string, column_count>& cells);
    void clear();
    QString cell_text(int row, int column) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

  private:
    std::string text_;
    std::vector<std::size_t> cell_ends_;  // column_count per row, offsets into text_
};
