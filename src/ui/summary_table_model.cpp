#include "ui/summary_table_model.h"

#include <QFont>

#include "measure/exact_text.h"

SummaryTableModel::SummaryTableModel(QObject* parent) : QAbstractTableModel(parent) {}

void SummaryTableModel::take_in(const std::vector<ReadingRecord>& records) {
    if (records.size() < summary_.counted()) {
        clear();
    }
    if (records.size() == summary_.counted()) {
        return;
    }
    // The rows shown change only between the begin and the end of their insertion; the figures
    // change at once, and are announced after.
    summary_.take_in(records);
    const int levels = static_cast<int>(summary_.levels().size());
    if (!shows_rows_) {
        beginInsertRows({}, 0, levels);  // the levels and the row for all readings
        shown_levels_ = levels;
        shows_rows_ = true;
        endInsertRows();
        return;
    }
    if (levels > shown_levels_) {
        beginInsertRows({}, shown_levels_, levels - 1);
        shown_levels_ = levels;
        endInsertRows();
    }
    emit dataChanged(index(0, 1), index(rowCount() - 1, column_count - 1));
}

void SummaryTableModel::clear() {
    if (!shows_rows_) {
        return;
    }
    beginResetModel();
    summary_.clear();
    shown_levels_ = 0;
    shows_rows_ = false;
    endResetModel();
}

QString SummaryTableModel::cell_text(int row, int column) const {
    const bool all = row == shown_levels_;
    const RunningStatistics& statistics =
        all ? summary_.all() : summary_.levels()[static_cast<std::size_t>(row)].statistics;
    auto figure = [](double value) { return QString::fromStdString(three_decimals(value)); };
    switch (column) {
        case 0:
            return all ? QString::fromLatin1(all_readings_text)
                       : exact_text(summary_.levels()[static_cast<std::size_t>(row)].text);
        case 1:
            return QString::number(statistics.count());
        case 2:
            return figure(statistics.mean());
        case 3: {
            const std::optional<double> deviation = statistics.standard_deviation();
            return deviation ? figure(*deviation) : QString::fromUtf8(no_deviation_text);
        }
        case 4:
            return figure(statistics.minimum());
        case 5:
            return figure(statistics.maximum());
        default:
            return {};
    }
}

int SummaryTableModel::rowCount(const QModelIndex& parent) const {
    if (parent.isValid() || !shows_rows_) {
        return 0;
    }
    return shown_levels_ + 1;
}

int SummaryTableModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : column_count;
}

QVariant SummaryTableModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rowCount() || index.column() >= column_count) {
        return {};
    }
    if (role == Qt::DisplayRole) {
        return cell_text(index.row(), index.column());
    }
    if (role == Qt::AccessibleTextRole) {
        const QString text = cell_text(index.row(), index.column());
        // Said in words: a screen reader would read the dash as punctuation, or not at all.
        return text == QString::fromUtf8(no_deviation_text)
                   ? QStringLiteral("no deviation from a single reading")
                   : text;
    }
    if (role == Qt::TextAlignmentRole) {
        // Figures of three decimals, right-aligned, line up on their decimal points.
        return QVariant::fromValue((index.column() == 0 ? Qt::AlignLeft : Qt::AlignRight) |
                                   Qt::AlignVCenter);
    }
    if (role == Qt::FontRole && index.row() == shown_levels_) {
        QFont bold;
        bold.setBold(true);
        return bold;
    }
    return {};
}

QVariant SummaryTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || section < 0 || section >= column_count ||
        role != Qt::DisplayRole) {
        return {};
    }
    return QString::fromLatin1(headings[static_cast<std::size_t>(section)]);
}
