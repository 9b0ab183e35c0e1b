#include "review/record_resave.h"

#include <QCryptographicHash>
#include <algorithm>
#include <mutex>
#include <utility>

#include "collection/story_json.h"
#include "export/record_file.h"
#include "review/readings_file_reader.h"

namespace {

// Two review windows of one file saving at once would each read the record before the other
// wrote it, and the second would write over the first's events.
std::mutex resaving;

RecordResave with(RecordResave::Outcome outcome) {
    RecordResave resave;
    resave.outcome = outcome;
    return resave;
}

// Compared as the file writes them: an event without a base to its time reads back without a
// time, and is still the event the window read.
bool begins_with(const SavedRecord& on_disk, const SavedRecord& read, const RecordEvents& events) {
    return on_disk.events.size() >= events.count &&
           record_events(on_disk.events, read.started, events.count) == events;
}

}  // namespace

RecordEvents record_events(const std::vector<CollectionEvent>& events,
                           const std::optional<QDateTime>& started, std::size_t count) {
    count = std::min(count, events.size());
    const std::vector<CollectionEvent> first(events.begin(),
                                             events.begin() + static_cast<std::ptrdiff_t>(count));
    const std::optional<WallMillis> base =
        started ? std::optional(started->toMSecsSinceEpoch()) : std::nullopt;
    return {count,
            QCryptographicHash::hash(QByteArray::fromStdString(events_json(first, base).dump()),
                                     QCryptographicHash::Sha256)};
}

RecordResave resave_record(const QString& csv_path, const SavedRecord& read, std::size_t readings,
                           const RecordEvents& read_events,
                           std::vector<CollectionEvent> new_events) {
    const std::lock_guard one_at_a_time(resaving);
    // Streamed, bounded and never blocking: a FIFO or a device in the CSV file's place is
    // refused at once.
    QCryptographicHash digest(QCryptographicHash::Sha256);
    FileContents csv = read_regular_file_in_pieces(
        csv_path, ReadingsFileReader::largest_file_bytes, FollowLinks::yes,
        [&digest](QByteArrayView piece, qint64) { digest.addData(piece); });
    if (csv.outcome != FileContents::Outcome::read) {
        RecordResave resave = with(RecordResave::Outcome::csv_unread);
        resave.csv = std::move(csv);
        return resave;
    }
    if (QString::fromLatin1(digest.result().toHex()) != read.csv_sha256) {
        return with(RecordResave::Outcome::csv_changed);
    }
    const QString record_path = record_path_for(csv_path);
    FileContents contents = read_regular_file(record_path, largest_record_bytes, FollowLinks::no);
    switch (contents.outcome) {
        case FileContents::Outcome::read:
            break;
        case FileContents::Outcome::absent:
            return with(RecordResave::Outcome::record_changed);
        case FileContents::Outcome::link:
        case FileContents::Outcome::not_regular:
        case FileContents::Outcome::too_large:
        case FileContents::Outcome::failed:
        case FileContents::Outcome::stopped: {
            RecordResave resave = with(RecordResave::Outcome::record_unread);
            resave.record_file = std::move(contents);
            return resave;
        }
    }
    SavedRecord on_disk;
    try {
        on_disk = parse_record(contents.bytes);
    } catch (const RecordUnreadable&) {
        return with(RecordResave::Outcome::record_changed);
    }
    if (on_disk.csv_sha256 != read.csv_sha256 || on_disk.readings() != readings ||
        !begins_with(on_disk, read, read_events)) {
        return with(RecordResave::Outcome::record_changed);
    }
    // Written as this program writes records now; the readings, the study and when they were
    // saved stay as the file has them.
    on_disk.events.insert(on_disk.events.end(), std::make_move_iterator(new_events.begin()),
                          std::make_move_iterator(new_events.end()));
    if (auto failure = write_record_file(record_path, record_json(on_disk), on_disk.program.name)) {
        RecordResave resave = with(RecordResave::Outcome::not_written);
        resave.written = std::move(failure);
        return resave;
    }
    RecordResave resave = with(RecordResave::Outcome::saved);
    resave.events = record_events(on_disk.events, on_disk.started, on_disk.events.size());
    // Freed, not only emptied: the window keeps this record as long as it is open.
    std::exchange(on_disk.events, {});
    std::exchange(on_disk.arrival_ms, {});
    resave.record = std::move(on_disk);
    return resave;
}
