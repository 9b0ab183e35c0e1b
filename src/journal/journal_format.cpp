/*
 * Turns the parts of a journal into bytes and reads them back: its description as JSON, the sent
 * texts as CSV lines and the arrival times as fixed-width binary numbers; the readings are only
 * read here. The description goes out through journal_state_json and comes back through
 * parse_journal_state, which picks a reader by the format number. The readings have to be parsed
 * first, because the sent texts are checked against their records and the arrival times are cut to
 * their count. Damage ends a parse with JournalUnreadable, while an entry cut short at the end of
 * the sent texts or times is left out, and bytes tells how far the parse got.
 */
#include "journal/journal_format.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <span>
#include <utility>

#include "collection/json_numbers.h"
#include "collection/story_json.h"
#include "export/csv_reader.h"
#include "export/csv_writer.h"

QByteArray journal_state_json(const JournalState& state) {
    return journal_state_json(state, state.events, state.sensors);
}

// Events and sensors come from the arguments, and state.events and state.sensors are not looked
// at. The count saved_events still comes from state, so it must fit the list passed: the readers
// refuse a count beyond the events, such as 4 with a list of 3.
QByteArray journal_state_json(const JournalState& state, const std::vector<CollectionEvent>& events,
                              const std::vector<JournalSensor>& sensors) {
    // The parts stay separate and in order, because the readers accept an array of exactly four
    // texts and put them back by position.
    QJsonArray study_id;
    for (const QString& part : state.selections.study_id) {
        study_id.append(part);
    }
    OrderedJson object = OrderedJson::object();
    object["format"] = JOURNAL_FORMAT;
    if (state.began.isValid()) {
        object["began"] = state.began.toString(Qt::ISODateWithMs).toStdString();
    } else {
        // An explicit null, not a key left out: parse_journal_state takes null as a start not
        // known, but an absent key is undefined rather than null and is refused.
        object["began"] = nullptr;
    }
    object["saved"] = state.saved;
    object["saved_events"] = state.saved_events;
    // RoomForm::texts is also what read_story passes when it reads the study back, so the two have
    // to change together.
    object["study"] = study_json(
        {state.selections.person, study_id, state.selections.skin_type,
         state.selections.test_number, state.selections.operator_name, state.selections.room},
        RoomForm::texts);
    object["sensors"] = sensors_json(sensors);
    // Times since 1970: a journal may hold events before its first reading, and no start then.
    object["events"] = events_json(events, WallMillis{0});
    QByteArray json = indented_json(object);
    json += '\n';
    return json;
}

namespace {

// A rising list of reading counts under key, empty when the key is absent.
std::vector<std::size_t> rising_counts(const QJsonObject& object, const char* key,
                                       const char* damage) {
    std::vector<std::size_t> counts;
    const QJsonValue values = object.value(QLatin1String(key));
    // Only an absent key means no marks. A key that is there but holds null or another value that
    // is no array is damage.
    if (values.isUndefined()) {
        return counts;
    }
    // The exception is built only when it is needed, so a sound journal costs no lookup of a
    // translation.
    const auto damaged = [damage] { return JournalUnreadable(journal_reason(damage)); };
    if (!values.isArray()) {
        throw damaged();
    }
    for (const QJsonValue& value : values.toArray()) {
        const qint64 count = value.isDouble() ? value.toInteger(-1) : -1;
        // Fractions and negative numbers fail, and so does a count not above the one before: [0,
        // 4] passes, while [3, 3] is refused at its second 3.
        if (count < 0 || static_cast<double>(count) != value.toDouble() ||
            (!counts.empty() && static_cast<std::size_t>(count) <= counts.back())) {
            throw damaged();
        }
        counts.push_back(static_cast<std::size_t>(count));
    }
    return counts;
}

// The events under "events", in order, each placed no earlier than the one before.
std::vector<CollectionEvent> parse_events(const QJsonValue& values) {
    const auto damaged = [] {
        return JournalUnreadable(journal_reason(
            QT_TRANSLATE_NOOP("Journal", "its description has a damaged list of events")));
    };
    if (!values.isArray()) {
        throw damaged();
    }
    // Times within about 285,000 years of 1970: what a double holds exactly as milliseconds.
    constexpr qint64 latest = qint64{1} << 53;
    std::vector<CollectionEvent> events;
    for (const QJsonValue& value : values.toArray()) {
        const QJsonObject entry = value.toObject();
        const QJsonValue kind_name = entry.value(QStringLiteral("kind"));
        const QJsonValue text = entry.value(QStringLiteral("text"));
        const QJsonValue at = entry.value(QStringLiteral("at"));
        const auto kind = event_kind_named(kind_name.toString());
        const auto after = whole_in(entry.value(QStringLiteral("after")), 0, latest);
        // Negative times are allowed, since they lie before 1970. A null at leaves time empty as
        // well, so the check below asks for one or the other.
        auto time = whole_in(at, -latest, latest);
        // Four keys are read and checked and the entry must have exactly four, so an entry with an
        // extra key is refused. The order matters: kind and after are tested before they are
        // dereferenced. Events may share a reading count, so after values of 5, 5 pass and 5, 4 do
        // not. Kinds are checked against format 1 because only read_first_format comes here.
        if (!value.isObject() || entry.size() != 4 || !kind_name.isString() || !kind ||
            !known_in(*kind, 1) || !after || !json_text(text) || !(at.isNull() || time) ||
            (!events.empty() && static_cast<std::size_t>(*after) < events.back().after_reading)) {
            throw damaged();
        }
        if (time && !is_wall_time(*time)) {
            time.reset();  // a time the collection cannot have had: not known
        }
        // Only a note's text was ever the operator's: the others' are no part of the story.
        events.push_back({*kind, static_cast<std::size_t>(*after), time,
                          *kind == EventKind::note ? text.toString() : QString()});
    }
    return events;
}

}  // namespace

namespace {

// By the text's own placeholders, so that an empty file name or reason still fills its place.
std::string filled(const QString& text, const QString& first, const QString& second) {
    // Both places are filled by one call, which replaces them in a single pass: a file name that
    // itself contains "%2" stays as it is, where two calls in a row would put the reason into the
    // name.
    if (text.contains(QLatin1String("%2"))) {
        return text.arg(first, second).toStdString();
    }
    // A text without a placeholder is returned untouched, and any arguments given with it are
    // dropped.
    return (text.contains(QLatin1String("%1")) ? text.arg(first) : text).toStdString();
}

}  // namespace

// The text is the key of the lookup as well as the fallback, so it must be the literal marked for
// the context "Journal", with its placeholders not yet filled in.
std::string journal_reason(const char* text, const QString& first, const QString& second) {
    return filled(QCoreApplication::translate("Journal", text), first, second);
}

// Looks up no translation, which is why the constructor of JournalFault can use it on the
// journal's threads; reason() does the lookup later from the same text.
std::string journal_reason_as_written(const char* text, const QString& first,
                                      const QString& second) {
    return filled(QString::fromUtf8(text), first, second);
}

namespace {

// The selections, events and sensors of a journal of format 1, whose keys were its own.
void read_first_format(const QJsonObject& object, JournalState& state) {
    // Fetches a text that must be there; the key itself is named in the reason when it is not one.
    const auto text = [&object](const char* key) {
        const QJsonValue value = object.value(QLatin1String(key));
        if (!json_text(value)) {
            throw JournalUnreadable(journal_reason(
                QT_TRANSLATE_NOOP("Journal", "its description has no %1"), QLatin1String(key)));
        }
        return value.toString();
    };
    state.selections.person = text("person");
    const QJsonArray study_id = object.value(QStringLiteral("study_id")).toArray();
    // toArray gives an empty array for an absent key or a value of another type, so the size alone
    // catches those cases too.
    if (study_id.size() != 4) {
        throw JournalUnreadable(
            journal_reason(QT_TRANSLATE_NOOP("Journal", "its description has no study ID")));
    }
    for (int part = 0; part < 4; ++part) {
        if (!json_text(study_id[part])) {
            throw JournalUnreadable(
                journal_reason(QT_TRANSLATE_NOOP("Journal", "its description has no study ID")));
        }
        state.selections.study_id[static_cast<std::size_t>(part)] = study_id[part].toString();
    }
    state.selections.skin_type = text("skin_type");
    state.selections.test_number = text("test_number");
    const QJsonValue events = object.value(QStringLiteral("events"));
    // The presence of "events" decides between two layouts of format 1: one list of events with
    // their kinds, or the separate lists of counts read in the other branch.
    if (!events.isUndefined()) {
        state.events = parse_events(events);
        // Absent from a journal written before notes were kept: its events were all saved.
        const QJsonValue saved_events = object.value(QStringLiteral("saved_events"));
        // With three events and no count, kept becomes 3; a count that is present has to lie from
        // 0 to 3. The events are parsed first because their number is the upper limit.
        const auto kept = saved_events.isUndefined()
                              ? std::optional(static_cast<qint64>(state.events.size()))
                              : whole_in(saved_events, 0, static_cast<qint64>(state.events.size()));
        if (!kept) {
            throw JournalUnreadable(journal_reason(
                QT_TRANSLATE_NOOP("Journal", "its description has a damaged list of events")));
        }
        state.saved_events = static_cast<std::size_t>(*kept);
    } else {
        // A journal of an earlier version kept the sets' ends (absent before the plot marked
        // them) and the link's losses (absent before they were kept), without their times.
        const std::vector<std::size_t> removals = rising_counts(
            object, "removal_markers",
            QT_TRANSLATE_NOOP("Journal", "its description has damaged sensor-removal marks"));
        const std::vector<std::size_t> losses = rising_counts(
            object, "link_losses",
            QT_TRANSLATE_NOOP("Journal", "its description has damaged marks of the link's losses"));
        // The removals go in before the losses, and the stable sort below relies on that order for
        // ties.
        for (const std::size_t after : removals) {
            state.events.push_back({EventKind::sensor_removal, after, std::nullopt, {}});
        }
        for (const std::size_t after : losses) {
            state.events.push_back({EventKind::link_lost, after, std::nullopt, {}});
        }
        // Merges the two rising lists by reading count. Stable, so that a removal stays before a
        // loss at the same count: removals 10 and 20 with a loss at 10 give removal 10, loss 10,
        // removal 20.
        std::stable_sort(state.events.begin(), state.events.end(),
                         [](const CollectionEvent& a, const CollectionEvent& b) {
                             return a.after_reading < b.after_reading;
                         });
    }
    const QJsonValue sensors = object.value(QStringLiteral("sensors"));
    // A description without this key is accepted and leaves the list of sensors empty.
    if (!sensors.isUndefined()) {
        const auto damaged = [] {
            return JournalUnreadable(journal_reason(
                QT_TRANSLATE_NOOP("Journal", "its description has a damaged list of sensors")));
        };
        if (!sensors.isArray()) {
            throw damaged();
        }
        for (const QJsonValue& value : sensors.toArray()) {
            const QJsonObject entry = value.toObject();
            const QJsonValue address = entry.value(QStringLiteral("address"));
            const QJsonValue from = entry.value(QStringLiteral("from"));
            const QJsonValue rssi = entry.value(QStringLiteral("rssi"));
            const qint64 first = from.isDouble() ? from.toInteger(-1) : -1;
            // No journal holds more readings than a JSON number counts exactly.
            constexpr qint64 most_readings = qint64{1} << 53;
            // Each sensor must start at a later reading than the one before it, so two sensors
            // from reading 0 are refused. The signal strength may be absent, but when present it
            // must be a whole number that fits a signed byte: toInt gives 0 for 0.5, which then
            // differs from the value and is refused, and 300 fails the range.
            if (!value.isObject() || !json_text(address) || address.toString().isEmpty() ||
                first < 0 || first > most_readings ||
                static_cast<double>(first) != from.toDouble() ||
                (!state.sensors.empty() &&
                 static_cast<std::size_t>(first) <= state.sensors.back().from) ||
                (!rssi.isUndefined() && (!rssi.isDouble() || rssi.toDouble() != rssi.toInt() ||
                                         rssi.toInt() < -128 || rssi.toInt() > 127))) {
                throw damaged();
            }
            JournalSensor sensor{address.toString(), static_cast<std::size_t>(first), std::nullopt};
            // Left empty when the key is absent, so that an unknown strength is not mistaken for a
            // strength of 0.
            if (!rssi.isUndefined()) {
                sensor.rssi = rssi.toInt();
            }
            state.sensors.push_back(std::move(sensor));
        }
    }
}

// The selections, events and sensors of a journal of format 2 or later: the story as a record
// holds it.
void read_story(const QJsonObject& object, int format, JournalState& state) {
    // A journal of any length: no record's count of rows bounds it.
    constexpr qint64 most_readings = qint64{1} << 53;
    // Study, sensors and events each have a try block of their own, because StoryDamaged is turned
    // into a reason that names the part at fault.
    try {
        const StoryStudy study =
            study_from_json(object.value(QStringLiteral("study")), format, RoomForm::texts);
        const QJsonArray parts = study.study_id.toArray();
        if (!study.study_id.isArray() || parts.size() != 4 ||
            !std::all_of(parts.begin(), parts.end(),
                         [](const QJsonValue& part) { return json_text(part).has_value(); })) {
            // Thrown to the catch just below, so that a bad study ID gets the same reason as any
            // other damaged study field.
            throw StoryDamaged("study");
        }
        // The values are matched to the fields by position, so their order here must follow the
        // order in which the struct declares them.
        state.selections = {
            study.person_type,
            {parts[0].toString(), parts[1].toString(), parts[2].toString(), parts[3].toString()},
            study.skin_type,
            study.test_number,
            study.operator_name,
            study.room};
    } catch (const StoryDamaged&) {
        throw JournalUnreadable(journal_reason(
            QT_TRANSLATE_NOOP("Journal", "its description has damaged study fields")));
    }
    try {
        state.sensors = sensors_from_json(object.value(QStringLiteral("sensors")), most_readings);
    } catch (const StoryDamaged&) {
        throw JournalUnreadable(journal_reason(
            QT_TRANSLATE_NOOP("Journal", "its description has a damaged list of sensors")));
    }
    const auto damaged_events = [] {
        return JournalUnreadable(journal_reason(
            QT_TRANSLATE_NOOP("Journal", "its description has a damaged list of events")));
    };
    try {
        // The base of 0 matches the one journal_state_json writes the events with; another base on
        // either side would shift the times.
        state.events = events_from_json(object.value(QStringLiteral("events")), WallMillis{0},
                                        most_readings, format, StrayTime::not_known);
    } catch (const StoryDamaged&) {
        throw damaged_events();
    }
    // Needs the events parsed above, whose number is the highest count allowed. Unlike format 1,
    // no default stands in for an absent count here.
    const auto kept = whole_in(object.value(QStringLiteral("saved_events")), 0,
                               static_cast<qint64>(state.events.size()));
    if (!kept) {
        throw damaged_events();
    }
    state.saved_events = static_cast<std::size_t>(*kept);
}

}  // namespace

// Builds the state from nothing and throws at the first thing it cannot accept, so a caller gets a
// full state or none.
JournalState parse_journal_state(QByteArrayView json) {
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(json.toByteArray(), &error);
    if (error.error != QJsonParseError::NoError) {
        throw JournalUnreadable(
            journal_reason(QT_TRANSLATE_NOOP("Journal", "its description is not readable (%1)"),
                           error.errorString()));
    }
    if (!document.isObject()) {
        throw JournalUnreadable(
            journal_reason(QT_TRANSLATE_NOOP("Journal", "its description is not a JSON object")));
    }
    const QJsonObject object = document.object();
    const QJsonValue format_value = object.value(QStringLiteral("format"));
    // A format that is absent, a string or a fraction becomes -1 and is refused below, where the
    // reason then names format -1. This is settled before the other fields are read, so that a
    // journal of a later format is reported as such and not as damaged.
    const int format = format_value.isDouble() ? format_value.toInt(-1) : -1;
    if (format < 1 || format > JOURNAL_FORMAT) {
        throw JournalUnreadable(journal_reason(
            QT_TRANSLATE_NOOP(
                "Journal", "it is of format %1, which this version of the program does not read"),
            QString::number(format)));
    }
    JournalState state;
    // Written as a time, or as null while the journal held no reading.
    const QJsonValue began = object.value(QStringLiteral("began"));
    if (began.isString()) {
        state.began = QDateTime::fromString(began.toString(), Qt::ISODateWithMs);
        // Text that is no time at all is damage, while a readable but impossible time is only
        // forgotten below.
        if (!state.began.isValid()) {
            throw JournalUnreadable(journal_reason(
                QT_TRANSLATE_NOOP("Journal", "its description has a damaged start time")));
        }
        // Outside the times a collection can have begun in, or with an offset from UTC that no
        // place has: not known, as before the first reading.
        if (!is_wall_time(state.began.toMSecsSinceEpoch()) ||
            std::abs(state.began.offsetFromUtc()) > 14 * 3600) {
            // An invalid time is what journal_state_json writes as null, so the start stays
            // unknown when saved again. The limit is 50,400 seconds either way: an offset of
            // +14:00 is kept, one of +15:00 is not.
            state.began = QDateTime();
        }
    } else if (!began.isNull()) {
        throw JournalUnreadable(
            journal_reason(QT_TRANSLATE_NOOP("Journal", "its description has no start time")));
    }
    const QJsonValue saved_value = object.value(QStringLiteral("saved"));
    const qint64 saved = saved_value.isDouble() ? saved_value.toInteger(-1) : -1;
    // 12 passes, -1 and 12.5 do not. The count is not compared with the readings, which are parsed
    // by a function of their own.
    if (saved < 0 || static_cast<double>(saved) != saved_value.toDouble()) {
        throw JournalUnreadable(journal_reason(
            QT_TRANSLATE_NOOP("Journal", "its description has no count of saved readings")));
    }
    state.saved = static_cast<std::size_t>(saved);
    if (format == 1) {
        read_first_format(object, state);
    } else {
        read_story(object, format, state);
    }
    return state;
}

namespace {

// Where a line that begins at start ends (the index of its line end), with a first field that may
// be quoted; nothing when the bytes end first.
std::optional<std::size_t> line_end_after(std::string_view bytes, std::size_t start,
                                          std::string_view line_end) {
    std::size_t scan_from = start;
    if (start < bytes.size() && bytes[start] == '"') {
        // A quoted field may hold line ends of its own; its closing quote is a quote not doubled.
        std::size_t at = start + 1;
        while (true) {
            at = bytes.find('"', at);
            if (at == std::string_view::npos) {
                return std::nullopt;
            }
            // Two quotes in a row stand for one quote inside the field, so both are stepped over
            // and the search goes on.
            if (at + 1 < bytes.size() && bytes[at + 1] == '"') {
                at += 2;
                continue;
            }
            // A quote as the very last byte may be the first half of a doubled one, so the field
            // cannot be called closed yet and the line counts as cut short.
            if (at + 1 == bytes.size()) {
                return std::nullopt;
            }
            break;
        }
        // The line end is looked for only behind the closing quote, which keeps line ends inside
        // the field from splitting the line.
        scan_from = at + 1;
    }
    const std::size_t end = bytes.find(line_end, scan_from);
    if (end == std::string_view::npos) {
        return std::nullopt;
    }
    return end;
}

// The first field of a line: unquoted when it is quoted; the rest of the line after its comma.
std::optional<std::string> first_field(std::string_view line, std::string_view* rest) {
    // Follows the same quoting rule as line_end_after but also undoes it: the line "a""b",3,1
    // gives the field a"b and leaves 3,1 in rest. rest is set only on success, so it must not be
    // used after an empty result.
    std::string field;
    std::size_t after = 0;
    if (!line.empty() && line.front() == '"') {
        std::size_t at = 1;
        while (true) {
            const std::size_t quote = line.find('"', at);
            if (quote == std::string_view::npos) {
                return std::nullopt;
            }
            field.append(line.substr(at, quote - at));
            if (quote + 1 < line.size() && line[quote + 1] == '"') {
                field += '"';
                at = quote + 2;
                continue;
            }
            after = quote + 1;
            break;
        }
    } else {
        after = line.find(',');
        if (after == std::string_view::npos) {
            return std::nullopt;
        }
        field.assign(line.substr(0, after));
    }
    // A comma must follow the field directly: "12"x,3 is refused. The length is tested first
    // because a quoted field may close at the end of the line.
    if (after >= line.size() || line[after] != ',') {
        return std::nullopt;
    }
    *rest = line.substr(after + 1);
    return field;
}

// The whole text has to be the number: 12x stops before its end, and a leading space or plus sign
// is not taken by from_chars. A number too large for the type is refused too. Leading zeros do
// pass here; parse_sent_texts catches them by writing the line again.
template <typename Number>
std::optional<Number> whole_number(std::string_view text) {
    Number value{};
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || text.empty()) {
        return std::nullopt;
    }
    return value;
}

// The next comma-separated piece of rest, which loses it and its comma.
std::string_view next_piece(std::string_view& rest) {
    // Without a comma the position is npos, which makes the piece the whole of rest. From 3,1 the
    // first call returns 3 and leaves 1, the second returns 1 and leaves nothing.
    const std::size_t comma = rest.find(',');
    const std::string_view piece = rest.substr(0, comma);
    rest = comma == std::string_view::npos ? std::string_view() : rest.substr(comma + 1);
    return piece;
}

// Lines of the file after offset, each given to take (line, line number); a line cut short at the
// end ends the walk. Returns where the last whole line ends.
template <typename Take>
std::size_t walk_lines(std::string_view bytes, std::size_t offset, std::string_view line_end,
                       Take&& take) {
    std::size_t at = offset;
    for (std::size_t number = 1; at < bytes.size(); ++number) {
        const auto end = line_end_after(bytes, at, line_end);
        if (!end) {
            break;
        }
        // take can stop the walk by returning false; it throws for a damaged line instead.
        if (!take(bytes.substr(at, *end - at), number)) {
            break;
        }
        // Moves on only after take accepted the line, so the result leaves out a refused line as
        // well as one cut short. With a line end of one byte, ab, cd and an unfinished e give 6,
        // the start of e.
        at = *end + line_end.size();
    }
    return at;
}

// Never returns, so the checks that call it can use the values they tested on the lines after.
[[noreturn]] void not_a_sent_text_line(std::size_t number) {
    throw JournalUnreadable(journal_reason(
        QT_TRANSLATE_NOOP("Journal", "sent-text line %1 is not one this program writes"),
        QString::number(number)));
}

}  // namespace

JournalReadings parse_journal_readings(std::string_view csv, std::string_view line_end) {
    JournalReadings result;
    ReadingsCsvReader reader(ReadingsCsvReader::Source::journal, line_end);
    try {
        result.bytes = reader.feed(csv, result.records);
    } catch (const CsvUnreadable& unreadable) {
        // The reader's own exception is replaced, so that callers have a single type to catch for
        // an unreadable journal.
        throw JournalUnreadable(unreadable.reason().toStdString());
    }
    return result;
}

// The line is text, row, column: a text of 0120 for row 7 and column 1 becomes 0120,7,1 when the
// field needs no quotes. parse_sent_texts compares lines with what this writes, so a change of
// form here makes it refuse lines written before.
void append_sent_text_line(std::string& out, const SentText& sent, std::string_view line_end) {
    append_csv_field(out, sent.text);
    // Large enough for any 64-bit number in decimal, so the result of to_chars needs no check for
    // an error.
    char number[24];
    out += ',';
    out.append(number, std::to_chars(number, number + sizeof number, sent.row).ptr);
    out += ',';
    out.append(number, std::to_chars(number, number + sizeof number, sent.column).ptr);
    out += line_end;
}

JournalSentTexts parse_sent_texts(std::string_view lines, std::span<const ReadingRecord> records,
                                  std::string_view line_end) {
    JournalSentTexts result;
    std::string written;
    result.bytes = walk_lines(lines, 0, line_end, [&](std::string_view line, std::size_t number) {
        std::string_view rest;
        std::optional<std::string> text = first_field(line, &rest);
        // Takes the row and its comma off rest, so it has to run before the column is read. The
        // column is then the whole remainder, and a fourth field makes it no number.
        const auto row = text ? whole_number<std::size_t>(next_piece(rest)) : std::nullopt;
        const auto column = text ? whole_number<int>(rest) : std::nullopt;
        if (!row || !column) {
            not_a_sent_text_line(number);
        }
        SentText sent{*row, *column, std::move(*text)};
        written.clear();
        append_sent_text_line(written, sent, line_end);
        // The line is written again from its parsed parts and must match byte for byte, without
        // its line end. That refuses spellings the parsing lets through: 0120,007,1 would come
        // back as 0120,7,1.
        if (std::string_view(written).substr(0, written.size() - line_end.size()) != line) {
            not_a_sent_text_line(number);
        }
        // Only the two number columns, each cell once, in the order the table gave them.
        if ((sent.column != 1 && sent.column != 2) ||
            (!result.texts.empty() &&
             std::pair(sent.row, sent.column) <=
                 std::pair(result.texts.back().row, result.texts.back().column))) {
            // After row 3, column 2, a repeat of that cell or row 3, column 1 ends here, while row
            // 4, column 1 goes on.
            not_a_sent_text_line(number);
        }
        // Not damage: the walk ends and bytes stops before this line, so it and whatever follows
        // are left out. Rows count from 0, so with 5 records row 4 is the last one accepted.
        if (sent.row >= records.size()) {
            return false;  // a row whose reading did not reach the journal
        }
        // The text must read as its record's number and differ from the number written plainly:
        // otherwise the table would show one number and Save Data write another.
        const ReadingRecord& record = records[sent.row];
        const std::int64_t value = sent.column == 1 ? record.pressure_value : record.sensor_data;
        char plain[24];
        const auto plain_end = std::to_chars(plain, plain + sizeof plain, value).ptr;
        if (!QByteArrayView(sent.text.data(), static_cast<qsizetype>(sent.text.size()))
                 .isValidUtf8() ||
            parse_integer_field(sent.text) != value ||
            sent.text == std::string_view(plain, static_cast<std::size_t>(plain_end - plain))) {
            // For a value of 12 the text 12 itself is refused, and another spelling passes only
            // when parse_integer_field reads it as 12.
            not_a_sent_text_line(number);
        }
        result.texts.push_back(std::move(sent));
        return true;
    });
    return result;
}

// Each time takes the same number of bytes, lowest byte first whatever the machine's own order, so
// the entry of a reading is found from its index alone.
void append_arrival_times(std::string& out, std::span<const WallMillis> times) {
    for (const WallMillis time : times) {
        // Unsigned, so that a negative time, including the smallest value that stands for "not
        // known", is shifted out bit for bit.
        auto bits = static_cast<std::uint64_t>(time);
        for (std::size_t byte = 0; byte < ARRIVAL_TIME_BYTES; ++byte) {
            out += static_cast<char>(bits & 0xFF);
            bits >>= 8;
        }
    }
}

JournalArrivals parse_arrival_times(std::string_view bytes, std::size_t readings) {
    JournalArrivals parsed;
    // Drops a partial entry at the end as well as times beyond the readings: five entries and a
    // half give 5 times for 10 readings and 3 times for 3. The result may thus hold fewer times
    // than there are readings.
    const std::size_t whole = std::min(bytes.size() / ARRIVAL_TIME_BYTES, readings);
    parsed.times.reserve(whole);
    // Holds the last time that was known, so an unknown one in between does not hide a step back.
    std::optional<WallMillis> last_known;
    for (std::size_t index = 0; index < whole; ++index) {
        std::uint64_t bits = 0;
        // Runs from the highest byte down to undo the order of writing. The cast to unsigned char
        // keeps a byte of 0xFF from being widened to a negative number that would set the bits
        // above it.
        for (std::size_t byte = ARRIVAL_TIME_BYTES; byte-- > 0;) {
            bits =
                (bits << 8) | static_cast<unsigned char>(bytes[index * ARRIVAL_TIME_BYTES + byte]);
        }
        auto time = static_cast<WallMillis>(bits);
        if (time != std::numeric_limits<WallMillis>::min() && !is_wall_time(time)) {
            // Not a time this reading can have arrived at: the reading stays, its time not known.
            time = std::numeric_limits<WallMillis>::min();
        }
        if (time != std::numeric_limits<WallMillis>::min()) {
            // Equal times are fine, only an earlier one is damage. A time, an unknown one and then
            // a time one millisecond before the first throw at reading 3.
            if (last_known && time < *last_known) {
                throw JournalUnreadable(journal_reason(
                    QT_TRANSLATE_NOOP("Journal", "its arrival times go back at reading %1"),
                    QString::number(index + 1)));
            }
            last_known = time;
        }
        parsed.times.push_back(time);
    }
    // Counts only the entries taken, so neither a partial entry nor times without a reading are
    // included.
    parsed.bytes = whole * ARRIVAL_TIME_BYTES;
    return parsed;
}
