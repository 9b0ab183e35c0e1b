// The windows the main window opens beside it: saved files for review (File > Open, a file
// dropped on the window, a test opened from a study), studies' folders, the reports of saved
// tests and the About boxes. A review or study window never touches the live readings, the
// journal or the link: the collection goes on while they read and while they are open.
#pragma once

#include <QCoreApplication>
#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>
#include <memory>
#include <vector>

#include "async/background_work.h"
#include "async/event_loop.h"

class CapacitancePlot;
class Collection;
class Dialogs;
class ReviewWindow;
class SavePlaces;
class StudyWindow;
struct SavedRecord;

class OpenedWindows : public QObject {
    // Its texts are the application's, and are translated as such.
    Q_DECLARE_TR_FUNCTIONS(BLEApp)

  public:
    // dialogs are the main window's; the save and open dialogs start where places last saved to;
    // operator_name says who sets readings apart in a review; collection is published before a
    // box.
    OpenedWindows(std::shared_ptr<Dialogs> dialogs, EventLoop::Poster poster, SavePlaces& places,
                  Collection& collection, std::function<QString()> operator_name);
    // The program is ending: the windows go, and the threads reading for them and writing
    // reports are waited for a while.
    ~OpenedWindows() override;

    // File > Open of the window whose dialogs are asking.
    void open_file(const std::shared_ptr<Dialogs>& asking);
    // A review window for path, shown at once; it reads the file by itself. A file that cannot
    // be read is said so over the window that asked (asking; the main window without one).
    ReviewWindow* open_review(const QString& path, std::shared_ptr<Dialogs> asking = nullptr);
    // File > Open Study: asks for a folder and opens it in a study window.
    void open_study();
    StudyWindow* open_study_folder(const QString& folder);
    std::vector<ReviewWindow*> review_windows() const;
    std::vector<StudyWindow*> study_windows() const;

    // The main window closes: each review window with exclusions not saved asks first; false when
    // one was kept open.
    bool reviews_may_close();
    // The program ends with its main window, review and study windows and all.
    void close_all();

    // Writes the report of collection, the file at csv_path that record describes, with the
    // plot's picture, asking where first, over over's window; the writing goes on without the
    // window.
    void export_report(const QString& csv_path, const Collection& collection,
                       const SavedRecord& record, CapacitancePlot* plot,
                       const std::shared_ptr<Dialogs>& over);

    // journal_folder is where readings not yet saved are kept.
    void show_about(const QString& journal_folder);

    // The reviews', studies' and reports' work off the GUI thread, waited for as the program ends.
    const std::shared_ptr<BackgroundWork>& background_work() const { return background_work_; }

  private:
    std::shared_ptr<Dialogs> dialogs_;
    EventLoop::Poster poster_;
    SavePlaces& places_;
    Collection& collection_;
    std::function<QString()> operator_name_;
    std::vector<QPointer<ReviewWindow>> reviews_;
    std::vector<QPointer<StudyWindow>> studies_;
    std::shared_ptr<BackgroundWork> background_work_ = std::make_shared<BackgroundWork>();
};
