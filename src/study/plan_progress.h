// What is left of a study's plan: for each planned person and skin type, how many of tests 1 to N
// the study compares and which numbers are still to be measured; and the persons the folder holds
// that the plan does not list.
#pragma once

#include <QString>
#include <cstddef>
#include <optional>
#include <vector>

#include "study/study_comparison.h"
#include "study/study_plan.h"
#include "study/study_test.h"

struct PlanRow {
    QString person_type;
    QString study_id;
    QString skin_type;
    std::optional<int> planned;  // none for a person the folder holds and the plan does not
    std::size_t saved = 0;       // compared tests: of tests 1 to N, or all of an unplanned person's
    std::vector<int> still_to_measure = {};

    friend bool operator==(const PlanRow&, const PlanRow&) = default;
};

// The planned persons in the plan's order, each with a row per skin type (lesional first); then
// the persons with a record that is ok and no place in the plan, by person type, study ID and
// skin type.
std::vector<PlanRow> plan_rows(const StudyPlan& plan, const std::vector<StudyTest>& tests,
                               const std::vector<TestStanding>& standings);
