/*
 * Keeps a summary of readings as ready-made cell texts and tells views as little as possible about
 * what changed. Readings come in through the take_in overloads or a summary through adopt;
 * LevelSummary does the counting, and show_counted then makes the texts, compares them with those
 * shown and announces the differences. Views read only the stored texts, so these are brought up
 * to date before any signal goes out. shown_levels_ is both the number of level rows and the row
 * number of the line for all readings, so it changes only inside an insertion or a reset.
 */
#include "ui/summary_table_model.h"

#include <QCoreApplication>
#include <QFont>
#include <utility>

#include "measure/exact_text.h"

SummaryTableModel::SummaryTableModel(QObject* parent) : QAbstractTableModel(parent) {
    bold_.setBold(true);
}

SummaryTableModel::SummaryTableModel(const Collection& collection, QObject* parent)
    : SummaryTableModel(parent) {
    listening_ =
        collection.listen([this](const Collection& shown, const Collection::Changes& changes) {
            take_in(shown, changes);
        });
}

void SummaryTableModel::take_in(const Collection& shown, const Collection::Changes& changes) {
    if (!changes.any) {
        return;
    }
    if (changes.cleared) {
        clear();
    } else if (changes.adopted) {
        std::optional<LevelSummary> ahead =
            changes.precomputed ? changes.precomputed->take<LevelSummary>() : std::nullopt;
        // A summary of more readings than the collection holds is not of these readings.
        if (ahead && ahead->counted() <= shown.records().size()) {
            adopt(std::move(*ahead));
        } else {
            clear();
        }
    }
    // Runs after every branch. With 1 000 records and an adopted summary of 900, the last 100 are
    // counted here; after a clear, all 1 000 are. An adopted summary is counted afresh if the
    // collection has readings set apart.
    take_in(shown.records(), shown.excluded());
}

void SummaryTableModel::take_in(const std::vector<ReadingRecord>& records) {
    // Fewer records than were counted means the list is no longer the one counted, so counting
    // starts over.
    if (records.size() < summary_.counted()) {
        clear();
    }
    // Only the length is compared: a list replaced by another just as long passes for unchanged
    // unless clear is called first. An empty list stops here too, so no row appears for it.
    if (records.size() == summary_.counted()) {
        return;
    }
    summary_.take_in(records);
    show_counted();
}

void SummaryTableModel::take_in(const std::vector<ReadingRecord>& records,
                                const ExcludedReadings& excluded) {
    // A new revision alone is not enough: with nothing set apart now and nothing left out of the
    // figures, a recount would give the same result. When the last excluded reading is given back,
    // excluded is empty but summary_.excluded() is still above 0, so the recount happens.
    const bool recount = excluded.revision() != exclusions_counted_ &&
                         (!excluded.empty() || summary_.excluded() > 0);
    exclusions_counted_ = excluded.revision();
    if (!recount || records.size() < summary_.counted()) {
        take_in(records);
        return;
    }
    // Figures cannot give a reading back: every reading is counted again, a few milliseconds
    // for a million, and the cells that read differently are announced as for new readings.
    std::vector<LevelSummary::Span> spans;
    spans.reserve(excluded.run_count());
    for (const ExcludedReadings::Run& run : excluded.runs_between(0, records.size())) {
        spans.push_back({run.first, run.last});
    }
    // Only the figures are replaced; the rows and their texts stay for show_counted to compare
    // with. Without a reset, views keep their selection and scroll position.
    LevelSummary recounted;
    recounted.take_in(records, spans);
    summary_ = std::move(recounted);
    show_counted();
}

void SummaryTableModel::adopt(LevelSummary counted) {
    // Takes the old rows away by a reset, so that show_counted inserts the new ones whole instead
    // of comparing them with the rows of other readings.
    clear();
    summary_ = std::move(counted);
    // Counted elsewhere without the readings set apart.
    exclusions_counted_ = not_counted;
    // show_counted would add the row for all readings even to an empty summary.
    if (summary_.counted() > 0) {
        show_counted();
    }
}

void SummaryTableModel::show_counted() {
    // The rows shown change only between the begin and the end of their insertion; the figures
    // change at once, and are announced after.
    const std::vector<std::size_t> touched = summary_.take_touched();
    const std::vector<LevelSummary::Level>& levels = summary_.levels();
    // Levels new in this pass start with empty texts. Until their insertion below, rowCount still
    // keeps views from asking for them.
    level_texts_.resize(levels.size());
    std::vector<std::pair<std::size_t, ChangedCells>> changed;
    changed.reserve(touched.size());
    for (const std::size_t level : touched) {
        changed.emplace_back(level,
                             take_texts(level_texts_[level],
                                        texts_of(levels[level].statistics, levels[level].excluded,
                                                 exact_text(levels[level].text))));
    }
    const ChangedCells all_changed = take_texts(
        all_texts_, texts_of(summary_.all(), summary_.excluded(), tr(all_readings_text)));

    const int level_count = static_cast<int>(levels.size());
    if (!shows_rows_) {
        beginInsertRows({}, 0, level_count);  // the levels and the row for all readings
        shown_levels_ = level_count;
        shows_rows_ = true;
        endInsertRows();
        // Views read inserted rows anyway, so no cell needs announcing.
        return;
    }
    const int shown_before = shown_levels_;
    if (level_count > shown_levels_) {
        // New levels go in above the row for all readings: growing from 3 levels to 5 inserts rows
        // 3 and 4, and that row moves from 3 to 5.
        beginInsertRows({}, shown_levels_, level_count - 1);
        shown_levels_ = level_count;
        endInsertRows();
    }
    // Cell by cell, and only the cells that read differently: a view paints again only the cells
    // it is told of one by one, and the whole table for a range of them.
    auto announce = [this](int row, ChangedCells cells) {
        for (int column = 0; column < column_count; ++column) {
            if (cells.test(static_cast<std::size_t>(column))) {
                const QModelIndex cell = index(row, column);
                emit dataChanged(cell, cell, {Qt::DisplayRole});
            }
        }
    };
    for (const auto& [level, cells] : changed) {
        // Levels inserted just now are skipped, which is why the count from before the insertion
        // was kept.
        if (static_cast<int>(level) < shown_before) {
            announce(static_cast<int>(level), cells);
        }
    }
    announce(shown_levels_, all_changed);
}

// A level whose count goes from 4 to 5 while its other figures read the same marks column 1 alone,
// however the unrounded values moved.
SummaryTableModel::ChangedCells SummaryTableModel::take_texts(RowTexts& shown, RowTexts texts) {
    ChangedCells changed;
    for (std::size_t column = 0; column < shown.size(); ++column) {
        if (shown[column] != texts[column]) {
            shown[column] = std::move(texts[column]);
            changed.set(column);
        }
    }
    return changed;
}

void SummaryTableModel::clear() {
    // With no rows shown there is nothing to take away, and views are spared a reset.
    if (!shows_rows_) {
        return;
    }
    beginResetModel();
    summary_.clear();
    exclusions_counted_ = not_counted;
    // all_texts_ keeps its old texts: with no rows data does not reach them, and the next
    // show_counted replaces those that differ.
    level_texts_.clear();
    shown_levels_ = 0;
    shows_rows_ = false;
    endResetModel();
}

SummaryTableModel::RowTexts SummaryTableModel::texts_of(const RunningStatistics& statistics,
                                                        std::size_t excluded, QString level) const {
    RowTexts texts;
    static_assert(std::tuple_size_v<RowTexts> == 7, "the level, then the six figures");
    texts[0] = std::move(level);
    const std::array<std::string, 6> figures = summary_figures(statistics, excluded);
    for (std::size_t column = 0; column < figures.size(); ++column) {
        texts[column + 1] = QString::fromStdString(figures[column]);
    }
    return texts;
}

// row must lie between 0 and shown_levels_; it is not checked here. data checks it first, and
// direct callers of cell_text must do so themselves.
const SummaryTableModel::RowTexts& SummaryTableModel::row_texts(int row) const {
    return row == shown_levels_ ? all_texts_ : level_texts_[static_cast<std::size_t>(row)];
}

QString SummaryTableModel::cell_text(int row, int column) const {
    return row_texts(row)[static_cast<std::size_t>(column)];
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
    // The base class does not check the range, and row_texts would read past the end of
    // level_texts_.
    if (!index.isValid() || index.row() >= rowCount() || index.column() >= column_count) {
        return {};
    }
    if (role == Qt::DisplayRole) {
        return cell_text(index.row(), index.column());
    }
    if (role == Qt::AccessibleTextRole) {
        const QString text = cell_text(index.row(), index.column());
        // Said in words: a screen reader would read the dash as punctuation, or not at all.
        if (text != QString::fromUtf8(no_deviation_text)) {
            return text;
        }
        // A dash has two causes, told apart by the count in column 1: at 0 no reading is left to
        // summarise, otherwise a single one has no deviation.
        return cell_text(index.row(), 1) == QStringLiteral("0")
                   ? tr("none: every reading is excluded")
                   : QStringLiteral("no deviation from a single reading");
    }
    if (role == Qt::TextAlignmentRole) {
        // Figures of three decimals, right-aligned, line up on their decimal points.
        return QVariant::fromValue((index.column() == 0 ? Qt::AlignLeft : Qt::AlignRight) |
                                   Qt::AlignVCenter);
    }
    // Only the row for all readings is bold; level rows fall through to the view's own font.
    if (role == Qt::FontRole && index.row() == shown_levels_) {
        return bold_;
    }
    return {};
}

QVariant SummaryTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || section < 0 || section >= column_count ||
        role != Qt::DisplayRole) {
        return {};
    }
    const char* heading = headings[static_cast<std::size_t>(section)];
    // tr would look the first heading up under SummaryTableModel instead of ReadingField.
    return section == 0 ? QCoreApplication::translate("ReadingField", heading) : tr(heading);
}
