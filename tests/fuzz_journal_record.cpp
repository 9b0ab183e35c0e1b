// A whole journal left by a program that died, recovered into a collection, then saved: the
// record written beside the saved file must read back as the very record written, whatever the
// journal held that its reader let through (times at the edges of what it keeps, notes, sensors,
// selections). The input holds the description, the readings, the sent texts and the arrival
// times, in that order, between separator lines; a missing part is a missing file.
#include <QByteArray>
#include <QByteArrayView>
#include <QDateTime>
#include <QStringList>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <vector>

#include "collection/collection.h"
#include "collection/saved_record.h"
#include "journal/journal_recovery.h"

namespace {

constexpr QByteArrayView separator("\n|||journal-file|||\n");

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
    const QByteArray input(reinterpret_cast<const char*>(bytes), static_cast<qsizetype>(size));
    std::vector<QByteArray> parts;
    qsizetype from = 0;
    while (parts.size() < 3) {
        const qsizetype at = input.indexOf(separator, from);
        if (at < 0) {
            break;
        }
        parts.push_back(input.mid(from, at - from));
        from = at + separator.size();
    }
    parts.push_back(input.mid(from));
    const auto part = [&parts](std::size_t index) {
        return index < parts.size() ? std::optional(parts[index]) : std::nullopt;
    };
    FoundJournal found;
    try {
        found = parse_journal(parts[0], part(1), part(2), part(3));
    } catch (const JournalUnreadable&) {
        return 0;
    }
    const JournalSelections& chosen = found.state.selections;
    const RecordStudy study{chosen.person,
                            QStringList(chosen.study_id.begin(), chosen.study_id.end()).join(u'-'),
                            chosen.skin_type, chosen.test_number};
    Collection collection;
    collection.adopt(std::move(found.records), std::move(found.arrivals), found.state.events,
                     found.state.sensors, found.state.saved, found.sent_texts,
                     found.state.saved_events);
    const std::size_t rows = collection.records().size();
    const SavedRecord record = record_of(
        collection, rows,
        {QStringLiteral("BLE Device Interface"), QStringLiteral("1.0"), QStringLiteral("6.4.2")},
        QStringLiteral("recovered.csv"), QString(64, u'0'), study,
        QDateTime::fromMSecsSinceEpoch(1'765'966'500'000));
    if (record.readings() != rows) {
        std::abort();
    }
    const QByteArray json = record_json(record);
    try {
        const SavedRecord read = parse_record(json);
        // Read back, it is the record written: its arrivals, and every byte written again.
        if (read.arrival_ms != record.arrival_ms || record_json(read) != json) {
            std::abort();
        }
    } catch (const RecordUnreadable&) {
        std::abort();  // the program wrote a record it does not read
    }
    return 0;
}
