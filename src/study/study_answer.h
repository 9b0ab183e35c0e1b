// The study's answer: at each pressure level, whether the persons of one type read differently on
// lesional skin than on non-lesional, by how much and how surely, from each person's means as the
// comparison gives them.
#pragma once

#include <QString>
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "study/study_comparison.h"

// Both ends of a confidence interval, in pF.
struct Interval {
    double low = 0;
    double high = 0;

    friend bool operator==(const Interval&, const Interval&) = default;
};

struct AnswerRow {
    QString person_type;
    std::string level;
    std::size_t persons = 0;  // of that type with both skin types compared at that level
    double lesional = 0;      // the mean over those persons of each one's mean, in pF
    double non_lesional = 0;
    double difference = 0;  // the mean over those persons of each one's lesional − non-lesional
    // Of the persons' differences (n − 1), the 95 % interval of their mean, and the two-sided
    // paired t test's p; none for a single person.
    std::optional<double> deviation = {};
    std::optional<Interval> interval = {};
    std::optional<double> p = {};

    friend bool operator==(const AnswerRow&, const AnswerRow&) = default;
};

// The rows, person types in the order Patient, Volunteer, Control (any other after them, by its
// text), the levels of each in natural order; a row only where at least one person of the type
// has both skin types at the level.
std::vector<AnswerRow> study_answer(const std::vector<ComparisonRow>& rows);

// The persons' order in the study's tables: Patient, Volunteer, Control, then others by text.
bool person_type_before(const QString& a, const QString& b);
// Lesional, Non-Lesional, then others by text.
bool skin_type_before(const QString& a, const QString& b);
