// The study's repeatability as a table: a row per person type, skin type and pressure level, its
// figures as a reader sees them, "—" where one cannot be worked out.
#pragma once

#include <QAbstractTableModel>
#include <vector>

#include "study/repeatability.h"

class RepeatabilityModel : public QAbstractTableModel {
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

    using QAbstractTableModel::QAbstractTableModel;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

    void set_rows(std::vector<RepeatabilityRow> rows);
    const std::vector<RepeatabilityRow>& rows() const { return rows_; }

  private:
    std::vector<RepeatabilityRow> rows_;
};
