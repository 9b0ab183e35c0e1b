/*
 * Asks and tells the user things through modal boxes, each placed over the widget that parent()
 * gives at that moment. A question builds its box on the stack, waits in exec() and turns the
 * button clicked into an enum, a bool or an optional, where nullopt means that the user backed
 * out. Escape in a question box gives the answer that throws nothing away. The two helpers at the
 * top serve the methods that differ only in icon, title or wording.
 */
#include "ui/qt_dialogs.h"

#include <QApplication>
#include <QCoreApplication>
#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>

#include "ui/exclusion_dialog.h"
#include "ui/unbroken_address.h"

namespace {

// Save, Discard or Cancel, Save the default and Escape Cancel: what closing asks when something
// would be lost.
Dialogs::CloseAnswer ask_save_discard_cancel(const QString& title, const QString& message,
                                             QWidget* over) {
    QMessageBox box(QMessageBox::Question, title, message,
                    QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel, over);
    box.setTextFormat(Qt::PlainText);
    box.setDefaultButton(QMessageBox::Save);
    box.setEscapeButton(QMessageBox::Cancel);
    // exec() returns the standard button that was clicked. Escape counts as Cancel, so whatever is
    // not Save or Discard keeps the window open.
    switch (box.exec()) {
        case QMessageBox::Save:
            return Dialogs::CloseAnswer::save;
        case QMessageBox::Discard:
            return Dialogs::CloseAnswer::discard;
        default:
            return Dialogs::CloseAnswer::cancel;
    }
}

// A box's message names files, addresses, study IDs and what the system said: it shows as the
// characters it is, never as markup, whatever it looks like, and a sensor's address on one line.
void show_message(QMessageBox::Icon icon, const QString& title, const QString& message,
                  QWidget* parent) {
    QMessageBox box(icon, title, with_unbroken_addresses(message), QMessageBox::Ok, parent);
    // Left on automatic, the format would be guessed from the text, and a message that looks like
    // markup would be rendered.
    box.setTextFormat(Qt::PlainText);
    box.exec();
}

}  // namespace

// The new object falls back on the widget this one would use now: its parent, or its own fallback
// if the parent is gone. It keeps no link to this object and may outlive it.
std::shared_ptr<Dialogs> QtDialogs::over(QWidget* window) {
    return std::make_shared<QtDialogs>(window, parent());
}

void QtDialogs::show_error(const QString& title, const QString& message) {
    show_message(QMessageBox::Critical, title, message, parent());
}

void QtDialogs::show_warning(const QString& title, const QString& message) {
    show_message(QMessageBox::Warning, title, message, parent());
}

void QtDialogs::show_info(const QString& title, const QString& message) {
    show_message(QMessageBox::Information, title, message, parent());
}

std::optional<QString> QtDialogs::ask_save_path(const SaveRequest& request) {
    QFileDialog dialog(parent());
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    // Added to a name typed without a suffix: with "csv", "run" becomes "run.csv".
    dialog.setDefaultSuffix(request.default_suffix);
    // Gives Qt's filter form, such as "Tables (*.csv)". Both values go into one arg() call, so a
    // "%2" inside the name is not taken for a placeholder.
    dialog.setNameFilter(
        QStringLiteral("%1 (%2)").arg(request.filter_name, request.filter_pattern));
    // With no folder given, Qt chooses where the dialog opens.
    if (!request.start_folder.isEmpty()) {
        dialog.setDirectory(request.start_folder);
    }
    // After setDirectory(), so that a bare file name is proposed in the start folder.
    dialog.selectFile(request.proposed_name);
    // constFirst() needs a list that is not empty, so an accepted dialog without a file counts as
    // cancelled.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
        return std::nullopt;
    }
    return dialog.selectedFiles().constFirst();
}

std::optional<QString> QtDialogs::ask_open_path(const OpenRequest& request) {
    QFileDialog dialog(parent());
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    // The first filter is the one in force when the dialog opens; the second lets the user reach
    // files with other names.
    dialog.setNameFilters(
        {QStringLiteral("%1 (%2)").arg(request.filter_name, request.filter_pattern),
         QCoreApplication::translate("QtDialogs", "All files (*)")});
    if (!request.start_folder.isEmpty()) {
        dialog.setDirectory(request.start_folder);
    }
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
        return std::nullopt;
    }
    return dialog.selectedFiles().constFirst();
}

std::optional<QString> QtDialogs::ask_open_folder(const QString& title,
                                                  const QString& start_folder) {
    const QString folder = QFileDialog::getExistingDirectory(parent(), title, start_folder);
    // getExistingDirectory() reports a cancelled dialog as an empty string.
    if (folder.isEmpty()) {
        return std::nullopt;
    }
    return folder;
}

void QtDialogs::show_about(const QString& title, const QString& text) {
    // about() leaves the text format on automatic, so text that looks like markup is shown as
    // markup.
    QMessageBox::about(parent(), title, text);
}

void QtDialogs::show_about_qt() {
    QMessageBox::aboutQt(parent());
}

void QtDialogs::alert() {
    if (QWidget* window = parent()) {
        // The alert belongs to a top-level window, so window() climbs to it from whatever widget
        // the parent is. The beep below sounds even when there is no window left.
        QApplication::alert(window->window());
    }
    QApplication::beep();
}

Dialogs::CloseAnswer QtDialogs::ask_save_before_close(const QString& message) {
    // The title is that of the window being closed, or empty when no widget is left to ask.
    return ask_save_discard_cancel(parent() ? parent()->window()->windowTitle() : QString(),
                                   with_unbroken_addresses(message), parent());
}

Dialogs::RecoverAnswer QtDialogs::ask_recover(const QString& message) {
    QMessageBox box(QMessageBox::Question,
                    QCoreApplication::translate("QtDialogs", "Recover Readings"),
                    with_unbroken_addresses(message), QMessageBox::NoButton, parent());
    box.setTextFormat(Qt::PlainText);
    QPushButton* recover =
        box.addButton(QCoreApplication::translate("QtDialogs", "Recover"), QMessageBox::AcceptRole);
    QPushButton* discard = box.addButton(QCoreApplication::translate("QtDialogs", "Discard"),
                                         QMessageBox::DestructiveRole);
    box.setDefaultButton(recover);
    // Both Enter and Escape recover: the readings are given up only by choosing Discard itself.
    box.setEscapeButton(recover);
    box.exec();
    // Compared with discard, not with recover, so any other outcome keeps the readings.
    return box.clickedButton() == discard ? RecoverAnswer::discard : RecoverAnswer::recover;
}

bool QtDialogs::ask_other_sensor(const QString& message) {
    QMessageBox box(QMessageBox::Question,
                    QCoreApplication::translate("QtDialogs", "Another Sensor"),
                    with_unbroken_addresses(message), QMessageBox::Cancel, parent());
    box.setTextFormat(Qt::PlainText);
    QPushButton* other =
        box.addButton(QCoreApplication::translate("QtDialogs", "Connect to the Other Sensor"),
                      QMessageBox::AcceptRole);
    // Readings of two sensors in one table cannot be told apart later: only a deliberate choice
    // mixes them, never a stray Enter.
    box.setDefaultButton(QMessageBox::Cancel);
    box.setEscapeButton(QMessageBox::Cancel);
    box.exec();
    // Escape reports the Cancel button as clicked, so only the added button gives true.
    return box.clickedButton() == other;
}

bool QtDialogs::ask_clear(const QString& message) {
    QMessageBox box(QMessageBox::Question, QCoreApplication::translate("QtDialogs", "Clear Data"),
                    with_unbroken_addresses(message), QMessageBox::Cancel, parent());
    box.setTextFormat(Qt::PlainText);
    QPushButton* clear = box.addButton(QCoreApplication::translate("QtDialogs", "Clear"),
                                       QMessageBox::DestructiveRole);
    // A measurement cannot be repeated: only a deliberate click throws it away, never Enter.
    box.setDefaultButton(QMessageBox::Cancel);
    // Escape, like Enter, leaves the data alone.
    box.setEscapeButton(QMessageBox::Cancel);
    box.exec();
    return box.clickedButton() == clear;
}

std::optional<QString> QtDialogs::ask_exclusion_reason(const QString& readings) {
    ExclusionDialog box(readings, parent());
    // An accepted box with nothing chosen counts as cancelled, so the caller never receives an
    // empty reason.
    if (box.exec() != QDialog::Accepted || box.chosen().isEmpty()) {
        return std::nullopt;
    }
    return box.chosen();
}

Dialogs::CloseAnswer QtDialogs::ask_save_exclusions(const QString& message) {
    return ask_save_discard_cancel(QCoreApplication::translate("QtDialogs", "Save Record"), message,
                                   parent());
}

Dialogs::Choice QtDialogs::ask_choice(const QString& title, const QString& message,
                                      const QString& first, const QString& second,
                                      const QString& cancel) {
    QMessageBox box(QMessageBox::Question, title, with_unbroken_addresses(message),
                    QMessageBox::NoButton, parent());
    box.setTextFormat(Qt::PlainText);
    // Both choices have the same role, so the answer is told by comparing button pointers, never
    // by role.
    QPushButton* first_button = box.addButton(first, QMessageBox::AcceptRole);
    QPushButton* second_button = box.addButton(second, QMessageBox::AcceptRole);
    QPushButton* cancel_button = box.addButton(cancel, QMessageBox::RejectRole);
    box.setDefaultButton(first_button);
    box.setEscapeButton(cancel_button);
    box.exec();
    if (box.clickedButton() == first_button) {
        return Choice::first;
    }
    // Whatever is neither of the two choices, Escape included, comes back as cancel.
    return box.clickedButton() == second_button ? Choice::second : Choice::cancel;
}
