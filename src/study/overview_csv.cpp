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

void append_field(Line& line, const QString& field) {
    const QByteArray bytes = field.toUtf8();
    append_field(line, std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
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

QByteArray overview_csv(const std::vector<ComparisonRow>& rows) {
    QByteArray csv;
    Line headings{csv};
    for (const char* heading :
         {"Person Type", "Study ID", "Skin Type", "Level", "Tests", "Mean (pF)", "SD (pF)",
          "CV (%)", "Lesional \u2212 Non-Lesional (pF)"}) {
        append_field(headings, std::string_view(heading));
    }
    csv += '\n';
    for (const ComparisonRow& row : rows) {
        Line line{csv};
        append_field(line, row.person_type);
        append_field(line, row.study_id);
        append_field(line, row.skin_type);
        append_field(line, row.level);
        append_field(line, std::to_string(row.tests));
        append_field(line, fixed_figure(row.mean, 6));
        append_field(line, fixed_figure(row.deviation, 6));
        append_field(line, fixed_figure(row.variation, 2));
        append_field(line, fixed_figure(row.difference, 6));
        csv += '\n';
    }
    return csv;
}
