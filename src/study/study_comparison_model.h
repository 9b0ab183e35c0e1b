// The study's comparison as a table: a row per person, skin type and pressure level, the
// figures as the overview file writes them, empty where a figure does not exist.
#pragma once

#include <vector>

#include "study/study_rows_model.h"

#include "study/study_comparison.h"

class StudyComparisonModel : public StudyRowsModel<ComparisonRow> {
    Q_OBJECT
  public:
    enum Column {
        person_type,
        study_id,
        skin_type,
        level,
        tests,
        mean,
        deviation,
        variation,
        difference,
        column_count
    };

    using StudyRowsModel::StudyRowsModel;

  protected:
    int columns() const override { return column_count; }
    QString heading(int column) const override;
    QVariant cell(const ComparisonRow& row, int column) const override;
    bool is_figure(const ComparisonRow& row, int column) const override;
};
