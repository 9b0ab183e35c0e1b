#include "ui/readings_table_model.h"

namespace {

struct Column {
    const char* id;
    const char* heading;
};
constexpr std::array<Column, ReadingsTableModel::column_count> columns{{
    {"Pressure Level", "Pressure Level:"},
    {"Pressure Value", "Pressure Value"},
    {"Raw Data", "Raw Data"},
    {"Sensor Capacitance (pF)", "Sensor Capacitance (pF)"},
}};

}  // namespace

void ReadingsTableModel::append_row(const std::array<std::string, column_count>& cells) {
    const int row = rowCount();
    beginInsertRows({}, row, row);
    for (const auto& cell : cells) {
        text_ += cell;
        cell_ends_.push_back(text_.size());
    }
    endInsertRows();
}

void ReadingsTableModel::clear() {
    beginResetModel();
    text_.clear();
    text_.shrink_to_fit();
    cell_ends_.clear();
    cell_ends_.shrink_to_fit();
    endResetModel();
}

QString ReadingsTableModel::cell_text(int row, int column) const {
    const std::size_t cell = static_cast<std::size_t>(row) * column_count + column;
    const std::size_t begin = cell == 0 ? 0 : cell_ends_[cell - 1];
    return QString::fromUtf8(text_.data() + begin,
                             static_cast<qsizetype>(cell_ends_[cell] - begin));
}

int ReadingsTableModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(cell_ends_.size() / column_count);
}

int ReadingsTableModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : column_count;
}

QVariant ReadingsTableModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rowCount()) {
        return {};
    }
    if (role == Qt::DisplayRole || role == Qt::ToolTipRole) {
        return cell_text(index.row(), index.column());
    }
    if (role == Qt::TextAlignmentRole) {
        return QVariant::fromValue(Qt::AlignLeft | Qt::AlignVCenter);
    }
    return {};
}

QVariant ReadingsTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || section < 0 || section >= column_count) {
        return {};
    }
    if (role == Qt::DisplayRole) {
        return QString::fromUtf8(columns[section].heading);
    }
    if (role == ColumnIdRole) {
        return QString::fromUtf8(columns[section].id);
    }
    return {};
}
