/*
 * Turns events and sensors into single lines for people to read. what_happened() words an event,
 * cutting its free text first, and place_line() then puts the reading count and the local time in
 * front. all_event_lines() merges events and sensors in one pass and relies on both lists already
 * being in reading order. The wording is looked up at the time of the call, so lines made before a
 * change of language keep the old one.
 */
#include "collection/event_lines.h"

#include <QCoreApplication>
#include <QDateTime>
#include <algorithm>
#include <limits>

#include "collection/exclusion_reasons.h"

namespace {

QString place_line(std::size_t after_reading, std::optional<WallMillis> at, const QString& what) {
    const QString when =
        at ? QDateTime::fromMSecsSinceEpoch(*at).toLocalTime().toString(QStringLiteral("HH:mm:ss"))
           : QStringLiteral("--:--:--");
    // All three values go in with one arg() call, so a "%1" typed inside a note stays as typed
    // instead of being replaced.
    return QCoreApplication::translate("NotesModel", "after reading %1, %2: %3")
        .arg(QString::number(after_reading), when, what);
}

QString what_happened(const CollectionEvent& event, qsizetype longest) {
    // The source arrives as a variable, which the translation tools cannot collect, so each
    // literal passed in is marked with QT_TRANSLATE_NOOP under the same context.
    const auto text = [](const char* source) {
        return QCoreApplication::translate("NotesModel", source);
    };
    // The reason as the operator reads it; the record keeps it in English.
    const QString said =
        cut_text(event.kind == EventKind::excluded || event.kind == EventKind::included
                     ? shown_reason(event.text)
                     : event.text,
                 longest);
    switch (event.kind) {
        case EventKind::note:
            return said;
        case EventKind::sensor_removal:
            return text(QT_TRANSLATE_NOOP("NotesModel", "Sensor removal notice"));
        case EventKind::link_lost:
            return text(QT_TRANSLATE_NOOP("NotesModel", "Link lost"));
        case EventKind::link_back:
            return text(QT_TRANSLATE_NOOP("NotesModel", "Link back"));
        case EventKind::collection_started:
            return text(QT_TRANSLATE_NOOP("NotesModel", "Collection started"));
        case EventKind::collection_stopped:
            return text(QT_TRANSLATE_NOOP("NotesModel", "Collection stopped"));
        case EventKind::recovered:
            return text(QT_TRANSLATE_NOOP("NotesModel", "Program ended; recovered"));
        case EventKind::excluded:
            // Readings are stored 0-based and shown from 1: first 4 and last 6 read as "Readings 5
            // to 7". The limit on length applied to the reason alone, not to this whole sentence.
            if (event.first_reading == event.last_reading) {
                return text(QT_TRANSLATE_NOOP("NotesModel", "Reading %1 excluded: %2"))
                    .arg(QString::number(event.first_reading + 1), said);
            }
            return text(QT_TRANSLATE_NOOP("NotesModel", "Readings %1 to %2 excluded: %3"))
                .arg(QString::number(event.first_reading + 1),
                     QString::number(event.last_reading + 1), said);
        case EventKind::included:
            if (event.first_reading == event.last_reading) {
                return text(QT_TRANSLATE_NOOP("NotesModel", "Reading %1 included again: %2"))
                    .arg(QString::number(event.first_reading + 1), said);
            }
            return text(QT_TRANSLATE_NOOP("NotesModel", "Readings %1 to %2 included again: %3"))
                .arg(QString::number(event.first_reading + 1),
                     QString::number(event.last_reading + 1), said);
    }
    // Reached only by a value that is none of the enumerators.
    return said;
}

}  // namespace

QString cut_text(const QString& text, qsizetype longest) {
    if (text.size() <= longest) {
        return text;
    }
    // A negative limit keeps no text at all, only the remark on how much is left.
    qsizetype kept = std::max<qsizetype>(0, longest);
    // A character outside the basic plane stays whole, on whichever side it falls.
    if (kept > 0 && text.at(kept - 1).isHighSurrogate() && text.at(kept).isLowSurrogate()) {
        --kept;
    }
    // A surrogate pair counts as one character here. With longest 5 and 9 units whose pair sits at
    // 4 and 5, 4 units are kept and the 5 left over are reported as 4 characters. The number is
    // capped because translate() takes an int.
    const QStringView rest = QStringView(text).mid(kept);
    const auto more = static_cast<int>(std::min<qsizetype>(
        std::numeric_limits<int>::max(),
        rest.size() - std::count_if(rest.begin(), rest.end(),
                                    [](QChar unit) { return unit.isLowSurrogate(); })));
    return text.left(kept) +
           QCoreApplication::translate("NotesModel", "\u2026 (%n more characters in the record)",
                                       nullptr, more);
}

QString note_line(const CollectionEvent& note, qsizetype longest) {
    return place_line(note.after_reading, note.at, what_happened(note, longest));
}

QString sensor_line(const CollectionSensor& sensor, std::optional<WallMillis> first_arrival) {
    return place_line(
        sensor.from, first_arrival,
        QCoreApplication::translate("NotesModel", "Sensor %1 from here").arg(sensor.address));
}

std::vector<QString> all_event_lines(const Collection& collection, qsizetype longest) {
    const auto& events = collection.events();
    const auto& sensors = collection.sensors();
    std::vector<QString> lines;
    lines.reserve(events.size() + sensors.size());
    std::size_t sensor = 0;
    const auto take_sensor = [&] {
        // The count of readings held before the sensor took over is also the 0-based index of its
        // first reading, hence the arrival asked for.
        lines.push_back(sensor_line(sensors[sensor], collection.arrival(sensors[sensor].from)));
        ++sensor;
    };
    for (const CollectionEvent& event : events) {
        // Equality puts the sensor first: one from 10 comes before an event after reading 10.
        while (sensor < sensors.size() && sensors[sensor].from <= event.after_reading) {
            take_sensor();
        }
        lines.push_back(note_line(event, longest));
    }
    // Sensors that took over after the last event, or the whole list when there are no events.
    while (sensor < sensors.size()) {
        take_sensor();
    }
    return lines;
}
