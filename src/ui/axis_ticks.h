// Where a plot axis puts its ticks: at round steps (1, 2 or 5 × 10ⁿ), labelled with as many
// decimals as the step needs and no more, so that an axis reads "0 2 4 6 8 10" or
// "2.0 2.5 3.0", never "0 3 5 8 10". Total over every double: the sensor's smallest counts give
// capacitances of petafarads, and a saved file may hold any number at all.
#pragma once

// No axis holds more ticks than this, however wide or tall it is drawn.
inline constexpr int most_ticks = 20;
// Values beyond ± this are drawn at it: steps and spans of them stay finite. No count of the
// sensor comes near it.
inline constexpr double largest_drawn = 1e300;

struct AxisTicks {
    double step;
    int decimals;  // 0 for a step of 1 or more
};

// The smallest round step that cuts span into at most most_steps steps (never more than
// most_ticks − 1), and at least smallest_step (1 for an axis of whole numbers). span and
// smallest_step of 0 or less, or not finite, count as 1.
AxisTicks round_ticks(double span, int most_steps, double smallest_step = 0);

// The range of whole steps that holds [low, high]: low rounded down to a step, high up to one.
struct AxisRange {
    double low;
    double high;
};
AxisRange whole_steps(double low, double high, double step);

// An axis that holds [low, high] from one whole round step to another, and its ticks: tick i is
// range.low + i × step, for i below count.
struct AxisScale {
    AxisRange range;
    AxisTicks ticks;
    int count;  // 2 to most_ticks
    double tick(int i) const { return range.low + i * ticks.step; }
};
// Of at most most_steps steps, and most_ticks ticks. A bound that is not a number counts as 0, one
// beyond ± largest_drawn as that. A span too narrow for doubles of its size to tell its steps
// apart is widened around its middle, to a billionth of a picofarad at least: a flat line at
// 2.4 × 10¹⁵ pF gets an axis a few tens of picofarads tall.
AxisScale axis_scale(double low, double high, int most_steps);
