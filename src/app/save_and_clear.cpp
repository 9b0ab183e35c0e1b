// Save Data and Clear Data: both act at once, outside the event loop's passes.
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QPointer>
#include <QPushButton>

#include "app/ble_app.h"
#include "export/csv_file.h"
#include "export/file_name.h"
#include "journal/reading_journal.h"
#include "ui/capacitance_plot.h"
#include "ui/dialogs.h"
#include "ui/readings_table_model.h"
#include "ui/summary_table_model.h"
#include "ui/text_variable.h"

void BLEApp::save_data() {
    save_readings();
}

bool BLEApp::save_readings() {
    const QString proposed =
        default_filename(person_var->value(), study_part2_var->value(), skin_type_var->value(),
                         test_number_var->value(), QDateTime::currentDateTime());
    const auto path = ask_save_path({.proposed_name = proposed,
                                     .default_suffix = QStringLiteral("csv"),
                                     .filter_name = tr("CSV files"),
                                     .filter_pattern = QStringLiteral("*.csv")});
    if (!path) {
        return false;
    }
    // The readings are taken now, after the dialog: those that arrived meanwhile are included.
    if (const auto reason = save_readings_csv(*path, data)) {
        // Unreported, a failed save would look like a saved measurement.
        show_error(tr("Save Data"), tr("The readings could not be saved to %1: %2")
                                        .arg(QDir::toNativeSeparators(*path), *reason));
        return false;
    }
    // What arrives while the box is open is not in the file.
    journal_->set_saved(data.size());
    saved_to(*path);
    show_journal_state();
    show_info(tr("Save Data"), tr("Data saved successfully"));
    return true;
}

bool BLEApp::may_close() {
    // A measurement cannot be repeated: readings not yet saved are not thrown away unasked.
    bool may = true;
    if (has_unsaved_readings()) {
        switch (dialogs_->ask_save_before_close()) {
            case Dialogs::CloseAnswer::save:
                may = save_readings();
                break;
            case Dialogs::CloseAnswer::discard:
                break;
            case Dialogs::CloseAnswer::cancel:
                may = false;
                break;
        }
    }
    if (may) {
        // Nothing is lost by closing now, so nothing is left to recover. The program ends once
        // the journal's writer is done, or after a while even if the disk never answers: a
        // journal left behind is offered again, or removed, at the next start.
        journal_->remove();
        journal_->settle();
    }
    return may;
}

bool BLEApp::has_unsaved_readings() const {
    return data.size() > journal_->saved();
}

void BLEApp::clear_data() {
    // The next subject may be measured with any sensor.
    stop_reconnecting(QString());
    reconnect_label->clear();
    reconnect_label->setVisible(false);
    data.clear();
    journal_->clear();
    if (collection_sensor_ && client && client->is_connected()) {
        // The readings that follow still come from the sensor connected now.
        collection_sensor_->from = 0;
        journal_->use_sensor(*collection_sensor_);
    }
    show_sensor();
    show_journal_state();
    tree_model->clear();
    notification_label->setText(QString());
    apply(control_states::readings_cleared);
    capacitance_plot->clear();
    summary_model->clear();
    update_reading_count();
}

void BLEApp::save_plot() {
    save_plot_of(capacitance_plot, QString());
}

void BLEApp::save_plot_of(CapacitancePlot* plot, const QString& source) {
    const QString proposed = source.isEmpty()
                                 ? QStringLiteral("capacitance.png")
                                 : QFileInfo(source).completeBaseName() + QStringLiteral(".png");
    const QPointer<CapacitancePlot> shown(plot);
    const auto path = ask_save_path({.proposed_name = proposed,
                                     .default_suffix = QStringLiteral("png"),
                                     .filter_name = tr("PNG images"),
                                     .filter_pattern = QStringLiteral("*.png")});
    if (!path) {
        return;
    }
    // A review window may have been closed while the dialog was open.
    if (!shown) {
        return;
    }
    if (!shown->save_png(*path)) {
        show_error(tr("Save Plot"),
                   tr("The plot could not be saved to %1.").arg(QDir::toNativeSeparators(*path)));
        return;
    }
    saved_to(*path);
}

std::optional<QString> BLEApp::ask_save_path(Dialogs::SaveRequest request) {
    request.start_folder = last_save_folder_;
    return dialogs_->ask_save_path(request);
}

void BLEApp::saved_to(const QString& path) {
    last_save_folder_ = QFileInfo(path).absolutePath();
}
