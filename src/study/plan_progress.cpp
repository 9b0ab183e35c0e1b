/*
 * Sets the plan against the folder's tests in two steps. The first gathers the counted test
 * numbers for each person and skin type with a record that is ok; the second looks up each planned
 * person's numbers there, then adds the gathered persons the plan does not hold. A test finds its
 * standing by position, so tests and standings must be in the same order.
 */
#include "study/plan_progress.h"

#include <map>
#include <set>
#include <tuple>

namespace {

using PersonSkin = std::tuple<QString, QString, QString>;  // person type, study ID, skin type

}  // namespace

std::vector<PlanRow> plan_rows(const StudyPlan& plan, const std::vector<StudyTest>& tests,
                               const std::vector<TestStanding>& standings) {
    // The numbers the study compares, and every person and skin type a record names.
    std::map<PersonSkin, std::set<QString>> compared;
    for (std::size_t i = 0; i < tests.size(); ++i) {
        if (tests[i].record_state != RecordState::ok || !tests[i].study) {
            continue;
        }
        const RecordStudy& study = *tests[i].study;
        // The entry is made even when this test is not counted, so that an unplanned person
        // without counted tests still gets a row, with 0 saved.
        std::set<QString>& numbers = compared[{study.person_type, study.study_id, study.skin_type}];
        if (i < standings.size() && standings[i].kind == TestStanding::Kind::counted) {
            numbers.insert(study.test_number);
        }
    }
    std::vector<PlanRow> rows;
    std::set<std::pair<QString, QString>> planned;
    for (const PlannedPerson& person : plan.persons) {
        const QString study_id = person.study_id();
        planned.emplace(person.person_type, study_id);
        for (const QString& skin_type : {lesional_skin, non_lesional_skin}) {
            PlanRow row{person.person_type, study_id, skin_type, person.planned_tests(skin_type)};
            const auto found = compared.find({person.person_type, study_id, skin_type});
            // With 3 planned and "1", "3" and "4" counted, saved is 2 and number 2 is still to
            // measure: "4" lies beyond the plan. "01" would not match 1.
            for (int number = 1; number <= *row.planned; ++number) {
                if (found != compared.end() && found->second.contains(QString::number(number))) {
                    ++row.saved;
                } else {
                    row.still_to_measure.push_back(number);
                }
            }
            rows.push_back(std::move(row));
        }
    }
    for (const auto& [key, numbers] : compared) {
        const auto& [person_type, study_id, skin_type] = key;
        if (!planned.contains({person_type, study_id})) {
            rows.push_back({person_type, study_id, skin_type, std::nullopt, numbers.size()});
        }
    }
    return rows;
}
