// Opening saved files for review (File > Open, or files dropped on the window), the menu bar's
// other entries, and the About box. A review window never touches the live readings, the journal
// or the link: the collection goes on while it reads and while it is open.
#include <QApplication>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QMimeData>
#include <QPushButton>
#include <QUrl>
#include <QtGlobal>

#include "app/ble_app.h"
#include "journal/reading_journal.h"
#include "review/review_window.h"
#include "study_window/study_window.h"
#include "ui/capacitance_plot.h"

void BLEApp::open_file() {
    open_file_over(dialogs_);
}

void BLEApp::open_file_over(const std::shared_ptr<Dialogs>& asking) {
    const auto path = asking->ask_open_path({.filter_name = tr("CSV files"),
                                             .filter_pattern = QStringLiteral("*.csv"),
                                             .start_folder = last_save_folder_});
    if (path) {
        open_review(*path, asking);
    }
}

ReviewWindow* BLEApp::open_review(const QString& path, std::shared_ptr<Dialogs> asking) {
    if (!asking) {
        asking = dialogs_;
    }
    auto* window = new ReviewWindow(path, loop->poster(), review_readers_);
    window->use_dialogs(dialogs_->over(window));
    window->use_operator([this] { return operator_name(); });
    reviews_.push_back(window);
    // Queued: the box comes from the Qt event loop, outside a pass, so that the collection goes
    // on while it is shown.
    QObject::connect(
        window, &ReviewWindow::unreadable, this,
        [asking](const QString& file, const QString& reason) {
            asking->show_error(tr("Open"), tr("The file %1 cannot be opened: %2.")
                                               .arg(QDir::toNativeSeparators(file), reason));
        },
        Qt::QueuedConnection);
    QObject::connect(window->area().plot, &CapacitancePlot::save_requested, this, [this, window] {
        const QPointer<CapacitancePlot> plot(window->area().plot);
        // The window's dialogs are held: it may close while its save dialog is open.
        const std::shared_ptr<Dialogs> over = window->dialogs();
        save_plot_of(
            window->path(), [plot]() { return plot ? std::optional(plot->png()) : std::nullopt; },
            *over,
            [shown = QPointer<ReviewWindow>(window)](const QString& text) {
                if (shown) {
                    shown->tell(text);
                }
            });
    });
    QObject::connect(window, &ReviewWindow::open_requested, this,
                     [this, window] { open_file_over(window->dialogs()); });
    QObject::connect(window, &ReviewWindow::export_report_requested, this, [this, window] {
        if (window->record()) {
            export_report_of(window->path(), window->collection(), *window->record(),
                             window->area().plot, window->dialogs());
        }
    });
    window->show();
    return window;
}

std::vector<ReviewWindow*> BLEApp::review_windows() const {
    std::vector<ReviewWindow*> open;
    for (const QPointer<ReviewWindow>& window : reviews_) {
        if (window) {
            open.push_back(window);
        }
    }
    return open;
}

void BLEApp::close_reviews() {
    for (ReviewWindow* window : review_windows()) {
        window->close();
    }
    reviews_.clear();
    for (StudyWindow* window : study_windows()) {
        window->close();
    }
    studies_.clear();
}

void BLEApp::open_dropped(const QStringList& paths) {
    for (const QString& path : paths) {
        open_review(path);
    }
}

void BLEApp::show_about() {
    const QString folder = QDir::toNativeSeparators(journal().folder());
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

void BLEApp::show_about_qt() {
    dialogs_->show_about_qt();
}
