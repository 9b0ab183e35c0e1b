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

struct ReadingsArea {
    ReadingsTableModel* table_model;
    ReadingsView* table;
    CapacitancePlot* plot;
    SummaryTableModel* summary_model;
    SummaryView* summary_view;
    // The summary with its heading: beside the plot unless a window places it elsewhere.
    QFrame* summary_frame;
    // The table over the figures: what the window's layout holds.
    QSplitter* splitter;
};

// The widgets are the window's, the models models_owner's; collection outlives both.
ReadingsArea make_readings_area(const Collection& collection, QWidget* window,
                                QObject* models_owner);

// The readings collection sets apart, as its views draw them: the table's rows greyed and struck
// through, the plot's points grey, the summary without them. Cheap when nothing changed since the
// last call; called once per pass and after each exclusion.
void show_exclusions(const ReadingsArea& area, const Collection& collection);

// "1 reading", "1,234 readings": the count under the table.
QString reading_count_text(std::size_t count);
