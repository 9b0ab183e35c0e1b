// How an event and a sensor's taking over read as one line, "after reading N, HH:MM:SS: text",
// in the operator's language: the notes list of a window and the printed report say them alike.
#pragma once

#include <QString>
#include <cstddef>
#include <optional>
#include <vector>

#include "collection/collection.h"

// One note's line; any other event's says what happened.
QString note_line(const CollectionEvent& note);
// A sensor's line among all events: "after reading N, HH:MM:SS: Sensor ADDRESS from here", at the
// time its first reading arrived.
QString sensor_line(const CollectionSensor& sensor, std::optional<WallMillis> first_arrival);

// Every event of collection in its place, and each sensor where it took over, as the lines say
// them: a sensor before what happens at its first reading's place.
std::vector<QString> all_event_lines(const Collection& collection);
