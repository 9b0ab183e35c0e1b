// What is left of the study's plan as a table: a row per person and skin type, what was planned,
// how many of those tests the study compares and which numbers are still to be measured.
#pragma once

#include <QAbstractTableModel>
#include <vector>

#include "study/plan_progress.h"

class StudyPlanModel : public QAbstractTableModel {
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

    using QAbstractTableModel::QAbstractTableModel;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

    void set_rows(std::vector<PlanRow> rows);
    const std::vector<PlanRow>& rows() const { return rows_; }

  private:
    std::vector<PlanRow> rows_;
};
