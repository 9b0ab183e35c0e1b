// A collection: its readings, when each arrived, what happened between them, the sensors that
// gave them and how much of it is saved. Every fact comes in through one function of its kind,
// and publish() hands what changed since the last call to whoever shows or keeps the collection
// (the journal, the window's views, a review window), once per pass, so that no consumer is
// handed a fact by the program itself and none keeps a copy of its own.
#pragma once

#include <cstddef>
#include <functional>
#include <limits>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "collection/collection_event.h"
#include "collection/excluded_readings.h"
#include "collection/listener_list.h"
#include "collection/precomputed.h"
#include "collection/sent_texts.h"
#include "measure/reading.h"

class Collection {
  public:
    // What changed since the last publish().
    struct Changes {
        bool cleared = false;           // emptied first: everything held now is new
        std::size_t first_reading = 0;  // the readings from here on are new
        std::size_t first_event = 0;    // the events from here on are new
        bool sensors = false;           // the list of sensors changed
        bool saved = false;             // what is saved changed
        bool adopted = false;           // taken whole from a journal or a file
        bool any = false;               // false: nothing changed, a pass went by
        // With adopted: what the one who handed the collection over worked out ahead of its
        // views, for each view to take its part of; null otherwise. Only for this publish().
        Precomputed* precomputed = nullptr;
    };
    using Listeners = ListenerList<const Collection&, const Changes&>;
    using Listener = Listeners::Listener;
    // A listener listens while its Listening lives.
    using Listening = Listeners::Listening;

    // Kept for a reading whose arrival is not known: one recovered from a journal that an
    // earlier version kept.
    static constexpr WallMillis unknown_time = std::numeric_limits<WallMillis>::min();

    // The readings in arrival order; only add_reading(), adopt() and clear() change them.
    const std::vector<ReadingRecord>& records() const { return records_; }

    // value_text and raw_text: the number fields as the sensor sent them; empty when not known.
    void add_reading(ReadingRecord record, WallMillis arrived, std::string_view value_text = {},
                     std::string_view raw_text = {});
    // After the readings held now, and after a reading added later in the same pass that had
    // arrived before it (every reading up to an event arrived no later than it happened, every
    // reading after it no earlier). A sensor's second notice, or a second loss of the link, with
    // no reading between marks the same place and is not added again.
    void add_event(EventKind kind, WallMillis at, QString text = {});
    // Sets the readings first to last (0-based, inclusive) apart with reason, as chosen in English
    // with its details (kind excluded), or takes them back (kind included), after the readings
    // held now. Nothing is rewritten: an undoing is one more event. Readings past those held are
    // not the collection's to exclude.
    void add_span_event(EventKind kind, std::size_t first, std::size_t last, WallMillis at,
                        QString reason = {}, QString operator_name = {});
    // The readings from the next one on come from sensor; a sensor that gave no reading before
    // another took over is not kept.
    void use_sensor(const QString& address, std::optional<int> rssi);
    // Everything the collection holds now is in a saved file.
    void set_saved();
    // The first readings readings are in a saved file, and the first events events with them:
    // those in its record, when the record landed too. What counts as saved never shrinks.
    void set_saved(std::size_t readings, std::size_t events);
    void clear();
    // A collection taken whole: recovered from a journal, or read from a file. arrivals holds one
    // time per record (unknown_time where none is known), or none at all; sent the number cells
    // sent otherwise than as their integers, in row order. ahead: what was worked out from the
    // readings beforehand, handed to the listeners with the next publish().
    void adopt(std::vector<ReadingRecord> readings, std::vector<WallMillis> arrivals,
               std::vector<CollectionEvent> events, std::vector<CollectionSensor> sensors,
               std::size_t saved_readings, const std::vector<SentText>& sent = {},
               std::optional<std::size_t> saved_events = std::nullopt, Precomputed ahead = {});

    std::optional<WallMillis> arrival(std::size_t reading) const;
    // One per reading, unknown_time where none is known; shorter than records() (the rest not
    // known) where readings were taken without times.
    const std::vector<WallMillis>& arrivals() const { return arrivals_; }
    // When the first reading arrived, when that is known.
    std::optional<WallMillis> started() const;
    // The latest time the collection holds, reading or event.
    std::optional<WallMillis> latest_time() const;
    const std::vector<CollectionEvent>& events() const { return events_; }
    // Which readings the events set apart now, and why.
    const ExcludedReadings& excluded() const { return excluded_; }
    // Where the events of kind stand: the reading counts after which they happened, rising,
    // each once.
    const std::vector<std::size_t>& places(EventKind kind) const;
    // The notes placed after readings, in order.
    std::vector<const CollectionEvent*> notes_after(std::size_t readings) const;
    const std::vector<CollectionSensor>& sensors() const { return sensors_; }
    const SentTexts& sent_texts() const { return sent_texts_; }
    // The number cells of the readings from first_row on that were not sent as their integers.
    std::vector<SentText> sent_texts_from(std::size_t first_row) const {
        return sent_texts_.from(first_row, records_);
    }
    std::size_t saved_readings() const { return saved_readings_; }
    // How many of the events were there at the last save.
    std::size_t saved_events() const { return saved_events_; }
    // Readings, or notes, that are in no saved file.
    bool has_unsaved() const;
    std::size_t unsaved_readings() const;

    // Room for count readings in all, so that a long collection grows without copying.
    void reserve(std::size_t count) {
        records_.reserve(count);
        arrivals_.reserve(count);
    }

    // Listening changes nothing the collection holds, so a view that only reads it listens too.
    // A copy of a collection begins with no listeners.
    [[nodiscard]] Listening listen(Listener listener) const {
        return listeners_.add(std::move(listener));
    }
    // Hands the changes since the last call to every listener, in the order they listen; also
    // when there are none, for a listener that has work of its own each pass (the journal).
    void publish();

  private:
    void pad_arrivals();
    void follow_earlier_reading(std::size_t row, WallMillis arrived);

    std::vector<ReadingRecord> records_;
    std::vector<WallMillis> arrivals_;
    SentTexts sent_texts_;
    std::vector<CollectionEvent> events_;
    std::vector<std::vector<std::size_t>> places_ =
        std::vector<std::vector<std::size_t>>(event_kind_count);
    std::vector<CollectionSensor> sensors_;
    ExcludedReadings excluded_;
    std::size_t saved_readings_ = 0;
    std::size_t saved_events_ = 0;
    Changes pending_;
    std::size_t published_readings_ = 0;
    std::size_t published_events_ = 0;
    Precomputed ahead_;  // of the adoption not yet published
    LevelTexts levels_;  // the levels of the readings added last
    Listeners listeners_;
};
