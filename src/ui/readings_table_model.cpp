#include "ui/readings_table_model.h"

#include <algorithm>
#include <utility>

#include "measure/number_text.h"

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

ReadingsTableModel::ReadingsTableModel(const std::vector<ReadingRecord>& records, QObject* parent)
    : QAbstractTableModel(parent), records_(records) {}

void ReadingsTableModel::append_row(const std::array<std::string, column_count>& cells) {
    const std::size_t row = pending_;
    if (row >= records_.size()) {
        return;  // a row without its reading cannot be shown
    }
    const ReadingRecord& record = records_[row];
    const std::int64_t numbers[] = {record.pressure_value, record.sensor_data};
    for (int column = 1; column <= 2; ++column) {
        const std::string& text = cells[static_cast<std::size_t>(column)];
        if (text != std::to_string(numbers[column - 1])) {
            sent_texts_.push_back({row, column, text});
        }
    }
    ++pending_;
}

void ReadingsTableModel::append_recovered_rows(std::size_t count,
                                               std::vector<SentText> sent_texts) {
    for (SentText& sent : sent_texts) {
        sent.row += pending_;
        sent_texts_.push_back(std::move(sent));
    }
    pending_ += count;
}

bool ReadingsTableModel::show_new_rows() {
    const std::size_t shown = std::min(pending_, records_.size());
    if (shown <= rows_) {
        return false;
    }
    beginInsertRows({}, static_cast<int>(rows_), static_cast<int>(shown - 1));
    rows_ = shown;
    endInsertRows();
    return true;
}

void ReadingsTableModel::clear() {
    beginResetModel();
    rows_ = 0;
    pending_ = 0;
    sent_texts_.clear();
    sent_texts_.shrink_to_fit();
    endResetModel();
}

QString ReadingsTableModel::cell_text(int row, int column) const {
    const auto index = static_cast<std::size_t>(row);
    const ReadingRecord& record = records_[index];
    switch (column) {
        case 0:
            return QString::fromStdString(record.pressure_level);
        case 3:
            return QString::fromStdString(number_text(record.total_capacitance_pf));
        default:
            break;
    }
    const auto sent = std::lower_bound(sent_texts_.begin(), sent_texts_.end(),
                                       std::pair{index, column}, [](const SentText& a, auto key) {
                                           return std::pair{a.row, a.column} < key;
                                       });
    if (sent != sent_texts_.end() && sent->row == index && sent->column == column) {
        return QString::fromStdString(sent->text);
    }
    return QString::number(column == 1 ? record.pressure_value : record.sensor_data);
}

int ReadingsTableModel::rowCount(const QModelIndex& parent) const {
    // Never more rows than readings, should the list be emptied first.
    return parent.isValid() ? 0 : static_cast<int>(std::min(rows_, records_.size()));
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
