#include "review/record_resave.h"

#include <QCryptographicHash>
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

std::optional<WallMillis> base_of(const SavedRecord& record) {
    return record.started ? std::optional(record.started->toMSecsSinceEpoch()) : std::nullopt;
}

// Compared as the file writes them: an event without a base to its time reads back without a
// time, and is still the event the window read.
bool begins_with(const SavedRecord& on_disk, const std::vector<CollectionEvent>& events) {
    if (on_disk.events.size() < events.size()) {
        return false;
    }
    const std::vector<CollectionEvent> first(
        on_disk.events.begin(),
        on_disk.events.begin() + static_cast<std::ptrdiff_t>(events.size()));
    return events_json(first, base_of(on_disk)) == events_json(events, base_of(on_disk));
}

}  // namespace

RecordResave resave_record(const QString& csv_path, const SavedRecord& read,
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
    if (on_disk.csv_sha256 != read.csv_sha256 || on_disk.readings() != read.readings() ||
        !begins_with(on_disk, read.events)) {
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
    resave.record = std::move(on_disk);
    return resave;
}
