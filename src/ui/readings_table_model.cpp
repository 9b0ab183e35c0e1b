/*
 * Presents the collection's readings as table rows without copying them: the model keeps a count
 * of the rows announced to its views, and reads each cell from the collection when asked. Each
 * pass of the collection runs the callback set up in the constructor, which first adds or resets
 * rows and then has older rows redrawn if the exclusions changed. Views must learn of every change
 * in shape, so the row count and the arrival column change only between the begin and end calls of
 * an insertion or reset.
 */
#include "ui/readings_table_model.h"

#include <QCoreApplication>
#include <QFont>
#include <QPalette>
#include <algorithm>
#include <utility>

#include "measure/capacitance_check.h"
#include "measure/exact_text.h"
#include "measure/number_text.h"
#include "ui/excluded_rows.h"
#include "ui/plain_text.h"

// The callback uses this model's fields, so listening_ is declared last: it is initialised after
// them and destroyed before them.
ReadingsTableModel::ReadingsTableModel(const Collection& collection, QObject* parent)
    : QAbstractTableModel(parent),
      collection_(collection),
      listening_(collection.listen([this](const Collection&, const Collection::Changes& changes) {
          // Rows shown before this pass: those added now are drawn fresh, exclusions and all.
          const std::size_t drawn = changes.cleared || changes.adopted ? 0 : rows_;
          // The old row count has to be read before this call raises rows_. With 100 rows shown
          // and 5 new, drawn stays 100 and only rows 0 to 99 may need drawing again.
          take_in(changes);
          take_exclusions(drawn);
      })) {}

void ReadingsTableModel::take_in(const Collection::Changes& changes) {
    if (!changes.any) {
        return;
    }
    // An adopted collection comes whole; rows shown of another one before it would not be its.
    if (changes.cleared || (changes.adopted && rows_ > 0)) {
        // show_rows() only ever grows the table: without the reset, adopting 50 records over 80
        // shown rows would leave 80 rows standing.
        clear();
    }
    show_rows(collection_.records().size());
}

bool ReadingsTableModel::show_rows(std::size_t count) {
    // This also keeps the range below valid: a count of 0 would wrap in count - 1, and an equal
    // count would end before it starts. From 100 rows to 105, the inserted rows are 100 to 104.
    if (count <= rows_) {
        return false;
    }
    beginInsertRows({}, static_cast<int>(rows_), static_cast<int>(count - 1));
    rows_ = count;
    endInsertRows();
    return true;
}

// Replaces the earlier flags. The whole capacitance column is announced as changed, because cells
// that lose their flag need drawing as much as those that gain one.
void ReadingsTableModel::flag_capacitances(std::vector<std::size_t> rows, QIcon icon) {
    flagged_ = std::move(rows);
    flag_icon_ = std::move(icon);
    if (rows_ > 0) {
        // Counted from the four fixed columns, which gives 3; columnCount() - 1 would be the
        // arrival column once that is shown.
        const int capacitance = static_cast<int>(readings_columns.size()) - 1;
        emit dataChanged(index(0, capacitance), index(static_cast<int>(rows_) - 1, capacitance));
    }
}

bool ReadingsTableModel::is_flagged(int row) const {
    // The binary search relies on flagged_ being in rising order; nothing here sorts it.
    return std::binary_search(flagged_.begin(), flagged_.end(), static_cast<std::size_t>(row));
}

QString ReadingsTableModel::flag_text(int row) const {
    const std::int64_t raw = collection_.records()[static_cast<std::size_t>(row)].sensor_data;
    const auto capacitance = capacitance_text_of(raw);
    return capacitance ? tr("does not follow from the raw count (%1 gives %2)")
                             .arg(cell_text(row, 2), QString::fromLatin1(*capacitance))
                       : tr("does not follow from the raw count (%1 gives no capacitance)")
                             .arg(cell_text(row, 2));
}

void ReadingsTableModel::take_exclusions(std::size_t drawn) {
    const std::uint64_t revision = collection_.excluded().revision();
    if (revision == exclusions_drawn_) {
        return;
    }
    // Remembered even when drawn is 0, since fresh rows already show the current exclusions and
    // the next pass need not repeat them.
    exclusions_drawn_ = revision;
    if (drawn > 0) {
        // A view draws again the rows it shows, whatever the range; but it also sums up where
        // each row of the range stands, which over the million rows a review adopts held its
        // window a tenth of a second.
        emit dataChanged(index(0, 0), index(static_cast<int>(drawn) - 1, columnCount() - 1));
    }
}

const QString* ReadingsTableModel::exclusion_of(int row) const {
    return collection_.excluded().empty()
               ? nullptr
               : collection_.excluded().reason_of(static_cast<std::size_t>(row));
}

void ReadingsTableModel::clear() {
    beginResetModel();
    // The arrival column and its origin outlast a clear.
    rows_ = 0;
    endResetModel();
}

// Neither row nor column is checked here: row must be below the number of records. Columns 1 and 2
// fall through the switch to the integer handling at the end.
QString ReadingsTableModel::cell_text(int row, int column) const {
    const auto index = static_cast<std::size_t>(row);
    const ReadingRecord& record = collection_.records()[index];
    switch (column) {
        case 0:
            return exact_text(record.pressure_level.view());
        case 3:
            return QString::fromLatin1(number_text(record.total_capacitance_pf));
        case 4: {
            const auto arrived = collection_.arrival(index);
            // Both times are in milliseconds: an arrival 2500 after the origin reads "2.500", and
            // one before the origin is negative.
            return arrived ? QString::number(static_cast<double>(*arrived - arrival_origin_) / 1000,
                                             'f', 3)
                           : QString();
        }
        default:
            break;
    }
    const std::int64_t value = number_in(record, column);
    if (const auto sent = collection_.sent_texts().text_at(index, column, value)) {
        return exact_text(*sent);
    }
    return QString::number(value);
}

int ReadingsTableModel::rowCount(const QModelIndex& parent) const {
    // This is the announced count, not the collection's size, which can already be larger before
    // the insertion is signalled.
    return parent.isValid() ? 0 : static_cast<int>(rows_);
}

int ReadingsTableModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : column_count + (arrivals_shown_ ? 1 : 0);
}

void ReadingsTableModel::show_arrivals(WallMillis origin) {
    // A reset, because the column count may go from 4 to 5; ReadingsView fits its column widths
    // again when it hears of one.
    beginResetModel();
    arrivals_shown_ = true;
    arrival_origin_ = origin;
    endResetModel();
}

QVariant ReadingsTableModel::data(const QModelIndex& index, int role) const {
    // Rows are checked against the announced count, which keeps cell_text() within the records.
    if (!index.isValid() || index.row() >= rowCount()) {
        return {};
    }
    if (role == Qt::DisplayRole) {
        return cell_text(index.row(), index.column());
    }
    // On a flagged cell the flag's explanation takes the place of the usual tooltip. Other roles
    // go on below, so a flagged reading that is also excluded is still greyed and struck through.
    if (index.column() == static_cast<int>(readings_columns.size()) - 1 && !flagged_.empty() &&
        is_flagged(index.row())) {
        switch (role) {
            case Qt::DecorationRole:
                return flag_icon_;
            case Qt::ToolTipRole:
            case Qt::AccessibleDescriptionRole:
                return flag_text(index.row());
            default:
                break;
        }
    }
    if (role == Qt::ToolTipRole) {
        // A pressure level is the sensor's or the file's text, shown as it is.
        const QString* reason = exclusion_of(index.row());
        return plain_tooltip(reason ? excluded_words(*reason) + QLatin1Char('\n') +
                                          cell_text(index.row(), index.column())
                                    : cell_text(index.row(), index.column()));
    }
    if (role == Qt::AccessibleTextRole) {
        const QString* reason = exclusion_of(index.row());
        const QString text = cell_text(index.row(), index.column());
        return reason ? excluded_words(*reason) + QStringLiteral(", ") + text : text;
    }
    if (role == ExclusionReasonRole) {
        const QString* reason = exclusion_of(index.row());
        // A kept row must give an invalid QVariant, not an empty text: ReadingsView tests
        // isValid() on column 0 to choose how to draw the whole row.
        return reason ? QVariant(shown_reason(*reason)) : QVariant();
    }
    if (role == Qt::ForegroundRole || role == Qt::FontRole) {
        // For the delegate, which draws a selected row: greyed and struck through.
        if (!exclusion_of(index.row())) {
            return {};
        }
        return role == Qt::FontRole ? QVariant(excluded_font(QFont()))
                                    : QVariant(excluded_text_colour(QPalette()));
    }
    if (role == Qt::TextAlignmentRole) {
        return QVariant::fromValue(Qt::AlignLeft | Qt::AlignVCenter);
    }
    return {};
}

QVariant ReadingsTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
    // The upper bound matters because readings_column() answers any index past the four with the
    // arrival column, so section 4 would get a heading even while that column is hidden.
    if (orientation != Qt::Horizontal || section < 0 || section >= columnCount()) {
        return {};
    }
    if (role == Qt::DisplayRole) {
        return QCoreApplication::translate("ReadingField", readings_column(section).heading);
    }
    if (role == ColumnIdRole) {
        // The identifier is not translated, so it stays the same whatever language the heading is
        // in.
        return QString::fromUtf8(readings_column(section).id);
    }
    return {};
}
