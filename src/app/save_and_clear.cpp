// Save Data and Clear Data: both act at once, outside the event loop's passes.
#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTimer>

#include "app/ble_app.h"
#include "collection/saved_record.h"
#include "export/csv_file.h"
#include "export/file_name.h"
#include "export/record_file.h"
#include "journal/reading_journal.h"
#include "ui/capacitance_plot.h"
#include "ui/dialogs.h"
#include "ui/readings_table_model.h"
#include "ui/summary_table_model.h"
#include "ui/text_variable.h"

namespace {

constexpr char program_name[] = "BLE Device Interface";

}  // namespace

void BLEApp::save_data() {
    save_readings();
}

RecordStudy BLEApp::record_study() const {
    return {person_var->value(),
            QStringList{study_part1_var->value(), study_part2_var->value(),
                        study_part3_var->value(), study_part4_var->value()}
                .join(QLatin1Char('-')),
            skin_type_var->value(), test_number_var->value()};
}

bool BLEApp::save_readings() {
    // What the name is made of, and the record's study and time, are those of the press.
    const QDateTime pressed = QDateTime::currentDateTime();
    const RecordStudy study = record_study();
    const QString proposed =
        default_filename(person_var->value(), study_part2_var->value(), skin_type_var->value(),
                         test_number_var->value(), pressed);
    const auto path = ask_save_path({.proposed_name = proposed,
                                     .default_suffix = QStringLiteral("csv"),
                                     .filter_name = tr("CSV files"),
                                     .filter_pattern = QStringLiteral("*.csv")});
    if (!path) {
        return false;
    }
    // The readings are taken now, after the dialog: those that arrived meanwhile are included.
    QCryptographicHash digest(QCryptographicHash::Sha256);
    if (const auto reason = save_readings_csv(*path, data, &digest)) {
        // Unreported, a failed save would look like a saved measurement.
        show_error(tr("Save Data"), tr("The readings could not be saved to %1: %2")
                                        .arg(QDir::toNativeSeparators(*path), *reason));
        return false;
    }
    const std::size_t rows = data.size();
    const std::size_t events = collection.events().size();
    const QString record_path = record_path_for(*path);
    const SavedRecord record = record_of(
        collection, rows,
        {QString::fromLatin1(program_name), QStringLiteral(PROGRAM_VERSION),
         QString::fromLatin1(qVersion())},
        QFileInfo(*path).fileName(), QString::fromLatin1(digest.result().toHex()), study, pressed);
    const auto record_problem =
        save_record(record_path, record_json(record), QString::fromLatin1(program_name));
    // The readings are saved once their file landed; the notes and the rest of the story only
    // travel in the record, so they count as saved only when it landed too: otherwise the close
    // asks, and the journal keeps them for the next start.
    collection.set_saved(rows, record_problem ? collection.saved_events() : events);
    // What arrives while the box is open is not in the file.
    take_in_new_readings();
    saved_to(*path);
    show_journal_state();
    show_info(tr("Save Data"), tr("Data saved successfully"));
    if (record_problem) {
        show_warning(tr("Save Data"),
                     tr("The readings were saved, but their record %1 was not: %2.")
                         .arg(QDir::toNativeSeparators(record_path), *record_problem));
    }
    return true;
}

bool BLEApp::may_close() {
    // A measurement cannot be repeated: readings not yet saved are not thrown away unasked.
    bool may = true;
    bool discarded = false;
    if (has_unsaved_readings()) {
        switch (dialogs_->ask_save_before_close()) {
            case Dialogs::CloseAnswer::save:
                may = save_readings();
                break;
            case Dialogs::CloseAnswer::discard:
                discarded = true;
                break;
            case Dialogs::CloseAnswer::cancel:
                may = false;
                break;
        }
    }
    if (may) {
        end(discarded);
    }
    return may;
}

void BLEApp::end(bool discarded) {
    // No pass runs from here on: the readings and the journal stay as the close left them.
    ended_ = true;
    pump_timer_->stop();
    if (!discarded && collection.has_unsaved()) {
        // Readings that arrived while the save dialog or its box was open are in no file: the
        // journal keeps them, on the disk itself, and the next start offers them.
        journal_->sync_soon();
        take_in_new_readings();
        journal_->finish();
    } else {
        // Nothing is lost by closing now, so nothing is left to recover.
        journal_->remove();
    }
    // The program ends once the journal's writer is done, or after a while even if the disk
    // never answers: a journal left behind is offered again, or removed, at the next start.
    journal_->settle();
}

QString BLEApp::clear_question() const {
    const std::size_t readings = collection.unsaved_readings();
    if (readings == 0) {
        return tr("Clear the notes that are not saved?");
    }
    return tr("Clear the %Ln readings that are not saved?", nullptr, static_cast<int>(readings));
}

bool BLEApp::has_unsaved_readings() const {
    return collection.has_unsaved();
}

void BLEApp::clear_data() {
    // One click must not cost a measurement that cannot be repeated.
    if (collection.has_unsaved() && !dialogs_->ask_clear(clear_question())) {
        return;
    }
    // Every reading in the table now goes, those that arrived while the question was open too.
    // The next subject may be measured with any sensor.
    stop_reconnecting(std::nullopt);
    collection.clear();
    LinkState next = link_;
    next.reconnection.reset();
    if (next.sensor && next.connected()) {
        // The readings that follow still come from the sensor connected now.
        next.sensor->from = 0;
        collection.use_sensor(next.sensor->address, next.sensor->rssi);
    }
    take_in_new_readings();
    set_link(std::move(next));
    notification_label->setText(QString());
    apply(control_states::readings_cleared);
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
