// Any bytes opened as a saved readings file: either readings that are exactly what the writer
// writes for them, the same however the bytes come in, or a reason; never a crash.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "export/csv_reader.h"
#include "export/csv_writer.h"

namespace {

// The readings of bytes handed over in pieces of piece bytes, or nothing when they are refused.
std::optional<std::vector<ReadingRecord>> read_in_pieces(std::string_view bytes,
                                                         std::size_t piece) {
    ReadingsCsvReader reader(ReadingsCsvReader::Source::saved_file);
    std::vector<ReadingRecord> records;
    std::string pending;
    try {
        for (std::size_t at = 0; at < bytes.size(); at += piece) {
            pending.append(bytes.substr(at, piece));
            pending.erase(0, reader.feed(pending, records));
        }
        reader.finish(pending);
    } catch (const CsvUnreadable& unreadable) {
        if (unreadable.line() == 0 || std::string_view(unreadable.what()).empty()) {
            std::abort();
        }
        return std::nullopt;
    }
    return records;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const auto whole = read_in_pieces(bytes, bytes.size() + 1);
    // The file is read a piece at a time: where the pieces break must not matter.
    const std::size_t piece = size > 0 ? 1 + data[0] % 13 : 1;
    if (read_in_pieces(bytes, piece) != whole) {
        std::abort();
    }
    if (whole) {
        // Written again and read back, the same readings: nothing was read differently from how
        // Save Data would write it.
        const std::string written = readings_csv(*whole, "\n");
        if (read_saved_readings(written) != *whole) {
            std::abort();
        }
    }
    return 0;
}
