// The study plan as its file holds it: UTF-8 (a byte-order mark accepted), lines ending in LF or
// CR LF, the column headings, then a line per person; a field in double quotes when it holds a
// comma, a quote or a line end, a quote inside one doubled. The file may have been made in a
// spreadsheet, so a field quoted without need is read too; anything else is refused with its
// line and reason.
#pragma once

#include <QByteArray>
#include <optional>
#include <string_view>

#include "study/study_plan.h"

struct StudyPlanRead {
    std::optional<StudyPlan> plan;  // when read
    PlanProblem problem;            // why not, otherwise
};

// Any bytes, read totally: the plan they hold, or the first thing wrong in them.
StudyPlanRead read_study_plan(std::string_view bytes);

// The bytes of the whole file of plan, lines ending in LF, no byte-order mark; read back, they
// give plan again when it has no problem (plan_problem()).
QByteArray study_plan_csv(const StudyPlan& plan);
