#include "measure/capacitance_check.h"

#include <bit>
#include <cstdint>

#include "measure/number_text.h"

std::optional<std::string> capacitance_text_of(std::int64_t raw_count) {
    if (raw_count == 0) {
        return std::nullopt;
    }
    return number_text(skin_capacitance(raw_count));
}

bool capacitance_follows(const ReadingRecord& record) {
    // A saved file's capacitance was taken only when number_text of its value is the cell as the
    // file holds it, and number_text is the shortest text that reads back to the same double: two
    // cells are the same text exactly when their doubles are the same bits. Comparing the bits
    // compares the texts, without writing a million of them.
    return record.sensor_data != 0 &&
           std::bit_cast<std::uint64_t>(skin_capacitance(record.sensor_data)) ==
               std::bit_cast<std::uint64_t>(record.total_capacitance_pf);
}

std::vector<std::size_t> rows_not_following(const std::vector<ReadingRecord>& records) {
    std::vector<std::size_t> rows;
    for (std::size_t row = 0; row < records.size(); ++row) {
        if (!capacitance_follows(records[row])) {
            rows.push_back(row);
        }
    }
    return rows;
}
