#include "study/study_plan_model.h"

#include "study/study_tests_model.h"

int StudyPlanModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

int StudyPlanModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : column_count;
}

QVariant StudyPlanModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rowCount()) {
        return {};
    }
    const PlanRow& row = rows_[static_cast<std::size_t>(index.row())];
    if (role == Qt::TextAlignmentRole) {
        const bool figure = index.column() == saved || (index.column() == planned && row.planned);
        return figure ? QVariant(Qt::AlignRight | Qt::AlignVCenter) : QVariant();
    }
    if (role != Qt::DisplayRole) {
        return {};
    }
    switch (index.column()) {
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

QVariant StudyPlanModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole) {
        return QAbstractTableModel::headerData(section, orientation, role);
    }
    switch (section) {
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

void StudyPlanModel::set_rows(std::vector<PlanRow> rows) {
    beginResetModel();
    rows_ = std::move(rows);
    endResetModel();
}
