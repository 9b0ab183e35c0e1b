// The record written beside every saved readings file, for the analyst and for the review: which
// program and sensor made the readings, whose they are, when each arrived and what happened
// between them. A JSON object of fixed keys, named like the CSV file with ".json" in place of
// ".csv". Read back, it is outside input: only what this program writes is accepted.
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QDateTime>
#include <QJsonValue>
#include <QString>
#include <cstddef>
#include <optional>
#include <stdexcept>
#include <vector>

#include "collection/collection.h"
#include "collection/room_conditions.h"

// The format written; records of format 1, which knew no operator, recovery or exclusion, and of
// format 2, which knew no room's conditions, are read too.
inline constexpr int RECORD_FORMAT = 3;

struct RecordProgram {
    QString name;
    QString version;
    QString qt;  // the Qt it ran on

    friend bool operator==(const RecordProgram&, const RecordProgram&) = default;
};

// The selections as they were when Save Data was pressed, by their values, never their labels.
struct RecordStudy {
    QString person_type;
    QString study_id;  // the four parts joined by "-", without the "S"
    QString skin_type;
    QString test_number;
    QString operator_name = {};  // who measured, trimmed; empty when not told
    // The entries' values, numbers with a point as typed; read back, the fewest digits that read
    // as the same number ("21.50" as "21.5").
    RoomConditions room = {};

    friend bool operator==(const RecordStudy&, const RecordStudy&) = default;
};

struct SavedRecord {
    RecordProgram program;
    QString csv_file;    // its name, no folder
    QString csv_sha256;  // lower-case hex
    RecordStudy study;
    std::optional<QDateTime> started;  // the first known arrival
    QDateTime saved;
    // One per row of the file: milliseconds since started, where known.
    std::vector<std::optional<qint64>> arrival_ms;
    // from: how many rows came before the sensor's first.
    std::vector<CollectionSensor> sensors;
    // at: the wall-clock time, where known; text: a note as typed, empty for the other kinds.
    std::vector<CollectionEvent> events;

    std::size_t readings() const { return arrival_ms.size(); }
    // The arrivals on the wall clock, as a collection holds them.
    std::vector<WallMillis> arrivals() const;

    friend bool operator==(const SavedRecord&, const SavedRecord&) = default;
};

// The record of the first rows readings of collection, as written to csv_file.
SavedRecord record_of(const Collection& collection, std::size_t rows, RecordProgram program,
                      QString csv_file, QString csv_sha256, RecordStudy study, QDateTime saved);

QByteArray record_json(const SavedRecord& record);

// A record that this program did not write this way. Records are read on worker threads, so the
// exception holds its reason untranslated with its detail, and what() is in English; reason() is
// for the GUI thread, where it is shown.
class RecordUnreadable : public std::runtime_error {
  public:
    // text: the reason as written in the source, its %1, where it has one, detail.
    explicit RecordUnreadable(const char* text, QString detail = QString());
    // Not JSON at all: json_error is the parser's QJsonParseError::ParseError, whose words are
    // made with the reason.
    static RecordUnreadable not_json(int json_error);
    // The reason, as the operator should read it.
    QString reason() const;

  private:
    const char* text_;
    QString detail_;
    int json_error_ = 0;  // none
};
SavedRecord parse_record(QByteArrayView json);  // throws RecordUnreadable

// A record's arrival times taken one at a time and never held, for a reader that needs only how
// many there are: whether they are as parse_record() accepts them is known with the record's start.
class RecordArrivals {
  public:
    void add(const QJsonValue& value);
    std::size_t count() const { return count_; }
    // Throws RecordUnreadable with parse_record()'s reason when they contradict a record of
    // started.
    void check(const std::optional<QDateTime>& started) const;

  private:
    std::size_t count_ = 0;
    bool known_ = false;           // an arrival that is not null
    std::optional<qint64> first_;  // the first such, when it is a time at all
    bool broken_ = false;          // one that is no time, or one before the one before it
    qint64 last_ = 0;              // the last known before any broken one
};

// The record of document (a JSON value read by other means) whose "arrival_ms", an empty array in
// document, were taken into arrivals: what parse_record() reads of the same text, without the
// arrival times, or the same refusal. Its readings are arrivals.count().
SavedRecord record_without_arrivals(const QJsonValue& document,
                                    const RecordArrivals& arrivals);  // throws RecordUnreadable

// Whether bytes are a record of this program's, of any format: the only file a save replaces.
bool is_program_record(QByteArrayView bytes, const QString& program_name);

// The record's path beside the CSV file at csv_path: a final ".csv", in any letter case,
// replaced by ".json", or ".json" added.
QString record_path_for(const QString& csv_path);
