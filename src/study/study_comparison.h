// The study's figures across its tests: which tests count, and for each person, skin type and
// pressure level the mean of the tests' means, how far they scattered, and how the lesional skin
// differed from the non-lesional.
#pragma once

#include <QString>
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "study/study_test.h"

// Whether a test counts in the comparison, and why not.
struct TestStanding {
    enum class Kind {
        counted,
        not_compared,  // its record is not one that belongs to it
        superseded,    // a later test of the same person, skin type and number was saved
        saved_twice,   // the same bytes as another file, which counts in its place
        not_a_number,  // a capacitance of its file is infinite or not a number
    };
    Kind kind = Kind::not_compared;
    QString by;  // the name of the file that counts instead, for superseded and saved twice
};

// One standing per test, in their order. Of files with the same bytes the one saved last counts;
// then of the tests of one person, skin type and test number the one saved last counts. Ties go
// to the name first in order, so that a folder always reads the same.
std::vector<TestStanding> standings_of(const std::vector<StudyTest>& tests);

struct ComparisonRow {
    QString person_type;
    QString study_id;
    QString skin_type;
    std::string level;
    std::size_t tests = 0;
    double mean = 0;                        // of the tests' means, in pF
    std::optional<double> deviation = {};   // of the tests' means (n − 1); none for one test
    std::optional<double> variation = {};   // per cent; none for one test or a mean not above 0
    std::optional<double> difference = {};  // lesional less non-lesional, on the lesional row

    friend bool operator==(const ComparisonRow&, const ComparisonRow&) = default;
};

// The skin types as the record holds them.
inline const QString lesional_skin = QStringLiteral("Lesional");
inline const QString non_lesional_skin = QStringLiteral("Non-Lesional");

// The rows of the counted tests, by person (person type, then study ID), skin type and level in
// natural order ("Level 2" before "Level 10").
std::vector<ComparisonRow> compare(const std::vector<StudyTest>& tests,
                                   const std::vector<TestStanding>& standings);
