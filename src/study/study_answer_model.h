// The study's answer as a table: a row per person type and pressure level, its figures as a
// reader sees them, "—" where one cannot be worked out.
#pragma once

#include <vector>

#include "study/study_rows_model.h"

#include "study/study_answer.h"

class StudyAnswerModel : public StudyRowsModel<AnswerRow> {
    Q_OBJECT
  public:
    enum Column {
        person_type,
        level,
        persons,
        lesional,
        non_lesional,
        difference,
        deviation,
        interval,
        p,
        column_count
    };

    using StudyRowsModel::StudyRowsModel;

  protected:
    int columns() const override { return column_count; }
    QString heading(int column) const override;
    QVariant cell(const AnswerRow& row, int column) const override;
    bool is_figure(const AnswerRow& row, int column) const override;
};
