#include "study/study_plot_data.h"

#include <algorithm>
#include <map>

#include "study/natural_order.h"

namespace {

struct NaturalOrder {
    bool operator()(const std::string& a, const std::string& b) const {
        return naturally_before(a, b);
    }
};

}  // namespace

StudyPlotData plot_data(const std::vector<StudyTest>& tests,
                        const std::vector<TestStanding>& standings) {
    std::map<std::string, std::size_t, NaturalOrder> columns;
    for (std::size_t i = 0; i < tests.size() && i < standings.size(); ++i) {
        if (standings[i].kind == TestStanding::Kind::counted) {
            for (const LevelMean& level : tests[i].levels) {
                columns.emplace(level.level, 0);
            }
        }
    }
    StudyPlotData data;
    for (auto& [level, column] : columns) {
        column = data.levels.size();
        data.levels.push_back(level);
    }
    for (std::size_t i = 0; i < tests.size() && i < standings.size(); ++i) {
        if (standings[i].kind != TestStanding::Kind::counted) {
            continue;
        }
        StudyPlotLine line{tests[i].name, tests[i].study->skin_type == lesional_skin,
                           std::vector<std::optional<double>>(data.levels.size()), *tests[i].study};
        for (const LevelMean& level : tests[i].levels) {
            line.means[columns.at(level.level)] = level.mean;
        }
        data.lines.push_back(std::move(line));
    }
    return data;
}
