// The rows of the readings table. A row is a reading as the collection keeps it: the model reads
// each cell from its record (the level as sent, the capacitance as number text) and the number
// cells as they were sent where that differs from their integer (" 120", "+5", "007").
#pragma once

#include <QAbstractTableModel>
#include <QIcon>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "collection/collection.h"
#include "measure/reading.h"
#include "ui/readings_columns.h"

class ReadingsTableModel : public QAbstractTableModel {
    Q_OBJECT
  public:
    static constexpr int column_count = static_cast<int>(readings_columns.size());
    // Role under which headerData() gives a column's identifier rather than its heading.
    static constexpr int ColumnIdRole = Qt::UserRole;

    // The rows are collection's readings, their number cells as they were sent; it outlives the
    // model. The model listens to it: each publish() brings its new rows.
    explicit ReadingsTableModel(const Collection& collection, QObject* parent = nullptr);

    // A fifth column, "Arrival (s)": each reading's arrival in seconds since origin with three
    // decimals, empty where it is not known.
    void show_arrivals(WallMillis origin);

    // A review's rows whose capacitance does not follow from their raw count (from 0, rising):
    // their capacitance cells show icon and say what the raw count gives instead.
    void flag_capacitances(std::vector<std::size_t> rows, QIcon icon);
    bool is_flagged(int row) const;

    // The table shows the first count records. The window calls this once per pass with the
    // length of the readings list, so that a pass of many readings costs the table one
    // insertion, not one per reading. True when rows were added.
    bool show_rows(std::size_t count);
    // The readings set apart changed since they were last drawn: the first drawn rows, those
    // shown before this pass, are drawn again. Cheap when nothing changed; called once per pass.
    void take_exclusions(std::size_t drawn);
    void clear();
    // What a publish() of the collection changed: its new readings become rows, all of them
    // afresh after a clear or an adoption.
    void take_in(const Collection::Changes& changes);
    QString cell_text(int row, int column) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

  private:
    QString flag_text(int row) const;
    // The reason row is set apart for, as the collection keeps it; nullptr when it is kept.
    const QString* exclusion_of(int row) const;

    const Collection& collection_;
    std::uint64_t exclusions_drawn_ = 0;
    std::size_t rows_ = 0;  // shown
    bool arrivals_shown_ = false;
    WallMillis arrival_origin_ = 0;
    std::vector<std::size_t> flagged_;
    QIcon flag_icon_;
    Collection::Listening listening_;
};
