// What the study's plot draws: each counted test's mean per pressure level, a line per test, the
// levels along the axis in natural order.
#pragma once

#include <QString>
#include <optional>
#include <string>
#include <vector>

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
