#include "ui/qt_dialogs.h"

#include <QApplication>
#include <QCoreApplication>
#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>

void QtDialogs::show_error(const QString& title, const QString& message) {
    QMessageBox::critical(parent_, title, message);
}

void QtDialogs::show_warning(const QString& title, const QString& message) {
    QMessageBox::warning(parent_, title, message);
}

void QtDialogs::show_info(const QString& title, const QString& message) {
    QMessageBox::information(parent_, title, message);
}

std::optional<QString> QtDialogs::ask_save_path(const SaveRequest& request) {
    QFileDialog dialog(parent_);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setDefaultSuffix(request.default_suffix);
    dialog.setNameFilter(
        QStringLiteral("%1 (%2)").arg(request.filter_name, request.filter_pattern));
    if (!request.start_folder.isEmpty()) {
        dialog.setDirectory(request.start_folder);
    }
    dialog.selectFile(request.proposed_name);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
        return std::nullopt;
    }
    return dialog.selectedFiles().constFirst();
}

std::optional<QString> QtDialogs::ask_open_path(const OpenRequest& request) {
    QFileDialog dialog(parent_);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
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

void QtDialogs::show_about(const QString& title, const QString& text) {
    QMessageBox::about(parent_, title, text);
}

void QtDialogs::show_about_qt() {
    QMessageBox::aboutQt(parent_);
}

void QtDialogs::alert() {
    if (parent_) {
        QApplication::alert(parent_->window());
    }
    QApplication::beep();
}

Dialogs::CloseAnswer QtDialogs::ask_save_before_close() {
    const auto answer = QMessageBox::question(
        parent_, parent_ ? parent_->window()->windowTitle() : QString(),
        QCoreApplication::translate("QtDialogs", "Save the readings before closing?"),
        QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel, QMessageBox::Save);
    switch (answer) {
        case QMessageBox::Save:
            return CloseAnswer::save;
        case QMessageBox::Discard:
            return CloseAnswer::discard;
        default:
            return CloseAnswer::cancel;
    }
}

Dialogs::RecoverAnswer QtDialogs::ask_recover(const QString& message) {
    QMessageBox box(QMessageBox::Question,
                    QCoreApplication::translate("QtDialogs", "Recover Readings"), message,
                    QMessageBox::NoButton, parent_);
    QPushButton* recover =
        box.addButton(QCoreApplication::translate("QtDialogs", "Recover"), QMessageBox::AcceptRole);
    QPushButton* discard = box.addButton(QCoreApplication::translate("QtDialogs", "Discard"),
                                         QMessageBox::DestructiveRole);
    box.setDefaultButton(recover);
    box.setEscapeButton(recover);
    box.exec();
    return box.clickedButton() == discard ? RecoverAnswer::discard : RecoverAnswer::recover;
}

bool QtDialogs::ask_other_sensor(const QString& message) {
    QMessageBox box(QMessageBox::Question,
                    QCoreApplication::translate("QtDialogs", "Another Sensor"), message,
                    QMessageBox::Cancel, parent_);
    QPushButton* other =
        box.addButton(QCoreApplication::translate("QtDialogs", "Connect to the Other Sensor"),
                      QMessageBox::AcceptRole);
    // Readings of two sensors in one table cannot be told apart later: only a deliberate choice
    // mixes them, never a stray Enter.
    box.setDefaultButton(QMessageBox::Cancel);
    box.setEscapeButton(QMessageBox::Cancel);
    box.exec();
    return box.clickedButton() == other;
}

bool QtDialogs::ask_clear(const QString& message) {
    QMessageBox box(QMessageBox::Question, QCoreApplication::translate("QtDialogs", "Clear Data"),
                    message, QMessageBox::Cancel, parent_);
    QPushButton* clear = box.addButton(QCoreApplication::translate("QtDialogs", "Clear"),
                                       QMessageBox::DestructiveRole);
    // A measurement cannot be repeated: only a deliberate click throws it away, never Enter.
    box.setDefaultButton(QMessageBox::Cancel);
    box.setEscapeButton(QMessageBox::Cancel);
    box.exec();
    return box.clickedButton() == clear;
}
