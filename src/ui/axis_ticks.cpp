#include "ui/axis_ticks.h"

#include <algorithm>
#include <cmath>

AxisTicks round_ticks(double span, int most_steps, double smallest_step) {
    if (!(span > 0) || !std::isfinite(span)) {
        span = 1;
    }
    const double wanted = span / std::max(1, most_steps);
    // A hair of tolerance: 10 / 5 must give 2, not 5 because the division came out a bit high.
    const double target =
        std::max(wanted * (1 - 1e-9),
                 std::isfinite(smallest_step) && smallest_step > 0 ? smallest_step : 0.0);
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
    return {std::floor(low / step + slack) * step, std::ceil(high / step - slack) * step};
}
