// How an event and a sensor's taking over read as one line, "after reading N, HH:MM:SS: text",
// in the operator's language: the notes list of a window and the printed report say them alike.
#pragma once

#include <QString>
#include <cstddef>
#include <limits>
#include <optional>
#include <vector>

#include "collection/collection.h"

// A text of an event whole when it holds at most longest characters; otherwise its first
// longest, then "… (N more characters in the record)". A record may hold notes of megabytes,
// written by hand or by an earlier version, which no page sets in a useful time.
QString cut_text(const QString& text, qsizetype longest);

// One note's line; any other event's says what happened, an exclusion's reason in the operator's
// language. Its text is cut after longest characters.
QString note_line(const CollectionEvent& note,
                  qsizetype longest = std::numeric_limits<qsizetype>::max());
// A sensor's line among all events: "after reading N, HH:MM:SS: Sensor ADDRESS from here", at the
// time its first reading arrived.
QString sensor_line(const CollectionSensor& sensor, std::optional<WallMillis> first_arrival);

// Every event of collection in its place, and each sensor where it took over, as the lines say
// them: a sensor before what happens at its first reading's place. Each event's text is cut after
// longest characters.
std::vector<QString> all_event_lines(const Collection& collection,
                                     qsizetype longest = std::numeric_limits<qsizetype>::max());
