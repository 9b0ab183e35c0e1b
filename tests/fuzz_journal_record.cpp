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
#include "support/fuzzed_journal.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
    std::optional<FoundJournal> read = fuzzed_journal(bytes, size);
    if (!read) {
        return 0;
    }
    FoundJournal& found = *read;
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
