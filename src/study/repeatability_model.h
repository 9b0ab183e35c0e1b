// The study's repeatability as a table: a row per person type, skin type and pressure level, its
// figures as a reader sees them, "—" where one cannot be worked out.
#pragma once

#include <vector>

#include "study/study_rows_model.h"

#include "study/repeatability.h"

class RepeatabilityModel : public StudyRowsModel<RepeatabilityRow> {
    Q_OBJECT
  public:
    enum Column {
        person_type,
        skin_type,
        level,
        persons,
        tests,
        within_deviation,
        within_variation,
        icc,
        column_count
    };

    using StudyRowsModel::StudyRowsModel;

  protected:
    int columns() const override { return column_count; }
    QString heading(int column) const override;
    QVariant cell(const RepeatabilityRow& row, int column) const override;
    bool is_figure(const RepeatabilityRow& row, int column) const override;
};
