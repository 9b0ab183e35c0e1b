// The summary by pressure level as a table: a row per level in the order the levels first
// arrived, then a row for all readings. It is brought up to date once per pass from the readings
// list, so its cost per reading is that of the running figures alone.
#pragma once

#include <QAbstractTableModel>
#include <QFont>
#include <QString>
#include <array>
#include <bitset>
#include <cstdint>
#include <vector>

#include "collection/collection.h"
#include "collection/excluded_readings.h"
#include "measure/level_summary.h"
#include "measure/reading.h"

class SummaryTableModel : public QAbstractTableModel {
    Q_OBJECT
  public:
    // The first is the reading field's own name, translated as such.
    static constexpr std::array<const char*, 7> headings{
        reading_fields[0].name,
        QT_TRANSLATE_NOOP("SummaryTableModel", "Readings"),
        QT_TRANSLATE_NOOP("SummaryTableModel", "Mean (pF)"),
        QT_TRANSLATE_NOOP("SummaryTableModel", "SD (pF)"),
        QT_TRANSLATE_NOOP("SummaryTableModel", "Min (pF)"),
        QT_TRANSLATE_NOOP("SummaryTableModel", "Max (pF)"),
        QT_TRANSLATE_NOOP("SummaryTableModel", "Excluded")};
    static constexpr int excluded_column = 6;
    static constexpr int column_count = static_cast<int>(headings.size());
    static constexpr const char* all_readings_text =
        QT_TRANSLATE_NOOP("SummaryTableModel", "All readings");
    // A deviation needs two readings; one reading shows this in its place, and a level whose
    // readings are all set apart shows it for every figure.
    static constexpr const char* no_deviation_text = "\u2014";

    explicit SummaryTableModel(QObject* parent = nullptr);
    // The summary of collection's readings, which outlives the model: it listens to it, and each
    // publish() brings the readings to count.
    explicit SummaryTableModel(const Collection& collection, QObject* parent = nullptr);

    // Counts the readings of records not yet counted; records is the readings list. With
    // excluded, the readings it sets apart are left out of every figure and counted apart; when
    // what it sets apart changed since it was last counted, every reading is counted again.
    void take_in(const std::vector<ReadingRecord>& records);
    void take_in(const std::vector<ReadingRecord>& records, const ExcludedReadings& excluded);
    // Shows a summary of readings counted elsewhere (a file read on a thread of its own) in place
    // of the one shown.
    void adopt(LevelSummary counted);
    void clear();
    // What a publish() of shown changed: its new readings are counted, all of them afresh after
    // a clear, and after an adoption the summary the adopter counted ahead is shown when it
    // handed one over.
    void take_in(const Collection& shown, const Collection::Changes& changes);
    const LevelSummary& summary() const { return summary_; }
    QString cell_text(int row, int column) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

  private:
    using RowTexts = std::array<QString, column_count>;
    using ChangedCells = std::bitset<column_count>;
    // The figures of summary_ as counted: the rows' texts made, the changes announced.
    void show_counted();
    RowTexts texts_of(const RunningStatistics& statistics, std::size_t excluded,
                      QString level) const;
    // Gives shown the texts, telling which of its cells now read differently.
    static ChangedCells take_texts(RowTexts& shown, RowTexts texts);
    const RowTexts& row_texts(int row) const;

    static constexpr std::uint64_t not_counted = static_cast<std::uint64_t>(-1);

    LevelSummary summary_;
    // The revision of the readings set apart that summary_ was counted with.
    std::uint64_t exclusions_counted_ = not_counted;
    int shown_levels_ = 0;
    bool shows_rows_ = false;
    // The cells as shown, made once per pass for the rows whose figures changed: a view paints
    // each cell several times over, asking for several roles each time.
    std::vector<RowTexts> level_texts_;
    RowTexts all_texts_;
    QFont bold_;
    Collection::Listening listening_;
};
