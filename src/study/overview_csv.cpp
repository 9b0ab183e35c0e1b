/*
 * Writes the comparison's rows as CSV under a fixed heading line, and holds the number format that
 * the answer's figures use too. The heading line can be had on its own in its present and its
 * earlier wording, both from heading_line, which takes the last heading as its parameter.
 * overview_csv starts from the present one and appends to it row by row.
 */
#include "study/overview_csv.h"

#include <QString>
#include <cmath>
#include <string_view>

#include "study/spreadsheet_line.h"

namespace {

constexpr const char* headings[] = {"Person Type", "Study ID", "Skin Type",
                                    "Level",       "Tests",    "Mean (pF)",
                                    "SD (pF)",     "CV (%)",   "Lesional - Non-Lesional (pF)"};

QByteArray heading_line(std::string_view last) {
    QByteArray csv;
    SpreadsheetLine line(csv);
    for (std::size_t i = 0; i + 1 < std::size(headings); ++i) {
        line.text(std::string_view(headings[i]));
    }
    line.text(last);
    return csv;
}

}  // namespace

std::string fixed_figure(std::optional<double> value, int decimals) {
    if (!value || !std::isfinite(*value)) {
        return {};
    }
    // Not the locale's: the file's numbers are the same on every machine.
    std::string text = QString::number(*value, 'f', decimals).toStdString();
    // A small negative value can round to nothing but zeros: -0.0000004 at six decimals gives
    // "-0.000000", whose sign is dropped. "-0.000001" holds another digit and keeps its sign.
    if (text.front() == '-' && text.find_first_not_of("-0.") == std::string::npos) {
        text.erase(0, 1);
    }
    return text;
}

QByteArray overview_heading_line() {
    return heading_line(headings[std::size(headings) - 1]);
}

QByteArray earlier_overview_heading_line() {
    return heading_line("Lesional \u2212 Non-Lesional (pF)");
}

QByteArray overview_csv(const std::vector<ComparisonRow>& rows) {
    QByteArray csv = overview_heading_line();
    for (const ComparisonRow& row : rows) {
        // The nine fields follow the order of headings.
        SpreadsheetLine(csv)
            .text(row.person_type)
            .text(row.study_id)
            .text(row.skin_type)
            .text(row.level)
            .number(std::to_string(row.tests))
            .number(fixed_figure(row.mean, 6))
            .number(fixed_figure(row.deviation, 6))
            .number(fixed_figure(row.variation, 2))
            .number(fixed_figure(row.difference, 6));
    }
    return csv;
}
