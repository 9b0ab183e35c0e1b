// What happened during a collection besides its readings, each fact placed after the reading it
// follows: the sensor asking to come off, the link lost and back, Start and Stop, the operator's
// notes; and the sensors that gave its readings. Kept by the journal, written beside a saved file
// and read back with it, so each kind has one name that files use in every language.
#pragma once

#include <QString>
#include <QStringView>
#include <QtGlobal>
#include <cstddef>
#include <optional>
#include <vector>

// Milliseconds since 1970-01-01 UTC: when a reading arrived or an event happened.
using WallMillis = qint64;

// The times a collection can hold: from 2000-01-01 to 2200-01-01 (UTC). A time read back from a
// file outside them is damage, and within them every difference of two times is far from
// overflowing.
inline constexpr WallMillis earliest_wall_time = 946'684'800'000;
inline constexpr WallMillis latest_wall_time = 7'258'118'400'000;
inline constexpr bool is_wall_time(WallMillis time) {
    return time >= earliest_wall_time && time <= latest_wall_time;
}

enum class EventKind {
    note,
    sensor_removal,
    link_lost,
    link_back,
    collection_started,
    collection_stopped,
    recovered,  // the program ended here without a close; the collection came back from its journal
    excluded,   // readings set apart from the summary, with the reason
    included,   // readings set apart before taken back into it
};
inline constexpr std::size_t event_kind_count = 9;

// "note", "sensor-removal", "link-lost", "link-back", "collection-started", "collection-stopped",
// "recovered", "excluded", "included".
QString event_kind_name(EventKind kind);
std::optional<EventKind> event_kind_named(QStringView name);

struct CollectionEvent {
    EventKind kind = EventKind::note;
    std::size_t after_reading = 0;  // how many readings the collection held when it happened
    std::optional<WallMillis> at;   // absent where a journal of an earlier version gave none
    // A note as typed; when the program started again for recovered; the reason for excluded
    // and included; empty for the other kinds.
    QString text;
    // Excluded and included: the readings they concern, 0-based, first and last inclusive.
    std::size_t first_reading = 0;
    std::size_t last_reading = 0;
    // Excluded and included: who made it, as the Operator entry held it; empty when not known.
    QString operator_name = {};

    friend bool operator==(const CollectionEvent&, const CollectionEvent&) = default;
};

// Whether the event concerns a run of readings of its own (excluded, included).
inline bool spans_readings(EventKind kind) {
    return kind == EventKind::excluded || kind == EventKind::included;
}

// Whether a note or an exclusion (or its undoing) stands among events after the first saved of
// them: what the operator entered that is in no saved file.
bool has_operator_entry_after(const std::vector<CollectionEvent>& events, std::size_t saved);

// Which of the operator's entries stand after the first saved of events: the questions name
// them, notes and exclusions (or their undoings) apart.
struct OperatorEntries {
    bool notes = false;
    bool exclusions = false;
};
OperatorEntries operator_entries_after(const std::vector<CollectionEvent>& events,
                                       std::size_t saved);

// A sensor that a collection used, from one reading on.
struct CollectionSensor {
    QString address;          // the system's identifier on macOS
    std::size_t from = 0;     // the number of readings the table held when it connected
    std::optional<int> rssi;  // dBm, as the scan saw it

    friend bool operator==(const CollectionSensor&, const CollectionSensor&) = default;
};
