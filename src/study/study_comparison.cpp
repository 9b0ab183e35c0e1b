/*
 * Decides which tests count, then works out the figures from those alone. standings_of gives a
 * verdict per test, ruling out unusable tests first, then copies, then superseded tests. compare
 * takes the same tests with those verdicts, matched by index, so both lists must keep one order.
 * It collects the level means into sorted groups and makes a row of each once all groups are
 * filled.
 */
#include "study/study_comparison.h"

#include <algorithm>
#include <map>
#include <numeric>
#include <tuple>

#include <cmath>
#include "study/natural_order.h"

namespace {

// Whether test a was saved after b: the later one counts; of two saved at once, the name first
// in order.
bool counts_before(const StudyTest& a, const StudyTest& b) {
    // A test with no saved time is compared as an invalid QDateTime, which Qt orders before any
    // valid one, so it loses to a test that has a time.
    const QDateTime none;
    const QDateTime& saved_a = a.saved ? *a.saved : none;
    const QDateTime& saved_b = b.saved ? *b.saved : none;
    if (saved_a != saved_b) {
        return saved_a > saved_b;
    }
    return a.name < b.name;
}

// Among the counted tests with the same key, only the first by counts_before stays counted; the
// others become kind, by that one.
template <typename Key>
void keep_one_of_each(const std::vector<StudyTest>& tests, std::vector<TestStanding>& standings,
                      TestStanding::Kind kind, Key&& key) {
    // Indices are sorted, not the tests, so that each standing stays at its test's place.
    std::vector<std::size_t> order(tests.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    std::stable_sort(order.begin(), order.end(), [&tests](std::size_t a, std::size_t b) {
        return counts_before(tests[a], tests[b]);
    });
    std::map<decltype(key(tests.front())), std::size_t> kept;
    for (std::size_t index : order) {
        // Must come before key is called: the second pass's key reads *test.study, which a test
        // that is not counted may lack. It also stops a test already ruled out from displacing
        // another.
        if (standings[index].kind != TestStanding::Kind::counted) {
            continue;
        }
        // emplace leaves an existing entry alone, so place points at the winner. Of three tests
        // with one key saved at 9, 10 and 11 o'clock, the last is kept and the other two name it.
        const auto [place, first] = kept.emplace(key(tests[index]), index);
        if (!first) {
            standings[index] = {kind, tests[place->second].name};
        }
    }
}

struct GroupKey {
    QString person_type;
    QString study_id;
    QString skin_type;
    std::string level;

    bool operator<(const GroupKey& other) const {
        // The level is left out of the tie because it needs natural order, where plain text would
        // put "Level 10" before "Level 2".
        const auto person = std::tie(person_type, study_id, skin_type);
        const auto other_person = std::tie(other.person_type, other.study_id, other.skin_type);
        if (person != other_person) {
            return person < other_person;
        }
        return naturally_before(level, other.level);
    }
};

}  // namespace

std::vector<TestStanding> standings_of(const std::vector<StudyTest>& tests) {
    std::vector<TestStanding> standings(tests.size());
    for (std::size_t i = 0; i < tests.size(); ++i) {
        if (tests[i].record_state == RecordState::ok && tests[i].study) {
            // No mean of it would be a number: it takes no other test's place either.
            standings[i].kind = tests[i].capacitance_not_a_number ? TestStanding::Kind::not_a_number
                                                                  : TestStanding::Kind::counted;
        }
    }
    if (tests.empty()) {
        return standings;
    }
    // Runs before the pass by test number, so that a copy of the same test is reported as saved
    // twice; the other way round it would already be superseded.
    keep_one_of_each(tests, standings, TestStanding::Kind::saved_twice,
                     [](const StudyTest& test) { return test.csv_sha256; });
    keep_one_of_each(tests, standings, TestStanding::Kind::superseded, [](const StudyTest& test) {
        const RecordStudy& study = *test.study;
        return std::make_tuple(study.person_type, study.study_id, study.skin_type,
                               study.test_number);
    });
    return standings;
}

namespace {

// The tests' means of one group, taken together as a spreadsheet would: the mean as the sum over
// the count, the deviation from the distances to that mean.
struct Means {
    std::vector<double> values;

    double mean() const {
        double sum = 0;
        for (double value : values) {
            sum += value;
        }
        // Needs at least one value; compare creates a group only while adding one.
        return sum / static_cast<double>(values.size());
    }
    std::optional<double> deviation() const {
        if (values.size() < 2) {
            return std::nullopt;
        }
        // Means of 10, 12 and 14 have centre 12 and squares 8, so the deviation is √(8 / 2) = 2.
        const double centre = mean();
        double squares = 0;
        for (double value : values) {
            squares += (value - centre) * (value - centre);
        }
        return std::sqrt(squares / static_cast<double>(values.size() - 1));
    }
};

}  // namespace

std::vector<ComparisonRow> compare(const std::vector<StudyTest>& tests,
                                   const std::vector<TestStanding>& standings) {
    std::map<GroupKey, Means> groups;
    for (std::size_t i = 0; i < tests.size() && i < standings.size(); ++i) {
        if (standings[i].kind != TestStanding::Kind::counted) {
            continue;
        }
        // Relies on standings_of, which marks a test counted only if it has a study.
        const RecordStudy& study = *tests[i].study;
        for (const LevelMean& level : tests[i].levels) {
            groups[{study.person_type, study.study_id, study.skin_type, level.level}]
                .values.push_back(level.mean);
        }
    }
    std::vector<ComparisonRow> rows;
    rows.reserve(groups.size());
    for (const auto& [key, means] : groups) {
        ComparisonRow row{key.person_type, key.study_id,        key.skin_type,
                          key.level,       means.values.size(), means.mean()};
        row.deviation = means.deviation();
        // A mean of 0 would divide by zero, and a negative one give a negative percentage. A
        // deviation of 2 on a mean of 12 is 16.67 %.
        if (row.deviation && row.mean > 0) {
            row.variation = *row.deviation / row.mean * 100;
        }
        if (key.skin_type == lesional_skin) {
            // Both skin types may have different numbers of tests, as their means are subtracted,
            // not single tests: 10 lesional and 14 non-lesional give −4.
            const auto other =
                groups.find({key.person_type, key.study_id, non_lesional_skin, key.level});
            if (other != groups.end()) {
                row.difference = means.mean() - other->second.mean();
            }
        }
        rows.push_back(std::move(row));
    }
    return rows;
}
