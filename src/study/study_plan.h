// A study's plan: who takes part (person type and study ID, as the main window's selections and
// entries hold them) and how many tests of each skin type each of them is to give. The study
// folder keeps it as "study plan.csv" beside the tests; a plan that is not as this program
// writes it is refused with the line and the reason, as data: the words are made on the GUI
// thread, from what a reader on another thread handed back.
#pragma once

#include <QString>
#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

// The plan's name within its study's folder.
inline const QString study_plan_file_name = QStringLiteral("study plan.csv");

// N planned tests of a skin type are tests 1 to N.
inline constexpr int most_planned_tests = 99;

struct PlannedPerson {
    QString person_type;                    // "Patient", "Volunteer" or "Control", never translated
    std::array<QString, 4> study_id_parts;  // as typed into the four entries
    int lesional_tests = 0;
    int non_lesional_tests = 0;

    // The four parts joined by "-", as a record holds it.
    QString study_id() const;
    // Of the skin type as the record spells it; 0 for any other.
    int planned_tests(const QString& skin_type) const;

    friend bool operator==(const PlannedPerson&, const PlannedPerson&) = default;
};

struct StudyPlan {
    std::vector<PlannedPerson> persons;  // in the order of the file's lines

    friend bool operator==(const StudyPlan&, const StudyPlan&) = default;
};

// Why a plan was refused: where, and what is wrong, in codes and the pieces of the file a message
// quotes.
struct PlanProblem {
    enum class Kind {
        empty,                  // no byte, or a byte-order mark alone
        too_large,              // more than most_plan_bytes
        not_the_heading,        // the first line is not the plan's column headings
        carriage_return_alone,  // the line ends in a carriage return that no line feed follows
        cut_short,              // the file ends inside the line
        quote_out_of_place,     // a quoted field goes on after its closing quote
        quote_inside,           // a field that does not begin with a quote holds one
        empty_line,
        wrong_field_count,  // fields
        not_utf8,
        unknown_person_type,  // piece
        tests_not_whole,      // column, piece
        person_twice,         // piece (the person as the drop-down names it), first_line
    };
    enum class Column { lesional_tests, non_lesional_tests };

    Kind kind = Kind::empty;
    std::size_t line = 0;  // as a text editor counts them, from 1; 0 for the whole file
    std::size_t fields = 0;
    Column column = Column::lesional_tests;
    QString piece = {};
    std::size_t first_line = 0;

    friend bool operator==(const PlanProblem&, const PlanProblem&) = default;
};

// No plan of the persons a study can measure comes near this; a file beyond it is refused before
// it is read whole.
inline constexpr std::size_t most_plan_bytes = 1 << 20;

// The first thing in plan that a file of it could not hold or that the reader would refuse, on
// the line the file would hold it: a person type that is none of the program's, tests outside 0
// to 99, a person planned twice. Nothing for a plan that can be written and read back.
std::optional<PlanProblem> plan_problem(const StudyPlan& plan);

// What the operator reads for a refused plan. On the GUI thread: the words are looked up in the
// operator's language.
QString plan_problem_text(const PlanProblem& problem);

// A planned person as the Person drop-down lists them: "Patient S-01-AB-123-01", the person type
// in the operator's language.
QString planned_person_text(const QString& person_type, const QString& study_id);
