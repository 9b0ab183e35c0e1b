// Any bytes in a journal's sent-texts file, against readings of known numbers: each text kept is
// of a number column, the cells rise, and it reads as its record's number; or the journal is
// unreadable. Never a crash.
#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "journal/journal_format.h"
#include "measure/reading.h"

namespace {

// Row i reads 100 + i and 6700000 + i; a few rows hold the extremes.
std::vector<ReadingRecord> known_records() {
    std::vector<ReadingRecord> records;
    for (std::int64_t i = 0; i < 40; ++i) {
        records.push_back({"Level 1", 100 + i, 6700000 + i, 1.0});
    }
    records[30].pressure_value = INT64_MAX;
    records[31].sensor_data = INT64_MIN;
    records[32].pressure_value = 0;
    return records;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
    static const std::vector<ReadingRecord> records = known_records();
    const std::string_view lines(reinterpret_cast<const char*>(bytes), size);
    try {
        const JournalSentTexts read = parse_sent_texts(lines, records, "\n");
        if (read.bytes > lines.size()) {
            std::abort();
        }
        const SentText* before = nullptr;
        for (const SentText& sent : read.texts) {
            if (sent.row >= records.size() || (sent.column != 1 && sent.column != 2) ||
                (before &&
                 std::pair(before->row, before->column) >= std::pair(sent.row, sent.column))) {
                std::abort();
            }
            const ReadingRecord& record = records[sent.row];
            if (parse_integer_field(sent.text) !=
                (sent.column == 1 ? record.pressure_value : record.sensor_data)) {
                std::abort();
            }
            before = &sent;
        }
    } catch (const JournalUnreadable&) {
    }
    return 0;
}
