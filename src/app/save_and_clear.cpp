// Save Data and Clear Data: both act at once, outside the event loop's passes.
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTimer>

#include "app/ble_app.h"
#include "app/main_window.h"
#include "export/file_name.h"
#include "files/whole_file.h"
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
    return {window_->person_var()->value(),
            QStringList{window_->study_part1_var()->value(), window_->study_part2_var()->value(),
                        window_->study_part3_var()->value(), window_->study_part4_var()->value()}
                .join(QLatin1Char('-')),
            window_->skin_type_var()->value(), window_->test_number_var()->value(),
            window_->operator_var()->value().trimmed()};
}

bool BLEApp::save_readings() {
    // What the name is made of, and the record's study and time, are those of the press.
    const QDateTime pressed = QDateTime::currentDateTime();
    const RecordStudy study = record_study();
    const QString proposed = default_filename(
        window_->person_var()->value(), window_->study_part2_var()->value(),
        window_->skin_type_var()->value(), window_->test_number_var()->value(), pressed);
    const auto path = ask_save_path({.proposed_name = proposed,
                                     .default_suffix = QStringLiteral("csv"),
                                     .filter_name = tr("CSV files"),
                                     .filter_pattern = QStringLiteral("*.csv")},
                                    *dialogs_);
    if (!path) {
        return false;
    }
    // The readings are taken now, after the dialog: those that arrived meanwhile are included.
    const CollectionKeeper::SaveOutcome saved =
        keeper_->save(*path,
                      {QString::fromLatin1(program_name), QStringLiteral(PROGRAM_VERSION),
                       QString::fromLatin1(qVersion())},
                      study, pressed);
    if (saved.readings_problem) {
        // Unreported, a failed save would look like a saved measurement.
        show_error(tr("Save Data"),
                   tr("The readings could not be saved to %1: %2")
                       .arg(QDir::toNativeSeparators(*path), *saved.readings_problem));
        return false;
    }
    saved_to(*path);
    saved_file_ = SavedFile{*path, std::move(*saved.record)};
    window_->export_report_action()->setEnabled(true);
    show_journal_state();
    // What arrives while the box is open is not in the file.
    show_info(tr("Save Data"), tr("Data saved successfully"));
    if (saved.record_problem) {
        show_warning(tr("Save Data"),
                     tr("The readings were saved, but their record %1 was not: %2.")
                         .arg(QDir::toNativeSeparators(saved.record_path), *saved.record_problem));
    }
    return true;
}

bool BLEApp::collection_may_close() {
    const CollectionKeeper::Close close = keeper_->decide_close([this] { return save_readings(); });
    if (close != CollectionKeeper::Close::keep_open) {
        end(close == CollectionKeeper::Close::close_discarding);
    }
    return close != CollectionKeeper::Close::keep_open;
}

void BLEApp::end(bool discarded) {
    // No pass runs from here on: the readings and the journal stay as the close left them.
    ended_ = true;
    pump_timer_->stop();
    keeper_->end(discarded);
}

void BLEApp::clear_data() {
    // Every reading in the table goes, those that arrived while the question was open too.
    if (!keeper_->ask_and_clear()) {
        return;
    }
    // The next subject may be measured with any sensor.
    stop_reconnecting(std::nullopt);
    if (const LinkState& link = link_state(); link.connected() && link.device) {
        // The readings that follow still come from the sensor connected now.
        collection.use_sensor(link.device->address, link.device->rssi);
    }
    take_in_new_readings();
    // The line spoke of a loss among the readings that are gone.
    link_control_->hide_reconnection();
    window_->apply(control_states::readings_cleared);
}

void BLEApp::save_plot() {
    const QPointer<CapacitancePlot> plot(window_->capacitance_plot());
    save_plot_of(
        QString(), [plot]() { return plot ? std::optional(plot->png()) : std::nullopt; },
        *dialogs_);
}

void BLEApp::save_plot_of(const QString& source,
                          const std::function<std::optional<QByteArray>()>& picture, Dialogs& over,
                          const std::function<void(const QString& text)>& tell) {
    const QString proposed = source.isEmpty()
                                 ? QStringLiteral("capacitance.png")
                                 : QFileInfo(source).completeBaseName() + QStringLiteral(".png");
    const auto path = ask_save_path({.proposed_name = proposed,
                                     .default_suffix = QStringLiteral("png"),
                                     .filter_name = tr("PNG images"),
                                     .filter_pattern = QStringLiteral("*.png")},
                                    over);
    if (!path) {
        return;
    }
    const std::optional<QByteArray> png = picture();
    if (!png) {
        return;
    }
    if (png->isEmpty()) {
        take_in_new_readings();
        over.show_error(
            tr("Save Plot"),
            tr("The plot could not be saved to %1.").arg(QDir::toNativeSeparators(*path)));
        return;
    }
    if (const auto reason = write_whole_file(*path, *png)) {
        take_in_new_readings();
        over.show_error(tr("Save Plot"), tr("The plot could not be saved to %1: %2")
                                             .arg(QDir::toNativeSeparators(*path), *reason));
        return;
    }
    saved_to(*path);
    if (tell) {
        tell(tr("Plot saved to %1.").arg(QDir::toNativeSeparators(*path)));
    }
}

std::optional<QString> BLEApp::ask_save_path(Dialogs::SaveRequest request, Dialogs& over) {
    request.start_folder = last_save_folder_;
    return over.ask_save_path(request);
}

void BLEApp::saved_to(const QString& path) {
    last_save_folder_ = QFileInfo(path).absolutePath();
}
