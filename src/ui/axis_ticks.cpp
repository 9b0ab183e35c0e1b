#include "ui/axis_ticks.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

// Steps outside these are never asked for by a plot, and 10ⁿ of them is still a finite double
// that is not zero.
constexpr double smallest_target = 1e-290;
constexpr double largest_target = 1e300;

}  // namespace

AxisTicks round_ticks(double span, int most_steps, double smallest_step) {
    if (!(span > 0) || !std::isfinite(span)) {
        span = 1;
    }
    const double wanted = span / std::clamp(most_steps, 1, most_ticks - 1);
    // A hair of tolerance: 10 / 5 must give 2, not 5 because the division came out a bit high.
    const double target = std::clamp(
        std::max(wanted * (1 - 1e-9),
                 std::isfinite(smallest_step) && smallest_step > 0 ? smallest_step : 0.0),
        smallest_target, largest_target);
    int exponent = static_cast<int>(std::floor(std::log10(target)));
    double mantissa = 10;
    for (const double candidate : {1.0, 2.0, 5.0, 10.0}) {
        if (candidate * std::pow(10.0, exponent) >= target) {
            mantissa = candidate;
            break;
        }
    }
    if (mantissa == 10) {
        mantissa = 1;
        ++exponent;
    }
    // 10ⁿ for a negative n is not exact in binary; dividing by 10⁻ⁿ gives the nearest double.
    const double step =
        exponent >= 0 ? mantissa * std::pow(10.0, exponent) : mantissa / std::pow(10.0, -exponent);
    return {step, std::max(0, -exponent)};
}

AxisRange whole_steps(double low, double high, double step) {
    // A bound that lies on a step up to rounding stays on it instead of gaining a whole step.
    const double slack = 1e-9;
    const AxisRange range{std::floor(low / step + slack) * step,
                          std::ceil(high / step - slack) * step};
    // A step too small for the bounds has no whole steps to offer: the bounds themselves stay.
    if (!std::isfinite(range.low) || !std::isfinite(range.high) || !(step > 0)) {
        return {low, high};
    }
    return range;
}

AxisScale axis_scale(double low, double high, int most_steps) {
    const auto drawable = [](double value) {
        return std::isnan(value) ? 0.0 : std::clamp(value, -largest_drawn, largest_drawn);
    };
    low = drawable(low);
    high = drawable(high);
    if (low > high) {
        std::swap(low, high);
    }
    // Doubles of a magnitude lie 2⁻⁵² of it apart. A span of 2⁻³⁶ of it leaves thousands of them
    // to each step, so that ticks added up one step at a time, as Qt Charts places them, still
    // advance and land where they are counted here.
    const double magnitude = std::max(std::abs(low), std::abs(high));
    const double narrowest = std::max(1e-9, magnitude * 0x1p-36);
    if (high - low < narrowest) {
        const double middle = low / 2 + high / 2;
        low = middle - narrowest / 2;
        high = middle + narrowest / 2;
    }
    // Rounding both ends out to whole steps adds up to two steps to those that hold the span.
    const AxisTicks ticks = round_ticks(high - low, std::clamp(most_steps, 1, most_ticks - 3));
    const AxisRange range = whole_steps(low, high, ticks.step);
    const double steps = std::round((range.high - range.low) / ticks.step);
    const int count =
        steps < most_ticks - 1 ? std::max(2, static_cast<int>(steps) + 1) : most_ticks;
    return {range, ticks, count};
}
