/*
 * Works out a quantile and a two-sided p of the t distribution, refusing arguments outside the
 * range before Boost.Math is called and turning a result that is not finite into none. Callers so
 * have one case to handle, an empty optional.
 */
#include "study/students_t.h"

#include <algorithm>
#include <boost/math/distributions/students_t.hpp>
#include <cmath>

namespace {

// Boost.Math throws where a figure does not exist; here such a figure is one the table leaves
// out, and a window's slot must never see an exception.
using Quiet = boost::math::policies::policy<
    boost::math::policies::domain_error<boost::math::policies::ignore_error>,
    boost::math::policies::pole_error<boost::math::policies::ignore_error>,
    boost::math::policies::overflow_error<boost::math::policies::ignore_error>,
    boost::math::policies::evaluation_error<boost::math::policies::ignore_error>,
    boost::math::policies::rounding_error<boost::math::policies::ignore_error>,
    boost::math::policies::indeterminate_result_error<boost::math::policies::ignore_error>>;
using StudentsT = boost::math::students_t_distribution<double, Quiet>;

std::optional<double> finite_or_none(double value) {
    return std::isfinite(value) ? std::optional<double>(value) : std::nullopt;
}

}  // namespace

std::optional<double> t_quantile(double probability, double degrees_of_freedom) {
    // Asked as "not inside the range" because NaN fails every comparison, and so is refused here
    // too.
    if (!(probability > 0 && probability < 1 && degrees_of_freedom > 0)) {
        return std::nullopt;
    }
    return finite_or_none(boost::math::quantile(StudentsT(degrees_of_freedom), probability));
}

std::optional<double> t_two_sided_p(double t, double degrees_of_freedom) {
    if (std::isnan(t) || !(degrees_of_freedom > 0)) {
        return std::nullopt;
    }
    // The distribution is symmetric, so one upper tail is doubled. The complement keeps a tiny
    // tail that 1 − cdf would round to 0.
    const double p =
        2 * boost::math::cdf(boost::math::complement(StudentsT(degrees_of_freedom), std::abs(t)));
    if (!std::isfinite(p)) {
        return std::nullopt;
    }
    return std::clamp(p, 0.0, 1.0);
}
