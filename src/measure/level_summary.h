// The figures a researcher writes down for each pressure level: how many readings, their mean
// capacitance, how much they scattered, the smallest and the largest. Poor skin contact shows as
// a large spread while the patient is still there. Running figures (Welford's method): each
// reading costs the same however many came before, and the mean and deviation keep their digits
// where a sum of squares would lose them.
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "measure/reading.h"

class RunningStatistics {
  public:
    void add(double value);

    std::size_t count() const { return count_; }
    double mean() const { return mean_; }
    double minimum() const { return minimum_; }
    double maximum() const { return maximum_; }
    // The sample standard deviation (n − 1); none below two readings.
    std::optional<double> standard_deviation() const;

  private:
    std::size_t count_ = 0;
    double mean_ = 0;
    double squared_deviations_ = 0;  // the sum of squared distances from the mean
    double minimum_ = 0;
    double maximum_ = 0;
};

class LevelSummary {
  public:
    struct Level {
        std::string text;  // as sent: levels that differ in a space or a letter's case differ
        RunningStatistics statistics;  // of the readings kept
        std::size_t excluded = 0;      // readings set apart, in none of the figures
    };
    // Readings first to last (inclusive) that the operator set apart.
    struct Span {
        std::size_t first;
        std::size_t last;
    };

    // Takes in the records past the ones already counted; records is the readings list, which
    // only grows until it is cleared. set_apart: the spans of them left out of the figures, in
    // order, none overlapping another; a span before the records taken in is passed over.
    void take_in(const std::vector<ReadingRecord>& records,
                 const std::vector<Span>& set_apart = {});
    void clear();

    // The levels whose figures changed since the last call, by index, in the order they changed.
    std::vector<std::size_t> take_touched();

    // The readings taken in, kept or not.
    std::size_t counted() const { return counted_; }
    // In the order the levels first arrived, those whose readings are all set apart too.
    const std::vector<Level>& levels() const { return levels_; }
    const RunningStatistics& all() const { return all_; }
    std::size_t excluded() const { return excluded_; }

  private:
    struct TextHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view text) const {
            return std::hash<std::string_view>{}(text);
        }
    };

    std::vector<Level> levels_;
    std::unordered_map<std::string, std::size_t, TextHash, std::equal_to<>> level_index_;
    std::size_t last_level_ = 0;  // readings come in sets of one level: most need no look-up
    RunningStatistics all_;
    std::size_t counted_ = 0;
    std::size_t excluded_ = 0;
    std::vector<std::size_t> touched_;
    std::vector<bool> is_touched_;  // by level
};

// A figure of the summary: three decimals, rounded from the exact value, never "-0.000".
std::string three_decimals(double value);

// What a row of the summary shows after its level, in UTF-8, wherever it is shown (the window,
// a report): the readings kept, their mean, SD, minimum and maximum ("—" where there is none),
// and the readings set apart.
std::array<std::string, 6> summary_figures(const RunningStatistics& statistics,
                                           std::size_t excluded);
