// The figures of the study's answer and repeatability as a reader sees them: capacitances with
// six decimals, a CV with two, an ICC with three, p with four ("< 0.0001" below that), a point
// before the decimals in every language, and "—" where a figure cannot be worked out.
#pragma once

#include <QString>
#include <optional>
#include <string>

#include "study/study_answer.h"

inline constexpr int capacitance_decimals = 6;
inline constexpr int variation_decimals = 2;
inline constexpr int icc_decimals = 3;
inline constexpr int p_decimals = 4;

// p as written: four decimals, "< 0.0001" below that; empty for none.
std::string p_figure(std::optional<double> p);

// A figure with decimals after the point, never "-0.000"; "—" for none.
QString shown_figure(std::optional<double> value, int decimals);
QString shown_p(std::optional<double> p);
// "low to high", in the window's language.
QString shown_interval(const std::optional<Interval>& interval);
