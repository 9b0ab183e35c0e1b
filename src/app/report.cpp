// Export Report: the printed report of a saved test, from the main window for the file just
// saved and from a review window for the file it shows. The window only takes copies and asks
// where; the report is laid out and written on a thread of its own.
#include <QDir>
#include <QFileInfo>
#include <QPointer>
#include <QWidget>

#include "app/ble_app.h"
#include "app/main_window.h"
#include "report/report_pdf.h"
#include "report/report_writing.h"
#include "ui/capacitance_plot.h"

void BLEApp::export_report() {
    if (saved_file_) {
        export_report_of(saved_file_->path, collection, saved_file_->record,
                         window_->capacitance_plot(), dialogs_);
    }
}

void BLEApp::export_report_of(const QString& csv_path, const Collection& source,
                              const SavedRecord& record, CapacitancePlot* plot,
                              const std::shared_ptr<Dialogs>& over) {
    // Taken before the dialog, while the collection is the one asked for: readings may arrive,
    // and a review window close, while it is open.
    Collection copy = source;
    SavedRecord record_copy = record;
    QImage picture =
        plot ? plot->picture_for_paper(QSizeF(plot_width_mm, plot_height_mm), plot_dots_per_inch)
             : QImage();
    const auto path = ask_save_path(
        {.proposed_name = QFileInfo(csv_path).completeBaseName() + QStringLiteral(".pdf"),
         .default_suffix = QStringLiteral("pdf"),
         .filter_name = tr("PDF files"),
         .filter_pattern = QStringLiteral("*.pdf")},
        *over);
    if (!path) {
        return;
    }
    const QPointer<BLEApp> self(this);
    write_report_in_background(
        loop->poster(), report_writers_, *path, std::move(copy), std::move(record_copy),
        std::move(picture), [self, over, chosen = *path](std::optional<QString> problem) {
            if (!self) {
                return;
            }
            const QString shown = QDir::toNativeSeparators(chosen);
            // What the table shows behind the box is the table as it stands.
            self->take_in_new_readings();
            if (problem) {
                over->show_error(
                    tr("Export Report"),
                    tr("The report could not be saved to %1: %2").arg(shown, *problem));
                return;
            }
            self->saved_to(chosen);
            over->show_info(tr("Export Report"), tr("The report was saved to %1.").arg(shown));
        });
}

void BLEApp::follow_saved_file(const Collection& shown, const Collection::Changes& changes) {
    if (!saved_file_) {
        return;
    }
    const bool changed = changes.cleared || changes.adopted || changes.sensors ||
                         changes.first_reading < shown.records().size() ||
                         changes.first_event < shown.events().size();
    if (changed) {
        saved_file_.reset();
        window_->export_report_action()->setEnabled(false);
    }
}
