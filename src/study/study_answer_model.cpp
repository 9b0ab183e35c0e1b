#include "study/study_answer_model.h"

#include "study/answer_figures.h"
#include "study/study_tests_model.h"

int StudyAnswerModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

int StudyAnswerModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : column_count;
}

QVariant StudyAnswerModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rowCount()) {
        return {};
    }
    if (role == Qt::TextAlignmentRole) {
        return index.column() >= persons ? QVariant(Qt::AlignRight | Qt::AlignVCenter) : QVariant();
    }
    if (role != Qt::DisplayRole) {
        return {};
    }
    const AnswerRow& row = rows_[static_cast<std::size_t>(index.row())];
    switch (index.column()) {
        case person_type:
            return shown_selection(row.person_type);
        case level:
            return QString::fromStdString(row.level);
        case persons:
            return QString::number(row.persons);
        case lesional:
            return shown_figure(row.lesional, capacitance_decimals);
        case non_lesional:
            return shown_figure(row.non_lesional, capacitance_decimals);
        case difference:
            return shown_figure(row.difference, capacitance_decimals);
        case deviation:
            return shown_figure(row.deviation, capacitance_decimals);
        case interval:
            return shown_interval(row.interval);
        case p:
            return shown_p(row.p);
        default:
            return {};
    }
}

QVariant StudyAnswerModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole) {
        return QAbstractTableModel::headerData(section, orientation, role);
    }
    switch (section) {
        case person_type:
            return tr("Person Type");
        case level:
            return tr("Level");
        case persons:
            return tr("Persons");
        case lesional:
            return tr("Lesional (pF)");
        case non_lesional:
            return tr("Non-Lesional (pF)");
        case difference:
            return tr("Difference (pF)");
        case deviation:
            return tr("SD of Difference (pF)");
        case interval:
            return tr("95 % CI (pF)");
        case p:
            return tr("p");
        default:
            return {};
    }
}

void StudyAnswerModel::set_rows(std::vector<AnswerRow> rows) {
    beginResetModel();
    rows_ = std::move(rows);
    endResetModel();
}
