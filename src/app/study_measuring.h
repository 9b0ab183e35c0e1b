// Measuring for a study (File > Measure for Study): the folder chosen, named under the selections
// with a button to leave it; the plan's persons in a Person drop-down above the person type; the
// next free test number proposed as the person or the skin type changes; the question before Save
// Data when the number typed is taken; a line for a person the plan does not list. And, in a study
// or not, the quiet lines that warn of a placeholder study ID and an empty Operator. The folder's
// tests are read by the study's own reader on the program's background work, and again after each
// save, so that the window never waits on the disk.
#pragma once

#include <QCoreApplication>
#include <QObject>
#include <QString>
#include <memory>
#include <optional>
#include <vector>

#include "async/background_work.h"
#include "async/event_loop.h"
#include "study/study_plan.h"
#include "study/study_test.h"

class Dialogs;
class MainWindow;
class QComboBox;
class QFrame;
class QLabel;
class QPushButton;
class SavePlaces;
class StudyLoader;
class WarningLine;

class StudyMeasuring : public QObject {
    // Its texts are the application's, and are translated as such.
    Q_DECLARE_TR_FUNCTIONS(BLEApp)

  public:
    // Adds its widgets to window, already built; the folder dialog starts where places last saved.
    StudyMeasuring(MainWindow& window, std::shared_ptr<Dialogs> dialogs, EventLoop::Poster poster,
                   std::shared_ptr<BackgroundWork> work, const SavePlaces& places);
    ~StudyMeasuring() override;
    StudyMeasuring(const StudyMeasuring&) = delete;
    StudyMeasuring& operator=(const StudyMeasuring&) = delete;

    // File > Measure for Study: asks for the folder and measures for it.
    void choose();
    void measure_for(const QString& folder);
    // Leave Study: the window is as without a study, the selections as they stand.
    void leave();
    bool in_study() const { return !folder_.isEmpty(); }
    const QString& folder() const { return folder_; }
    // Whether the folder's tests are read as they stand (after the last save too).
    bool tests_read() const { return read_ && !loader_; }

    // Before Save Data's dialog: asks when the test number is taken already; false when the
    // operator cancelled. The number may be changed by the answer.
    bool ask_before_saving();
    // Where Save Data's dialog starts: the study's folder, empty without one.
    QString save_folder() const { return folder_; }
    // A file was saved: the folder's tests are read again when it went into the study.
    void saved(const QString& path);

    QComboBox* planned_person_dropdown() const { return planned_dropdown_; }
    QLabel* planned_person_label() const { return planned_label_; }
    QLabel* study_label() const { return study_label_; }
    QPushButton* leave_button() const { return leave_button_; }
    WarningLine* plan_warning() const { return plan_warning_; }
    WarningLine* study_id_warning() const { return study_id_warning_; }
    WarningLine* operator_warning() const { return operator_warning_; }

  private:
    void build();
    void read_folder();
    void take_plan(const StudyPlan* plan, const QString& refused);
    void fill_planned_persons();
    void choose_planned_person(int index);
    // The person or the skin type changed: the number proposed, the plan's line drawn again.
    void person_changed();
    void propose();
    void show_standing();
    void show_quiet_warnings();
    QString person_type() const;
    QString study_id() const;
    QString skin_type() const;

    MainWindow& window_;
    std::shared_ptr<Dialogs> dialogs_;
    EventLoop::Poster poster_;
    std::shared_ptr<BackgroundWork> work_;
    const SavePlaces& places_;

    QString folder_;
    std::optional<StudyPlan> plan_;
    QString plan_refused_;  // why the plan or the folder could not be read, as the line says it
    std::vector<StudyTest> tests_;
    std::vector<StudyTest> reading_;  // gathered while the loader reads
    bool read_ = false;
    // The person changed while the folder was read: proposed once it is.
    bool propose_when_read_ = false;
    bool filling_ = false;  // the drop-down is being filled, or the entries from it
    std::unique_ptr<StudyLoader> loader_;

    QFrame* planned_frame_ = nullptr;
    QLabel* planned_label_ = nullptr;
    QComboBox* planned_dropdown_ = nullptr;
    QFrame* study_frame_ = nullptr;
    QLabel* study_label_ = nullptr;
    QPushButton* leave_button_ = nullptr;
    WarningLine* plan_warning_ = nullptr;
    WarningLine* study_id_warning_ = nullptr;
    WarningLine* operator_warning_ = nullptr;
};
