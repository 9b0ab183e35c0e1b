// A min/max summary of a growing series of readings at block sizes of 16, 256, 4096, ... so that
// a plot of any stretch of a million readings draws a few points per pixel column yet still shows
// every spike. The readings themselves stay where they are; only the summary is kept here, about
// one byte per reading.
#pragma once

#include <cstddef>
#include <functional>
#include <vector>

class MinMaxPyramid {
  public:
    static constexpr std::size_t fan_out = 16;

    struct Point {
        double x;  // reading number (a block's middle when summarised)
        double y;
        bool operator==(const Point&) const = default;
    };
    struct Block {
        double min;
        double max;
    };
    using ValueAt = std::function<double(std::size_t)>;

    void append(double value);
    void clear();
    std::size_t size() const { return size_; }

    // The points for the readings [first, last): the readings themselves when there are at most
    // budget of them; otherwise the range is cut into budget / 2 equal buckets, and each gives
    // its minimum and its maximum, in reading order. Either way at most budget points, at a cost
    // that does not grow with the number of readings. The buckets cut covered readings from
    // first when that is more, the range a plot shows: then a reading that arrives changes the
    // last bucket alone, and the points before it stay as they were.
    std::vector<Point> points(std::size_t first, std::size_t last, std::size_t budget,
                              const ValueAt& value_at, std::size_t covered = 0) const;

    // Level 1 holds blocks of fan_out readings, level 2 of fan_out² and so on.
    const std::vector<Block>& level(std::size_t index) const { return levels_.at(index - 1); }
    std::size_t level_count() const { return levels_.size(); }

  private:
    std::vector<std::vector<Block>> levels_;
    std::size_t size_ = 0;
};
