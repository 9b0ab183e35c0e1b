#include "ui/readings_table_model.h"

#include <algorithm>
#include <utility>

#include "measure/exact_text.h"
#include "measure/number_text.h"

ReadingsTableModel::ReadingsTableModel(const std::vector<ReadingRecord>& records, QObject* parent)
    : QAbstractTableModel(parent), records_(records) {}

void ReadingsTableModel::note_sent_texts(std::size_t row, std::string_view value_text,
                                         std::string_view raw_text) {
    const ReadingRecord& record = records_[row];
    const std::int64_t numbers[] = {record.pressure_value, record.sensor_data};
    const std::string_view texts[] = {value_text, raw_text};
    for (int column = 1; column <= 2; ++column) {
        if (texts[column - 1] != std::to_string(numbers[column - 1])) {
            sent_texts_.push_back({row, column, std::string(texts[column - 1])});
        }
    }
}

void ReadingsTableModel::add_sent_texts(std::vector<SentText> sent_texts) {
    sent_texts_.insert(sent_texts_.end(), std::make_move_iterator(sent_texts.begin()),
                       std::make_move_iterator(sent_texts.end()));
}

bool ReadingsTableModel::show_rows(std::size_t count) {
    if (count <= rows_) {
        return false;
    }
    beginInsertRows({}, static_cast<int>(rows_), static_cast<int>(count - 1));
    rows_ = count;
    endInsertRows();
    return true;
}

void ReadingsTableModel::clear() {
    beginResetModel();
    rows_ = 0;
    sent_texts_.clear();
    sent_texts_.shrink_to_fit();
    endResetModel();
}

QString ReadingsTableModel::cell_text(int row, int column) const {
    const auto index = static_cast<std::size_t>(row);
    const ReadingRecord& record = records_[index];
    switch (column) {
        case 0:
            return exact_text(record.pressure_level);
        case 3:
            return QString::fromLatin1(number_text(record.total_capacitance_pf));
        default:
            break;
    }
    const auto sent = std::lower_bound(sent_texts_.begin(), sent_texts_.end(),
                                       std::pair{index, column}, [](const SentText& a, auto key) {
                                           return std::pair{a.row, a.column} < key;
                                       });
    if (sent != sent_texts_.end() && sent->row == index && sent->column == column) {
        return exact_text(sent->text);
    }
    return QString::number(column == 1 ? record.pressure_value : record.sensor_data);
}

int ReadingsTableModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(rows_);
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
        return QString::fromUtf8(readings_columns[static_cast<std::size_t>(section)].heading);
    }
    if (role == ColumnIdRole) {
        return QString::fromUtf8(readings_columns[static_cast<std::size_t>(section)].id);
    }
    return {};
}
