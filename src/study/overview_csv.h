// The study's comparison as a CSV file for the analyst's spreadsheet: UTF-8 without a byte-order
// mark, lines ending in a line feed, a field in double quotes only when it holds a comma, a quote
// or a line end. The headings are English whatever the window's language, and the numbers are
// written with a point: a file reads the same on every analyst's machine.
#pragma once

#include <QByteArray>
#include <optional>
#include <string>
#include <vector>

#include "study/study_comparison.h"

QByteArray overview_csv(const std::vector<ComparisonRow>& rows);

// A figure as the overview writes it: decimals after the point, never "-0.000000"; empty for
// none.
std::string fixed_figure(std::optional<double> value, int decimals);
