// Save Data and Clear Data: both act at once, outside the event loop's passes.
#include <QDateTime>
#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QSaveFile>

#include "app/ble_app.h"
#include "export/csv_writer.h"
#include "export/file_name.h"
#include "ui/dialogs.h"
#include "ui/readings_table_model.h"
#include "ui/text_variable.h"

namespace {

// Writes all or nothing: an existing file is replaced only once the new one is complete.
// Returns the reason on failure.
std::optional<QString> write_file_atomically(const QString& path, const std::string& contents) {
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        return file.errorString();
    }
    if (file.write(contents.data(), static_cast<qint64>(contents.size())) !=
        static_cast<qint64>(contents.size())) {
        const QString reason = file.errorString();
        file.cancelWriting();
        return reason;
    }
    if (!file.commit()) {
        return file.errorString();
    }
    return std::nullopt;
}

}  // namespace

void BLEApp::save_data() {
    const QString proposed =
        default_filename(person_var->value(), study_part2_var->value(), skin_type_var->value(),
                         test_number_var->value(), QDateTime::currentDateTime());
    const auto path = dialogs_->ask_save_path({.proposed_name = proposed,
                                               .default_suffix = QStringLiteral("csv"),
                                               .filter_name = QStringLiteral("CSV files"),
                                               .filter_pattern = QStringLiteral("*.csv")});
    if (!path) {
        return;
    }
    // The readings are taken now, after the dialog: those that arrived meanwhile are included.
    if (const auto failure = write_file_atomically(*path, readings_csv(data))) {
        show_error(QStringLiteral("Save Data"),
                   QStringLiteral("The readings could not be saved to %1: %2")
                       .arg(QDir::toNativeSeparators(*path), *failure));
        return;
    }
    show_info(QStringLiteral("Save Data"), QStringLiteral("Data saved successfully"));
}

void BLEApp::clear_data() {
    data.clear();
    tree_model->clear();
    notification_label->setText(QString());
    save_button->setEnabled(false);
    clear_button->setEnabled(false);
}
