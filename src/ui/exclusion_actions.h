// The Edit menu of a window that shows readings, and the same entries in its table's context
// menu: "Exclude Readings…" and "Include Readings" for the rows selected, "Exclude Set…" for the
// readings between the sensor-removal notices around the current row. What they make is the
// host's: the actions only say which readings, and with which reason.
#pragma once

#include <QObject>
#include <QString>
#include <cstddef>
#include <functional>
#include <optional>
#include <vector>

#include "collection/collection.h"

class QAction;
class QMenu;
class QMenuBar;
class ReadingsView;

// Readings first to last, 0-based and inclusive; for an undoing, the reason they were set apart
// for, which it names.
struct ReadingRun {
    std::size_t first;
    std::size_t last;
    QString reason = {};
    bool operator==(const ReadingRun&) const = default;
};

// The set the reading belongs to: from the first reading after the sensor-removal notice before
// it (or the first reading) to the last before the next notice (or the last reading). removals:
// the reading counts after which the sensor asked to be removed, rising.
ReadingRun reading_set_around(const std::vector<std::size_t>& removals, std::size_t reading,
                              std::size_t readings);

// Of the runs asked to be taken back, the parts that are set apart: an undoing for each part of
// one reason, naming it, and none where nothing was set apart.
std::vector<ReadingRun> runs_to_include(const ExcludedReadings& excluded,
                                        const std::vector<ReadingRun>& asked);

// The readings of runs as the operator reads them, numbered from 1 as the notes and events number
// them: "Reading 7", "Readings 151 to 180 (30 readings)", "Readings 5 to 9 and 12 (6 readings)".
QString readings_named(const std::vector<ReadingRun>& runs);

// The count under a table of count readings, naming the rows selected: "205 readings",
// "205 readings, 151 to 180 selected", "205 readings, reading 7 selected",
// "205 readings, 6 selected" (several runs).
QString reading_count_text(std::size_t count, const std::vector<ReadingRun>& selected);

class ExclusionActions : public QObject {
    Q_OBJECT
  public:
    // Asks the reason for setting runs apart; nothing when the operator cancelled.
    using AskReason = std::function<std::optional<QString>(const std::vector<ReadingRun>& runs)>;
    // Adds one event of kind for each run, with reason (for an undoing, each run's own).
    using Make = std::function<void(EventKind kind, const std::vector<ReadingRun>& runs,
                                    const QString& reason)>;

    // Adds the Edit menu to bar, before the menu of before (at the end without one), and the
    // entries to table's context menu; table shows collection's readings.
    ExclusionActions(QMenuBar* bar, QAction* before, ReadingsView* table,
                     const Collection& collection, AskReason ask_reason, Make make,
                     QObject* parent);

    // Off, with why_not in their tooltips, where the readings cannot be set apart.
    void set_available(bool available, const QString& why_not = {});
    // Enables the entries by the table's selection; called when the rows or the selection change.
    void enable();

    void exclude_selected();
    void include_selected();
    void exclude_set();
    // The table's rows selected, as runs of readings.
    std::vector<ReadingRun> selected_runs() const;

    // The menu and its entries, named edit_menu, exclude_action, include_action and
    // exclude_set_action.
    QMenu* edit_menu() const { return edit_menu_; }
    QAction* exclude_action() const { return exclude_action_; }
    QAction* include_action() const { return include_action_; }
    QAction* exclude_set_action() const { return exclude_set_action_; }

  private:
    QMenu* const edit_menu_;
    QAction* const exclude_action_;
    QAction* const include_action_;
    QAction* const exclude_set_action_;
    ReadingsView* table_;
    const Collection& collection_;
    AskReason ask_reason_;
    Make make_;
    bool available_ = true;
};
