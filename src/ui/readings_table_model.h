// The rows of the readings table. A row is a reading as the program keeps it: the model reads
// each cell from its record (the level as sent, the capacitance as number text) and keeps of the
// number cells only how they were written where that differs from their integer (" 120", "+5",
// "007"), as a form per stretch of rows written alike. A sensor writes every line alike, so a
// million rows cost next to nothing beyond the readings themselves, whatever their form.
#pragma once

#include <QAbstractTableModel>
#include <array>
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "collection/collection.h"
#include "measure/number_form.h"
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

    // A fifth column, "Arrival (s)": each reading's arrival in collection, in seconds since origin
    // with three decimals, empty where it is not known. collection outlives the model.
    void show_arrivals(const Collection* collection, WallMillis origin);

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

    // The number cells of rows first_row on whose text is not their integer, in row order.
    std::vector<SentText> sent_texts_from(std::size_t first_row) const;
    // Sent texts recorded before (a recovery), in row order after every row noted so far.
    void add_sent_texts(const std::vector<SentText>& sent_texts);

  private:
    // A stretch of rows of one number column written alike, from first_row to the next run.
    struct FormRun {
        std::size_t first_row;
        std::uint32_t form;  // index into forms_; 0 is the plain integer
    };
    static constexpr std::size_t number_columns = 2;  // pressure value and raw count

    void note_text(std::size_t row, int column, std::string_view text);
    std::uint32_t form_id(const NumberForm& form);
    std::uint32_t form_at(std::size_t row, int column) const;
    std::int64_t number(std::size_t row, int column) const;

    const std::vector<ReadingRecord>& records_;
    const Collection* arrivals_ = nullptr;
    WallMillis arrival_origin_ = 0;
    std::size_t rows_ = 0;  // shown
    std::vector<NumberForm> forms_{NumberForm{}};
    std::map<NumberForm, std::uint32_t> form_ids_;
    std::array<std::vector<FormRun>, number_columns> runs_;
    std::array<std::size_t, number_columns> noted_rows_{};  // rows whose forms are known
    // Texts that no form can say, in row order: none from the parser, which accepts only forms.
    std::vector<SentText> unformed_;
};
