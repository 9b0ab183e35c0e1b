// Readings set apart by the operator, and taken back: events of the collection like the notes,
// kept by the journal, saved in the record and counted as unsaved until then. The readings
// themselves, and the file Save Data writes of them, stay as they were measured.
#include <QMenu>
#include <QMenuBar>

#include "app/ble_app.h"
#include "app/main_window.h"
#include "ui/text_variable.h"

void BLEApp::make_exclusions(EventKind kind, const std::vector<ReadingRun>& runs,
                             const QString& reason) {
    // Readings that arrived before the choice wait for the next pass: handled first, they come
    // before it, as they came before it.
    process_async_events();
    const QString by = operator_name();
    for (const ReadingRun& run : runs) {
        collection.add_span_event(kind, run.first, run.last, keeper_->clock().now(),
                                  kind == EventKind::excluded ? reason : run.reason, by);
    }
    // Drawn and kept at once, not with the next pass: the operator sees it taken.
    take_in_new_readings();
}

QString BLEApp::operator_name() const {
    // As the Operator entry holds it now, trimmed as the record takes it.
    return window_->operator_var()->value().trimmed();
}
