// How close a person's repeated tests came to each other, per person type, skin type and
// pressure level: the spread within persons beside the spread between them, from each person's
// tests' means as the comparison gives them.
#pragma once

#include <QString>
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "study/study_comparison.h"

struct RepeatabilityRow {
    QString person_type;
    QString skin_type;
    std::string level;
    std::size_t persons = 0;      // with two or more compared tests: a
    std::size_t tests = 0;        // theirs, together: N
    double within_deviation = 0;  // the square root of the mean square within persons, in pF
    // Per cent of the mean of those tests' means; none when that mean is not above 0.
    std::optional<double> within_variation = {};
    // One-way random effects, with k₀ for persons of unequal numbers of tests; none for a single
    // person or where its denominator is 0.
    std::optional<double> icc = {};

    friend bool operator==(const RepeatabilityRow&, const RepeatabilityRow&) = default;
};

// The rows, person types and skin types in the study's order and the levels in natural order; a
// row only where at least one person has two or more compared tests, and only those persons in it.
std::vector<RepeatabilityRow> repeatability(const std::vector<ComparisonRow>& rows);
