/*
 * Holds the readings of one collection, their arrival times and the events among them, and reports
 * changes to listeners in batches. An event's place is the number of readings held when it came,
 * so after_reading 5 lies between rows 4 and 5. Adding, saving, clearing and adopting change the
 * lists at once, and publish() then tells the listeners what is new since the previous publish().
 * Events already published keep their place; later ones may still move behind a reading that
 * arrived before them.
 */
#include "collection/collection.h"

#include <algorithm>
#include <utility>

// Fills up to the readings held before the new one is added, so that its time lands at its own
// row: after 300 readings adopted without times, the next reading's time goes to index 300.
void Collection::pad_arrivals() {
    // Readings taken without times (a journal of an earlier version) have none.
    if (arrivals_.size() < records_.size()) {
        arrivals_.resize(records_.size(), unknown_time);
    }
}

// The texts are noted under the row the record is about to take, and before the record is moved
// away. An empty text notes nothing. The reading goes into the list before events are moved, as
// their new place, row + 1, counts it.
void Collection::add_reading(ReadingRecord record, WallMillis arrived, std::string_view value_text,
                             std::string_view raw_text) {
    pad_arrivals();
    const std::size_t row = records_.size();
    if (!value_text.empty()) {
        sent_texts_.note(row, SentTexts::value_column, value_text, record.pressure_value);
    }
    if (!raw_text.empty()) {
        sent_texts_.note(row, SentTexts::raw_column, raw_text, record.sensor_data);
    }
    // The sensor's levels are a handful: every reading of one holds the same text.
    record.pressure_level = levels_.level_of(record.pressure_level);
    records_.push_back(std::move(record));
    arrivals_.push_back(arrived);
    if (arrived != unknown_time) {
        follow_earlier_reading(row, arrived);
    }
}

void Collection::follow_earlier_reading(std::size_t row, WallMillis arrived) {
    // An event handled in this pass before a reading that had arrived earlier, still waiting to
    // be handled: it happened after the reading, and follows it. Events already handed on stay
    // where they were shown.
    std::size_t first_moved = events_.size();
    while (first_moved > published_events_) {
        const CollectionEvent& event = events_[first_moved - 1];
        // Going from the back, the first event that stays ends the search, so only a tail of the
        // list moves and the places stay in ascending order. With row 5 arrived at 1000 and events
        // at 990 and 1010 both placed at 5, the second moves to 6 and the first stays. An equal
        // time stays too.
        if (event.after_reading != row || !event.at || *event.at <= arrived) {
            break;
        }
        --first_moved;
    }
    if (first_moved == events_.size()) {
        return;
    }
    for (std::size_t index = first_moved; index < events_.size(); ++index) {
        events_[index].after_reading = row + 1;
    }
    // The places of each kind must match the events just moved. Only a list ending in row can be
    // affected, since the moved events stood there.
    for (std::size_t kind = 0; kind < event_kind_count; ++kind) {
        std::vector<std::size_t>& places = places_[kind];
        if (places.empty() || places.back() != row) {
            continue;
        }
        const auto of_kind = [kind](const CollectionEvent& event) {
            return static_cast<std::size_t>(event.kind) == kind;
        };
        const auto begin = events_.begin() + static_cast<std::ptrdiff_t>(first_moved);
        if (std::none_of(begin, events_.end(), of_kind)) {
            continue;
        }
        // Still marked where it was when one of its kind stayed there.
        if (std::none_of(events_.begin(), begin, [&](const CollectionEvent& event) {
                return of_kind(event) && event.after_reading == row;
            })) {
            places.pop_back();
        }
        places.push_back(row + 1);
    }
}

// A kind's places are ascending without duplicates, so two notes after the same reading are two
// events at one place. A removal, a lost link or a link back is dropped entirely when its kind
// already has a place here: a second lost link with no reading since the first adds nothing.
void Collection::add_event(EventKind kind, WallMillis at, QString text) {
    const std::size_t after = records_.size();
    std::vector<std::size_t>& places = places_[static_cast<std::size_t>(kind)];
    const bool marks_a_place = kind == EventKind::sensor_removal || kind == EventKind::link_lost ||
                               kind == EventKind::link_back;
    if (marks_a_place && !places.empty() && places.back() >= after) {
        return;
    }
    if (places.empty() || places.back() < after) {
        places.push_back(after);
    }
    events_.push_back({kind, after, at, std::move(text)});
}

void Collection::add_span_event(EventKind kind, std::size_t first, std::size_t last, WallMillis at,
                                QString reason, QString operator_name) {
    // Both ends are rows and belong to the run, so last must be a row already held. A kind without
    // a run, or a reversed run, is ignored without a word.
    if (!spans_readings(kind) || first > last || last >= records_.size()) {
        return;
    }
    const std::size_t after = records_.size();
    std::vector<std::size_t>& places = places_[static_cast<std::size_t>(kind)];
    if (places.empty() || places.back() < after) {
        places.push_back(after);
    }
    CollectionEvent event{
        kind, after, at, std::move(reason), first, last, std::move(operator_name)};
    // Applied before the move below empties the local event.
    excluded_.apply(event);
    events_.push_back(std::move(event));
}

void Collection::use_sensor(const QString& address, std::optional<int> rssi) {
    const std::size_t from = records_.size();
    if (!sensors_.empty() && sensors_.back().address == address) {
        return;
    }
    // A sensor that gave no reading is replaced. With A from 0, B from 40 and A again while still
    // at 40 readings, B is removed and A's first entry simply goes on, so no second one is added.
    if (!sensors_.empty() && sensors_.back().from >= from) {
        sensors_.pop_back();
    }
    if (sensors_.empty() || sensors_.back().address != address) {
        sensors_.push_back({address, from, rssi});
    }
    pending_.sensors = true;
}

void Collection::set_saved() {
    set_saved(records_.size(), events_.size());
}

// The marks only rise and never pass what is held: after 100 saved readings, a late call with 80
// leaves 100.
void Collection::set_saved(std::size_t readings, std::size_t events) {
    saved_readings_ = std::max(saved_readings_, std::min(readings, records_.size()));
    saved_events_ = std::max(saved_events_, std::min(events, events_.size()));
    pending_.saved = true;
}

// The published counts return to zero with the lists, so the next publish() compares against an
// empty collection.
void Collection::clear() {
    records_.clear();
    arrivals_.clear();
    sent_texts_.clear();
    events_.clear();
    for (auto& places : places_) {
        places.clear();
    }
    sensors_.clear();
    excluded_.clear();
    saved_readings_ = 0;
    saved_events_ = 0;
    pending_ = Changes{.cleared = true, .sensors = true, .saved = true};
    ahead_ = {};
    published_readings_ = 0;
    published_events_ = 0;
}

// Replaces everything held. Without saved_events, all events count as saved when all readings do,
// otherwise none: 50 saved of 50 readings covers every event, 49 of 50 covers none.
void Collection::adopt(std::vector<ReadingRecord> readings, std::vector<WallMillis> arrivals,
                       std::vector<CollectionEvent> events, std::vector<CollectionSensor> sensors,
                       std::size_t saved_readings, const std::vector<SentText>& sent,
                       std::optional<std::size_t> saved_events, Precomputed ahead) {
    clear();
    records_ = std::move(readings);
    for (const SentText& cell : sent) {
        // The readings are already in place, as the cell's number is read from its record; a cell
        // beyond them is skipped.
        if (cell.row < records_.size()) {
            sent_texts_.note(cell.row, cell.column, cell.text,
                             number_in(records_[cell.row], cell.column));
        }
    }
    // Without times none are made up: a million unknown times would cost the window a pass.
    arrivals_ = std::move(arrivals);
    // A list of times is fitted to the number of readings. An empty one stays empty, which
    // arrival() answers as unknown, until add_reading() pads it.
    if (!arrivals_.empty()) {
        arrivals_.resize(records_.size(), unknown_time);
    }
    // Taken as they are, not copied into a list grown for them.
    events_ = std::move(events);
    for (const CollectionEvent& event : events_) {
        std::vector<std::size_t>& places = places_[static_cast<std::size_t>(event.kind)];
        if (places.empty() || places.back() < event.after_reading) {
            places.push_back(event.after_reading);
        }
        // A run past the readings held is none of these readings'.
        if (event.last_reading < records_.size()) {
            excluded_.apply(event);
        }
    }
    sensors_ = std::move(sensors);
    saved_readings_ = std::min(saved_readings, records_.size());
    // Events the file or the journal held were saved with their readings, or not, as they were.
    saved_events_ = saved_events                         ? std::min(*saved_events, events_.size())
                    : saved_readings_ == records_.size() ? events_.size()
                                                         : 0;
    // Taken in whole by every listener; nothing of it was held before to be cleared away.
    pending_ = Changes{.sensors = true, .saved = true, .adopted = true};
    ahead_ = std::move(ahead);
}

std::optional<WallMillis> Collection::arrival(std::size_t reading) const {
    if (reading >= arrivals_.size() || arrivals_[reading] == unknown_time) {
        return std::nullopt;
    }
    return arrivals_[reading];
}

std::optional<WallMillis> Collection::started() const {
    return records_.empty() ? std::nullopt : arrival(0);
}

std::optional<WallMillis> Collection::latest_time() const {
    std::optional<WallMillis> latest;
    const auto take = [&latest](std::optional<WallMillis> time) {
        if (time && (!latest || *time > *latest)) {
            latest = time;
        }
    };
    // Both are kept in the order they happened; an unknown time is passed over.
    for (auto at = arrivals_.rbegin(); at != arrivals_.rend(); ++at) {
        if (*at != unknown_time) {
            take(*at);
            break;
        }
    }
    for (auto event = events_.rbegin(); event != events_.rend(); ++event) {
        if (event->at) {
            take(event->at);
            break;
        }
    }
    return latest;
}

const std::vector<std::size_t>& Collection::places(EventKind kind) const {
    return places_[static_cast<std::size_t>(kind)];
}

// The pointers lead into the event list, so they hold only until it next changes.
std::vector<const CollectionEvent*> Collection::notes_after(std::size_t readings) const {
    std::vector<const CollectionEvent*> notes;
    for (const CollectionEvent& event : events_) {
        if (event.kind == EventKind::note && event.after_reading == readings) {
            notes.push_back(&event);
        }
    }
    return notes;
}

bool Collection::has_unsaved() const {
    return records_.size() > saved_readings_ || has_operator_entry_after(events_, saved_events_);
}

// The subtraction is unsigned; the smaller count keeps it from wrapping below zero.
std::size_t Collection::unsaved_readings() const {
    return records_.size() - std::min(saved_readings_, records_.size());
}

void Collection::publish() {
    Changes changes = pending_;
    if (!changes.cleared && !changes.adopted) {
        changes.first_reading = published_readings_;
        changes.first_event = published_events_;
    }
    changes.any = changes.cleared || changes.adopted || changes.sensors || changes.saved ||
                  records_.size() != published_readings_ || events_.size() != published_events_;
    // All state is settled before the listeners run, so one that adds or publishes from inside its
    // call starts a fresh batch.
    pending_ = Changes{};
    published_readings_ = records_.size();
    published_events_ = events_.size();
    // Handed over once: a publish() from inside a listener hands nothing of it again.
    Precomputed ahead = std::move(ahead_);
    ahead_ = {};
    if (changes.adopted && !ahead.empty()) {
        // Points to a local, so listeners may use it only during the call.
        changes.precomputed = &ahead;
    }
    listeners_.call(*this, changes);
}
