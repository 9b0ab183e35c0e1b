// The rows of the readings table. A row is a reading as the program keeps it: the model reads
// each cell from its record (the level as sent, the capacitance as number text) and keeps only
// the few number texts that differ from their record's integer (" 120" or "+5" as sent), so a
// million rows cost next to nothing beyond the readings themselves.
#pragma once

#include <QAbstractTableModel>
#include <array>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "measure/reading.h"
#include "ui/readings_columns.h"

class ReadingsTableModel : public QAbstractTableModel {
    Q_OBJECT
  public:
    static constexpr int column_count = static_cast<int>(readings_columns.size());
    // Role under which headerData() gives a column's identifier rather than its heading.
    static constexpr int ColumnIdRole = Qt::UserRole;

    // The records are the readings list; it outlives the model.
    explicit ReadingsTableModel(const std::vector<ReadingRecord>& records,
                                QObject* parent = nullptr);

    // How the record of row was sent, where its number fields differ from their integers.
    void note_sent_texts(std::size_t row, std::string_view value_text, std::string_view raw_text);
    // The table shows the first count records. The window calls this once per pass with the
    // length of the readings list, so that a pass of many readings costs the table one
    // insertion, not one per reading. True when rows were added.
    bool show_rows(std::size_t count);
    void clear();
    QString cell_text(int row, int column) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

    // The number cells shown as sent, in row order (rows only grow).
    const std::vector<SentText>& sent_texts() const { return sent_texts_; }
    // Sent texts recorded before, in row order after those the model holds.
    void add_sent_texts(std::vector<SentText> sent_texts);

  private:
    const std::vector<ReadingRecord>& records_;
    std::size_t rows_ = 0;  // shown
    std::vector<SentText> sent_texts_;
};
