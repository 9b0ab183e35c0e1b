/*
 * Rebuilds the journals in a folder from their files and decides what becomes of each.
 * scan_journals gathers the file stems, takes each stem's lock and has read_journal load the
 * bytes; parse_journal then works on those bytes alone, without the disk. The readings that parsed
 * set the limit: texts, times, events, sensors and saved counts are all cut to them. A journal
 * then goes back to the caller with its lock, is removed, or is moved aside.
 */
#include "journal/journal_recovery.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <algorithm>
#include <limits>
#include <string_view>

#include "export/csv_writer.h"

namespace {

// The file's bytes, or nothing when it does not exist.
std::optional<QByteArray> file_bytes(const QString& path) {
    QFile file(path);
    // Absence is told apart from a file that will not open: absent is an answer the callers
    // handle, while a refused open makes the whole journal unreadable. An empty file gives empty
    // bytes, not nullopt.
    if (!file.exists()) {
        return std::nullopt;
    }
    if (!file.open(QIODevice::ReadOnly)) {
        throw JournalUnreadable(
            fault_text(QT_TRANSLATE_NOOP("Journal", "cannot read %1: %2"), file));
    }
    return file.readAll();
}

// Points into bytes without copying, so the array must outlive the view.
std::string_view view(const QByteArray& bytes) {
    return {bytes.constData(), static_cast<std::size_t>(bytes.size())};
}

FoundJournal read_journal(const JournalFiles& files) {
    const auto state = file_bytes(files.state());
    if (!state) {
        throw JournalUnreadable(
            journal_reason(QT_TRANSLATE_NOOP("Journal", "its description is missing")));
    }
    FoundJournal found =
        parse_journal(*state, file_bytes(files.readings()), file_bytes(files.sent_texts()),
                      file_bytes(files.arrivals()));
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
        // Readings go first: the sent texts are checked against these records, and their number
        // limits the arrival times.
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
    // Keeps one time per record: 5 records with 3 times gain two unknown ones. arrivals_bytes
    // still says 24, from which JournalWriter::adopt sees that 16 of 40 bytes are missing in the
    // file.
    found.arrivals.resize(found.records.size(), std::numeric_limits<WallMillis>::min());
    // The description goes to the disk before its pass's readings: a death between leaves it
    // speaking of readings that never arrived. Not damage; what it says of them goes with them.
    const std::size_t on_disk = found.records.size();
    JournalState& kept = found.state;
    kept.saved = std::min(kept.saved, on_disk);
    // Strictly greater: with 7 readings on disk, an event after reading 7 stays and one after
    // reading 8 goes.
    const auto past = [on_disk](std::size_t count) { return count > on_disk; };
    std::erase_if(kept.events,
                  [&past](const CollectionEvent& event) { return past(event.after_reading); });
    // Must follow the erase, as it is limited by the events that remain: 4 saved events with one
    // dropped become 3.
    kept.saved_events = std::min(kept.saved_events, kept.events.size());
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
