// Opening a study's folder (File > Open Study): its tests in a window of their own, read on
// threads, while the collection in the main window goes on. A test opened from the study opens in
// a review window, as File > Open would.
#include <QDir>
#include <QFileInfo>

#include "app/ble_app.h"
#include "study_window/study_window.h"

void BLEApp::open_study() {
    const auto folder = dialogs_->ask_open_folder(tr("Open Study"), last_save_folder_);
    if (folder) {
        open_study_folder(*folder);
    }
}

StudyWindow* BLEApp::open_study_folder(const QString& folder) {
    // Counted with the reviews' readers: the program waits for both alike as it ends.
    auto* window = new StudyWindow(folder, loop->poster(), background_work_);
    window->use_dialogs(dialogs_->over(window));
    window->use_program(QStringLiteral("BLE Device Interface " PROGRAM_VERSION));
    studies_.push_back(window);
    QObject::connect(window, &StudyWindow::open_requested, this,
                     [this, window](const QString& path) { open_review(path, window->dialogs()); });
    window->show();
    return window;
}

std::vector<StudyWindow*> BLEApp::study_windows() const {
    std::vector<StudyWindow*> open;
    for (const QPointer<StudyWindow>& window : studies_) {
        if (window) {
            open.push_back(window);
        }
    }
    return open;
}
