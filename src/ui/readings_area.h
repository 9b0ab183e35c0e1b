// The readings as the operator sees them, in the main window and in a review window alike: the
// table, and under it the plot beside the summary by pressure level, each pair on a splitter the
// operator moves.
#pragma once

#include <QString>
#include <cstddef>
#include <vector>

#include "collection/collection.h"
#include "measure/reading.h"

class CapacitancePlot;
class QFrame;
class QObject;
class QSplitter;
class QWidget;
class ReadingsTableModel;
class ReadingsView;
class SummaryTableModel;
class SummaryView;

// A window's table, plot and summary with their models, as make_readings_area made them.
class ReadingsArea {
  public:
    ReadingsTableModel* table_model() const { return table_model_; }
    ReadingsView* table() const { return table_; }
    CapacitancePlot* plot() const { return plot_; }
    SummaryTableModel* summary_model() const { return summary_model_; }
    SummaryView* summary_view() const { return summary_view_; }
    // The summary with its heading: beside the plot unless a window places it elsewhere.
    QFrame* summary_frame() const { return summary_frame_; }
    // The table over the figures: what the window's layout holds.
    QSplitter* splitter() const { return splitter_; }

  private:
    friend ReadingsArea make_readings_area(const Collection& collection, QWidget* window,
                                           QObject* models_owner);
    ReadingsArea() = default;

    ReadingsTableModel* table_model_ = nullptr;
    ReadingsView* table_ = nullptr;
    CapacitancePlot* plot_ = nullptr;
    SummaryTableModel* summary_model_ = nullptr;
    SummaryView* summary_view_ = nullptr;
    QFrame* summary_frame_ = nullptr;
    QSplitter* splitter_ = nullptr;
};

// The widgets are the window's, the models models_owner's; collection outlives both. The table,
// the plot and the summary each listen to collection and take in what each publish() changed.
ReadingsArea make_readings_area(const Collection& collection, QWidget* window,
                                QObject* models_owner);

// "1 reading", "1,234 readings": the count under the table.
QString reading_count_text(std::size_t count);
