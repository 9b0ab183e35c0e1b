// The t distribution of the study's answer, from Boost.Math, so that a reader's statistics
// program gives the same figures. Nothing of Boost's shows here: its headers take the
// translations' scan minutes to read, and only this file's source needs them.
#pragma once

#include <optional>

// The quantile of probability (0 < probability < 1) with degrees_of_freedom > 0; none where it
// does not exist.
std::optional<double> t_quantile(double probability, double degrees_of_freedom);

// The probability of a t at least as far from 0 as t, in either direction; none where it does
// not exist.
std::optional<double> t_two_sided_p(double t, double degrees_of_freedom);
