// The study's answer as a table: a row per person type and pressure level, its figures as a
// reader sees them, "—" where one cannot be worked out.
#pragma once

#include <QAbstractTableModel>
#include <vector>

#include "study/study_answer.h"

class StudyAnswerModel : public QAbstractTableModel {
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

    using QAbstractTableModel::QAbstractTableModel;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

    void set_rows(std::vector<AnswerRow> rows);
    const std::vector<AnswerRow>& rows() const { return rows_; }

  private:
    std::vector<AnswerRow> rows_;
};
