#include "ui/readings_table_model.h"

#include <QCoreApplication>
#include <algorithm>
#include <charconv>
#include <iterator>
#include <utility>

#include "measure/exact_text.h"
#include "measure/number_text.h"

ReadingsTableModel::ReadingsTableModel(const std::vector<ReadingRecord>& records, QObject* parent)
    : QAbstractTableModel(parent), records_(records) {}

void ReadingsTableModel::note_sent_texts(std::size_t row, std::string_view value_text,
                                         std::string_view raw_text) {
    note_text(row, 1, value_text);
    note_text(row, 2, raw_text);
}

std::int64_t ReadingsTableModel::number(std::size_t row, int column) const {
    return column == 1 ? records_[row].pressure_value : records_[row].sensor_data;
}

void ReadingsTableModel::note_text(std::size_t row, int column, std::string_view text) {
    const std::int64_t value = number(row, column);
    char plain[24];
    const auto end = std::to_chars(plain, plain + sizeof plain, value).ptr;
    std::uint32_t form = 0;
    if (text != std::string_view(plain, static_cast<std::size_t>(end - plain))) {
        if (const auto written = number_form(text, value)) {
            form = form_id(*written);
        } else {
            unformed_.push_back({row, column, std::string(text)});
        }
    }
    auto& runs = runs_[static_cast<std::size_t>(column - 1)];
    std::size_t& noted = noted_rows_[static_cast<std::size_t>(column - 1)];
    const auto current = [&runs] { return runs.empty() ? 0u : runs.back().form; };
    // Rows passed over were sent plain.
    if (row > noted && current() != 0) {
        runs.push_back({noted, 0});
    }
    if (current() != form) {
        runs.push_back({row, form});
    }
    noted = row + 1;
}

std::uint32_t ReadingsTableModel::form_id(const NumberForm& form) {
    const auto [found, added] =
        form_ids_.try_emplace(form, static_cast<std::uint32_t>(forms_.size()));
    if (added) {
        forms_.push_back(form);
    }
    return found->second;
}

std::uint32_t ReadingsTableModel::form_at(std::size_t row, int column) const {
    const std::size_t index = static_cast<std::size_t>(column - 1);
    if (row >= noted_rows_[index]) {
        return 0;
    }
    const auto& runs = runs_[index];
    const auto after = std::upper_bound(
        runs.begin(), runs.end(), row,
        [](std::size_t wanted, const FormRun& run) { return wanted < run.first_row; });
    return after == runs.begin() ? 0 : std::prev(after)->form;
}

std::vector<SentText> ReadingsTableModel::sent_texts_from(std::size_t first_row) const {
    std::vector<SentText> texts;
    auto unformed = std::lower_bound(
        unformed_.begin(), unformed_.end(), first_row,
        [](const SentText& sent, std::size_t wanted) { return sent.row < wanted; });
    const std::size_t rows = std::max(noted_rows_[0], noted_rows_[1]);
    for (std::size_t row = first_row; row < rows; ++row) {
        for (int column = 1; column <= 2; ++column) {
            if (unformed != unformed_.end() && unformed->row == row && unformed->column == column) {
                texts.push_back(*unformed++);
            } else if (const std::uint32_t form = form_at(row, column); form != 0) {
                texts.push_back({row, column, written_as(forms_[form], number(row, column))});
            }
        }
    }
    return texts;
}

void ReadingsTableModel::add_sent_texts(const std::vector<SentText>& sent_texts) {
    for (const SentText& sent : sent_texts) {
        note_text(sent.row, sent.column, sent.text);
    }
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
    forms_.resize(1);
    form_ids_.clear();
    for (auto& runs : runs_) {
        runs = {};
    }
    noted_rows_ = {};
    unformed_ = {};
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
        case 4: {
            const auto arrived = arrivals_ ? arrivals_->arrival(index) : std::nullopt;
            return arrived ? QString::number(static_cast<double>(*arrived - arrival_origin_) / 1000,
                                             'f', 3)
                           : QString();
        }
        default:
            break;
    }
    const auto unformed =
        std::lower_bound(unformed_.begin(), unformed_.end(), std::pair{index, column},
                         [](const SentText& a, auto key) {
                             return std::pair{a.row, a.column} < key;
                         });
    if (unformed != unformed_.end() && unformed->row == index && unformed->column == column) {
        return exact_text(unformed->text);
    }
    const std::int64_t value = number(index, column);
    if (const std::uint32_t form = form_at(index, column); form != 0) {
        return exact_text(written_as(forms_[form], value));
    }
    return QString::number(value);
}

int ReadingsTableModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(rows_);
}

int ReadingsTableModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : column_count + (arrivals_ ? 1 : 0);
}

void ReadingsTableModel::show_arrivals(const Collection* collection, WallMillis origin) {
    beginResetModel();
    arrivals_ = collection;
    arrival_origin_ = origin;
    endResetModel();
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
    if (orientation != Qt::Horizontal || section < 0 || section >= columnCount()) {
        return {};
    }
    if (role == Qt::DisplayRole) {
        return QCoreApplication::translate("ReadingField", readings_column(section).heading);
    }
    if (role == ColumnIdRole) {
        return QString::fromUtf8(readings_column(section).id);
    }
    return {};
}
