// What is left of the study's plan as a table: a row per person and skin type, what was planned,
// how many of those tests the study compares and which numbers are still to be measured.
#pragma once

#include <vector>

#include "study/study_rows_model.h"

#include "study/plan_progress.h"

class StudyPlanModel : public StudyRowsModel<PlanRow> {
    Q_OBJECT
  public:
    enum Column {
        person_type,
        study_id,
        skin_type,
        planned,
        saved,
        still_to_measure,
        column_count
    };

    using StudyRowsModel::StudyRowsModel;

  protected:
    int columns() const override { return column_count; }
    QString heading(int column) const override;
    QVariant cell(const PlanRow& row, int column) const override;
    bool is_figure(const PlanRow& row, int column) const override;
};
