#include "review/readings_file_reader.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QFileInfo>
#include <atomic>
#include <optional>
#ifdef __GLIBC__
#include <malloc.h>
#endif
#include <string>
#include <string_view>
#include <utility>

#include "async/event_loop.h"
#include "export/csv_reader.h"
#include "export/record_file.h"
#include "files/regular_file.h"
#include "measure/capacitance_check.h"

struct ReadingsFileReader::Shared {
    explicit Shared(EventLoop::Poster into) : poster(std::move(into)) {}
    EventLoop::Poster poster;
    Progress progress;
    Done done;
    // Set on the GUI thread only; a callback that finds it set does nothing.
    bool gone = false;
};

namespace {

// What the reader found, and why a part of it was not taken, in codes: the words are made on the
// GUI thread, where they are shown.
struct Found {
    ReadingsFileReader::Contents contents;
    // Why there are no readings: the file was not read, or is not such a CSV.
    std::optional<FileContents> unread;
    std::optional<CsvUnreadable> not_readings;
    // Why the record beside the file is not used: not read, or not a record of this program's.
    std::optional<FileContents> record_unread;
    std::optional<RecordUnreadable> not_a_record;
};

// The record beside the file at path, when there is one: used when it is of this file's bytes.
template <typename Stopped>
void read_record(const QString& path, const QString& sha256, Stopped&& stopped, Found& found) {
    ReadingsFileReader::Contents& outcome = found.contents;
    const QString record_path = record_path_for(path);
    // Bounded and never blocking: a device or a FIFO in the record's place must not hold the
    // reader for ever, nor fill the memory of the program collecting beside it.
    FileContents contents =
        read_regular_file(record_path, largest_record_bytes, FollowLinks::no, stopped);
    switch (contents.outcome) {
        case FileContents::Outcome::absent:
            outcome.no_record = true;
            return;
        case FileContents::Outcome::stopped:
            return;
        case FileContents::Outcome::too_large:
        case FileContents::Outcome::link:
        case FileContents::Outcome::not_regular:
        case FileContents::Outcome::failed:
            found.record_unread = std::move(contents);
            return;
        case FileContents::Outcome::read:
            break;
    }
    try {
        SavedRecord record = parse_record(contents.bytes);
        if (record.csv_sha256 != sha256 || record.readings() != outcome.records.size()) {
            // Its times, notes and sensor are of the file as it was, not of these rows.
            outcome.record_of_another_version = QFileInfo(record_path).fileName();
            return;
        }
        outcome.arrivals = record.arrivals();
        std::exchange(record.arrival_ms, {});  // freed, not only emptied
        outcome.record_events = record_events(record.events, record.started, record.events.size());
        outcome.record = std::move(record);
    } catch (const RecordUnreadable& unreadable) {
        found.not_a_record = unreadable;
    }
}

// The rows of a file of size bytes, judged from the first rows taken in, which took bytes: a
// little more, so that the list of a million readings is allocated once, not doubled and copied
// as it grows (each list outgrown stays in the reader's thread's heap, taking the memory of the
// program beside the review), nor cut to size and copied at the end.
std::size_t rows_expected(std::size_t rows, std::size_t bytes, qint64 size) {
    if (bytes == 0 || size <= 0) {
        return rows;
    }
    const auto whole = static_cast<double>(size) / static_cast<double>(bytes);
    return static_cast<std::size_t>(static_cast<double>(rows) * whole * 1.02) + 16;
}

template <typename Stopped, typename Report>
Found read_file(const QString& path, Stopped&& stopped, Report&& report) {
    Found found;
    ReadingsFileReader::Contents& outcome = found.contents;
    ReadingsCsvReader reader(ReadingsCsvReader::Source::saved_file);
    // Of the bytes as they are now: a record of the file before it was edited is not its own.
    QCryptographicHash digest(QCryptographicHash::Sha256);
    std::string pending;  // bytes of a line not yet whole
    qint64 read_so_far = 0;
    bool reserved = false;
    try {
        // Never blocking and bounded: a FIFO or a device in the file's place is refused at once,
        // instead of holding the reader's thread or filling the memory.
        FileContents read = read_regular_file_in_pieces(
            path, ReadingsFileReader::largest_file_bytes, FollowLinks::yes,
            [&](QByteArrayView piece, qint64 size) {
                read_so_far += piece.size();
                digest.addData(piece);
                pending.append(piece.data(), static_cast<std::size_t>(piece.size()));
                const std::size_t used = reader.feed(pending, outcome.records);
                pending.erase(0, used);
                if (!reserved && !outcome.records.empty()) {
                    reserved = true;
                    outcome.records.reserve(rows_expected(outcome.records.size(), used, size));
                }
                report(read_so_far, size);
            },
            stopped);
        switch (read.outcome) {
            case FileContents::Outcome::read:
                reader.finish(pending);
                break;
            case FileContents::Outcome::stopped:
                return found;
            case FileContents::Outcome::absent:
            case FileContents::Outcome::too_large:
            case FileContents::Outcome::link:
            case FileContents::Outcome::not_regular:
            case FileContents::Outcome::failed:
                found.unread = std::move(read);
                outcome.records.clear();
                return found;
        }
    } catch (const CsvUnreadable& unreadable) {
        found.not_readings = unreadable;
        outcome.records.clear();
        return found;
    }
    if (stopped()) {
        return found;  // nobody waits for these readings
    }
    read_record(path, QString::fromLatin1(digest.result().toHex()), stopped, found);
    // The readings are kept as long as the window is open: no room beyond them, where the first
    // rows were much longer than the rest.
    if (outcome.records.capacity() - outcome.records.size() > outcome.records.size() / 16) {
        outcome.records.shrink_to_fit();
    }
    outcome.summary.take_in(outcome.records);
    outcome.unfollowed_capacitances = rows_not_following(outcome.records);
    for (const ReadingRecord& record : outcome.records) {
        outcome.capacitances.append(record.total_capacitance_pf);
    }
#ifdef __GLIBC__
    // The record of a million readings is parsed as a whole, tens of megabytes in this thread's
    // heap that are free again now. The C library keeps a pool thread's free pages for it for as
    // long as the program runs; they go back to the system here, off the GUI thread, instead of
    // counting against the program collecting beside the review.
    malloc_trim(0);
#endif
    return found;
}

// The reasons of found in the operator's language, on the GUI thread.
ReadingsFileReader::Contents in_words(Found found, const QString& path) {
    ReadingsFileReader::Contents contents = std::move(found.contents);
    if (found.unread) {
        switch (found.unread->outcome) {
            case FileContents::Outcome::absent:
                contents.reason =
                    QCoreApplication::translate("ReviewWindow", "there is no such file");
                break;
            case FileContents::Outcome::too_large:
                contents.reason = QCoreApplication::translate(
                    "ReviewWindow", "it is larger than any readings file");
                break;
            default:
                contents.reason = unread_file_reason(*found.unread);
                break;
        }
    } else if (found.not_readings) {
        contents.reason = found.not_readings->reason();
    }
    QString not_used;
    if (found.record_unread) {
        not_used = found.record_unread->outcome == FileContents::Outcome::too_large
                       ? QCoreApplication::translate("ReviewWindow", "it is larger than any record")
                       : unread_file_reason(*found.record_unread);
    } else if (found.not_a_record) {
        not_used = found.not_a_record->reason();
    }
    if (found.record_unread || found.not_a_record) {
        contents.record_problem =
            QCoreApplication::translate("ReviewWindow", "The record %1 was not used: %2.")
                .arg(QFileInfo(record_path_for(path)).fileName(), not_used);
    }
    return contents;
}

}  // namespace

ReadingsFileReader::ReadingsFileReader(EventLoop::Poster poster, BackgroundWork& work, QString path,
                                       Progress progress, Done done)
    : shared_(std::make_shared<Shared>(std::move(poster))) {
    shared_->progress = std::move(progress);
    shared_->done = std::move(done);
    reading_ = work.start(
        [shared = shared_, path = std::move(path)](const BackgroundWork::Promise& promise) {
            // One report of progress waits for a pass at most: a fast read does not fill the queue.
            auto report_waiting = std::make_shared<std::atomic<bool>>(false);
            Found outcome = read_file(
                path, [&promise] { return promise->isCanceled(); },
                [&shared, &report_waiting](qint64 read, qint64 size) {
                    if (report_waiting->exchange(true)) {
                        return;
                    }
                    shared->poster.post([shared, report_waiting, read, size] {
                        report_waiting->store(false);
                        if (!shared->gone) {
                            // A copy: the reader may go while its callback runs.
                            const Progress progress = shared->progress;
                            progress(read, size);
                        }
                    });
                });
            if (promise->isCanceled()) {
                return;
            }
            auto result = std::make_shared<Found>(std::move(outcome));
            shared->poster.post([shared, result, path] {
                if (!shared->gone) {
                    const Done done = std::move(shared->done);
                    done(in_words(std::move(*result), path));
                }
            });
        });
}

ReadingsFileReader::~ReadingsFileReader() {
    shared_->gone = true;
    reading_.cancel();
    // Only the GUI thread calls them, and it does so no more.
    shared_->progress = nullptr;
    shared_->done = nullptr;
}
