/*
 * Keeps running capacitance figures per level and over all readings, and writes them as table
 * cells. take_in starts where the last call stopped, finds each new record's level, and either
 * counts the record as excluded or adds its capacitance to both that level's and the overall
 * statistics. Levels that changed gather until take_touched hands them out. A record already taken
 * in is not looked at again, so spans changed behind counted() take effect only after clear() and
 * a full take_in.
 */
#include "measure/level_summary.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <utility>

void RunningStatistics::add(double value) {
    ++count_;
    if (count_ == 1) {
        minimum_ = maximum_ = value;
    } else {
        minimum_ = std::min(minimum_, value);
        maximum_ = std::max(maximum_, value);
    }
    const double delta = value - mean_;
    mean_ += delta / static_cast<double>(count_);
    // One factor uses the old mean, the other the new one. For 2 then 4: delta is 2, the mean
    // becomes 3, and 2 * (4 - 3) adds 2, so the deviation is the root of 2 / 1.
    squared_deviations_ += delta * (value - mean_);
}

std::optional<double> RunningStatistics::standard_deviation() const {
    if (count_ < 2) {
        return std::nullopt;
    }
    return std::sqrt(std::max(0.0, squared_deviations_) / static_cast<double>(count_ - 1));
}

void LevelSummary::take_in(const std::vector<ReadingRecord>& records,
                           const std::vector<Span>& set_apart) {
    // A list that shrank was cleared and filled again: its figures start over.
    if (records.size() < counted()) {
        clear();
    }
    auto span = set_apart.begin();
    for (std::size_t i = counted(); i < records.size(); ++i) {
        const ReadingRecord& record = records[i];
        const std::string_view level = record.pressure_level.view();
        // The empty test must come first: last_level_ is 0 before any level exists.
        if (levels_.empty() || levels_[last_level_].text != level) {
            const auto found = level_index_.find(level);
            if (found != level_index_.end()) {
                last_level_ = found->second;
            } else {
                last_level_ = levels_.size();
                levels_.push_back({std::string(level), {}});
                is_touched_.push_back(false);
                level_index_.emplace(level, last_level_);
            }
        }
        // The cursor only moves forward, so spans must rise. With a span of 2 to 4, row 5 moves
        // past it.
        while (span != set_apart.end() && span->last < i) {
            ++span;
        }
        if (span != set_apart.end() && span->first <= i) {
            ++levels_[last_level_].excluded;
            ++excluded_;
        } else {
            levels_[last_level_].statistics.add(record.total_capacitance_pf);
            all_.add(record.total_capacitance_pf);
        }
        if (!is_touched_[last_level_]) {
            is_touched_[last_level_] = true;
            touched_.push_back(last_level_);
        }
    }
    counted_ = records.size();
}

std::vector<std::size_t> LevelSummary::take_touched() {
    for (const std::size_t level : touched_) {
        is_touched_[level] = false;
    }
    return std::exchange(touched_, {});
}

void LevelSummary::clear() {
    *this = LevelSummary();
}

std::string three_decimals(double value) {
    if (!std::isfinite(value)) {
        return std::isnan(value) ? "nan" : (value > 0 ? "inf" : "-inf");
    }
    // The longest double has 309 digits before the point; with sign, point and three decimals it
    // fits.
    char text[400];
    const auto result = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, 3);
    std::string written(text, result.ptr);
    // A small negative figure rounds to zero; a minus sign before it would read as a reading.
    if (written == "-0.000") {
        written.erase(0, 1);
    }
    return written;
}

std::array<std::string, 6> summary_figures(const RunningStatistics& statistics,
                                           std::size_t excluded) {
    const std::string none = "\u2014";
    const bool kept = statistics.count() > 0;
    const std::optional<double> deviation = statistics.standard_deviation();
    return {std::to_string(statistics.count()),
            kept ? three_decimals(statistics.mean()) : none,
            deviation ? three_decimals(*deviation) : none,
            kept ? three_decimals(statistics.minimum()) : none,
            kept ? three_decimals(statistics.maximum()) : none,
            std::to_string(excluded)};
}
