/*
 * Supplies the text of the repeatability table's cells and headings to the StudyRowsModel base.
 * cell and heading switch over the same Column values, so a new column needs a case in both, or it
 * falls to the empty default. Numbers leave here already formatted as strings.
 */
#include "study/repeatability_model.h"

#include "study/answer_figures.h"
#include "study/study_tests_model.h"

// Rests on the order of Column: persons is 3, and the columns from there on hold numbers, while 0
// to 2 hold text. A text column put after persons would count as a figure.
bool RepeatabilityModel::is_figure(const RepeatabilityRow& /*row*/, int column) const {
    return column >= persons;
}

QVariant RepeatabilityModel::cell(const RepeatabilityRow& row, int column) const {
    switch (column) {
        case person_type:
            return shown_selection(row.person_type);
        case skin_type:
            return shown_selection(row.skin_type);
        case level:
            return QString::fromStdString(row.level);
        case persons:
            return QString::number(row.persons);
        case tests:
            return QString::number(row.tests);
        case within_deviation:
            return shown_figure(row.within_deviation, capacitance_decimals);
        case within_variation:
            return shown_figure(row.within_variation, variation_decimals);
        case icc:
            return shown_figure(row.icc, icc_decimals);
        default:
            return {};
    }
}

QString RepeatabilityModel::heading(int column) const {
    switch (column) {
        case person_type:
            return tr("Person Type");
        case skin_type:
            return tr("Skin Type");
        case level:
            return tr("Level");
        case persons:
            return tr("Persons");
        case tests:
            return tr("Tests");
        case within_deviation:
            return tr("Within-person SD (pF)");
        case within_variation:
            return tr("Within-person CV (%)");
        case icc:
            return tr("ICC(1)");
        default:
            return {};
    }
}
