// The study's comparison as a CSV file for the analyst's spreadsheet: UTF-8 without a byte-order
// mark, lines ending in a line feed, a field in double quotes only when it holds a comma, a quote
// or a line end. The headings are plain ASCII and English whatever the window's language, and the
// numbers are written with a point: a file reads the same on every analyst's machine, in whatever
// code page a spreadsheet reads it. A text that a spreadsheet would take for a formula (it begins
// with "=", "+", "-", "@", a tab or a carriage return) is written after an apostrophe.
#pragma once

#include <QByteArray>
#include <optional>
#include <string>
#include <vector>

#include "study/study_comparison.h"

QByteArray overview_csv(const std::vector<ComparisonRow>& rows);

// The overview's first line, and that of the overviews earlier versions wrote (a minus sign of
// Unicode's in the last heading), each with its line feed: how an overview is told from a test.
QByteArray overview_heading_line();
QByteArray earlier_overview_heading_line();

// A figure as the overview writes it: decimals after the point, never "-0.000000"; empty for
// none.
std::string fixed_figure(std::optional<double> value, int decimals);
