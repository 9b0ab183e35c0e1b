// A study at a glance: every readings file of a folder (and of its subfolders one level down) in
// one table, the figures of the tests that count compared per person, skin type and pressure
// level, and a plot of each test's means. The folder is read on threads of its own, with a
// progress bar and Cancel; the window holds the tests' figures, never their readings. A file that
// is no readings file is listed apart with the reason. Double-click (or Enter) on a test asks for
// it to be opened for review.
#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QPointer>
#include <QString>
#include <memory>
#include <optional>
#include <utility>

#include "async/background_work.h"
#include "async/event_loop.h"
#include "files/whole_file.h"
#include "study/study_loader.h"
#include "study/study_plan.h"
#include "study_window/study_plan_dialog.h"
#include "ui/root_window.h"

class Dialogs;
class QAction;
class QBoxLayout;
class QComboBox;
class QLabel;
class QListView;
class QProgressBar;
class QPushButton;
class QResizeEvent;
class QSortFilterProxyModel;
class QSplitter;
class QStringListModel;
class QTabWidget;
class QTableView;
class RepeatabilityModel;
class StudyAnswerModel;
class StudyComparisonModel;
class StudyPlanModel;
class StudyPlot;
class StudyTestsModel;

class StudyWindow : public RootWindow {
    Q_OBJECT
  public:
    // Starts reading folder at once, as tasks of work, with what they find posted
    // into the loop by poster; the window deletes itself when it closes.
    StudyWindow(const QString& folder, EventLoop::Poster poster,
                std::shared_ptr<BackgroundWork> work);
    ~StudyWindow() override;

    const QString& folder() const { return folder_; }
    bool is_loading() const { return loader_ != nullptr; }
    // The boxes and the save dialog this window asks through; without them it saves nothing.
    void use_dialogs(std::shared_ptr<Dialogs> dialogs) { dialogs_ = std::move(dialogs); }
    const std::shared_ptr<Dialogs>& dialogs() const { return dialogs_; }
    // The program's name and version, as the study's report names them.
    void use_program(QString name_and_version) { program_ = std::move(name_and_version); }

    StudyTestsModel* tests_model() const { return tests_model_; }
    StudyComparisonModel* comparison_model() const { return comparison_model_; }
    QStringListModel* skipped_model() const { return skipped_model_; }
    QTableView* tests_view() const { return tests_view_; }
    QTableView* comparison_view() const { return comparison_view_; }
    StudyAnswerModel* answer_model() const { return answer_model_; }
    RepeatabilityModel* repeatability_model() const { return repeatability_model_; }
    QTableView* answer_view() const { return answer_view_; }
    QTableView* repeatability_view() const { return repeatability_view_; }
    // What is left of the study's plan; the tab "Plan" holds it once the folder has a plan.
    StudyPlanModel* plan_model() const { return plan_model_; }
    QTableView* plan_view() const { return plan_view_; }
    // Why the folder's plan is refused, above the Plan tab's table; hidden for a plan read.
    QLabel* plan_problem_label() const { return plan_problem_; }
    // The plan as read or last saved: none while it is not known, when the folder has none and
    // when it was refused.
    const std::optional<StudyPlan>& plan() const { return plan_; }
    // The comparison, the answer, the repeatability and the plan, a tab each.
    QTabWidget* figures_tabs() const { return figures_tabs_; }
    // Each test, or across persons.
    QComboBox* plot_view_choice() const { return plot_view_; }
    StudyPlot* plot() const { return plot_; }
    QProgressBar* progress_bar() const { return progress_; }
    QPushButton* cancel_button() const { return cancel_; }
    QLabel* status_label() const { return status_; }
    QAction* save_overview_action() const { return save_overview_; }
    QAction* save_answer_action() const { return save_answer_; }
    QAction* export_report_action() const { return export_report_; }
    QAction* copy_action() const { return copy_; }
    QAction* edit_plan_action() const { return edit_plan_; }
    // The Edit Study Plan dialog while it is open.
    StudyPlanDialog* plan_dialog() const { return plan_dialog_; }

    // Stops the reading; what was read stays, compared.
    void cancel();
    // File > Save Overview: asks where, then writes the comparison as CSV on a thread of its own.
    void save_overview();
    // File > Save Answer: the answer and the repeatability as one CSV file, written alike.
    void save_answer();
    // File > Export Study Report: asks where, then lays out and writes the study's PDF on a
    // thread of its own.
    void export_report();
    // Whether an overview, an answer or a report is being written.
    bool is_saving() const { return saving_; }
    // Edit > Edit Study Plan: the plan's persons in a dialog, from the folder's plan or from none
    // when it has none; never over a plan that was refused or not yet read, which would be lost.
    void edit_plan();
    bool is_saving_plan() const { return saving_plan_; }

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
    // of it in view without scrolling; until the operator sizes them by hand.
    void fit_comparison();
    void open_test(const QModelIndex& index);
    void copy_rows();
    enum class Saving { overview, answer, report };
    void save_csv(Saving what, const QString& proposed_name, QByteArray bytes);
    // Asks where to save, beside the study's folder, and shows the save under way; nothing when
    // the operator cancels.
    std::optional<QString> begin_saving(Saving what, const QString& proposed_name);
    void saved(Saving what, const QString& path, const std::optional<QString>& problem);
    void enable_saving();
    void take_plan(StudyPlanFile file);
    // The Plan tab, made when the folder first shows a plan.
    void show_plan_tab();
    void show_plan_rows();
    void save_plan(const StudyPlan& plan);
    void plan_saved(const StudyPlan& plan, const QString& path,
                    const std::optional<WholeFileFailure>& failure);
    QString plan_file_text() const;

    QString folder_;
    EventLoop::Poster poster_;
    std::shared_ptr<BackgroundWork> work_;
    StudyTestsModel* tests_model_;
    QSortFilterProxyModel* sorted_tests_;
    StudyComparisonModel* comparison_model_;
    StudyAnswerModel* answer_model_;
    RepeatabilityModel* repeatability_model_;
    QStringListModel* skipped_model_;
    StudyPlanModel* plan_model_;
    QTableView* tests_view_ = nullptr;
    QTableView* comparison_view_ = nullptr;
    QTableView* answer_view_ = nullptr;
    QTableView* repeatability_view_ = nullptr;
    QTableView* plan_view_ = nullptr;
    QLabel* plan_problem_ = nullptr;
    QTabWidget* figures_tabs_ = nullptr;
    QComboBox* plot_view_ = nullptr;
    QSplitter* comparison_splitter_ = nullptr;
    bool comparison_sized_by_hand_ = false;
    QListView* skipped_view_ = nullptr;
    StudyPlot* plot_ = nullptr;
    QProgressBar* progress_ = nullptr;
    QPushButton* cancel_ = nullptr;
    QLabel* status_ = nullptr;
    QString status_before_save_;  // what the status line goes back to once a save is told
    QAction* save_overview_ = nullptr;
    QAction* save_answer_ = nullptr;
    QAction* export_report_ = nullptr;
    QDateTime read_at_;  // when the reading of the folder ended
    QString program_;
    QAction* copy_ = nullptr;
    QAction* edit_plan_ = nullptr;
    QPointer<StudyPlanDialog> plan_dialog_;
    // What the folder's plan is: not yet read, absent, read (plan_) or refused (why).
    enum class PlanState { unknown, absent, read, refused };
    PlanState plan_state_ = PlanState::unknown;
    std::optional<StudyPlan> plan_;
    QString plan_refused_;  // why, as the operator reads it
    bool saving_plan_ = false;
    QTableView* last_table_ = nullptr;  // the table Copy copies from when neither has the focus
    std::size_t files_ = 0;             // in the folder, once listed
    std::size_t read_ = 0;
    bool saving_ = false;
    std::shared_ptr<Dialogs> dialogs_;
    std::unique_ptr<StudyLoader> loader_;
};
