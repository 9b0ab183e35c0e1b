/*
 * Turns the comparison's rows per person into one row per person type and level. The non-lesional
 * means are gathered first, so that each lesional row can find its partner whatever the order of
 * the input; the pairs are then grouped and averaged, and test_differences adds the spread,
 * interval and p. The groups lie in a map sorted by AnswerKey, so walking it gives the answer's
 * order with no sort afterwards.
 */
#include "study/study_answer.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <tuple>

#include "study/natural_order.h"
#include "study/students_t.h"

namespace {

// Where a value stands among the ones the study knows; any other after them.
template <std::size_t size>
bool known_first(const std::array<QString, size>& known, const QString& a, const QString& b) {
    const auto rank = [&known](const QString& value) {
        // A value not found gets the array's size as its rank, 3 for a person type, so unknown
        // values tie behind the known ones and the text decides between them.
        return std::find(known.begin(), known.end(), value) - known.begin();
    };
    const auto rank_a = rank(a);
    const auto rank_b = rank(b);
    if (rank_a != rank_b) {
        return rank_a < rank_b;
    }
    return a < b;
}

struct Pair {
    double lesional = 0;
    double non_lesional = 0;
    double difference = 0;
};

struct AnswerKey {
    QString person_type;
    std::string level;

    bool operator<(const AnswerKey& other) const {
        if (person_type != other.person_type) {
            return person_type_before(person_type, other.person_type);
        }
        return naturally_before(level, other.level);
    }
};

// As the comparison takes a mean: the sum over the count, as a spreadsheet would.
template <typename Field>
double mean_of(const std::vector<Pair>& pairs, Field field) {
    // The pairs must not be empty, or this ends in 0 / 0; study_answer makes a group only by
    // adding a pair to it.
    double sum = 0;
    for (const Pair& pair : pairs) {
        sum += pair.*field;
    }
    return sum / static_cast<double>(pairs.size());
}

std::optional<double> finite_or_none(double value) {
    return std::isfinite(value) ? std::optional<double>(value) : std::nullopt;
}

// The spread of the differences, the interval of their mean and the paired test's p.
void test_differences(AnswerRow& row, const std::vector<Pair>& pairs) {
    // row.difference must already hold the mean of the pairs' differences. Differences of 1, 2 and
    // 3 have mean 2, squares 2 and deviation 1; the error is 1 / √3 = 0.577, the quantile for 2
    // degrees of freedom 4.303, so the interval runs from −0.48 to 4.48, and t = 3.46 gives p =
    // 0.074.
    const std::size_t n = pairs.size();
    if (n < 2) {
        return;
    }
    double squares = 0;
    for (const Pair& pair : pairs) {
        squares += (pair.difference - row.difference) * (pair.difference - row.difference);
    }
    const double deviation = std::sqrt(squares / static_cast<double>(n - 1));
    row.deviation = finite_or_none(deviation);
    // An infinite or NaN mean, or squares that overflow, leave the interval and p as none.
    if (!row.deviation || !std::isfinite(row.difference)) {
        return;
    }
    // Handled apart because the error would be 0 too, and t a division by it.
    if (deviation == 0) {
        // Every person differed by the same amount: the interval closes on it, and the test is
        // as sure as it can be unless that amount is none at all.
        row.interval = Interval{row.difference, row.difference};
        row.p = row.difference == 0 ? 1.0 : 0.0;
        return;
    }
    const auto degrees_of_freedom = static_cast<double>(n - 1);
    const double error = deviation / std::sqrt(static_cast<double>(n));
    // 0.975 leaves 2.5 % above and, by symmetry, 2.5 % below: 95 % between.
    if (const auto quantile = t_quantile(0.975, degrees_of_freedom)) {
        const double half_width = *quantile * error;
        if (std::isfinite(half_width)) {
            row.interval = Interval{row.difference - half_width, row.difference + half_width};
        }
    }
    row.p = t_two_sided_p(row.difference / error, degrees_of_freedom);
}

}  // namespace

bool person_type_before(const QString& a, const QString& b) {
    static const std::array<QString, 3> known{
        QStringLiteral("Patient"), QStringLiteral("Volunteer"), QStringLiteral("Control")};
    return known_first(known, a, b);
}

bool skin_type_before(const QString& a, const QString& b) {
    static const std::array<QString, 2> known{lesional_skin, non_lesional_skin};
    return known_first(known, a, b);
}

std::vector<AnswerRow> study_answer(const std::vector<ComparisonRow>& rows) {
    using PersonLevel = std::tuple<QString, QString, std::string>;
    std::map<PersonLevel, double> non_lesional;
    for (const ComparisonRow& row : rows) {
        if (row.skin_type == non_lesional_skin) {
            // emplace keeps the first mean should a person and level come twice.
            non_lesional.emplace(PersonLevel{row.person_type, row.study_id, row.level}, row.mean);
        }
    }
    std::map<AnswerKey, std::vector<Pair>> groups;
    for (const ComparisonRow& row : rows) {
        // compare sets the difference only on a lesional row whose non-lesional partner exists; a
        // person with one skin type alone drops out here.
        if (row.skin_type != lesional_skin || !row.difference) {
            continue;
        }
        const auto other = non_lesional.find({row.person_type, row.study_id, row.level});
        if (other == non_lesional.end()) {
            continue;
        }
        groups[{row.person_type, row.level}].push_back({row.mean, other->second, *row.difference});
    }
    std::vector<AnswerRow> answer;
    answer.reserve(groups.size());
    for (const auto& [key, pairs] : groups) {
        AnswerRow row{key.person_type,
                      key.level,
                      pairs.size(),
                      mean_of(pairs, &Pair::lesional),
                      mean_of(pairs, &Pair::non_lesional),
                      mean_of(pairs, &Pair::difference)};
        test_differences(row, pairs);
        answer.push_back(std::move(row));
    }
    return answer;
}
