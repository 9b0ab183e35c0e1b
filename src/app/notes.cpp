// The operator's notes: what was noticed during a collection ("patient moved"), placed after the
// latest reading, shown on the plot and in the list of notes, kept by the journal and saved in
// the record beside the file.
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "app/ble_app.h"

void BLEApp::add_note() {
    if (!note_entry->isEnabled()) {
        return;
    }
    if (keeper_->add_note(note_entry->text())) {
        note_entry->clear();
    }
}

void BLEApp::show_note_limit() {
    const bool full = note_entry->text().size() >= longest_note;
    if (full == !note_limit_label->isHidden()) {
        return;
    }
    note_limit_label->setVisible(full);
    // A screen reader on the field says it too.
    note_entry->setAccessibleDescription(full ? note_limit_label->text() : QString());
}

void BLEApp::enable_notes() {
    const bool on = link_.connected() || !data.empty();
    note_entry->setEnabled(on);
    note_button->setEnabled(on);
}
