// The operator's notes: what was noticed during a collection ("patient moved"), placed after the
// latest reading, shown on the plot and in the list of notes, kept by the journal and saved in
// the record beside the file.
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "app/ble_app.h"

namespace {

// A note is one line: whatever line ends a paste brought in become spaces.
QString one_line(QString text) {
    text.replace(QLatin1String("\r\n"), QLatin1String(" "));
    for (const QChar end : {QChar(u'\n'), QChar(u'\r'), QChar(u'\v'), QChar(u'\f'),
                            QChar(u'\u0085'), QChar(u'\u2028'), QChar(u'\u2029')}) {
        text.replace(end, QLatin1Char(' '));
    }
    return text;
}

}  // namespace

void BLEApp::add_note() {
    if (!note_entry->isEnabled()) {
        return;
    }
    QString text = one_line(note_entry->text());
    // The field's limit can cut a character of two halves (an emoji) in two: its first half
    // alone is no character, and goes.
    if (!text.isEmpty() && text.back().isHighSurrogate()) {
        text.chop(1);
    }
    if (text.trimmed().isEmpty()) {
        return;
    }
    collection.add_event(EventKind::note, arrival_clock_.now(), text);
    note_entry->clear();
    // Shown and kept at once, not with the next pass: the operator sees it taken.
    take_in_new_readings();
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
