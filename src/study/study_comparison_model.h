// The study's comparison as a table: a row per person, skin type and pressure level, the
// figures as the overview file writes them, empty where a figure does not exist.
#pragma once

#include <QAbstractTableModel>
#include <vector>

#include "study/study_comparison.h"

class StudyComparisonModel : public QAbstractTableModel {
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

    using QAbstractTableModel::QAbstractTableModel;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

    void set_rows(std::vector<ComparisonRow> rows);
    const std::vector<ComparisonRow>& rows() const { return rows_; }

  private:
    std::vector<ComparisonRow> rows_;
};
