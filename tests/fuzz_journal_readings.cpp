// Any bytes in a journal's readings file: either the readings this program wrote, line for line,
// or the journal is unreadable; never a crash, never a record read differently from its line.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "export/csv_writer.h"
#include "journal/journal_format.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
    const std::string_view csv(reinterpret_cast<const char*>(bytes), size);
    for (const std::string_view line_end : {std::string_view("\n"), std::string_view("\r\n")}) {
        try {
            const JournalReadings read = parse_journal_readings(csv, line_end);
            if (read.bytes > csv.size()) {
                std::abort();
            }
            // What was read is exactly what the whole lines hold: written again, the same bytes.
            if (read.bytes > 0) {
                std::string written;
                append_csv_header(written, line_end);
                for (const ReadingRecord& record : read.records) {
                    append_csv_record(written, record, line_end);
                }
                if (written != csv.substr(0, read.bytes)) {
                    std::abort();
                }
            } else if (!read.records.empty()) {
                std::abort();
            }
        } catch (const JournalUnreadable&) {
        }
    }
    return 0;
}
