/*
 * Keeps the set-apart readings as a map of runs keyed by first reading, each pointing to a reason
 * in a shared list. apply() is the way in: assign() cuts the runs at both borders, drops what lies
 * between and, for an exclusion, puts one new run there and joins it to equal neighbours. Lookups
 * rely on the runs being disjoint, so a single step back from upper_bound() finds the run that may
 * hold a reading.
 */
#include "collection/excluded_readings.h"

#include <algorithm>
#include <iterator>

void ExcludedReadings::apply(const CollectionEvent& event) {
    if (!spans_readings(event.kind) || event.last_reading < event.first_reading) {
        return;
    }
    ++revision_;
    assign(event.first_reading, event.last_reading,
           event.kind == EventKind::excluded ? reason_index(event.text) : kept);
}

void ExcludedReadings::clear() {
    runs_.clear();
    reasons_.clear();
    count_ = 0;
    // Raised rather than reset, so that a view which drew an earlier state sees a difference.
    ++revision_;
}

std::size_t ExcludedReadings::reason_index(const QString& reason) {
    // Operators give the same few reasons again and again; each is kept once.
    const auto found = std::find(reasons_.rbegin(), reasons_.rend(), reason);
    // The search runs backwards, so the distance to rend() is the index plus one: the last of
    // three reasons gives 3 - 1 = 2.
    if (found != reasons_.rend()) {
        return static_cast<std::size_t>(std::distance(found, reasons_.rend()) - 1);
    }
    reasons_.push_back(reason);
    return reasons_.size() - 1;
}

void ExcludedReadings::split_at(std::size_t reading) {
    auto after = runs_.upper_bound(reading);
    if (after == runs_.begin()) {
        return;
    }
    const auto holder = std::prev(after);
    if (holder->first < reading && holder->second.last >= reading) {
        // The new run copies the old end, so it must be made before the holder is shortened.
        // Splitting 2 to 5 at 3 gives 2 to 2 and 3 to 5.
        runs_.emplace_hint(after, reading, holder->second);
        holder->second.last = reading - 1;
    }
}

void ExcludedReadings::assign(std::size_t first, std::size_t last, std::size_t reason) {
    split_at(first);
    // At the largest index last + 1 wraps to 0, and nothing lies beyond it to cut.
    if (last + 1 != 0) {
        split_at(last + 1);
    }
    // Every run now lies wholly inside the readings given or wholly outside them.
    auto span = runs_.lower_bound(first);
    // Taking back 3 to 4 out of 2 to 5 removes one run of two readings here and leaves 2 to 2 and
    // 5 to 5.
    while (span != runs_.end() && span->first <= last) {
        count_ -= span->second.last - span->first + 1;
        span = runs_.erase(span);
    }
    if (reason == kept) {
        return;
    }
    count_ += last - first + 1;
    auto placed = runs_.emplace_hint(span, first, Span{last, reason});
    // A neighbour of the same reason that touches it becomes one run with it.
    if (span != runs_.end() && span->first == last + 1 && span->second.reason == reason) {
        placed->second.last = span->second.last;
        runs_.erase(span);
    }
    // Comes after the join on the right, so the run before takes over the extended end and three
    // touching runs become one.
    if (placed != runs_.begin()) {
        const auto before = std::prev(placed);
        if (before->second.last + 1 == first && before->second.reason == reason) {
            before->second.last = placed->second.last;
            runs_.erase(placed);
        }
    }
}

ExcludedReadings::Run ExcludedReadings::run_of(Spans::const_iterator span) const {
    return {span->first, span->second.last, &reasons_[span->second.reason]};
}

const QString* ExcludedReadings::reason_of(std::size_t reading) const {
    auto after = runs_.upper_bound(reading);
    if (after == runs_.begin()) {
        return nullptr;
    }
    const auto holder = std::prev(after);
    return holder->second.last >= reading ? &reasons_[holder->second.reason] : nullptr;
}

bool ExcludedReadings::next_run(std::size_t reading, Run& run) const {
    auto span = runs_.upper_bound(reading);
    // upper_bound() skips a run that starts at or before reading, so the one before it is checked
    // first.
    if (span != runs_.begin() && std::prev(span)->second.last >= reading) {
        span = std::prev(span);
    }
    if (span == runs_.end()) {
        return false;
    }
    run = run_of(span);
    return true;
}

std::vector<ExcludedReadings::Run> ExcludedReadings::runs_between(std::size_t first,
                                                                  std::size_t last) const {
    std::vector<Run> runs;
    Run run;
    std::size_t from = first;
    while (from <= last && next_run(from, run) && run.first <= last) {
        run.first = std::max(run.first, first);
        run.last = std::min(run.last, last);
        runs.push_back(run);
        // Leaving here also keeps the step below from wrapping when last is the largest index.
        if (run.last == last) {
            break;
        }
        from = run.last + 1;
    }
    return runs;
}
