/*
 * Supplies the headings and cell texts of the comparison's table, both chosen by the Column
 * values. Optional and plain figures go through one lambda around the overview's own formatter, so
 * a change there changes the table too. Texts come from the row, with the person and skin types
 * passed through shown_selection first.
 */
#include "study/study_comparison_model.h"

#include "study/overview_csv.h"
#include "study/study_tests_model.h"

bool StudyComparisonModel::is_figure(const ComparisonRow& /*row*/, int column) const {
    // Holds as long as the enum keeps its texts, 0 to 3, before tests.
    return column >= tests;
}

QVariant StudyComparisonModel::cell(const ComparisonRow& row, int column) const {
    // The figures as the overview writes them, so that what is copied and what is saved agree.
    const auto figure = [](std::optional<double> value, int decimals) {
        // Takes an optional so that the mean, a plain double, converts and shares the path of the
        // figures that may be none.
        return QString::fromStdString(fixed_figure(value, decimals));
    };
    switch (column) {
        case person_type:
            return shown_selection(row.person_type);
        case study_id:
            return row.study_id;
        case skin_type:
            return shown_selection(row.skin_type);
        case level:
            return QString::fromStdString(row.level);
        case tests:
            return QString::number(row.tests);
        case mean:
            return figure(row.mean, 6);
        case deviation:
            return figure(row.deviation, 6);
        case variation:
            // A percentage, given 2 decimals where the pF figures have 6.
            return figure(row.variation, 2);
        case difference:
            return figure(row.difference, 6);
        default:
            return {};
    }
}

QString StudyComparisonModel::heading(int column) const {
    // The cases must match those of cell, or a column's heading and content part; an unknown
    // column gives an empty text.
    switch (column) {
        case person_type:
            return tr("Person Type");
        case study_id:
            return tr("Study ID");
        case skin_type:
            return tr("Skin Type");
        case level:
            return tr("Level");
        case tests:
            return tr("Tests");
        case mean:
            return tr("Mean (pF)");
        case deviation:
            return tr("SD (pF)");
        case variation:
            return tr("CV (%)");
        case difference:
            return tr("Lesional \u2212 Non-Lesional (pF)");
        default:
            return {};
    }
}
