/*
 * Copies a collection's first rows into a record, writes that record as JSON, and reads such JSON
 * back, refusing with RecordUnreadable what does not fit. Arrivals are turned into milliseconds
 * since the first known one on the way out, and added to that start again when asked for on the
 * wall clock. Both ways of reading, from bytes and from a value parsed elsewhere, end in
 * record_from(), so they share its checks. The second brings its arrivals in a RecordArrivals,
 * which must have been given every one of them, nulls included, before it is passed in.
 */
#include "collection/saved_record.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>

#include "collection/json_numbers.h"
#include "collection/story_json.h"

namespace {

// The context reason() looks texts up under: it has to equal the "Record" in the QT_TRANSLATE_NOOP
// marks below, or the reasons stay in English.
constexpr char text_context[] = "Record";

// Milliseconds within about 285,000 years of 1970: what a JSON number holds exactly.
constexpr qint64 largest_ms = qint64{1} << 53;

// A text without a place for the detail is left alone, since QString::arg() warns at run time when
// it finds no marker to replace.
QString filled(const QString& text, const QString& detail) {
    return text.contains(QLatin1String("%1")) ? text.arg(detail) : text;
}

RecordUnreadable unreadable(const char* reason, const QString& detail = QString()) {
    return RecordUnreadable(reason, detail);
}

// Equal counts and every key present leave no room for an extra key, provided that keys names none
// twice.
bool has_exactly(const QJsonObject& object, std::initializer_list<const char*> keys) {
    if (object.size() != static_cast<qsizetype>(keys.size())) {
        return false;
    }
    return std::all_of(keys.begin(), keys.end(),
                       [&object](const char* key) { return object.contains(QLatin1String(key)); });
}

// A row's arrival as a JSON number, written by hand: QJsonArray costs too much for a million.
void append_ms(std::string& out, std::optional<qint64> ms) {
    if (ms) {
        out += std::to_string(*ms);
    } else {
        out += "null";
    }
}

}  // namespace

// text is kept as a pointer, because reason() needs the source string again to translate it, so it
// must outlive the exception, as a string literal does. The base class is built first and fills in
// detail before detail is moved from.
RecordUnreadable::RecordUnreadable(const char* text, QString detail)
    : std::runtime_error(filled(QString::fromUtf8(text), detail).toStdString()),
      text_(text),
      detail_(std::move(detail)) {}

RecordUnreadable RecordUnreadable::not_json(int json_error) {
    // The parser's words come translated by Qt: here only its code, in English.
    RecordUnreadable unreadable(QT_TRANSLATE_NOOP("Record", "it is not readable (%1)"),
                                QStringLiteral("JSON error %1").arg(json_error));
    unreadable.json_error_ = json_error;
    return unreadable;
}

QString RecordUnreadable::reason() const {
    QString detail = detail_;
    // A code from the parser replaces the English detail by Qt's own words for it. 0 is
    // QJsonParseError::NoError, so it is free to mean that the parser had no part in the refusal.
    if (json_error_ != 0) {
        QJsonParseError error{};
        error.error = static_cast<QJsonParseError::ParseError>(json_error_);
        detail = error.errorString();
    }
    return filled(QCoreApplication::translate(text_context, text_), detail);
}

std::vector<WallMillis> SavedRecord::arrivals() const {
    std::vector<WallMillis> times;
    times.reserve(arrival_ms.size());
    for (const std::optional<qint64>& ms : arrival_ms) {
        // Both the offset and the start are needed: a start of 1,000,000 and an offset of 250 give
        // 1,000,250. Otherwise the row gets the unknown time, so that the result keeps one entry
        // per row.
        times.push_back(ms && started ? started->toMSecsSinceEpoch() + *ms
                                      : Collection::unknown_time);
    }
    return times;
}

SavedRecord record_of(const Collection& collection, std::size_t rows, RecordProgram program,
                      QString csv_file, QString csv_sha256, RecordStudy study, QDateTime saved) {
    // Asking for more rows than the collection has is no error: the record then covers those there
    // are.
    rows = std::min(rows, collection.records().size());
    // Filled by position, in the order SavedRecord declares its members; the start, arrivals,
    // sensors and events are left empty here and worked out below.
    SavedRecord record{std::move(program),
                       std::move(csv_file),
                       std::move(csv_sha256),
                       std::move(study),
                       std::nullopt,
                       std::move(saved),
                       {},
                       {},
                       {}};
    // The first row with a known arrival sets the start, so its own offset comes out as 0, which
    // RecordArrivals::check() demands on reading. Rows before it have no arrival and become null.
    std::optional<WallMillis> started;
    for (std::size_t row = 0; row < rows && !started; ++row) {
        started = collection.arrival(row);
    }
    if (started) {
        record.started = QDateTime::fromMSecsSinceEpoch(*started);
    }
    record.arrival_ms.reserve(rows);
    for (std::size_t row = 0; row < rows; ++row) {
        const auto arrived = collection.arrival(row);
        // Subtracted without overflow: times too far apart for a record are not known.
        const auto since = arrived && started ? static_cast<qint64>(static_cast<quint64>(*arrived) -
                                                                    static_cast<quint64>(*started))
                                              : 0;
        // The sign shows whether the wrapped difference is the true one. An arrival at 1,250 after
        // a start at 1,000 gives 250 and both sides agree; a distance beyond what qint64 holds
        // comes out with the opposite sign, the sides differ, and the row is kept as null.
        record.arrival_ms.push_back(arrived && started && (*arrived >= *started) == (since >= 0)
                                        ? std::optional(since)
                                        : std::nullopt);
    }
    for (const CollectionSensor& sensor : collection.sensors()) {
        // A sensor needs a row of its own in the file, while an event may also follow the last
        // one, hence < here and <= below. With 10 rows, a sensor from 10 is left out and an event
        // after reading 10 stays. record_from() reads with the matching bounds, readings - 1 and
        // readings.
        if (sensor.from < rows) {
            record.sensors.push_back(sensor);
        }
    }
    for (const CollectionEvent& event : collection.events()) {
        if (event.after_reading <= rows) {
            record.events.push_back(event);
        }
    }
    return record;
}

// Everything but the arrivals is built as one object, whose text is then opened at its end to take
// them. A key added or dropped here must be changed in record_from()'s list as well, which refuses
// any other set of keys.
QByteArray record_json(const SavedRecord& record) {
    const std::optional<WallMillis> start =
        record.started ? std::optional(record.started->toMSecsSinceEpoch()) : std::nullopt;
    OrderedJson object = OrderedJson::object();
    object["format"] = RECORD_FORMAT;
    OrderedJson program = OrderedJson::object();
    program["name"] = record.program.name.toStdString();
    program["version"] = record.program.version.toStdString();
    program["qt"] = record.program.qt.toStdString();
    object["program"] = std::move(program);
    object["csv_file"] = record.csv_file.toStdString();
    object["csv_sha256"] = record.csv_sha256.toStdString();
    object["study"] =
        study_json({record.study.person_type, record.study.study_id, record.study.skin_type,
                    record.study.test_number, record.study.operator_name, record.study.room},
                   RoomForm::numbers);
    if (record.started) {
        object["started"] = story_time_text(*record.started).toStdString();
    } else {
        object["started"] = nullptr;
    }
    object["saved"] = story_time_text(record.saved).toStdString();
    object["readings"] = record.readings();
    object["sensors"] = sensors_json(record.sensors);
    object["events"] = events_json(record.events, start);
    QByteArray json = room_numbers_unquoted(indented_json(object), record.study.room);
    // The arrivals last and on one line, so that the story reads first: written by hand, since a
    // million numbers cost a JSON value each otherwise.
    Q_ASSERT(json.endsWith("\n}"));
    // Takes off the line break and closing brace, which come back after the array. The cut relies
    // on how indented_json() ends its text, and Q_ASSERT checks that in debug builds only.
    json.chop(2);
    std::string arrivals = ",\n  \"arrival_ms\": [";
    // An estimate, not a limit: nine characters hold seven digits and the ", " between rows,
    // enough for offsets up to 9,999,999 ms, about 2.8 hours. Longer ones merely make the string
    // grow.
    arrivals.reserve(arrivals.size() + record.arrival_ms.size() * 9 + 8);
    for (std::size_t row = 0; row < record.arrival_ms.size(); ++row) {
        if (row > 0) {
            arrivals += ", ";
        }
        append_ms(arrivals, record.arrival_ms[row]);
    }
    arrivals += "]\n}\n";
    json += QByteArray::fromStdString(arrivals);
    return json;
}

namespace {

// The record of document, its arrivals taken into counted already when given, or else read from it.
SavedRecord record_from(const QJsonValue& document, const RecordArrivals* counted) {
    // parse_record() passes a null value when the text is an array at its top, so that case is
    // refused here too.
    if (!document.isObject()) {
        throw unreadable(QT_TRANSLATE_NOOP("Record", "it is not a JSON object"));
    }
    const QJsonObject object = document.toObject();
    const QJsonValue format_value = object.value(QStringLiteral("format"));
    int format = 0;
    // Compared as JSON values, so a "3" written as a string is no format. This comes before the
    // check of the keys, so that a record of a later format is refused for its format and not for
    // keys it may have gained.
    for (int known = 1; known <= RECORD_FORMAT; ++known) {
        if (format_value == QJsonValue(known)) {
            format = known;
        }
    }
    if (format == 0) {
        throw unreadable(
            QT_TRANSLATE_NOOP("Record", "it is of a format this version does not read"));
    }
    if (!has_exactly(object, {"format", "program", "csv_file", "csv_sha256", "study", "started",
                              "saved", "readings", "arrival_ms", "sensors", "events"})) {
        throw unreadable(QT_TRANSLATE_NOOP("Record", "it has other keys than a record has"));
    }
    const auto damaged = [](const char* what) {
        return unreadable(QT_TRANSLATE_NOOP("Record", "its entry \"%1\" is damaged"),
                          QString::fromLatin1(what));
    };
    const auto text_of = [](const QJsonObject& from, const char* key) {
        return json_text(from.value(QLatin1String(key)));
    };
    SavedRecord record;
    // toObject() gives an empty object for a value of another kind, which has_exactly() then
    // refuses.
    const QJsonObject program = object.value(QStringLiteral("program")).toObject();
    const auto name = text_of(program, "name");
    const auto version = text_of(program, "version");
    const auto qt = text_of(program, "qt");
    if (!has_exactly(program, {"name", "version", "qt"}) || !name || !version || !qt) {
        throw damaged("program");
    }
    record.program = {*name, *version, *qt};
    const auto csv_file = text_of(object, "csv_file");
    if (!csv_file || csv_file->isEmpty()) {
        throw damaged("csv_file");
    }
    record.csv_file = *csv_file;
    const auto sha = text_of(object, "csv_sha256");
    // A SHA-256 is 32 bytes, so 64 hex digits. Capitals are refused, which leaves one spelling for
    // each digest.
    if (!sha || sha->size() != 64 || !std::all_of(sha->begin(), sha->end(), [](QChar c) {
            return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f');
        })) {
        throw damaged("csv_sha256");
    }
    record.csv_sha256 = *sha;
    try {
        const StoryStudy study =
            study_from_json(object.value(QStringLiteral("study")), format, RoomForm::numbers);
        // The study's id is still a JSON value at this point, so whether it is a text is settled
        // here. Thrown inside the try, the refusal takes the same way out as those of
        // study_from_json(): turned into the RecordUnreadable that callers expect.
        if (!json_text(study.study_id)) {
            throw StoryDamaged("study");
        }
        record.study = {.person_type = study.person_type,
                        .study_id = study.study_id.toString(),
                        .skin_type = study.skin_type,
                        .test_number = study.test_number,
                        .operator_name = study.operator_name,
                        .room = study.room};
    } catch (const StoryDamaged& damage) {
        throw damaged(damage.entry());
    }
    const QJsonValue started = object.value(QStringLiteral("started"));
    // Null says that no start is known. A missing entry was refused with the keys above, and any
    // other value has to read as a time.
    if (!started.isNull()) {
        record.started = story_time_from(started);
        if (!record.started) {
            throw damaged("started");
        }
    }
    const auto saved = story_time_from(object.value(QStringLiteral("saved")));
    if (!saved) {
        throw damaged("saved");
    }
    record.saved = *saved;
    const auto readings = whole_in(object.value(QStringLiteral("readings")), 0, largest_ms);
    const QJsonValue listed = object.value(QStringLiteral("arrival_ms"));
    // The stated count must match the arrivals before memory is reserved by it below, so a huge
    // number in a small file reserves nothing. With counted given, the array in document is empty
    // and the count comes from there.
    if (!readings || !listed.isArray() ||
        (counted ? static_cast<qint64>(counted->count()) : listed.toArray().size()) != *readings) {
        throw damaged("arrival_ms");
    }
    // Arrivals read here go through a RecordArrivals as well, so that one set of rules serves both
    // ways of reading.
    RecordArrivals held;
    if (!counted) {
        record.arrival_ms.reserve(static_cast<std::size_t>(*readings));
        for (const QJsonValue& value : listed.toArray()) {
            held.add(value);
            // A value that is no time is pushed as nothing, like a null, but held has marked it
            // and check() throws below. In a record that is returned, nothing therefore means
            // null.
            record.arrival_ms.push_back(value.isNull() ? std::nullopt
                                                       : whole_in(value, 0, largest_ms));
        }
    }
    (counted ? *counted : held).check(record.started);
    try {
        record.sensors = sensors_from_json(object.value(QStringLiteral("sensors")), *readings - 1);
        record.events = events_from_json(
            object.value(QStringLiteral("events")),
            record.started ? std::optional(record.started->toMSecsSinceEpoch()) : std::nullopt,
            *readings, format);
    } catch (const StoryDamaged& damage) {
        throw damaged(damage.entry());
    }
    return record;
}

}  // namespace

SavedRecord parse_record(QByteArrayView bytes) {
    QJsonParseError error{};
    // Parsed where the bytes are, which outlive the call: a record of a million arrivals is not
    // copied first.
    const QJsonDocument document =
        QJsonDocument::fromJson(QByteArray::fromRawData(bytes.data(), bytes.size()), &error);
    if (error.error != QJsonParseError::NoError) {
        throw RecordUnreadable::not_json(error.error);
    }
    return record_from(document.isObject() ? QJsonValue(document.object()) : QJsonValue(), nullptr);
}

// The result's arrival_ms stays empty, so its readings() gives 0 and its arrivals() an empty list;
// the number of rows has to be taken from arrivals.
SavedRecord record_without_arrivals(const QJsonValue& document, const RecordArrivals& arrivals) {
    return record_from(document, &arrivals);
}

void RecordArrivals::add(const QJsonValue& value) {
    // Nulls and broken values count too, since the total is compared with the record's readings.
    // Given 0, null, 500, 400, 900, the count is 5, the first 0 and the last 500, and 400 marks
    // the list as broken.
    ++count_;
    if (value.isNull() || broken_) {
        return;
    }
    const auto ms = whole_in(value, 0, largest_ms);
    // known_ is set even when the value is no time and first_ stays empty: that tells a bad first
    // arrival from a list of nothing but nulls.
    if (!known_) {
        known_ = true;
        first_ = ms;
    }
    // Equal times pass, as two readings may share a millisecond. last_ begins at 0, the lowest
    // offset whole_in() lets through, so a first time cannot fail the comparison.
    if (!ms || *ms < last_) {
        broken_ = true;
        return;
    }
    last_ = *ms;
}

void RecordArrivals::check(const std::optional<QDateTime>& started) const {
    // With nothing but nulls, or no rows at all, there is no time to contradict the start, whether
    // one is given or not.
    if (!known_) {
        return;
    }
    // The arrivals in order, as far as they are times, never go back: the last of them is the
    // latest, and the first a time that stands for no reading's arrival is where they break.
    const auto is_a_time = [&started](qint64 ms) {
        return is_wall_time(started->toMSecsSinceEpoch() + ms);
    };
    // The order of the tests matters: is_a_time() reads started, which must be known to be there
    // first. Known arrivals without a start are refused here.
    if (!first_ || !started || !is_a_time(*first_)) {
        throw unreadable(QT_TRANSLATE_NOOP("Record", "its entry \"%1\" is damaged"),
                         QStringLiteral("arrival_ms"));
    }
    // The record starts at its first known arrival: any other start contradicts the times.
    if (*first_ != 0) {
        throw unreadable(
            QT_TRANSLATE_NOOP("Record", "its first arrival is not when it says it started"));
    }
    if (broken_ || !is_a_time(last_)) {
        throw unreadable(QT_TRANSLATE_NOOP("Record", "its entry \"%1\" is damaged"),
                         QStringLiteral("arrival_ms"));
    }
}

// Asks only for a "format" key and the program's name, so a record that parse_record() refuses,
// such as one of a later format, still counts as the program's. Bytes that are not JSON give a
// null document, whose object is empty, and the answer is false.
bool is_program_record(QByteArrayView bytes, const QString& program_name) {
    const QJsonDocument document = QJsonDocument::fromJson(bytes.toByteArray());
    const QJsonValue program = document.object().value(QStringLiteral("program"));
    return document.isObject() && document.object().contains(QStringLiteral("format")) &&
           program.toObject().value(QStringLiteral("name")) == QJsonValue(program_name);
}

QString record_path_for(const QString& csv_path) {
    if (csv_path.endsWith(QLatin1String(".csv"), Qt::CaseInsensitive)) {
        // Four characters are the length of ".csv": "a.CSV" becomes "a.json", while "a.txt" falls
        // through to "a.txt.json".
        return csv_path.chopped(4) + QStringLiteral(".json");
    }
    return csv_path + QStringLiteral(".json");
}
