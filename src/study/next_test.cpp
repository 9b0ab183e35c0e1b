#include "study/next_test.h"

#include <QCoreApplication>
#include <algorithm>
#include <set>

#include "study/study_comparison.h"
#include "study/study_tests_model.h"

namespace {

// The study of a test whose record belongs to its file, when it is of this person and skin type.
const RecordStudy* study_of(const StudyTest& test, const QString& person_type,
                            const QString& study_id, const QString& skin_type) {
    if (test.record_state != RecordState::ok || !test.study) {
        return nullptr;
    }
    const RecordStudy& study = *test.study;
    return study.person_type == person_type && study.study_id == study_id &&
                   study.skin_type == skin_type
               ? &study
               : nullptr;
}

// The study ID the window starts with, which names no person.
const QString placeholder_study_id = QStringLiteral("00-XX-000-00");

}  // namespace

QStringList planned_person_texts(const StudyPlan& plan) {
    QStringList texts;
    texts.reserve(static_cast<qsizetype>(plan.persons.size()));
    for (const PlannedPerson& person : plan.persons) {
        texts << planned_person_text(person.person_type, person.study_id());
    }
    return texts;
}

int proposed_test_number(const std::vector<StudyTest>& tests, const QString& person_type,
                         const QString& study_id, const QString& skin_type) {
    std::set<QString> taken;
    for (const StudyTest& test : tests) {
        if (const RecordStudy* study = study_of(test, person_type, study_id, skin_type)) {
            taken.insert(study->test_number);
        }
    }
    // Compared as the records hold them: "01" is not test 1 to the study, so not to this either.
    int number = 1;
    while (taken.contains(QString::number(number))) {
        ++number;
    }
    return number;
}

std::optional<QString> saved_test_file(const std::vector<StudyTest>& tests,
                                       const QString& person_type, const QString& study_id,
                                       const QString& skin_type, const QString& test_number) {
    const StudyTest* counted = nullptr;
    for (const StudyTest& test : tests) {
        const RecordStudy* study = study_of(test, person_type, study_id, skin_type);
        if (study == nullptr || study->test_number != test_number) {
            continue;
        }
        // As the study chooses: the one saved last, of two saved at once the name first.
        const QDateTime saved = test.saved.value_or(QDateTime());
        const QDateTime counted_saved =
            counted != nullptr ? counted->saved.value_or(QDateTime()) : QDateTime();
        if (counted == nullptr || saved > counted_saved ||
            (saved == counted_saved && test.name < counted->name)) {
            counted = &test;
        }
    }
    return counted != nullptr ? std::optional(counted->name) : std::nullopt;
}

RepeatedTestQuestion repeated_test_question(const QString& skin_type, const QString& typed,
                                            int proposed, const QString& saved_file) {
    // A sentence for each skin type, so that a translation can decline the words its own way.
    const QString text =
        skin_type == non_lesional_skin
            ? QCoreApplication::translate("NextTest",
                                          "Test %1 of this person's non-lesional skin is already "
                                          "saved (%2). Save it as test %3 instead?")
            : QCoreApplication::translate("NextTest",
                                          "Test %1 of this person's lesional skin is already "
                                          "saved (%2). Save it as test %3 instead?");
    const auto save_as = [](const QString& number) {
        return QCoreApplication::translate("NextTest", "Save as Test %1").arg(number);
    };
    return {text.arg(typed, saved_file, QString::number(proposed)),
            save_as(QString::number(proposed)), save_as(typed),
            QCoreApplication::translate("NextTest", "Cancel")};
}

PlanStanding plan_standing(const StudyPlan& plan, const QString& person_type,
                           const QString& study_id) {
    PlanStanding standing = PlanStanding::not_planned;
    for (const PlannedPerson& person : plan.persons) {
        if (person.study_id() != study_id) {
            continue;
        }
        if (person.person_type == person_type) {
            return PlanStanding::planned;
        }
        standing = PlanStanding::other_person_type;
    }
    return standing;
}

QString plan_standing_text(PlanStanding standing, const QString& person_type,
                           const QString& study_id) {
    switch (standing) {
        case PlanStanding::planned:
            break;
        case PlanStanding::other_person_type:
            // The study ID alone is planned: the line names the person type, which is what is
            // wrong.
            return QCoreApplication::translate("NextTest", "%1 is not in the study plan.")
                .arg(planned_person_text(person_type, study_id));
        case PlanStanding::not_planned:
            return QCoreApplication::translate("NextTest", "%1 is not in the study plan.")
                .arg(QStringLiteral("S-") + study_id);
    }
    return {};
}

std::vector<QuietWarning> quiet_warnings(const std::array<QString, 4>& study_id_parts,
                                         const QString& operator_name) {
    std::vector<QuietWarning> warnings;
    if (QStringList(study_id_parts.begin(), study_id_parts.end()).join(QLatin1Char('-')) ==
        placeholder_study_id) {
        warnings.push_back(QuietWarning::placeholder_study_id);
    }
    // The record keeps the operator trimmed: spaces alone are no operator either.
    if (operator_name.trimmed().isEmpty()) {
        warnings.push_back(QuietWarning::no_operator);
    }
    return warnings;
}

QString quiet_warning_text(QuietWarning warning) {
    switch (warning) {
        case QuietWarning::placeholder_study_id:
            return QCoreApplication::translate("NextTest", "The study ID is still %1.")
                .arg(placeholder_study_id);
        case QuietWarning::no_operator:
            break;
    }
    return QCoreApplication::translate("NextTest", "No operator is entered.");
}
