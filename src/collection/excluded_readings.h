// Which readings of a collection are set apart now, and why: the operator's exclusions and their
// undoing replayed in the order they were made, the latest word on a reading winning. Kept as
// runs of readings that neither overlap nor touch with the same reason, so that asking about a
// reading costs a search among the runs, not a walk over the readings, and one more exclusion
// changes only the runs it meets.
#pragma once

#include <QString>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <map>
#include <vector>

#include "collection/collection_event.h"

class ExcludedReadings {
  public:
    struct Run {
        std::size_t first = 0;  // 0-based, inclusive
        std::size_t last = 0;   // inclusive
        const QString* reason = nullptr;
    };

    // Takes in one event: an exclusion sets its readings apart with its reason, an undoing takes
    // them back; every other kind leaves the readings as they are.
    void apply(const CollectionEvent& event);
    void clear();

    // The reason the reading is set apart for, as the exclusion gave it; nullptr when it is not.
    // A reason stays where it is until clear().
    const QString* reason_of(std::size_t reading) const;
    bool is_excluded(std::size_t reading) const { return reason_of(reading) != nullptr; }
    // The runs that hold readings from first to last (inclusive), in order, cut to them.
    std::vector<Run> runs_between(std::size_t first, std::size_t last) const;
    // The first run that ends at or after reading; none past the last.
    bool next_run(std::size_t reading, Run& run) const;
    // How many readings are set apart, and in how many runs.
    std::size_t count() const { return count_; }
    std::size_t run_count() const { return runs_.size(); }
    bool empty() const { return runs_.empty(); }
    // Changes whenever what is set apart may have changed: a view compares it with the one it
    // drew.
    std::uint64_t revision() const { return revision_; }

  private:
    struct Span {
        std::size_t last;
        std::size_t reason;  // into reasons_
    };
    using Spans = std::map<std::size_t, Span>;  // by first reading

    // Cuts the run that holds reading, if any, so that one starts there.
    void split_at(std::size_t reading);
    // Sets [first, last] apart with reason, or takes it back when reason is none.
    void assign(std::size_t first, std::size_t last, std::size_t reason);
    std::size_t reason_index(const QString& reason);
    Run run_of(Spans::const_iterator span) const;

    static constexpr std::size_t kept = static_cast<std::size_t>(-1);

    Spans runs_;
    std::deque<QString> reasons_;  // where they stay while more come
    std::size_t count_ = 0;
    std::uint64_t revision_ = 0;
};
