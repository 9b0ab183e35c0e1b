/*
 * Lays two tables with different columns out on one grid of sixteen headings and gives them back
 * as a single CSV text. answer_csv appends the heading line, the answer's rows and then the
 * repeatability's to one QByteArray through SpreadsheetLine, and leaves the columns a table lacks
 * empty. The figures come as finished text from fixed_figure and p_figure, so the file rounds as
 * the tables do. answer_file_path only works out a path; nothing here writes to disk.
 */
#include "study/answer_csv.h"

#include <QDir>
#include <QFileInfo>
#include <array>
#include <string>
#include <string_view>

#include "study/answer_figures.h"
#include "study/overview_csv.h"
#include "study/spreadsheet_line.h"

namespace {

// Both kinds of row must fill these sixteen in this order: an answer row has 11 fields and then 5
// empty ones, a repeatability row 4 fields, 7 empty and 5 more. A heading added here needs a field
// or a larger empty count in both.
constexpr std::array<const char*, 16> headings{"Table",
                                               "Person Type",
                                               "Level",
                                               "Persons",
                                               "Lesional (pF)",
                                               "Non-Lesional (pF)",
                                               "Difference (pF)",
                                               "SD of Difference (pF)",
                                               "CI Low (pF)",
                                               "CI High (pF)",
                                               "p",
                                               "Skin Type",
                                               "Tests",
                                               "Within-person SD (pF)",
                                               "Within-person CV (%)",
                                               "ICC(1)"};

std::string count_figure(std::size_t count) {
    return std::to_string(count);
}

}  // namespace

QByteArray answer_csv(const std::vector<AnswerRow>& answer,
                      const std::vector<RepeatabilityRow>& repeatability) {
    QByteArray csv;
    {
        // The block ends this line's object before the first row starts another on the same csv.
        SpreadsheetLine line(csv);
        for (const char* heading : headings) {
            line.text(QString::fromLatin1(heading));
        }
    }
    for (const AnswerRow& row : answer) {
        // Without an interval both bounds become empty fields, so that p stays under its own
        // heading.
        const auto low = row.interval ? std::optional<double>(row.interval->low) : std::nullopt;
        const auto high = row.interval ? std::optional<double>(row.interval->high) : std::nullopt;
        SpreadsheetLine(csv)
            .text(QStringLiteral("answer"))
            .text(row.person_type)
            .text(row.level)
            .number(count_figure(row.persons))
            .number(fixed_figure(row.lesional, capacitance_decimals))
            .number(fixed_figure(row.non_lesional, capacitance_decimals))
            .number(fixed_figure(row.difference, capacitance_decimals))
            .number(fixed_figure(row.deviation, capacitance_decimals))
            .number(fixed_figure(low, capacitance_decimals))
            .number(fixed_figure(high, capacitance_decimals))
            .number(p_figure(row.p))
            .empty(5);
    }
    for (const RepeatabilityRow& row : repeatability) {
        SpreadsheetLine(csv)
            .text(QStringLiteral("repeatability"))
            .text(row.person_type)
            .text(row.level)
            .number(count_figure(row.persons))
            .empty(7)
            .text(row.skin_type)
            .number(count_figure(row.tests))
            .number(fixed_figure(row.within_deviation, capacitance_decimals))
            .number(fixed_figure(row.within_variation, variation_decimals))
            .number(fixed_figure(row.icc, icc_decimals));
    }
    return csv;
}

QString answer_file_path(const QString& folder) {
    // A trailing slash must be gone before fileName is asked, or the name would be empty:
    // "/data/trial/" gives "/data/trial_answer.csv".
    const QFileInfo study(QDir::cleanPath(QDir(folder).absolutePath()));
    const QString name = study.fileName();
    // The root of a file system has no name of its own to give the file.
    return study.dir().filePath(name.isEmpty() ? QStringLiteral("answer.csv")
                                               : name + QStringLiteral("_answer.csv"));
}
