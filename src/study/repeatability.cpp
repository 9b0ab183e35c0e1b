#include "study/repeatability.h"

#include <cmath>
#include <map>

#include "study/natural_order.h"
#include "study/study_answer.h"

namespace {

struct RowKey {
    QString person_type;
    QString skin_type;
    std::string level;

    bool operator<(const RowKey& other) const {
        if (person_type != other.person_type) {
            return person_type_before(person_type, other.person_type);
        }
        if (skin_type != other.skin_type) {
            return skin_type_before(skin_type, other.skin_type);
        }
        return naturally_before(level, other.level);
    }
};

// What the row needs of one person: k, ȳᵢ, and Σⱼ(yᵢⱼ − ȳᵢ)², which the comparison's deviation
// (n − 1) already holds.
struct Person {
    std::size_t tests = 0;
    double mean = 0;
    double squares = 0;
};

void figure_out(RepeatabilityRow& row, const std::vector<Person>& persons) {
    double tests = 0;
    double sum = 0;
    double within = 0;
    double square_counts = 0;
    for (const Person& person : persons) {
        const auto k = static_cast<double>(person.tests);
        tests += k;
        sum += k * person.mean;
        within += person.squares;
        square_counts += k * k;
    }
    const auto a = static_cast<double>(persons.size());
    const double grand_mean = sum / tests;
    const double within_mean_square = within / (tests - a);
    row.within_deviation = std::sqrt(within_mean_square);
    if (grand_mean > 0 && std::isfinite(row.within_deviation)) {
        row.within_variation = row.within_deviation / grand_mean * 100;
    }
    if (persons.size() < 2) {
        return;
    }
    double between = 0;
    for (const Person& person : persons) {
        between += static_cast<double>(person.tests) * (person.mean - grand_mean) *
                   (person.mean - grand_mean);
    }
    const double between_mean_square = between / (a - 1);
    const double k0 = (tests - square_counts / tests) / (a - 1);
    const double denominator = between_mean_square + (k0 - 1) * within_mean_square;
    const double icc = (between_mean_square - within_mean_square) / denominator;
    // Means that are all the same still give spreads of a few units in the last place of a
    // double, squared to some 1e-32 of the mean's square: such a denominator is rounding, not
    // variance, and its ICC no figure. Readings of six decimals vary by 1e-12 pF² at the least.
    const double rounding = 1e-28 * (grand_mean * grand_mean + 1);
    if (std::abs(denominator) > rounding && std::isfinite(icc)) {
        row.icc = icc;
    }
}

}  // namespace

std::vector<RepeatabilityRow> repeatability(const std::vector<ComparisonRow>& rows) {
    std::map<RowKey, std::vector<Person>> groups;
    for (const ComparisonRow& row : rows) {
        if (row.tests < 2 || !row.deviation) {
            continue;
        }
        groups[{row.person_type, row.skin_type, row.level}].push_back(
            {row.tests, row.mean,
             *row.deviation * *row.deviation * static_cast<double>(row.tests - 1)});
    }
    std::vector<RepeatabilityRow> table;
    table.reserve(groups.size());
    for (const auto& [key, persons] : groups) {
        RepeatabilityRow row{key.person_type, key.skin_type, key.level, persons.size()};
        for (const Person& person : persons) {
            row.tests += person.tests;
        }
        figure_out(row, persons);
        table.push_back(std::move(row));
    }
    return table;
}
