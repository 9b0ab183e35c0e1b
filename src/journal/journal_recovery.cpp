#include "journal/journal_recovery.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <algorithm>
#include <limits>
#include <string_view>

#include "export/csv_writer.h"
#include "files/regular_file.h"

namespace {

// A collection is made for a million readings: about 40 MB of readings lines, as many of sent
// texts, 8 MB of arrival times and a description of a few kilobytes. Each limit is twenty-five
// times that or more, which no journal reaches; a larger file, or a device that never ends, is
// set aside before it takes the memory of the program starting.
constexpr qint64 largest_lines_bytes = qint64{1} << 30;
constexpr qint64 largest_arrivals_bytes = qint64{256} << 20;
constexpr qint64 largest_state_bytes = qint64{64} << 20;

// The file's bytes, or nothing when it does not exist. Never blocking: a FIFO in the journal's
// folder is refused at once, and so is a link, since the program never writes one there.
std::optional<QByteArray> file_bytes(const QString& path, qint64 limit) {
    FileContents contents = read_regular_file(path, limit, FollowLinks::no);
    switch (contents.outcome) {
        case FileContents::Outcome::read:
            return std::move(contents.bytes);
        case FileContents::Outcome::absent:
            return std::nullopt;
        case FileContents::Outcome::too_large:
            throw JournalUnreadable(journal_reason(
                QT_TRANSLATE_NOOP("Journal", "cannot read %1: it is larger than any journal file"),
                QDir::toNativeSeparators(path)));
        case FileContents::Outcome::link:
        case FileContents::Outcome::not_regular:
        case FileContents::Outcome::failed:
        case FileContents::Outcome::stopped:
            break;
    }
    throw JournalUnreadable(journal_reason(QT_TRANSLATE_NOOP("Journal", "cannot read %1: %2"),
                                           QDir::toNativeSeparators(path),
                                           unread_file_reason(contents)));
}

// Points into bytes without copying, so the array must outlive the view.
std::string_view view(const QByteArray& bytes) {
    return {bytes.constData(), static_cast<std::size_t>(bytes.size())};
}

FoundJournal read_journal(const JournalFiles& files) {
    const auto state = file_bytes(files.state(), largest_state_bytes);
    if (!state) {
        throw JournalUnreadable(
            journal_reason(QT_TRANSLATE_NOOP("Journal", "its description is missing")));
    }
    FoundJournal found = parse_journal(*state, file_bytes(files.readings(), largest_lines_bytes),
                                       file_bytes(files.sent_texts(), largest_lines_bytes),
                                       file_bytes(files.arrivals(), largest_arrivals_bytes));
    found.files = files;
    return found;
}

// The description comes last: a removal that stops halfway then leaves a description without
// readings, which can still be parsed, while read_journal refuses readings without a description.
QStringList existing_files(const JournalFiles& files) {
    QStringList existing;
    for (const QString& path :
         {files.readings(), files.sent_texts(), files.arrivals(), files.state()}) {
        if (QFile::exists(path)) {
            existing << path;
        }
    }
    return existing;
}

// Moves the journal's files into the set-aside folder; the folder, or empty when they stay.
QString set_aside(const JournalFiles& files, const QString& folder) {
    const QString aside = set_aside_folder(folder);
    try {
        make_private_folder(aside);
    } catch (const JournalFault&) {
        return {};
    }
    bool moved = true;
    for (const QString& path : existing_files(files)) {
        // The rename stands before && so that it is tried for every file, even after one has
        // failed. A name already taken in the folder counts as a failure, since QFile::rename does
        // not overwrite.
        moved = QFile::rename(path, aside + QLatin1Char('/') + QFileInfo(path).fileName()) && moved;
    }
    return moved ? aside : QString();
}

}  // namespace

FoundJournal parse_journal(const QByteArray& state, const std::optional<QByteArray>& readings,
                           const std::optional<QByteArray>& sent_texts,
                           const std::optional<QByteArray>& arrivals) {
    FoundJournal found;
    found.state = parse_journal_state(state);
    if (readings) {
        JournalReadings parsed = parse_journal_readings(view(*readings), platform_line_end());
        found.records = std::move(parsed.records);
        found.readings_bytes = static_cast<qint64>(parsed.bytes);
    }
    if (sent_texts) {
        JournalSentTexts parsed =
            parse_sent_texts(view(*sent_texts), found.records, platform_line_end());
        found.sent_texts = std::move(parsed.texts);
        found.sent_texts_bytes = static_cast<qint64>(parsed.bytes);
    }
    if (arrivals) {
        JournalArrivals parsed = parse_arrival_times(view(*arrivals), found.records.size());
        found.arrivals = std::move(parsed.times);
        found.arrivals_bytes = static_cast<qint64>(parsed.bytes);
    }
    found.arrivals.resize(found.records.size(), std::numeric_limits<WallMillis>::min());
    // The description goes to the disk before its pass's readings: a death between leaves it
    // speaking of readings that never arrived. Not damage. What the operator entered after them
    // (a note, an exclusion) stays, cut to the readings kept, since it cannot be entered again; a
    // mark of the sensor or the link past them told of readings that are gone, and goes with them.
    const std::size_t on_disk = found.records.size();
    JournalState& kept = found.state;
    kept.saved = std::min(kept.saved, on_disk);
    const auto past = [on_disk](std::size_t count) { return count > on_disk; };
    const auto concerns_kept = [on_disk, &past](const CollectionEvent& event) {
        if (spans_readings(event.kind)) {
            return event.first_reading < on_disk;
        }
        return event.kind == EventKind::note || !past(event.after_reading);
    };
    std::size_t saved_left = kept.saved_events;
    std::vector<CollectionEvent> cut;
    cut.reserve(kept.events.size());
    for (std::size_t index = 0; index < kept.events.size(); ++index) {
        CollectionEvent& event = kept.events[index];
        if (!concerns_kept(event)) {
            saved_left -= index < kept.saved_events ? 1 : 0;
            continue;
        }
        if (spans_readings(event.kind)) {
            event.last_reading = std::min(event.last_reading, on_disk - 1);
        }
        event.after_reading = std::min(event.after_reading, on_disk);
        cut.push_back(std::move(event));
    }
    kept.events = std::move(cut);
    kept.saved_events = std::min(saved_left, kept.events.size());
    // A sensor that took over past those readings gave none of the ones kept.
    std::erase_if(kept.sensors, [&past](const JournalSensor& sensor) { return past(sensor.from); });
    return found;
}

// A subfolder, which the listing in scan_journals does not enter, so journals set aside are not
// found again.
QString set_aside_folder(const QString& folder) {
    return folder + QStringLiteral("/unreadable");
}

// Stops at the first file that cannot be removed. The lock is not touched here; the caller holds
// it until the files are gone.
void remove_journal(const JournalFiles& files) {
    for (const QString& path : existing_files(files)) {
        QFile file(path);
        if (!file.remove()) {
            throw file_fault(QT_TRANSLATE_NOOP("Journal", "cannot remove %1: %2"), file);
        }
    }
}

JournalScan scan_journals(const QString& folder) {
    JournalScan scan;
    const QDir dir(folder);
    // A set, because journal-7.json and journal-7.csv give the same stem. Looking for both also
    // finds readings whose description is missing, so that they get reported.
    QSet<QString> stems;
    for (const QString& name : dir.entryList(
             {QStringLiteral("journal-*.json"), QStringLiteral("journal-*.csv")}, QDir::Files)) {
        stems.insert(dir.filePath(QFileInfo(name).completeBaseName()));
    }
    for (const QString& stem : stems) {
        const JournalFiles files{stem};
        // Taken before anything is read, and declared outside the try so that it is still held
        // while a catch moves the files aside.
        std::unique_ptr<QLockFile> lock = take_journal_lock(files);
        if (!lock) {
            continue;  // its program is running
        }
        try {
            FoundJournal found = read_journal(files);
            if (!found.has_unsaved()) {
                remove_journal(files);  // nothing in it that is not in a saved file
                continue;
            }
            found.lock = std::move(lock);
            scan.recoverable.push_back(std::move(found));
        } catch (const JournalUnreadable& error) {
            scan.unreadable.push_back({QFileInfo(files.readings()).fileName(),
                                       QString::fromStdString(error.what()),
                                       set_aside(files, folder)});
        } catch (const JournalFault&) {
            // Left where it is; the next start looks at it again.
        }
    }
    // The set gave the stems in no particular order.
    std::sort(
        scan.recoverable.begin(), scan.recoverable.end(),
        [](const FoundJournal& a, const FoundJournal& b) { return a.state.began < b.state.began; });
    return scan;
}
