// Measuring for a study: who the plan lists, which test of a person and skin type comes next,
// whether a number is taken already, whether the person typed is one the plan knows, and the
// quiet signs of a save about to go wrong. Pure functions over the plan and the folder's tests as
// the study reads them; a test counts as saved only by a record that belongs to its file
// (RecordState::ok), its person type, study ID, skin type and number exactly as the record holds
// them, which is how the study compares them.
#pragma once

#include <QString>
#include <array>
#include <optional>
#include <vector>

#include "study/study_plan.h"
#include "study/study_test.h"

// The persons of the plan as the Person drop-down lists them, in the plan's order: "Patient
// S-01-AB-123-01".
QStringList planned_person_texts(const StudyPlan& plan);

// The lowest test number from 1 up that no test of the folder holds for this person and skin
// type.
int proposed_test_number(const std::vector<StudyTest>& tests, const QString& person_type,
                         const QString& study_id, const QString& skin_type);

// The file of a test already saved with this person, skin type and number: of several, the one
// saved last, which the study counts. Nothing when the number is free.
std::optional<QString> saved_test_file(const std::vector<StudyTest>& tests,
                                       const QString& person_type, const QString& study_id,
                                       const QString& skin_type, const QString& test_number);

// What is asked before Save Data when the number typed is taken: the question and its three
// buttons, the one that takes the proposed number first.
struct RepeatedTestQuestion {
    QString text;
    QString save_as_proposed;
    QString save_as_typed;
    QString cancel;
};
RepeatedTestQuestion repeated_test_question(const QString& skin_type, const QString& typed,
                                            int proposed, const QString& saved_file);

// How the person typed stands to the plan.
enum class PlanStanding {
    planned,
    other_person_type,  // the study ID is planned, for another person type
    not_planned,        // the study ID is not in the plan at all
};
PlanStanding plan_standing(const StudyPlan& plan, const QString& person_type,
                           const QString& study_id);
// The warning line beside the entries for a person the plan does not list; empty for one it does.
QString plan_standing_text(PlanStanding standing, const QString& person_type,
                           const QString& study_id);

// The signs that a save is about to name the test wrongly, in a study or not. Never a block:
// the operator may have a reason.
enum class QuietWarning {
    placeholder_study_id,  // the study ID is still the one the window starts with
    no_operator,           // the Operator entry is empty, or spaces alone
};
std::vector<QuietWarning> quiet_warnings(const std::array<QString, 4>& study_id_parts,
                                         const QString& operator_name);
QString quiet_warning_text(QuietWarning warning);
