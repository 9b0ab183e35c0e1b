/*
 * Supplies the headings and cell texts of the answer's table, both chosen by the Column values.
 * Pressure figures share one number of decimals, while the interval and p have formatting
 * functions of their own. A new column needs its place in the enum and a case in both switches, or
 * it shows up blank.
 */
#include "study/study_answer_model.h"

#include "study/answer_figures.h"
#include "study/study_tests_model.h"

bool StudyAnswerModel::is_figure(const AnswerRow& /*row*/, int column) const {
    // Rests on the order of the enum: person_type and level are 0 and 1, and the columns from
    // persons on hold numbers. A text column must go before persons.
    return column >= persons;
}

QVariant StudyAnswerModel::cell(const AnswerRow& row, int column) const {
    switch (column) {
        case person_type:
            return shown_selection(row.person_type);
        case level:
            return QString::fromStdString(row.level);
        case persons:
            return QString::number(row.persons);
        case lesional:
            return shown_figure(row.lesional, capacitance_decimals);
        case non_lesional:
            return shown_figure(row.non_lesional, capacitance_decimals);
        case difference:
            return shown_figure(row.difference, capacitance_decimals);
        case deviation:
            // Handed over as an optional, like the interval and p below, since a single person has
            // none of the three and a 0 would read as a result.
            return shown_figure(row.deviation, capacitance_decimals);
        case interval:
            return shown_interval(row.interval);
        case p:
            return shown_p(row.p);
        default:
            return {};
    }
}

QString StudyAnswerModel::heading(int column) const {
    switch (column) {
        case person_type:
            return tr("Person Type");
        case level:
            return tr("Level");
        case persons:
            return tr("Persons");
        case lesional:
            return tr("Lesional (pF)");
        case non_lesional:
            return tr("Non-Lesional (pF)");
        case difference:
            return tr("Difference (pF)");
        case deviation:
            return tr("SD of Difference (pF)");
        case interval:
            return tr("95 % CI (pF)");
        case p:
            return tr("p");
        default:
            return {};
    }
}
