#include "study/repeatability_model.h"

#include "study/answer_figures.h"
#include "study/study_tests_model.h"

int RepeatabilityModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

int RepeatabilityModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : column_count;
}

QVariant RepeatabilityModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rowCount()) {
        return {};
    }
    if (role == Qt::TextAlignmentRole) {
        return index.column() >= persons ? QVariant(Qt::AlignRight | Qt::AlignVCenter) : QVariant();
    }
    if (role != Qt::DisplayRole) {
        return {};
    }
    const RepeatabilityRow& row = rows_[static_cast<std::size_t>(index.row())];
    switch (index.column()) {
        case person_type:
            return shown_selection(row.person_type);
        case skin_type:
            return shown_selection(row.skin_type);
        case level:
            return QString::fromStdString(row.level);
        case persons:
            return QString::number(row.persons);
        case tests:
            return QString::number(row.tests);
        case within_deviation:
            return shown_figure(row.within_deviation, capacitance_decimals);
        case within_variation:
            return shown_figure(row.within_variation, variation_decimals);
        case icc:
            return shown_figure(row.icc, icc_decimals);
        default:
            return {};
    }
}

QVariant RepeatabilityModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole) {
        return QAbstractTableModel::headerData(section, orientation, role);
    }
    switch (section) {
        case person_type:
            return tr("Person Type");
        case skin_type:
            return tr("Skin Type");
        case level:
            return tr("Level");
        case persons:
            return tr("Persons");
        case tests:
            return tr("Tests");
        case within_deviation:
            return tr("Within-person SD (pF)");
        case within_variation:
            return tr("Within-person CV (%)");
        case icc:
            return tr("ICC(1)");
        default:
            return {};
    }
}

void RepeatabilityModel::set_rows(std::vector<RepeatabilityRow> rows) {
    beginResetModel();
    rows_ = std::move(rows);
    endResetModel();
}
