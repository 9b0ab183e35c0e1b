// What the study's plot draws: each counted test's mean per pressure level, a line per test, the
// levels along the axis in natural order; or, across persons, each person type's and skin type's
// mean over its persons per level with that mean's 95 % interval.
#pragma once

#include <QString>
#include <optional>
#include <string>
#include <vector>

#include "study/study_answer.h"
#include "study/study_comparison.h"

struct StudyPlotLine {
    QString name;  // the test's file
    bool lesional = false;
    std::vector<std::optional<double>> means;  // by level; none where the test has no reading kept
    RecordStudy study = {};                    // whose test it is, as its record says
};

struct StudyPlotData {
    std::vector<std::string> levels;
    std::vector<StudyPlotLine> lines;
};

StudyPlotData plot_data(const std::vector<StudyTest>& tests,
                        const std::vector<TestStanding>& standings);

// A person type's and skin type's figure at one level, over the persons measured there.
struct AcrossPersonsPoint {
    double mean = 0;          // of the persons' means, in pF
    std::size_t persons = 0;  // measured at the level
    // The 95 % interval of that mean (t with persons − 1 degrees of freedom); none for one person.
    std::optional<Interval> interval = {};
};

struct AcrossPersonsGroup {
    QString person_type;
    QString skin_type;
    // Each person's mean per level (by the study's levels), by study ID in the comparison's order.
    std::vector<std::pair<QString, std::vector<std::optional<double>>>> persons;
    std::vector<std::optional<AcrossPersonsPoint>> points;  // by level; none where nobody was
};

struct AcrossPersonsData {
    std::vector<std::string> levels;  // in natural order
    // Person types and skin types in the study's order.
    std::vector<AcrossPersonsGroup> groups;
};

// From the comparison's rows: each person's mean of their tests' means, as the answer takes it.
AcrossPersonsData across_persons(const std::vector<ComparisonRow>& rows);
