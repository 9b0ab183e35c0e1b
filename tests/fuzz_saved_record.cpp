// Any bytes where a saved file's record should be: a record of the kinds this program writes,
// which it writes back as a record that reads as the same one; or the record is unreadable.
#include <QByteArrayView>
#include <cstdint>
#include <cstdlib>

#include "collection/saved_record.h"

namespace {

bool same(const SavedRecord& a, const SavedRecord& b) {
    const auto instant = [](const std::optional<QDateTime>& time) {
        return time ? std::optional(time->toMSecsSinceEpoch()) : std::nullopt;
    };
    return a.program == b.program && a.csv_file == b.csv_file && a.csv_sha256 == b.csv_sha256 &&
           a.study == b.study && instant(a.started) == instant(b.started) &&
           a.saved.toMSecsSinceEpoch() == b.saved.toMSecsSinceEpoch() &&
           a.arrival_ms == b.arrival_ms && a.sensors == b.sensors && a.events == b.events;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
    try {
        const SavedRecord record =
            parse_record(QByteArrayView(bytes, static_cast<qsizetype>(size)));
        if (!same(parse_record(record_json(record)), record) ||
            record.arrivals().size() != record.readings()) {
            std::abort();
        }
    } catch (const RecordUnreadable&) {
    }
    return 0;
}
