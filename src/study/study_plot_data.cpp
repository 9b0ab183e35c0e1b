/*
 * Turns a study's results into series that share one list of levels. Both functions take two
 * passes: the first gathers the distinct levels in a naturally ordered map and numbers them, the
 * second puts each mean at its level's number. An index therefore stands for the same level in
 * levels, means and points of one result. plot_data() makes a line per counted test;
 * across_persons() groups the comparison's rows and has point_of() sum up each level.
 */
#include "study/study_plot_data.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <tuple>

#include "study/natural_order.h"
#include "study/students_t.h"

namespace {

struct NaturalOrder {
    bool operator()(const std::string& a, const std::string& b) const {
        return naturally_before(a, b);
    }
};

}  // namespace

StudyPlotData plot_data(const std::vector<StudyTest>& tests,
                        const std::vector<TestStanding>& standings) {
    // The zeros are placeholders: a level's column is known only once all levels are in, since a
    // later one may sort before it.
    std::map<std::string, std::size_t, NaturalOrder> columns;
    // standings[i] belongs to tests[i]; if one list is longer, its surplus is passed over, here
    // and in the second pass alike.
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
        // A counted test must have its study set, as it is dereferenced here unchecked. The means
        // start out empty, one per level, so a level the test lacks stays a gap.
        StudyPlotLine line{tests[i].name, tests[i].study->skin_type == lesional_skin,
                           std::vector<std::optional<double>>(data.levels.size()), *tests[i].study};
        for (const LevelMean& level : tests[i].levels) {
            // at() finds every level because the first pass took in the same counted tests; the
            // two conditions must stay alike.
            line.means[columns.at(level.level)] = level.mean;
        }
        data.lines.push_back(std::move(line));
    }
    return data;
}

namespace {

// Person type decides first, skin type only within the same person type. As the map's key order it
// also fixes the order of the finished groups.
struct GroupOrder {
    bool operator()(const std::pair<QString, QString>& a,
                    const std::pair<QString, QString>& b) const {
        if (a.first != b.first) {
            return person_type_before(a.first, b.first);
        }
        return skin_type_before(a.second, b.second);
    }
};

// The mean of values, and its 95 % interval where there are two or more.
AcrossPersonsPoint point_of(const std::vector<double>& values) {
    AcrossPersonsPoint point;
    point.persons = values.size();
    double sum = 0;
    for (const double value : values) {
        sum += value;
    }
    // values must not be empty, or this divides zero by zero; across_persons() calls only with at
    // least one mean.
    point.mean = sum / static_cast<double>(values.size());
    // One value has no spread, and n - 1 would be a divisor of zero below.
    if (values.size() < 2 || !std::isfinite(point.mean)) {
        return point;
    }
    double squares = 0;
    for (const double value : values) {
        squares += (value - point.mean) * (value - point.mean);
    }
    const double n = static_cast<double>(values.size());
    // 0.975 leaves 2.5 % in each tail. For 10 and 14 the mean is 12, squares 8 and the standard
    // error 2; with t about 12.71 at one degree of freedom, the interval runs from about -13.4 to
    // 37.4.
    const std::optional<double> t = t_quantile(0.975, n - 1);
    const double half = t ? *t * std::sqrt(squares / (n - 1)) / std::sqrt(n) : NAN;
    // Without a quantile half is NAN, so this one test also covers that case and the point keeps
    // its mean without an interval.
    if (std::isfinite(half)) {
        point.interval = Interval{point.mean - half, point.mean + half};
    }
    return point;
}

}  // namespace

AcrossPersonsData across_persons(const std::vector<ComparisonRow>& rows) {
    std::map<std::string, std::size_t, NaturalOrder> columns;
    for (const ComparisonRow& row : rows) {
        columns.emplace(row.level, 0);
    }
    AcrossPersonsData data;
    for (auto& [level, column] : columns) {
        column = data.levels.size();
        data.levels.push_back(level);
    }
    // Each group's persons in the order the comparison lists them.
    std::map<std::pair<QString, QString>, AcrossPersonsGroup, GroupOrder> groups;
    for (const ComparisonRow& row : rows) {
        AcrossPersonsGroup& group = groups[{row.person_type, row.skin_type}];
        group.person_type = row.person_type;
        group.skin_type = row.skin_type;
        // Only the group's last person is compared, so a person's rows within a group must follow
        // one another; rows of other groups may stand between them.
        if (group.persons.empty() || group.persons.back().first != row.study_id) {
            group.persons.emplace_back(row.study_id,
                                       std::vector<std::optional<double>>(data.levels.size()));
        }
        group.persons.back().second[columns.at(row.level)] = row.mean;
    }
    for (auto& [key, group] : groups) {
        group.points.resize(data.levels.size());
        for (std::size_t level = 0; level < data.levels.size(); ++level) {
            std::vector<double> means;
            for (const auto& person : group.persons) {
                if (person.second[level]) {
                    means.push_back(*person.second[level]);
                }
            }
            if (!means.empty()) {
                // A level nobody in the group was measured at keeps its empty point, so that
                // points still lines up with levels.
                group.points[level] = point_of(means);
            }
        }
        data.groups.push_back(std::move(group));
    }
    return data;
}
