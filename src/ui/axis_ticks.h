// Where a plot axis puts its ticks: at round steps (1, 2 or 5 × 10ⁿ), labelled with as many
// decimals as the step needs and no more, so that an axis reads "0 2 4 6 8 10" or
// "2.0 2.5 3.0", never "0 3 5 8 10".
#pragma once

struct AxisTicks {
    double step;
    int decimals;  // 0 for a step of 1 or more
};

// The smallest round step that cuts span into at most most_steps steps, and at least
// smallest_step (1 for an axis of whole numbers). span and smallest_step of 0 or less, or not
// finite, count as 1.
AxisTicks round_ticks(double span, int most_steps, double smallest_step = 0);

// The range of whole steps that holds [low, high]: low rounded down to a step, high up to one.
struct AxisRange {
    double low;
    double high;
};
AxisRange whole_steps(double low, double high, double step);
