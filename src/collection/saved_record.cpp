/*
 * Turns a collection into a record, a record into JSON bytes, and such bytes back into a record.
 * record_of() takes the first rows of a collection and counts their arrivals from the first known
 * one. record_json() counts the event times from that same start and the sensors' places from 1;
 * parse_record() turns both back and throws at the first entry that breaks a rule. No file is
 * opened here: the functions work on bytes and path strings.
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

namespace {

// Has to equal the "Record" in the QT_TRANSLATE_NOOP marks below, or no translation of a reason is
// found.
constexpr char text_context[] = "Record";

// Milliseconds within about 285,000 years of 1970: what a JSON number holds exactly.
constexpr qint64 largest_ms = qint64{1} << 53;

// reason is the English source text, marked where it is thrown and looked up here. arg() is called
// only where the text has a place for detail, as Qt warns about an argument with no place.
RecordUnreadable unreadable(const char* reason, const QString& detail = QString()) {
    QString text = QCoreApplication::translate(text_context, reason);
    if (text.contains(QLatin1String("%1"))) {
        text = text.arg(detail);
    }
    return RecordUnreadable(text.toStdString());
}

// Local time with milliseconds and the offset from UTC, which a bare local time would not say;
// "+00:00" rather than "Z" in UTC, so that every record reads alike.
QString local_time_text(const QDateTime& time) {
    const QDateTime local = time.toLocalTime();
    const int offset = local.offsetFromUtc();
    const int minutes = std::abs(offset) / 60;
    // An offset of -12,600 seconds is 210 minutes and gives "-03:30". The sign comes from offset,
    // because minutes has already lost it.
    return local.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz")) +
           QStringLiteral("%1%2:%3")
               .arg(offset < 0 ? QLatin1Char('-') : QLatin1Char('+'))
               .arg(minutes / 60, 2, 10, QLatin1Char('0'))
               .arg(minutes % 60, 2, 10, QLatin1Char('0'));
}

// Accepts the shape that local_time_text() writes, and nothing for a value of another type,
// another length or a time outside the range a collection can hold.
std::optional<QDateTime> time_from(const QJsonValue& value) {
    if (!value.isString()) {
        return std::nullopt;
    }
    // 23 characters of date and time and six of offset make 29, with the sign at index 23. The
    // length is tested first, so that the index is within the text.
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

// With the counts equal and every key present there is no room for an unknown key. This holds only
// while keys names none twice.
bool has_exactly(const QJsonObject& object, std::initializer_list<const char*> keys) {
    if (object.size() != static_cast<qsizetype>(keys.size())) {
        return false;
    }
    return std::all_of(keys.begin(), keys.end(),
                       [&object](const char* key) { return object.contains(QLatin1String(key)); });
}

// An unknown time is null in the file, never 0, which would mean the start itself.
QJsonValue optional_ms(std::optional<qint64> ms) {
    return ms ? QJsonValue(*ms) : QJsonValue();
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

std::vector<WallMillis> SavedRecord::arrivals() const {
    std::vector<WallMillis> times;
    times.reserve(arrival_ms.size());
    for (const std::optional<qint64>& ms : arrival_ms) {
        // Without a start no row can be placed on the clock, so every row gets unknown_time. The
        // result still has one entry per row.
        times.push_back(ms && started ? started->toMSecsSinceEpoch() + *ms
                                      : Collection::unknown_time);
    }
    return times;
}

SavedRecord record_of(const Collection& collection, std::size_t rows, RecordProgram program,
                      QString csv_file, QString csv_sha256, RecordStudy study, QDateTime saved) {
    // A count beyond the collection means all of its readings; the loops below rely on the limit.
    rows = std::min(rows, collection.records().size());
    SavedRecord record{std::move(program),
                       std::move(csv_file),
                       std::move(csv_sha256),
                       std::move(study),
                       std::nullopt,
                       std::move(saved),
                       {},
                       {},
                       {}};
    // The first known arrival, which need not be that of row 0: arrivals unknown, 5000 and 5200
    // give the start 5000 and the entries null, 0 and 200.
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
        // The sign of the difference has to agree with the order of the two times. Where the
        // subtraction wrapped round it does not, and the row is stored as unknown.
        record.arrival_ms.push_back(arrived && started && (*arrived >= *started) == (since >= 0)
                                        ? std::optional(since)
                                        : std::nullopt);
    }
    // A sensor's first reading has the index from, so one with from equal to rows gave none of
    // these rows and is left out.
    for (const CollectionSensor& sensor : collection.sensors()) {
        if (sensor.from < rows) {
            record.sensors.push_back(sensor);
        }
    }
    // An event at the very end still belongs to these rows: with rows 10, a note after 10 readings
    // is kept, one after 11 is not.
    for (const CollectionEvent& event : collection.events()) {
        if (event.after_reading <= rows) {
            record.events.push_back(event);
        }
    }
    return record;
}

QByteArray record_json(const SavedRecord& record) {
    // A plain number and a flag: an optional here trips the compiler's uninitialised warning.
    const bool has_start = record.started.has_value();
    // The 0 never reaches the file: without a start every at_ms below is null.
    const WallMillis start = has_start ? record.started->toMSecsSinceEpoch() : 0;
    // from counts the readings before the sensor, the file names its first reading counted from 1:
    // from 0 is written as 1, and parse_record() takes the 1 off again.
    QJsonArray sensors;
    for (const CollectionSensor& sensor : record.sensors) {
        sensors.append(QJsonObject{
            {QStringLiteral("address"), sensor.address},
            {QStringLiteral("from_reading"), static_cast<qint64>(sensor.from + 1)},
            {QStringLiteral("rssi"), sensor.rssi ? QJsonValue(*sensor.rssi) : QJsonValue()},
        });
    }
    QJsonArray events;
    for (const CollectionEvent& event : record.events) {
        // Stays null for the kinds that carry no text. parse_record() insists on a string for the
        // two kinds below and on null for the others.
        QJsonValue text;
        if (event.kind == EventKind::note) {
            text = event.text;
        } else if (event.kind == EventKind::sensor_removal) {
            text = QString::fromLatin1(NOTICE_TEXT);  // in English, whatever the window shows
        }
        events.append(QJsonObject{
            {QStringLiteral("kind"), event_kind_name(event.kind)},
            {QStringLiteral("after_reading"), static_cast<qint64>(event.after_reading)},
            {QStringLiteral("at_ms"),
             optional_ms(event.at && has_start ? std::optional(*event.at - start) : std::nullopt)},
            {QStringLiteral("text"), text},
        });
    }
    // parse_record() accepts exactly these keys, so a key added or dropped here has to change
    // there too. One that sorts before "arrival_ms" would also break the splice below.
    const QJsonObject object{
        {QStringLiteral("arrival_ms"), QJsonValue()},  // written in below
        {QStringLiteral("format"), RECORD_FORMAT},
        {QStringLiteral("program"), QJsonObject{{QStringLiteral("name"), record.program.name},
                                                {QStringLiteral("version"), record.program.version},
                                                {QStringLiteral("qt"), record.program.qt}}},
        {QStringLiteral("csv_file"), record.csv_file},
        {QStringLiteral("csv_sha256"), record.csv_sha256},
        {QStringLiteral("study"),
         QJsonObject{{QStringLiteral("person_type"), record.study.person_type},
                     {QStringLiteral("study_id"), record.study.study_id},
                     {QStringLiteral("skin_type"), record.study.skin_type},
                     {QStringLiteral("test_number"), record.study.test_number}}},
        {QStringLiteral("started"),
         record.started ? QJsonValue(local_time_text(*record.started)) : QJsonValue()},
        {QStringLiteral("saved"), local_time_text(record.saved)},
        {QStringLiteral("readings"), static_cast<qint64>(record.readings())},
        {QStringLiteral("sensors"), sensors},
        {QStringLiteral("events"), events},
    };
    // Keys come out in order, so "arrival_ms" opens the object; its million numbers go in there.
    const QByteArray rest = QJsonDocument(object).toJson(QJsonDocument::Compact);
    // The bytes that the compact form gives for the null placeholder. They are cut off by their
    // length, so the two have to match exactly.
    const QByteArray opening = QByteArrayLiteral("{\"arrival_ms\":null");
    Q_ASSERT(rest.startsWith(opening));
    std::string arrivals = "{\"arrival_ms\":[";
    // An estimate of eight bytes a row; longer numbers only make the string grow.
    arrivals.reserve(arrivals.size() + record.arrival_ms.size() * 8 + 16);
    for (std::size_t row = 0; row < record.arrival_ms.size(); ++row) {
        if (row > 0) {
            arrivals += ',';
        }
        append_ms(arrivals, record.arrival_ms[row]);
    }
    arrivals += ']';
    QByteArray json = QByteArray::fromStdString(arrivals);
    // rest goes on from the comma before the next key to the closing brace. Two rows at 0 and 250
    // thus give {"arrival_ms":[0,250],"csv_file": and so on.
    json += rest.mid(opening.size());
    json += '\n';
    return json;
}

// The order of the checks matters: started is settled before the arrivals and events that count
// from it, and readings before the sensors and events whose places it limits. A failure throws, so
// no half-filled record is returned.
SavedRecord parse_record(QByteArrayView bytes) {
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(bytes.toByteArray(), &error);
    if (error.error != QJsonParseError::NoError) {
        throw unreadable(QT_TRANSLATE_NOOP("Record", "it is not readable (%1)"),
                         error.errorString());
    }
    if (!document.isObject()) {
        throw unreadable(QT_TRANSLATE_NOOP("Record", "it is not a JSON object"));
    }
    const QJsonObject object = document.object();
    // Tested before the keys, so that a record of another format is reported as that and not as
    // one with wrong keys. A missing format compares unequal too.
    if (object.value(QStringLiteral("format")) != QJsonValue(RECORD_FORMAT)) {
        throw unreadable(
            QT_TRANSLATE_NOOP("Record", "it is of a format this version does not read"));
    }
    if (!has_exactly(object, {"format", "program", "csv_file", "csv_sha256", "study", "started",
                              "saved", "readings", "arrival_ms", "sensors", "events"})) {
        throw unreadable(QT_TRANSLATE_NOOP("Record", "it has other keys than a record has"));
    }
    // Only builds the exception; the caller throws it. The key is passed as the detail and so
    // stays untranslated.
    const auto damaged = [](const char* what) {
        return unreadable(QT_TRANSLATE_NOOP("Record", "its entry \"%1\" is damaged"),
                          QString::fromLatin1(what));
    };
    // A missing key gives an undefined value and counts like one of another type. An empty string
    // is still text.
    const auto text_of = [](const QJsonObject& from, const char* key) {
        const QJsonValue value = from.value(QLatin1String(key));
        return value.isString() ? std::optional(value.toString()) : std::nullopt;
    };
    SavedRecord record;
    // Anything but an object becomes an empty one here, which has_exactly() then refuses.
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
    // A SHA-256 is 64 hex digits; capitals are refused, as the record keeps lower case.
    if (!sha || sha->size() != 64 || !std::all_of(sha->begin(), sha->end(), [](QChar c) {
            return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f');
        })) {
        throw damaged("csv_sha256");
    }
    record.csv_sha256 = *sha;
    // The four selections have to be strings, but each may be empty.
    const QJsonObject study = object.value(QStringLiteral("study")).toObject();
    const auto person = text_of(study, "person_type");
    const auto study_id = text_of(study, "study_id");
    const auto skin = text_of(study, "skin_type");
    const auto test = text_of(study, "test_number");
    if (!has_exactly(study, {"person_type", "study_id", "skin_type", "test_number"}) || !person ||
        !study_id || !skin || !test) {
        throw damaged("study");
    }
    record.study = {*person, *study_id, *skin, *test};
    const QJsonValue started = object.value(QStringLiteral("started"));
    // null stands for a record with no known arrival; every arrival and event time must then be
    // null as well.
    if (!started.isNull()) {
        record.started = time_from(started);
        if (!record.started) {
            throw damaged("started");
        }
    }
    const auto saved = time_from(object.value(QStringLiteral("saved")));
    if (!saved) {
        throw damaged("saved");
    }
    record.saved = *saved;
    const auto readings = whole_in(object.value(QStringLiteral("readings")), 0, largest_ms);
    const QJsonValue arrivals = object.value(QStringLiteral("arrival_ms"));
    // readings repeats the length of the array. The two must agree before the count sizes the
    // vector and limits the places below.
    if (!readings || !arrivals.isArray() || arrivals.toArray().size() != *readings) {
        throw damaged("arrival_ms");
    }
    std::optional<qint64> last_known;
    record.arrival_ms.reserve(static_cast<std::size_t>(*readings));
    for (const QJsonValue& value : arrivals.toArray()) {
        if (value.isNull()) {
            record.arrival_ms.emplace_back();
            continue;
        }
        // Known arrivals may repeat but not fall, and nulls between them are passed over: 0, null,
        // 250, 250 is accepted, 0, 250, 200 is not. Start and ms are both limited, so their sum
        // cannot overflow before is_wall_time() judges it.
        const auto ms = whole_in(value, 0, largest_ms);
        if (!ms || !record.started || (last_known && *ms < *last_known) ||
            !is_wall_time(record.started->toMSecsSinceEpoch() + *ms)) {
            throw damaged("arrival_ms");
        }
        // The record starts at its first known arrival: any other start contradicts the times.
        if (!last_known && *ms != 0) {
            throw unreadable(
                QT_TRANSLATE_NOOP("Record", "its first arrival is not when it says it started"));
        }
        last_known = ms;
        record.arrival_ms.push_back(ms);
    }
    const QJsonValue sensors = object.value(QStringLiteral("sensors"));
    if (!sensors.isArray()) {
        throw damaged("sensors");
    }
    for (const QJsonValue& value : sensors.toArray()) {
        const QJsonObject sensor = value.toObject();
        const auto address = text_of(sensor, "address");
        // Counted from 1, so a record without readings cannot name a sensor.
        const auto from = whole_in(sensor.value(QStringLiteral("from_reading")), 1, *readings);
        const QJsonValue rssi_value = sensor.value(QStringLiteral("rssi"));
        // Nothing comes back for null and for a bad number alike, so the check below asks
        // rssi_value which it was.
        const auto rssi = whole_in(rssi_value, -128, 127);
        // The places must rise strictly: from_reading 1 then 4 is accepted, 4 twice is not, as the
        // earlier sensor would have no reading. The test for from stands before the comparison
        // that uses it.
        if (!has_exactly(sensor, {"address", "from_reading", "rssi"}) || !address ||
            address->isEmpty() || !from || !(rssi_value.isNull() || rssi) ||
            (!record.sensors.empty() &&
             static_cast<std::size_t>(*from - 1) <= record.sensors.back().from)) {
            throw damaged("sensors");
        }
        record.sensors.push_back({*address, static_cast<std::size_t>(*from - 1),
                                  rssi ? std::optional(static_cast<int>(*rssi)) : std::nullopt});
    }
    const QJsonValue events = object.value(QStringLiteral("events"));
    if (!events.isArray()) {
        throw damaged("events");
    }
    for (const QJsonValue& value : events.toArray()) {
        const QJsonObject event = value.toObject();
        const QJsonValue kind_name = event.value(QStringLiteral("kind"));
        const auto kind = event_kind_named(kind_name.toString());
        // 0 is valid here, unlike for a sensor: an event can come before the first reading.
        const auto after = whole_in(event.value(QStringLiteral("after_reading")), 0, *readings);
        const QJsonValue at_value = event.value(QStringLiteral("at_ms"));
        // Negative for an event before the first known arrival: one that came 1,500 ms earlier has
        // -1500.
        const auto at = whole_in(at_value, -largest_ms, largest_ms);
        const QJsonValue text = event.value(QStringLiteral("text"));
        // An unknown kind equals neither value; the check below refuses it by itself.
        const bool texted = kind == EventKind::note || kind == EventKind::sensor_removal;
        // Several events may share a place, so only a falling one is refused: 3, 3, 5 is accepted,
        // 3, 2 is not. Their times are not compared with each other.
        if (!has_exactly(event, {"kind", "after_reading", "at_ms", "text"}) ||
            !kind_name.isString() || !kind || !after ||
            !(at_value.isNull() ||
              (at && record.started && is_wall_time(record.started->toMSecsSinceEpoch() + *at))) ||
            (texted ? !text.isString() : !text.isNull()) ||
            (!record.events.empty() &&
             static_cast<std::size_t>(*after) < record.events.back().after_reading)) {
            throw damaged("events");
        }
        std::optional<WallMillis> wall;
        // A time that passed the check above implies a start, so started can be read.
        if (at) {
            wall = record.started->toMSecsSinceEpoch() + *at;
        }
        // The words of a sensor's notice are checked to be text and then dropped; record_json()
        // writes them anew from the kind.
        record.events.push_back({*kind, static_cast<std::size_t>(*after), wall,
                                 *kind == EventKind::note ? text.toString() : QString()});
    }
    return record;
}

// Looks at no more than the format key and the program's name, so a record that parse_record()
// refuses can still be recognised. Bytes that are not JSON give an empty document and so false.
bool is_program_record(QByteArrayView bytes, const QString& program_name) {
    const QJsonDocument document = QJsonDocument::fromJson(bytes.toByteArray());
    const QJsonValue program = document.object().value(QStringLiteral("program"));
    return document.isObject() && document.object().contains(QStringLiteral("format")) &&
           program.toObject().value(QStringLiteral("name")) == QJsonValue(program_name);
}

QString record_path_for(const QString& csv_path) {
    // "a.CSV" becomes "a.json", while "a.txt" becomes "a.txt.json".
    if (csv_path.endsWith(QLatin1String(".csv"), Qt::CaseInsensitive)) {
        return csv_path.chopped(4) + QStringLiteral(".json");
    }
    return csv_path + QStringLiteral(".json");
}
