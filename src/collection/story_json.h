// The story of a collection as JSON: its events, its sensors and whose it is. The record beside a
// saved file and the journal's description both write and read them through these functions, so
// that one fact has one form in every file the program writes. Written in the order a person reads
// them; read back strictly, as outside input.
#pragma once

#include <QDateTime>
#include <QJsonValue>
#include <QString>
#include <cstddef>
#include <nlohmann/json.hpp>
#include <optional>
#include <stdexcept>
#include <vector>

#include "collection/collection_event.h"
#include "collection/room_conditions.h"

// Keys come out in the order they are put in, which QJsonObject's sorted keys would not keep.
using OrderedJson = nlohmann::ordered_json;

// Whose the collection is and who measured, as the window's selections held them: by their
// values ("Volunteer"), never their labels. The study ID is one text in a record (its four parts
// joined by "-") and its four parts in the journal, which puts them back in their entries: the
// caller says which, and checks it.
struct StoryStudy {
    QString person_type;
    QJsonValue study_id;
    QString skin_type;
    QString test_number;
    QString operator_name;  // empty: not told (null in a file)
    RoomConditions room = {};
};

// What a file's story may hold. A story of format 1 knows neither the operator nor the kinds
// added with format 2 (recovered, excluded, included); one of format 2 not the room's conditions.
inline constexpr int STORY_FORMAT = 3;

// Whether a story of format knows events of kind.
bool known_in(EventKind kind, int format);

// The entry of a story that is damaged: "events", "sensors" or "study".
class StoryDamaged : public std::runtime_error {
  public:
    explicit StoryDamaged(const char* entry) : std::runtime_error(entry), entry_(entry) {}
    const char* entry() const { return entry_; }

  private:
    const char* entry_;
};

// An event's time as milliseconds since base: the record's start, or 1970 in the journal.
// Events with a time are written with at_ms null when there is no base.
OrderedJson events_json(const std::vector<CollectionEvent>& events, std::optional<WallMillis> base);
// What a time outside the times a collection can hold is: damage (a record, read strictly), or
// not known (the journal, whose readings are worth more than one event's time).
enum class StrayTime { damaged, not_known };
// readings: the most an event may come after; the events placed no earlier than the one before.
std::vector<CollectionEvent> events_from_json(const QJsonValue& value,
                                              std::optional<WallMillis> base, qint64 readings,
                                              int format, StrayTime stray = StrayTime::damaged);

OrderedJson sensors_json(const std::vector<CollectionSensor>& sensors);
// readings: the most readings that may come before a sensor's first.
std::vector<CollectionSensor> sensors_from_json(const QJsonValue& value, qint64 readings);

// How a file holds the room's conditions: the journal as the entries' texts, which a recovery
// puts back as typed; a record as their values, numbers (a value that is no number is written as
// null). Each is null when empty.
enum class RoomForm { texts, numbers };

// study_id: a text, or an array of texts. The room's numbers are put in as texts: the file's
// writer unquotes them (room_numbers_unquoted).
OrderedJson study_json(const StoryStudy& study, RoomForm form);
// A number of the room's is read as plain_number() gives it: "21.50" in a file reads as "21.5".
StoryStudy study_from_json(const QJsonValue& value, int format, RoomForm form);

// The room's numbers in the indented text of a story whose study was written as numbers: written
// as typed ("21.50", "0.00001"), which the JSON library would rewrite as 21.5 and 1e-05.
QByteArray room_numbers_unquoted(QByteArray json, const RoomConditions& room);

// Local time with milliseconds and the offset from UTC, which a bare local time would not say;
// "+00:00" rather than "Z" in UTC, so that every file reads alike.
QString story_time_text(const QDateTime& time);
// A time written so, within the times a collection can hold; nothing otherwise.
std::optional<QDateTime> story_time_from(const QJsonValue& value);

// A JSON string that is whole Unicode: nothing for another value, or for a lone surrogate, which
// no text the program writes holds and which would not survive being written again.
std::optional<QString> json_text(const QJsonValue& value);

// A JSON text of value indented by two spaces, one key a line, in UTF-8.
QByteArray indented_json(const OrderedJson& value);
