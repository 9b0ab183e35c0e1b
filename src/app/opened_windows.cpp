/*
 * Opens the review and study windows, wires their signals to the shared dialogs and save places,
 * and has reports written off the GUI thread. Windows are remembered through QPointers, so one
 * that was destroyed reads as null and is passed over. Reviews, studies and report writing share
 * one BackgroundWork, which the destructor waits for once the windows are deleted. Code that runs
 * after a dialog or a background write holds its Dialogs by shared_ptr and tests a QPointer before
 * touching a window or this object.
 */
#include "app/opened_windows.h"

#include "app/program_name.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QSizeF>
#include <QtGlobal>
#include <chrono>
#include <optional>
#include <utility>

#include "app/save_places.h"
#include "collection/collection.h"
#include "collection/saved_record.h"
#include "report/report_pdf.h"
#include "report/report_writing.h"
#include "review/review_window.h"
#include "study_window/study_window.h"
#include "ui/capacitance_plot.h"
#include "ui/dialogs.h"
#include "ui/readings_area.h"

namespace {

// Entries of destroyed windows are skipped but stay in the list: with three opened and the second
// destroyed, the first and third come back, in the order opened. The result is a separate vector,
// so a caller may close or delete windows while looping over it.
template <typename Window>
std::vector<Window*> still_open(const std::vector<QPointer<Window>>& windows) {
    std::vector<Window*> open;
    for (const QPointer<Window>& window : windows) {
        if (window) {
            open.push_back(window);
        }
    }
    return open;
}

}  // namespace

// places and collection are kept as references and must outlive this object.
OpenedWindows::OpenedWindows(std::shared_ptr<Dialogs> dialogs, EventLoop::Poster poster,
                             SavePlaces& places, Collection& collection,
                             std::function<QString()> operator_name)
    : dialogs_(std::move(dialogs)),
      poster_(std::move(poster)),
      places_(places),
      collection_(collection),
      operator_name_(std::move(operator_name)) {}

OpenedWindows::~OpenedWindows() {
    // Deleted rather than closed: close() lets a window refuse, as reviews_may_close() relies on,
    // and at this point there is nothing left to refuse.
    for (ReviewWindow* window : review_windows()) {
        delete window;
    }
    for (StudyWindow* window : study_windows()) {
        delete window;
    }
    // The program is ending and its window is gone: a file still being read stops after its
    // piece, and a report being written is given the time a large one takes, so that it lands
    // whole; what is still running after that touches nothing of the program's.
    background_work_->wait(BackgroundWork::exit_wait);
}

void OpenedWindows::open_file(const std::shared_ptr<Dialogs>& asking) {
    const auto path = asking->ask_open_path({.filter_name = tr("CSV files"),
                                             .filter_pattern = QStringLiteral("*.csv"),
                                             .start_folder = places_.last_folder()});
    // The asking dialogs go along, so that a file that turns out unreadable is reported over the
    // window it was chosen from.
    if (path) {
        open_review(*path, asking);
    }
}

ReviewWindow* OpenedWindows::open_review(const QString& path, std::shared_ptr<Dialogs> asking) {
    // Settled before the lambda below captures it, so that the unreadable box has dialogs to
    // appear in for callers that name none.
    if (!asking) {
        asking = dialogs_;
    }
    auto* window = new ReviewWindow(path, poster_, background_work_);
    window->use_dialogs(dialogs_->over(window));
    window->use_operator(operator_name_);
    reviews_.push_back(window);
    // Queued: the box comes from the Qt event loop, outside a pass, so that the collection goes
    // on while it is shown.
    QObject::connect(
        window, &ReviewWindow::unreadable, this,
        [asking](const QString& file, const QString& reason) {
            // The captured shared_ptr keeps these dialogs alive until the queued call has run,
            // even if the window that asked is gone by then.
            asking->show_error(tr("Open"), tr("The file %1 cannot be opened: %2.")
                                               .arg(QDir::toNativeSeparators(file), reason));
        },
        Qt::QueuedConnection);
    QObject::connect(window->area().plot(), &CapacitancePlot::save_requested, this, [this, window] {
        const QPointer<CapacitancePlot> plot(window->area().plot());
        // The window's dialogs are held: it may close while its save dialog is open.
        const std::shared_ptr<Dialogs> over = window->dialogs();
        // The window may be gone when the dialog is answered, so picture and message each go
        // through a QPointer: a destroyed plot yields nullopt, and a destroyed window is told
        // nothing.
        places_.save_plot(
            window->path(), [plot]() { return plot ? std::optional(plot->png()) : std::nullopt; },
            *over,
            [shown = QPointer<ReviewWindow>(window)](const QString& text) {
                if (shown) {
                    shown->tell(text);
                }
            });
    });
    QObject::connect(window, &ReviewWindow::open_requested, this,
                     [this, window] { open_file(window->dialogs()); });
    QObject::connect(window, &ReviewWindow::export_report_requested, this, [this, window] {
        // Without a record there is nothing to describe the file in a report, and the request is
        // dropped. The references into the window need only last until export_report has copied
        // them, which it does before its dialog opens.
        if (window->record()) {
            export_report(window->path(), window->collection(), *window->record(),
                          window->area().plot(), window->dialogs());
        }
    });
    window->show();
    return window;
}

void OpenedWindows::open_study() {
    const auto folder = dialogs_->ask_open_folder(tr("Open Study"), places_.last_folder());
    if (folder) {
        open_study_folder(*folder);
    }
}

StudyWindow* OpenedWindows::open_study_folder(const QString& folder) {
    // Counted with the reviews' readers: the program waits for both alike as it ends.
    auto* window = new StudyWindow(folder, poster_, background_work_);
    window->use_dialogs(dialogs_->over(window));
    window->use_program(QString::fromLatin1(program_name) + QStringLiteral(" " PROGRAM_VERSION));
    studies_.push_back(window);
    // A test opened from a study becomes an ordinary entry of reviews_ and does not depend on the
    // study window staying open; only its unreadable box belongs to the study's dialogs.
    QObject::connect(window, &StudyWindow::open_requested, this,
                     [this, window](const QString& path) { open_review(path, window->dialogs()); });
    window->show();
    return window;
}

std::vector<ReviewWindow*> OpenedWindows::review_windows() const {
    return still_open(reviews_);
}

std::vector<StudyWindow*> OpenedWindows::study_windows() const {
    return still_open(studies_);
}

// close() runs only for reviews with unsaved exclusions, and the loop stops at the first that
// refuses. With A unchanged, B agreeing and C refusing, A stays open untouched, B is already
// closed, and the result is false.
bool OpenedWindows::reviews_may_close() {
    for (ReviewWindow* review : review_windows()) {
        if (review->has_unsaved_exclusions() && !review->close()) {
            return false;
        }
    }
    return true;
}

// To be called once reviews_may_close() has returned true: the results of close() are not looked
// at here, and the lists are emptied whatever they were.
void OpenedWindows::close_all() {
    for (ReviewWindow* window : review_windows()) {
        window->close();
    }
    reviews_.clear();
    for (StudyWindow* window : study_windows()) {
        window->close();
    }
    studies_.clear();
}

void OpenedWindows::export_report(const QString& csv_path, const Collection& source,
                                  const SavedRecord& record, CapacitancePlot* plot,
                                  const std::shared_ptr<Dialogs>& over) {
    // Taken before the dialog, while the collection is the one asked for: readings may arrive,
    // and a review window close, while it is open.
    Collection copy = source;
    SavedRecord record_copy = record;
    // Drawn here because the plot is a widget and belongs to the GUI thread; the writer gets a
    // finished image. Without a plot it gets a null image.
    QImage picture =
        plot ? plot->picture_for_paper(QSizeF(plot_width_mm, plot_height_mm), plot_dots_per_inch)
             : QImage();
    // completeBaseName() cuts only the last suffix: trial.csv proposes trial.pdf, and trial.a.csv
    // proposes trial.a.pdf.
    const auto path = places_.ask_save_path(
        {.proposed_name = QFileInfo(csv_path).completeBaseName() + QStringLiteral(".pdf"),
         .default_suffix = QStringLiteral("pdf"),
         .filter_name = tr("PDF files"),
         .filter_pattern = QStringLiteral("*.pdf")},
        *over);
    if (!path) {
        return;
    }
    // The writing may outlast this object, so the callback tests self before it uses any member or
    // shows a box.
    const QPointer<OpenedWindows> self(this);
    write_report_in_background(
        poster_, *background_work_, *path, std::move(copy), std::move(record_copy),
        std::move(picture), [self, over, chosen = *path](std::optional<QString> problem) {
            if (!self) {
                return;
            }
            const QString shown = QDir::toNativeSeparators(chosen);
            // What the table shows behind the box is the table as it stands.
            self->collection_.publish();
            if (problem) {
                // Returns before saved_to(), so a place that could not be written is not
                // remembered as the last one saved to.
                over->show_error(
                    tr("Export Report"),
                    tr("The report could not be saved to %1: %2").arg(shown, *problem));
                return;
            }
            self->places_.saved_to(chosen);
            over->show_info(tr("Export Report"), tr("The report was saved to %1.").arg(shown));
        });
}

void OpenedWindows::show_about(const QString& journal_folder) {
    const QString folder = QDir::toNativeSeparators(journal_folder);
    // The text is HTML, so the folder is escaped: a folder named a&b would otherwise be read as
    // markup. The three values go into one arg() call, which replaces them in a single pass; a %1
    // inside the folder's own name is left alone.
    dialogs_->show_about(
        tr("About BLE Device Interface"),
        tr("<h3>BLE Device Interface %1</h3>"
           "<p>Collects the readings of a capacitive skin sensor over Bluetooth Low "
           "Energy and saves them as CSV files.</p>"
           "<p>Running on Qt %2.</p>"
           "<p>Licensed under the MIT License.</p>"
           "<p>Readings not yet saved are kept in %3</p>")
            .arg(QStringLiteral(PROGRAM_VERSION), QString::fromLatin1(qVersion()),
                 folder.toHtmlEscaped()));
}
