#include "study/overview_csv.h"

#include <QString>
#include <cmath>
#include <string_view>

namespace {

// One line of the file: its fields, a comma between each two.
struct Line {
    QByteArray& csv;
    bool first = true;
};

void append_field(Line& line, std::string_view field) {
    if (!line.first) {
        line.csv += ',';
    }
    line.first = false;
    QByteArray& csv = line.csv;
    if (field.find_first_of(",\"\r\n") == std::string_view::npos) {
        csv.append(field.data(), static_cast<qsizetype>(field.size()));
        return;
    }
    csv += '"';
    for (const char c : field) {
        if (c == '"') {
            csv += '"';
        }
        csv += c;
    }
    csv += '"';
}

// A text of the study (its names, IDs and levels come from the operator and the sensor): one that
// a spreadsheet would run as a formula is kept text by an apostrophe before it, as spreadsheet
// makers advise. Figures never go through here: "-0.5" stays a number.
void append_text(Line& line, std::string_view text) {
    static constexpr std::string_view formula_starts = "=+-@\t\r";
    if (!text.empty() && formula_starts.find(text.front()) != std::string_view::npos) {
        append_field(line, "'" + std::string(text));
        return;
    }
    append_field(line, text);
}

void append_text(Line& line, const QString& text) {
    const QByteArray bytes = text.toUtf8();
    append_text(line, std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
}

constexpr const char* headings[] = {"Person Type", "Study ID", "Skin Type",
                                    "Level",       "Tests",    "Mean (pF)",
                                    "SD (pF)",     "CV (%)",   "Lesional - Non-Lesional (pF)"};

QByteArray heading_line(std::string_view last) {
    QByteArray csv;
    Line line{csv};
    for (std::size_t i = 0; i + 1 < std::size(headings); ++i) {
        append_field(line, std::string_view(headings[i]));
    }
    append_field(line, last);
    csv += '\n';
    return csv;
}

}  // namespace

std::string fixed_figure(std::optional<double> value, int decimals) {
    if (!value || !std::isfinite(*value)) {
        return {};
    }
    // Not the locale's: the file's numbers are the same on every machine.
    std::string text = QString::number(*value, 'f', decimals).toStdString();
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
        Line line{csv};
        append_text(line, row.person_type);
        append_text(line, row.study_id);
        append_text(line, row.skin_type);
        append_text(line, row.level);
        append_field(line, std::to_string(row.tests));
        append_field(line, fixed_figure(row.mean, 6));
        append_field(line, fixed_figure(row.deviation, 6));
        append_field(line, fixed_figure(row.variation, 2));
        append_field(line, fixed_figure(row.difference, 6));
        csv += '\n';
    }
    return csv;
}
