// The journal's files as bytes: the readings as the very lines Save Data writes, the number texts
// the table shows as sent, and what the proposed file name is made of. Free of the disk, so that
// every cut of a file a dying process can leave is tested alone.
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QDateTime>
#include <QString>
#include <array>
#include <cstddef>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "collection/collection_event.h"
#include "collection/room_conditions.h"
#include "measure/reading.h"

// Everything the proposed file name is made of, as the operator left it.
struct JournalSelections {
    QString person;
    std::array<QString, 4> study_id;
    QString skin_type;
    QString test_number;
    QString operator_name = {};  // the Operator entry's text
    RoomConditions room = {};    // the room's entries' texts, as typed

    friend bool operator==(const JournalSelections&, const JournalSelections&) = default;
};

using JournalSensor = CollectionSensor;

// What the journal says of its readings besides the readings themselves.
struct JournalState {
    // When the first of its readings arrived; invalid while it has none, and where the description
    // gives a time outside the kept times (is_wall_time).
    QDateTime began;
    std::size_t saved = 0;  // the first this many readings are in a file Save Data wrote
    // The first this many events were there when it was written: a note after them is unsaved.
    std::size_t saved_events = 0;
    JournalSelections selections;
    // Every event of the collection, in order: from journals written before events were kept
    // whole, the sensor-removal marks and the link's losses alone, without their times. A time
    // outside the kept times reads as not known.
    std::vector<CollectionEvent> events;
    // Every sensor the collection used, in the order it used them, from rising; the last is the
    // one its readings are kept to. Absent from journals written before sensors were kept.
    std::vector<JournalSensor> sensors;
};

// The version of the journal's files written; journals of formats 1 and 2, the earlier versions',
// are read too (2 knew no room's conditions), and one of another version never is.
inline constexpr int JOURNAL_FORMAT = 3;

// A reason of the journal's in the operator's language: text is of the context "Journal", its %1
// and %2, where it has them, filled in one pass.
std::string journal_reason(const char* text, const QString& first = QString(),
                           const QString& second = QString());
// The same as the text is written in the source, nothing looked up: for where no translation may
// be.
std::string journal_reason_as_written(const char* text, const QString& first = QString(),
                                      const QString& second = QString());

// A journal file that is not what this program writes: the reason, as the operator should read it.
class JournalUnreadable : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

QByteArray journal_state_json(const JournalState& state);
// The same description with the story given apart from it: the collection's own events and
// sensors, which the journal writes from and keeps no copy of.
QByteArray journal_state_json(const JournalState& state, const std::vector<CollectionEvent>& events,
                              const std::vector<JournalSensor>& sensors);
JournalState parse_journal_state(QByteArrayView json);  // throws JournalUnreadable

// The readings of a journal's CSV. A record cut short at the end (the process died writing it) is
// left out; bytes then says where the whole records end. Any other damage is JournalUnreadable.
struct JournalReadings {
    std::vector<ReadingRecord> records;
    std::size_t bytes = 0;
};
JournalReadings parse_journal_readings(std::string_view csv, std::string_view line_end);

// The arrival times of readings as the journal keeps them: 8 bytes each, the milliseconds since
// 1970 UTC as a little-endian two's-complement integer, the smallest one for a time not known.
inline constexpr std::size_t ARRIVAL_TIME_BYTES = 8;
void append_arrival_times(std::string& out, std::span<const WallMillis> times);

// The times of the first readings readings; a time cut short at the end is left out, times past
// the readings too, and a time outside the kept times (is_wall_time) reads as not known.
// Only what this program writes is read: known times never go back. Anything else is
// JournalUnreadable.
struct JournalArrivals {
    std::vector<WallMillis> times;
    std::size_t bytes = 0;
};
JournalArrivals parse_arrival_times(std::string_view bytes, std::size_t readings);

// One line of the sent-texts file: "text,row,column", the text quoted as a CSV field must be.
void append_sent_text_line(std::string& out, const SentText& sent, std::string_view line_end);

// The sent texts of the readings in records; those of later rows, and a line cut short at the
// end, are left out. Only what this program writes is read: a number column, the cells rising,
// each text reading as exactly its record's number. Anything else is JournalUnreadable.
struct JournalSentTexts {
    std::vector<SentText> texts;
    std::size_t bytes = 0;
};
JournalSentTexts parse_sent_texts(std::string_view lines, std::span<const ReadingRecord> records,
                                  std::string_view line_end);
