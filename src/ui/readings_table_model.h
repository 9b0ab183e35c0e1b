// The rows of the readings table. A row is a reading as the program keeps it: the model reads
// each cell from its record (the level as sent, the capacitance as number text) and keeps only
// the few number texts that differ from their record's integer (" 120" or "+5" as sent), so a
// million rows cost next to nothing beyond the readings themselves.
#pragma once

#include <QAbstractTableModel>
#include <array>
#include <cstddef>
#include <string>
#include <vector>

#include "measure/reading.h"

class ReadingsTableModel : public QAbstractTableModel {
    Q_OBJECT
  public:
    static constexpr int column_count = 4;
    // Role under which headerData() gives a column's identifier rather than its heading.
    static constexpr int ColumnIdRole = Qt::UserRole;

    // The records are the readings list; it outlives the model.
    explicit ReadingsTableModel(const std::vector<ReadingRecord>& records,
                                QObject* parent = nullptr);

    // The newest record's row, with its texts as the table must show them. The row appears with
    // the next show_new_rows(): the window does that once per pass, so that a pass of many
    // readings costs the table one insertion, not one per reading.
    void append_row(const std::array<std::string, column_count>& cells);
    // True when rows were added.
    bool show_new_rows();
    void clear();
    QString cell_text(int row, int column) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

    // The number cells shown as sent, in row order (rows only grow).
    const std::vector<SentText>& sent_texts() const { return sent_texts_; }
    // Rows for readings already in the list, with the texts they were shown with: the next
    // show_new_rows() shows them.
    void append_recovered_rows(std::size_t count, std::vector<SentText> sent_texts);

  private:
    const std::vector<ReadingRecord>& records_;
    std::size_t rows_ = 0;     // shown
    std::size_t pending_ = 0;  // recorded, shown at the next show_new_rows()
    std::vector<SentText> sent_texts_;
};
