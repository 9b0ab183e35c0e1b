/*
 * Turns a plan's persons into the IDs, counts and texts that others work with, and checks a plan
 * held in memory before it is written. The check builds the same PlanProblem codes as the reader
 * of the file does, stopping at the first one, and plan_problem_text() makes a sentence of
 * either's. Persons are told apart by person type and joined study ID, so study_id() decides what
 * counts as a duplicate. Nothing here keeps state between calls.
 */
#include "study/study_plan.h"

#include <QCoreApplication>
#include <algorithm>
#include <map>
#include <utility>

#include "export/file_name.h"
#include "study/study_comparison.h"
#include "study/study_tests_model.h"

// Empty parts keep their hyphens, so the result has at least three. A hyphen typed inside a part
// is not marked: the parts "1-2", "3", "4", "5" and "1", "2-3", "4", "5" both give "1-2-3-4-5",
// and plan_problem() takes them for one person.
QString PlannedPerson::study_id() const {
    return QStringList(study_id_parts.begin(), study_id_parts.end()).join(QLatin1Char('-'));
}

int PlannedPerson::planned_tests(const QString& skin_type) const {
    if (skin_type == lesional_skin) {
        return lesional_tests;
    }
    // Compared by name as well, so that an unknown skin type gives 0 and not the non-lesional
    // count.
    return skin_type == non_lesional_skin ? non_lesional_tests : 0;
}

// Goes through the persons in order, and for each checks text, person type, counts and then
// repetition. Only the first failure is returned, so a repeated person with a count of 100 is
// reported for the count.
std::optional<PlanProblem> plan_problem(const StudyPlan& plan) {
    // Persons are one person when the records would take them for one: by the joined study ID.
    std::map<std::pair<QString, QString>, std::size_t> first_lines;
    for (std::size_t index = 0; index < plan.persons.size(); ++index) {
        const PlannedPerson& person = plan.persons[index];
        const std::size_t line = index + 2;  // after the headings
        PlanProblem problem{.line = line};
        // A lone surrogate has no UTF-8 form, so the file could not give such text back as it was.
        const bool text = person.person_type.isValidUtf16() &&
                          std::all_of(person.study_id_parts.begin(), person.study_id_parts.end(),
                                      [](const QString& part) { return part.isValidUtf16(); });
        const bool known_type = std::any_of(
            person_types.begin(), person_types.end(),
            [&](const PersonType& type) { return person.person_type == QLatin1String(type.name); });
        // Comes before the person type, so that broken text is never taken as the piece to quote.
        if (!text) {
            problem.kind = PlanProblem::Kind::not_utf8;
            return problem;
        }
        if (!known_type) {
            problem.kind = PlanProblem::Kind::unknown_person_type;
            problem.piece = person.person_type;
            return problem;
        }
        for (const auto& [tests, column] :
             {std::pair{person.lesional_tests, PlanProblem::Column::lesional_tests},
              std::pair{person.non_lesional_tests, PlanProblem::Column::non_lesional_tests}}) {
            // 0 and 99 pass, -1 and 100 do not: the reader takes one or two digits and no sign.
            if (tests < 0 || tests > most_planned_tests) {
                problem.kind = PlanProblem::Kind::tests_not_whole;
                problem.column = column;
                problem.piece = QString::number(tests);
                return problem;
            }
        }
        const auto [place, first] =
            first_lines.emplace(std::pair{person.person_type, person.study_id()}, line);
        if (!first) {
            problem.kind = PlanProblem::Kind::person_twice;
            problem.piece = planned_person_text(person.person_type, person.study_id());
            problem.first_line = place->second;
            return problem;
        }
    }
    return std::nullopt;
}

namespace {

// A piece of the file for a message: short, and free of control characters.
QString shown(const QString& piece) {
    constexpr qsizetype most = 24;
    QString text = piece.left(most);
    for (QChar& c : text) {
        // A quoted field of the file may hold line feeds, which would break the message apart. One
        // character replaces one, so the length stays.
        if (c.category() == QChar::Other_Control) {
            c = u'?';
        }
    }
    // Asks the whole piece, as text is already cut: 30 characters become the first 24 and "...",
    // 24 characters stay without dots.
    if (piece.size() > most) {
        text += QStringLiteral("...");
    }
    return u'"' + text + u'"';
}

QString person_type_names() {
    QStringList names;
    for (const PersonType& type : person_types) {
        names << QString::fromLatin1(type.name);
    }
    return names.join(QStringLiteral(", "));
}

}  // namespace

QString plan_problem_text(const PlanProblem& problem) {
    using Kind = PlanProblem::Kind;
    // Text, so that it can go into one arg() call together with the pieces. Such a call fills its
    // places in a single pass, so a "%1" or "%2" within a piece is shown as it stands and not
    // replaced.
    const QString line = QString::number(problem.line);
    switch (problem.kind) {
        case Kind::empty:
            return QCoreApplication::translate("StudyPlan", "the file is empty");
        case Kind::too_large:
            return QCoreApplication::translate(
                       "StudyPlan", "the file is larger than a study plan may be (%1 bytes)")
                .arg(most_plan_bytes);
        case Kind::not_the_heading:
            return QCoreApplication::translate(
                       "StudyPlan", "line %1 is not the column headings of a study plan (%2)")
                .arg(line, QStringLiteral("Person Type,Study ID Part 1,Study ID Part 2,Study ID "
                                          "Part 3,Study ID Part 4,Lesional Tests,Non-Lesional "
                                          "Tests"));
        case Kind::carriage_return_alone:
            return QCoreApplication::translate(
                       "StudyPlan",
                       "line %1 ends with a carriage return alone, as in an old Mac file; the "
                       "lines of a study plan end with a line feed, or a carriage return and a "
                       "line feed")
                .arg(line);
        case Kind::cut_short:
            return QCoreApplication::translate("StudyPlan",
                                               "line %1 is cut short: the file ends inside it")
                .arg(line);
        case Kind::quote_out_of_place:
            return QCoreApplication::translate(
                       "StudyPlan",
                       "line %1 has a quoted field that goes on after its closing quote")
                .arg(line);
        case Kind::quote_inside:
            return QCoreApplication::translate(
                       "StudyPlan", "line %1 has a double quote inside a field that is not quoted")
                .arg(line);
        case Kind::empty_line:
            return QCoreApplication::translate("StudyPlan", "line %1 is empty").arg(line);
        case Kind::wrong_field_count: {
            // A plan's bytes are bounded far below what an int counts.
            const int fields = static_cast<int>(std::min(problem.fields, most_plan_bytes));
            // translate() puts fields in for %n and picks the plural form by it; %1 is left for
            // arg().
            return QCoreApplication::translate(
                       "StudyPlan", "line %1 has %n fields, not the 7 of a planned person", nullptr,
                       fields)
                .arg(line);
        }
        case Kind::not_utf8:
            return QCoreApplication::translate("StudyPlan", "line %1 is not UTF-8 text").arg(line);
        case Kind::unknown_person_type:
            // The names as the file spells them, in every language.
            return QCoreApplication::translate("StudyPlan",
                                               "line %1: its person type %2 is not one of %3")
                .arg(line, shown(problem.piece), person_type_names());
        case Kind::tests_not_whole:
            // Whole sentences for each column, so that a translation can put the words in its own
            // order.
            return (problem.column == PlanProblem::Column::lesional_tests
                        ? QCoreApplication::translate(
                              "StudyPlan",
                              "line %1: its lesional tests %2 are not a whole number from 0 to 99")
                        : QCoreApplication::translate("StudyPlan",
                                                      "line %1: its non-lesional tests %2 are not "
                                                      "a whole number from 0 to 99"))
                .arg(line, shown(problem.piece));
        // The piece is already the person's full text from planned_person_text(), so it is neither
        // quoted nor shortened here.
        case Kind::person_twice:
            return QCoreApplication::translate("StudyPlan",
                                               "line %1 plans %2 a second time, after line %3")
                .arg(line, problem.piece, QString::number(problem.first_line));
    }
    // Reached only by a value that is none of the enumerators. The switch has no default, so a
    // compiler can warn when a new kind has no sentence.
    return {};
}

// study_id is the joined ID without the "S-", which is added for display only; the keys that find
// repeated persons do not hold it.
QString planned_person_text(const QString& person_type, const QString& study_id) {
    return shown_selection(person_type) + QStringLiteral(" S-") + study_id;
}
