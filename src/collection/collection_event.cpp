/*
 * Maps event kinds to the names that files use and back, and looks through the events past a saved
 * count for the operator's own entries. Both name functions read one table, so a name written by
 * one is found again by the other.
 */
#include "collection/collection_event.h"

#include <algorithm>
#include <array>

namespace {

// In the order of EventKind, whose value is the index here; a kind inserted at different places in
// the two lists shifts the names between them.
constexpr std::array<const char*, event_kind_count> kind_names{
    "note",      "sensor-removal",     "link-lost",
    "link-back", "collection-started", "collection-stopped",
    "recovered", "excluded",           "included"};

}  // namespace

QString event_kind_name(EventKind kind) {
    return QString::fromLatin1(kind_names[static_cast<std::size_t>(kind)]);
}

std::optional<EventKind> event_kind_named(QStringView name) {
    for (std::size_t kind = 0; kind < kind_names.size(); ++kind) {
        if (name == QLatin1String(kind_names[kind])) {
            return static_cast<EventKind>(kind);
        }
    }
    return std::nullopt;
}

OperatorEntries operator_entries_after(const std::vector<CollectionEvent>& events,
                                       std::size_t saved) {
    OperatorEntries entries;
    // A count past the end finds nothing; with saved 2 and four events, events 2 and 3 are looked
    // at.
    for (std::size_t i = std::min(saved, events.size()); i < events.size(); ++i) {
        entries.notes = entries.notes || events[i].kind == EventKind::note;
        entries.exclusions = entries.exclusions || spans_readings(events[i].kind);
    }
    return entries;
}

bool has_operator_entry_after(const std::vector<CollectionEvent>& events, std::size_t saved) {
    return std::any_of(events.begin() + static_cast<std::ptrdiff_t>(std::min(saved, events.size())),
                       events.end(), [](const CollectionEvent& event) {
                           return event.kind == EventKind::note || spans_readings(event.kind);
                       });
}
