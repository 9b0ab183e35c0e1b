/*
 * Fills in what StudyRowsModel asks of a table: for a Column number it gives the heading, the text
 * of a PlanRow's cell and whether that text is set as a figure, keeping no state of its own.
 */
#include "study/study_plan_model.h"

#include "study/study_tests_model.h"

// A planned cell without a number holds words instead, so it is not set to the right; saved is a
// number in every row.
bool StudyPlanModel::is_figure(const PlanRow& row, int column) const {
    return column == saved || (column == planned && row.planned);
}

QVariant StudyPlanModel::cell(const PlanRow& row, int column) const {
    switch (column) {
        case person_type:
            return shown_selection(row.person_type);
        case study_id:
            return row.study_id;
        case skin_type:
            return shown_selection(row.skin_type);
        case planned:
            return row.planned ? QString::number(*row.planned) : tr("not in the plan");
        case saved:
            return QString::number(row.saved);
        case still_to_measure: {
            // A row with nothing left shows unknown_value rather than an empty cell; one with 3
            // and 5 left shows "3, 5".
            if (row.still_to_measure.empty()) {
                return unknown_value;
            }
            QStringList numbers;
            for (int number : row.still_to_measure) {
                numbers << QString::number(number);
            }
            return numbers.join(QStringLiteral(", "));
        }
        default:
            return {};
    }
}

QString StudyPlanModel::heading(int column) const {
    switch (column) {
        case person_type:
            return tr("Person Type");
        case study_id:
            return tr("Study ID");
        case skin_type:
            return tr("Skin Type");
        case planned:
            return tr("Planned");
        case saved:
            return tr("Saved");
        case still_to_measure:
            return tr("Still to Measure");
        default:
            return {};
    }
}
