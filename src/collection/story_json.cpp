/*
 * Turns a collection's events, sensors and study into ordered JSON and back, each reader mirroring
 * its writer. Positions of readings count from 1 in the file and from 0 in memory, and event times
 * are offsets from a base that must be the same both ways. The readers check keys, types, ranges
 * and order, and throw StoryDamaged at the first fault, so a caller gets a whole result or none. A
 * study with its room as numbers takes three steps in order: study_json, indented_json, then
 * room_numbers_unquoted with the same room.
 */
#include "collection/story_json.h"

#include <QJsonArray>
#include <QJsonObject>
#include <algorithm>
#include <cstdlib>
#include <initializer_list>
#include <string>

#include "collection/json_numbers.h"
#include "measure/reading.h"

namespace {

// Milliseconds within about 285,000 years of 1970: what a JSON number holds exactly.
constexpr qint64 largest_ms = qint64{1} << 53;

std::string utf8(const QString& text) {
    return text.toStdString();
}

// An empty text has one form in a file, null: text_or_empty refuses "" when reading it back.
OrderedJson text_or_null(const QString& text) {
    return text.isEmpty() ? OrderedJson(nullptr) : OrderedJson(utf8(text));
}

// The same size with every listed key present leaves no room for an unknown key, as long as the
// list names no key twice.
bool has_exactly(const QJsonObject& object, std::initializer_list<const char*> keys) {
    if (object.size() != static_cast<qsizetype>(keys.size())) {
        return false;
    }
    return std::all_of(keys.begin(), keys.end(),
                       [&object](const char* key) { return object.contains(QLatin1String(key)); });
}

// A missing key gives an undefined value, which json_text refuses like any other value that is not
// a string.
std::optional<QString> text_of(const QJsonObject& from, const char* key) {
    return json_text(from.value(QLatin1String(key)));
}

// A text, or null for an empty one; nothing when it is neither.
std::optional<QString> text_or_empty(const QJsonValue& value) {
    if (value.isNull()) {
        return QString();
    }
    const auto text = json_text(value);
    if (text && !text->isEmpty()) {
        return text;
    }
    return std::nullopt;
}

// The kinds whose text a file holds: the others hold null.
bool is_texted(EventKind kind) {
    return kind == EventKind::note || kind == EventKind::sensor_removal ||
           kind == EventKind::recovered || spans_readings(kind);
}

}  // namespace

bool known_in(EventKind kind, int format) {
    return format >= 2 || !(kind == EventKind::recovered || spans_readings(kind));
}

OrderedJson events_json(const std::vector<CollectionEvent>& events,
                        std::optional<WallMillis> base) {
    OrderedJson list = OrderedJson::array();
    for (const CollectionEvent& event : events) {
        OrderedJson entry = OrderedJson::object();
        entry["kind"] = utf8(event_kind_name(event.kind));
        entry["after_reading"] = event.after_reading;
        // With base 1000 and a time of 1250, at_ms is 250. Reading adds the same base back.
        if (event.at && base) {
            entry["at_ms"] = *event.at - *base;
        } else {
            entry["at_ms"] = nullptr;
        }
        if (event.kind == EventKind::sensor_removal) {
            entry["text"] = NOTICE_TEXT;  // in English, whatever the window shows
        } else if (is_texted(event.kind)) {
            entry["text"] = utf8(event.text);
        } else {
            entry["text"] = nullptr;
        }
        if (spans_readings(event.kind)) {
            // Readings 2 to 4 in memory are written as 3 to 5. after_reading needs no such shift,
            // being a count of the readings before the event.
            entry["first_reading"] = event.first_reading + 1;
            entry["last_reading"] = event.last_reading + 1;
            entry["operator"] = text_or_null(event.operator_name);
        }
        list.push_back(std::move(entry));
    }
    return list;
}

std::vector<CollectionEvent> events_from_json(const QJsonValue& value,
                                              std::optional<WallMillis> base, qint64 readings,
                                              int format, StrayTime stray) {
    if (!value.isArray()) {
        throw StoryDamaged("events");
    }
    const QJsonArray items = value.toArray();
    // Kept as long as the collection they are handed to: no room beyond them.
    std::vector<CollectionEvent> events;
    events.reserve(static_cast<std::size_t>(items.size()));
    for (const QJsonValue& item : items) {
        const QJsonObject entry = item.toObject();
        const QJsonValue kind_name = entry.value(QStringLiteral("kind"));
        const auto kind = event_kind_named(kind_name.toString());
        const auto after = whole_in(entry.value(QStringLiteral("after_reading")), 0, readings);
        const QJsonValue at_value = entry.value(QStringLiteral("at_ms"));
        const auto at_ms = whole_in(at_value, -largest_ms, largest_ms);
        const QJsonValue text = entry.value(QStringLiteral("text"));
        std::optional<WallMillis> at;
        // Tells whether at_ms was acceptable, apart from whether it gave a time: null is accepted
        // and leaves at empty, while a missing key, or a number when there is no base, stays false
        // and is damage.
        bool time_read = at_value.isNull();
        if (at_ms && base) {
            // Both far from overflowing: a base is a wall time, at_ms within 2^53.
            if (is_wall_time(*base + *at_ms)) {
                at = *base + *at_ms;
                time_read = true;
            } else {
                // Even for not_known only a number within largest_ms gets this far: one beyond it
                // gave no at_ms and is still damage.
                time_read = stray == StrayTime::not_known;
            }
        }
        // The order of the tests matters: kind and after are dereferenced only once the tests
        // before them have found them set. Events may share an after_reading, but a smaller one
        // than the event before is damage.
        if (!item.isObject() || !kind_name.isString() || !kind || !known_in(*kind, format) ||
            !after || !time_read || (is_texted(*kind) ? !json_text(text) : !text.isNull()) ||
            (!events.empty() && static_cast<std::size_t>(*after) < events.back().after_reading)) {
            throw StoryDamaged("events");
        }
        CollectionEvent event{*kind, static_cast<std::size_t>(*after), at, {}};
        // A sensor removal's text has only to be a valid string. It is not kept, since events_json
        // writes NOTICE_TEXT for that kind whatever the event holds.
        if (*kind != EventKind::sensor_removal && is_texted(*kind)) {
            event.text = text.toString();
        }
        // A recovered event carries a time as its text, so it must read back through
        // story_time_from; the event keeps the text itself.
        if (*kind == EventKind::recovered && !story_time_from(text)) {
            throw StoryDamaged("events");
        }
        if (spans_readings(*kind)) {
            const auto first = whole_in(entry.value(QStringLiteral("first_reading")), 1, readings);
            const auto last = whole_in(entry.value(QStringLiteral("last_reading")), 1, readings);
            const auto who = text_or_empty(entry.value(QStringLiteral("operator")));
            // Holds 1 <= first <= last <= after: a stretch can only cover readings that came
            // before its event. With after 10, a stretch of 3 to 5 is kept as 2 to 4, while 9 to
            // 11 is damage.
            if (!has_exactly(entry, {"kind", "after_reading", "at_ms", "text", "first_reading",
                                     "last_reading", "operator"}) ||
                !first || !last || *first > *last || *last > *after || !who ||
                event.text.isEmpty()) {
                throw StoryDamaged("events");
            }
            event.first_reading = static_cast<std::size_t>(*first - 1);
            event.last_reading = static_cast<std::size_t>(*last - 1);
            event.operator_name = *who;
        } else if (!has_exactly(entry, {"kind", "after_reading", "at_ms", "text"})) {
            throw StoryDamaged("events");
        }
        events.push_back(std::move(event));
    }
    return events;
}

OrderedJson sensors_json(const std::vector<CollectionSensor>& sensors) {
    OrderedJson list = OrderedJson::array();
    for (const CollectionSensor& sensor : sensors) {
        OrderedJson entry = OrderedJson::object();
        entry["address"] = utf8(sensor.address);
        entry["from_reading"] = sensor.from + 1;
        if (sensor.rssi) {
            entry["rssi"] = *sensor.rssi;
        } else {
            entry["rssi"] = nullptr;
        }
        list.push_back(std::move(entry));
    }
    return list;
}

std::vector<CollectionSensor> sensors_from_json(const QJsonValue& value, qint64 readings) {
    if (!value.isArray()) {
        throw StoryDamaged("sensors");
    }
    std::vector<CollectionSensor> sensors;
    for (const QJsonValue& item : value.toArray()) {
        const QJsonObject sensor = item.toObject();
        const auto address = text_of(sensor, "address");
        // One past the last reading is allowed, for a sensor that has no reading yet: with 100
        // readings, 101 is accepted and kept as 100.
        const auto from = whole_in(sensor.value(QStringLiteral("from_reading")), 1, readings + 1);
        const QJsonValue rssi_value = sensor.value(QStringLiteral("rssi"));
        const auto rssi = whole_in(rssi_value, -128, 127);
        // Each sensor must start at a later reading than the one before, so two sensors with the
        // same start are damage. An rssi outside -128 to 127 is damage too, not an unknown
        // strength.
        if (!has_exactly(sensor, {"address", "from_reading", "rssi"}) || !address ||
            address->isEmpty() || !from || !(rssi_value.isNull() || rssi) ||
            (!sensors.empty() && static_cast<std::size_t>(*from - 1) <= sensors.back().from)) {
            throw StoryDamaged("sensors");
        }
        sensors.push_back({*address, static_cast<std::size_t>(*from - 1),
                           rssi ? std::optional(static_cast<int>(*rssi)) : std::nullopt});
    }
    return sensors;
}

namespace {

// The room's keys, in the order a study writes them after the operator.
struct RoomKey {
    const char* key;
    QString RoomConditions::*value;
};
// Writing, reading and unquoting all loop over this table. A key added here must also join the
// format 3 key list in study_from_json, or every study written with it would be refused.
constexpr RoomKey room_keys[] = {{"room_celsius", &RoomConditions::celsius},
                                 {"humidity_percent", &RoomConditions::humidity_percent},
                                 {"acclimatised_min", &RoomConditions::acclimatised_min}};

}  // namespace

OrderedJson study_json(const StoryStudy& study, RoomForm form) {
    OrderedJson entry = OrderedJson::object();
    entry["person_type"] = utf8(study.person_type);
    if (study.study_id.isArray()) {
        OrderedJson parts = OrderedJson::array();
        for (const QJsonValue& part : study.study_id.toArray()) {
            parts.push_back(utf8(part.toString()));
        }
        entry["study_id"] = std::move(parts);
    } else {
        entry["study_id"] = utf8(study.study_id.toString());
    }
    entry["skin_type"] = utf8(study.skin_type);
    entry["test_number"] = utf8(study.test_number);
    entry["operator"] = text_or_null(study.operator_name);
    for (const RoomKey& room : room_keys) {
        const QString& kept = study.room.*room.value;
        // As texts, whatever was typed is kept unless empty. As numbers, a value that is not a
        // plain number becomes null, by the same test room_numbers_unquoted uses to skip it.
        const bool written = form == RoomForm::texts ? !kept.isEmpty() : is_plain_number(kept);
        entry[room.key] = written ? OrderedJson(utf8(kept)) : OrderedJson(nullptr);
    }
    return entry;
}

// The study ID is handed on as it stands, whatever its JSON type; the operator and the room are
// read only from the formats that know them.
StoryStudy study_from_json(const QJsonValue& value, int format, RoomForm form) {
    const QJsonObject study = value.toObject();
    const auto person = text_of(study, "person_type");
    const auto skin = text_of(study, "skin_type");
    const auto test = text_of(study, "test_number");
    // Format 1 has no operator: the empty text stands for "not told" and passes the check on who
    // below.
    const auto who = format >= 2 ? text_or_empty(study.value(QStringLiteral("operator")))
                                 : std::optional(QString());
    bool keys = false;
    if (format >= 3) {
        keys =
            has_exactly(study, {"person_type", "study_id", "skin_type", "test_number", "operator",
                                "room_celsius", "humidity_percent", "acclimatised_min"});
    } else if (format == 2) {
        keys =
            has_exactly(study, {"person_type", "study_id", "skin_type", "test_number", "operator"});
    } else {
        keys = has_exactly(study, {"person_type", "study_id", "skin_type", "test_number"});
    }
    if (!value.isObject() || !keys || !person || !skin || !test || !who) {
        throw StoryDamaged("study");
    }
    StoryStudy read{*person, study.value(QStringLiteral("study_id")), *skin, *test, *who};
    if (format >= 3) {
        for (const RoomKey& room : room_keys) {
            const QJsonValue kept = study.value(QLatin1String(room.key));
            // Null is an empty entry in both forms; otherwise the form decides which reader must
            // accept the value.
            const auto text = kept.isNull()               ? std::optional(QString())
                              : form == RoomForm::numbers ? plain_number(kept)
                                                          : text_or_empty(kept);
            if (!text) {
                throw StoryDamaged("study");
            }
            read.room.*room.value = *text;
        }
    }
    return read;
}

QByteArray room_numbers_unquoted(QByteArray json, const RoomConditions& room) {
    for (const RoomKey& key : room_keys) {
        const QString& kept = room.*key.value;
        if (!is_plain_number(kept)) {
            continue;  // written as null
        }
        // Only the key itself is followed so by a quote: within a text every quote is escaped.
        const QByteArray name = QByteArray("\"") + key.key + "\": ";
        // Turns "humidity_percent": "45" into "humidity_percent": 45. The match needs the exact
        // text study_json put in, so room must be the one the study was written with.
        const QByteArray quoted = name + '"' + kept.toLatin1() + '"';
        const qsizetype at = json.indexOf(quoted);
        Q_ASSERT(at >= 0);
        // Where assertions are compiled out, a number that is not found leaves the text as it was.
        if (at >= 0) {
            json.replace(at, quoted.size(), name + kept.toLatin1());
        }
    }
    return json;
}

QString story_time_text(const QDateTime& time) {
    const QDateTime local = time.toLocalTime();
    const int offset = local.offsetFromUtc();
    // Taken from the absolute offset, with the sign put in apart: -12600 seconds is 210 minutes,
    // written "-03:30". Dividing the signed value would lose the sign of an offset under an hour.
    const int minutes = std::abs(offset) / 60;
    return local.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz")) +
           QStringLiteral("%1%2:%3")
               .arg(offset < 0 ? QLatin1Char('-') : QLatin1Char('+'))
               .arg(minutes / 60, 2, 10, QLatin1Char('0'))
               .arg(minutes % 60, 2, 10, QLatin1Char('0'));
}

std::optional<QDateTime> story_time_from(const QJsonValue& value) {
    if (!value.isString()) {
        return std::nullopt;
    }
    const QString text = value.toString();
    // Written with its offset always; a time without one would be read in the reader's zone.
    if (text.size() != 29 || !(text[23] == u'+' || text[23] == u'-')) {
        return std::nullopt;
    }
    const QDateTime time = QDateTime::fromString(text, Qt::ISODateWithMs);
    if (!time.isValid() || !is_wall_time(time.toMSecsSinceEpoch())) {
        return std::nullopt;
    }
    return time;
}

// An empty string passes; callers that need some text test for that themselves.
std::optional<QString> json_text(const QJsonValue& value) {
    if (!value.isString()) {
        return std::nullopt;
    }
    QString text = value.toString();
    if (!QStringView(text).isValidUtf16()) {
        return std::nullopt;
    }
    return text;
}

// Indenting also puts the one space after each colon that room_numbers_unquoted searches for; a
// compact dump would leave it nothing to find.
QByteArray indented_json(const OrderedJson& value) {
    // A text the program holds is valid UTF-16, but a lone surrogate would make invalid UTF-8:
    // it is written as the replacement character rather than failing the save.
    const std::string text = value.dump(2, ' ', false, OrderedJson::error_handler_t::replace);
    return QByteArray::fromStdString(text);
}
