// How the number cells of a collection's readings were sent, where that differs from their
// integers (" 120", "+5", "007"): the table shows them as sent, the CSV file writes the integers.
// Kept as a form per stretch of rows written alike, not a text per cell: a sensor writes every
// line alike, so a million readings cost next to nothing beyond the readings themselves.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "measure/number_form.h"
#include "measure/reading.h"

class SentTexts {
  public:
    static constexpr int value_column = 1;  // the pressure value
    static constexpr int raw_column = 2;    // the raw count

    // row's cell in column was sent as text, which reads as value.
    void note(std::size_t row, int column, std::string_view text, std::int64_t value);
    // The cell's text as sent, where it is not value written plainly.
    std::optional<std::string> text_at(std::size_t row, int column, std::int64_t value) const;
    // The cells of rows first_row on whose text is not their integer, in row order.
    std::vector<SentText> from(std::size_t first_row,
                               const std::vector<ReadingRecord>& records) const;
    void clear();

  private:
    // A stretch of rows of one number column written alike, from first_row to the next run.
    struct FormRun {
        std::size_t first_row;
        std::uint32_t form;  // index into forms_; 0 is the plain integer
    };
    static constexpr std::size_t number_columns = 2;

    std::uint32_t form_id(const NumberForm& form);
    std::uint32_t form_at(std::size_t row, int column) const;

    std::vector<NumberForm> forms_{NumberForm{}};
    std::map<NumberForm, std::uint32_t> form_ids_;
    std::array<std::vector<FormRun>, number_columns> runs_;
    std::array<std::size_t, number_columns> noted_rows_{};  // rows whose forms are known
    // Texts that no form can say, in row order: none from the parser, which accepts only forms.
    std::vector<SentText> unformed_;
};

// The number of a reading's cell in a number column.
inline std::int64_t number_in(const ReadingRecord& record, int column) {
    return column == SentTexts::value_column ? record.pressure_value : record.sensor_data;
}
