// The operator's notes: what was noticed during a collection ("patient moved"), placed after the
// readings that arrived before it, shown on the plot and in the list of notes, kept by the journal
// and saved in the record beside the file.
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "app/ble_app.h"
#include "app/main_window.h"

void BLEApp::add_note() {
    if (!window_->note_entry()->isEnabled()) {
        return;
    }
    // Readings that arrived before the press wait for the next pass: handled first, they come
    // before the note, as they came before it.
    process_async_events();
    if (keeper_->add_note(window_->note_entry()->text())) {
        window_->note_entry()->clear();
    }
}

void BLEApp::enable_notes() {
    const bool on = link_state().connected() || !data.empty();
    window_->note_entry()->setEnabled(on);
    window_->note_button()->setEnabled(on);
}
