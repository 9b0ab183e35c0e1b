/*
 * Reads a readings file and the record beside it into one StudyFile. The record comes first,
 * because its events tell which rows to leave out; the CSV then streams through in pieces, each
 * feeding the digest, the reader and the level sums. Only at the end can digest and row count be
 * held against the record, and the figures are handed on only if both agree. Failures are kept as
 * codes and data, from which skipped_reason() later makes the words.
 */
#include "study/study_test.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QFile>
#include <cmath>
#include <string_view>
#include <unordered_map>
#include <utility>

#include "collection/excluded_readings.h"
#include "export/csv_reader.h"
#include "files/regular_file.h"
#include "study/study_record.h"

namespace {

// One mebibyte, 1,048,576 bytes: it bounds each read, and with it how much is read between two
// calls of stopped.
constexpr qint64 piece_size = 1 << 20;

// The record beside the file, when it is one this program wrote; its state otherwise.
struct RecordFound {
    std::optional<SavedRecord> record;  // without its arrival times, which a study does not show
    std::size_t readings = 0;
    RecordState state = RecordState::absent;
};

RecordFound read_record(const QString& csv_path, const std::function<bool()>& stopped) {
    // Bounded and never blocking: a FIFO or a device in the record's place holds nothing.
    StudyRecord read = read_study_record(record_path_for(csv_path), stopped);
    switch (read.outcome) {
        case StudyRecord::Outcome::read:
            return {std::move(read.record), read.readings, RecordState::ok};
        case StudyRecord::Outcome::unreadable:
            return {std::nullopt, 0, RecordState::unreadable};
        case StudyRecord::Outcome::absent:
        // A stop looks like an absent record here. The caller asks stopped again before its first
        // piece, so a stop that still holds ends the whole reading there.
        case StudyRecord::Outcome::stopped:
            break;
    }
    return {};
}

// Each level's sum and count, in the order the levels first arrived: the mean as a spreadsheet
// takes it, the sum over the count, so that an analyst working from the file gets the same digits.
class LevelFigures {
  public:
    void add(const std::string& level, double capacitance) {
        auto found = index_.find(level);
        if (found == index_.end()) {
            // The index keeps positions, not pointers, since levels_ may move its elements as it
            // grows.
            found = index_.emplace(level, levels_.size()).first;
            levels_.push_back({level, {}});
        }
        Sum& sum = levels_[found->second].second;
        sum.total += capacitance;
        ++sum.count;
    }
    std::vector<LevelMean> means() const {
        std::vector<LevelMean> means;
        means.reserve(levels_.size());
        for (const auto& [level, sum] : levels_) {
            // The count is never zero, because a level is entered only together with a reading.
            // Readings of 10, 12 and 14 give 36 over 3, a mean of 12.
            means.push_back({level, sum.total / static_cast<double>(sum.count), sum.count});
        }
        return means;
    }

  private:
    struct Sum {
        double total = 0;
        std::size_t count = 0;
    };
    std::vector<std::pair<std::string, Sum>> levels_;
    std::unordered_map<std::string, std::size_t> index_;
};

}  // namespace

StudyFile read_study_file(const QString& path, const QString& name,
                          const std::function<bool()>& stopped) {
    // Calling an empty std::function throws, and stopped is empty by default, so it is tested
    // first.
    const auto is_stopped = [&stopped] { return stopped && stopped(); };
    StudyFile outcome;
    outcome.name = name;
    // The readings file may be reached through a link, whereas its record is opened without
    // following one.
    OpenedFile opened = open_regular_file(path, FollowLinks::yes);
    if (opened.outcome != OpenedFile::Outcome::opened) {
        if (opened.outcome == OpenedFile::Outcome::not_regular) {
            outcome.skipped.kind = SkippedFile::Kind::not_regular;
        } else {
            outcome.skipped.kind = SkippedFile::Kind::failed;
            outcome.skipped.words = opened.reason;
        }
        return outcome;
    }
    // The record first: its exclusions say which readings stay out of the figures as they
    // stream past. Whether it is of these bytes is known only at their end.
    RecordFound found = read_record(path, stopped);
    ExcludedReadings excluded;
    // Without a record nothing is excluded; the sums are still taken but dropped at the end, as
    // the state is then not ok.
    if (found.record) {
        for (const CollectionEvent& event : found.record->events) {
            excluded.apply(event);
        }
    }
    ReadingsCsvReader reader(ReadingsCsvReader::Source::saved_file);
    QCryptographicHash digest(QCryptographicHash::Sha256);
    LevelFigures figures;
    std::size_t rows = 0;
    std::size_t set_apart = 0;
    bool not_a_number = false;
    std::vector<ReadingRecord> records;
    // Bytes read but not yet used by the reader, such as a line cut in two by the end of a piece;
    // the next piece is appended to them.
    std::string pending;
    std::string piece(static_cast<std::size_t>(piece_size), '\0');
    try {
        while (true) {
            if (is_stopped()) {
                // A fresh result, not outcome: a stopped reading gives back neither figures nor
                // even the name.
                return {};
            }
            const qint64 count = opened.file->read(piece.data(), piece_size);
            if (count < 0) {
                outcome.skipped.kind = SkippedFile::Kind::failed;
                outcome.skipped.words = opened.file->errorString();
                return outcome;
            }
            if (count == 0) {
                reader.finish(pending);
                break;
            }
            // The digest takes the raw bytes before any parsing, so a change that leaves every
            // value alike, such as other line ends, still shows.
            digest.addData(QByteArrayView(piece.data(), count));
            pending.append(piece.data(), static_cast<std::size_t>(count));
            records.clear();
            pending.erase(0, reader.feed(pending, records));
            for (const ReadingRecord& record : records) {
                // Asked of every reading, including those set apart, and once true it stays true.
                not_a_number = not_a_number || !std::isfinite(record.total_capacitance_pf);
                // rows is the reading's number from zero and must advance for excluded ones too,
                // or later exclusions would hit the wrong rows. With number 1 excluded out of
                // three, 0 and 2 are summed, set_apart is 1 and rows ends at 3.
                if (excluded.is_excluded(rows++)) {
                    ++set_apart;
                } else {
                    figures.add(std::string(record.pressure_level.view()),
                                record.total_capacitance_pf);
                }
            }
        }
    } catch (const CsvUnreadable& unreadable) {
        // One unreadable place refuses the whole file; the sums taken up to there are dropped.
        outcome.skipped.kind = SkippedFile::Kind::not_readings;
        outcome.skipped.not_readings = unreadable;
        return outcome;
    }
    StudyTest test;
    test.path = path;
    test.name = name;
    test.csv_sha256 = QString::fromLatin1(digest.result().toHex());
    test.readings = rows;
    test.record_state = found.state;
    test.capacitance_not_a_number = not_a_number;
    // Either difference is enough: a record describing 100 readings beside a file of 99 is
    // changed. Without a record the state found earlier stands.
    if (found.record && (found.record->csv_sha256 != test.csv_sha256 || found.readings != rows)) {
        test.record_state = RecordState::changed;
    }
    // The sums rest on the record's exclusions, so they count only if the record is of these
    // bytes. Otherwise the test still goes out, with its digest and number of readings but no
    // levels. The state ok comes only with a record, which makes the dereference below valid.
    if (test.record_state == RecordState::ok) {
        const SavedRecord& record = *found.record;
        test.study = record.study;
        test.started = record.started;
        test.saved = record.saved;
        for (const CollectionSensor& sensor : record.sensors) {
            test.sensors << sensor.address;
        }
        test.excluded = set_apart;
        test.levels = figures.means();
    }
    outcome.test = std::move(test);
    return outcome;
}

QString skipped_reason(const SkippedFile& skipped) {
    switch (skipped.kind) {
        case SkippedFile::Kind::listed:
            // because is a bare pointer that SkippedFile does not own, so its text must still
            // exist when the words are made.
            return QCoreApplication::translate("StudyFolder", skipped.because);
        case SkippedFile::Kind::not_regular:
            return QCoreApplication::translate("StudyTest", "it is not a regular file");
        case SkippedFile::Kind::failed:
            return skipped.words;
        case SkippedFile::Kind::not_readings:
            return skipped.not_readings ? skipped.not_readings->reason() : QString();
        case SkippedFile::Kind::none:
            break;
    }
    return QString();
}
