// Any bytes as a study's plan: either refused with a reason on a line the bytes have, or read
// into a plan that its file can hold, whose bytes read back as the same plan and write as the
// same bytes again; the Plan tab's rows of it as its table shows them. Never a crash.
#include <QCoreApplication>
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "study/next_test.h"
#include "study/plan_progress.h"
#include "study/study_plan.h"
#include "study/study_plan_csv.h"
#include "study/study_plan_model.h"

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    static QCoreApplication application(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const StudyPlanRead read = read_study_plan(bytes);
    if (!read.plan) {
        const PlanProblem& problem = read.problem;
        const bool whole_file = problem.kind == PlanProblem::Kind::empty ||
                                problem.kind == PlanProblem::Kind::too_large;
        const auto lines = static_cast<std::size_t>(std::count(bytes.begin(), bytes.end(), '\n'));
        if (whole_file != (problem.line == 0) || problem.line > lines + 1 ||
            plan_problem_text(problem).isEmpty()) {
            std::abort();
        }
        return 0;
    }
    const StudyPlan& plan = *read.plan;
    if (plan_problem(plan)) {
        std::abort();  // the reader let through what no file of a plan may hold
    }
    const QByteArray written = study_plan_csv(plan);
    const StudyPlanRead again =
        read_study_plan({written.constData(), static_cast<std::size_t>(written.size())});
    if (!again.plan || *again.plan != plan || study_plan_csv(*again.plan) != written) {
        std::abort();
    }
    if (planned_person_texts(plan).size() != static_cast<qsizetype>(plan.persons.size())) {
        std::abort();
    }
    StudyPlanModel model;
    model.set_rows(plan_rows(plan, {}, {}));
    if (model.rowCount() != static_cast<int>(2 * plan.persons.size())) {
        std::abort();  // each person, each skin type, nothing else in a folder of no tests
    }
    for (int row = 0; row < model.rowCount(); ++row) {
        for (int column = 0; column < model.columnCount(); ++column) {
            model.index(row, column).data();
        }
    }
    return 0;
}
