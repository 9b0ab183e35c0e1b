// A study at a glance: every readings file of a folder (and of its subfolders one level down) in
// one table, the figures of the tests that count compared per person, skin type and pressure
// level, and a plot of each test's means. The folder is read on threads of its own, with a
// progress bar and Cancel; the window holds the tests' figures, never their readings. A file that
// is no readings file is listed apart with the reason. Double-click (or Enter) on a test asks for
// it to be opened for review.
#pragma once

#include <QString>
#include <memory>
#include <optional>
#include <utility>

#include "async/event_loop.h"
#include "async/running_threads.h"
#include "study/study_loader.h"
#include "ui/root_window.h"

class Dialogs;
class QAction;
class QBoxLayout;
class QLabel;
class QListView;
class QProgressBar;
class QPushButton;
class QResizeEvent;
class QSortFilterProxyModel;
class QSplitter;
class QStringListModel;
class QTableView;
class StudyComparisonModel;
class StudyPlot;
class StudyTestsModel;

class StudyWindow : public RootWindow {
    Q_OBJECT
  public:
    // Starts reading folder at once, on threads counted in readers, with what they find posted
    // into the loop by poster; the window deletes itself when it closes.
    StudyWindow(const QString& folder, EventLoop::Poster poster,
                std::shared_ptr<RunningThreads> readers);
    ~StudyWindow() override;

    const QString& folder() const { return folder_; }
    bool is_loading() const { return loader_ != nullptr; }
    // The boxes and the save dialog this window asks through; without them it saves nothing.
    void use_dialogs(std::shared_ptr<Dialogs> dialogs) { dialogs_ = std::move(dialogs); }
    const std::shared_ptr<Dialogs>& dialogs() const { return dialogs_; }

    StudyTestsModel* tests_model() const { return tests_model_; }
    StudyComparisonModel* comparison_model() const { return comparison_model_; }
    QStringListModel* skipped_model() const { return skipped_model_; }
    QTableView* tests_view() const { return tests_view_; }
    QTableView* comparison_view() const { return comparison_view_; }
    StudyPlot* plot() const { return plot_; }
    QProgressBar* progress_bar() const { return progress_; }
    QPushButton* cancel_button() const { return cancel_; }
    QLabel* status_label() const { return status_; }
    QAction* save_overview_action() const { return save_overview_; }
    QAction* copy_action() const { return copy_; }

    // Stops the reading; what was read stays, compared.
    void cancel();
    // File > Save Overview: asks where, then writes the comparison as CSV on a thread of its own.
    void save_overview();
    // Whether an overview is being written.
    bool is_saving() const { return saving_; }

  protected:
    // The comparison keeps the width its columns need as the window is resized.
    void resizeEvent(QResizeEvent* event) override;

  signals:
    // A test of the table, to be opened for review.
    void open_requested(const QString& path);

  private:
    void build_menu_bar(QBoxLayout* layout);
    QTableView* make_table(const QString& name, const QString& heading, QBoxLayout* layout);
    void take_in(std::vector<StudyFile> files);
    void finish(const QString& status);
    void compare_tests();
    // The comparison as wide as its columns, where the plot keeps room to be read: every figure
    // of it in view without scrolling.
    void fit_comparison();
    void open_test(const QModelIndex& index);
    void copy_rows();
    void saved(const QString& path, const std::optional<QString>& problem);

    QString folder_;
    EventLoop::Poster poster_;
    std::shared_ptr<RunningThreads> readers_;
    StudyTestsModel* tests_model_;
    QSortFilterProxyModel* sorted_tests_;
    StudyComparisonModel* comparison_model_;
    QStringListModel* skipped_model_;
    QTableView* tests_view_ = nullptr;
    QTableView* comparison_view_ = nullptr;
    QSplitter* comparison_splitter_ = nullptr;
    QListView* skipped_view_ = nullptr;
    StudyPlot* plot_ = nullptr;
    QProgressBar* progress_ = nullptr;
    QPushButton* cancel_ = nullptr;
    QLabel* status_ = nullptr;
    QString status_before_save_;  // what the status line goes back to once a save is told
    QAction* save_overview_ = nullptr;
    QAction* copy_ = nullptr;
    QTableView* last_table_ = nullptr;  // the table Copy copies from when neither has the focus
    std::size_t files_ = 0;             // in the folder, once listed
    std::size_t read_ = 0;
    bool saving_ = false;
    std::shared_ptr<Dialogs> dialogs_;
    std::unique_ptr<StudyLoader> loader_;
};
