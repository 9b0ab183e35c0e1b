// Edit > Edit Study Plan: the plan's persons in a table, a row each (person type, the study ID's
// four parts, the tests of each skin type), added and removed as the study goes. Save hands the
// plan on only when its file could be written and read back; the window writes it, and the dialog
// stays open until it is written, so that a failed save loses no edit.
#pragma once

#include <QDialog>
#include <QString>

#include "study/study_plan.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QTableWidget;

class StudyPlanDialog : public QDialog {
    Q_OBJECT
  public:
    enum Column {
        person_type,
        study_id_part1,
        study_id_part2,
        study_id_part3,
        study_id_part4,
        lesional_tests,
        non_lesional_tests,
        column_count
    };

    explicit StudyPlanDialog(const StudyPlan& plan, QWidget* parent = nullptr);

    // The plan as the table holds it now.
    StudyPlan plan() const;

    // A new row after the last, the person type and tests taken from the row above.
    void add_person();
    // The row of the current cell.
    void remove_person();
    // Asks for the plan to be saved, unless it would be refused: then says why and stays.
    void save();
    // While the window writes: Save is off, and the line says so.
    void set_saving(bool saving);

    QTableWidget* persons_table() const { return table_; }
    QPushButton* add_button() const { return add_; }
    QPushButton* remove_button() const { return remove_; }
    QPushButton* save_button() const { return save_; }
    QPushButton* cancel_button() const { return cancel_; }
    // Why the plan cannot be saved; hidden while there is nothing to say.
    QLabel* problem_label() const { return problem_; }

    QComboBox* person_type_box(int row) const;
    QLineEdit* study_id_entry(int row, int part) const;  // part 1 to 4
    QSpinBox* tests_box(int row, bool lesional) const;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  signals:
    void save_requested(const StudyPlan& plan);

  private:
    void add_row(const PlannedPerson& person);
    // Each row's controls named by their row again, after one was removed.
    void name_rows();
    void enable_buttons();
    void tell(const QString& problem);

    QTableWidget* table_;
    QPushButton* add_;
    QPushButton* remove_;
    QPushButton* save_;
    QPushButton* cancel_;
    QLabel* problem_;
    bool saving_ = false;
};
