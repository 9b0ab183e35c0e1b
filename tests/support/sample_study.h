// A folder as a study leaves it, for the study's tests: two persons, both skin types, three tests
// each, one with readings set apart, one changed after it was saved, one without a record, one
// with a record of another program's, one superseded, one saved twice, and another program's CSV
// file. With the comparison it should give, worked out from the readings written.
#pragma once

#include <QTemporaryDir>
#include <QTest>
#include <cmath>
#include <map>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "study/study_comparison.h"
#include "support/study_files.h"

namespace {

const std::vector<std::string> sample_levels{"Level 1", "Level 2", "Level 10"};

RecordStudy patient(const char* skin, const char* number) {
    return {QStringLiteral("Patient"), QStringLiteral("01-AB-001-01"), QString::fromLatin1(skin),
            QString::fromLatin1(number), QStringLiteral("Anna")};
}
RecordStudy volunteer(const char* skin, const char* number) {
    return {QStringLiteral("Volunteer"), QStringLiteral("02-CD-002-02"), QString::fromLatin1(skin),
            QString::fromLatin1(number), QStringLiteral("Ben")};
}

struct SampleStudy {
    QTemporaryDir dir;
    std::vector<SavedTest> written;  // every test with a record of its own
    std::set<QString> counted;       // the names that count in the comparison

    SampleStudy() {
        std::int64_t base = 6'000'000;
        const auto test = [&](const char* name, RecordStudy study, int minute) {
            base += 61'003;
            SavedTest saved{QString::fromLatin1(name), std::move(study),
                            level_readings(sample_levels, 6, base)};
            saved.saved_minute = minute;
            return saved;
        };
        SavedTest p_l1 = test("P_L1.csv", patient("Lesional", "1"), 1);
        p_l1.excluded_first = 6;  // three of the Level 2 readings
        p_l1.excluded_last = 8;
        written = {p_l1,
                   test("P_L2.csv", patient("Lesional", "2"), 2),
                   test("P_L3.csv", patient("Lesional", "3"), 3),
                   test("P_N1.csv", patient("Non-Lesional", "1"), 4),
                   test("P_N2.csv", patient("Non-Lesional", "2"), 5),
                   test("P_N3.csv", patient("Non-Lesional", "3"), 6),
                   test("V_L1.csv", volunteer("Lesional", "1"), 7),
                   test("V_L2.csv", volunteer("Lesional", "2"), 8),
                   test("old/V_N1_first.csv", volunteer("Non-Lesional", "1"), 9),
                   test("V_N1.csv", volunteer("Non-Lesional", "1"), 10),
                   test("V_N2.csv", volunteer("Non-Lesional", "2"), 11),
                   test("V_N3.csv", volunteer("Non-Lesional", "3"), 12),
                   test("V_N9.csv", volunteer("Non-Lesional", "9"), 13)};
        for (const SavedTest& saved : written) {
            QVERIFY(write_saved_test(dir.path(), saved));
        }
        // Without a record.
        QVERIFY(
            write_saved_test(dir.path(), test("V_L3.csv", volunteer("Lesional", "3"), 14), false));
        // Edited after it was saved: its record describes other bytes.
        QVERIFY(!save_readings_csv(dir.filePath(QStringLiteral("P_N2.csv")),
                                   level_readings(sample_levels, 5, 7'000'000)));
        // A record that is none of this program's.
        QFile broken(dir.filePath(QStringLiteral("V_N9.json")));
        QVERIFY(broken.open(QIODevice::WriteOnly | QIODevice::Truncate));
        broken.write("{not a record");
        broken.close();
        // One test saved twice, under another name in a subfolder.
        QDir().mkpath(dir.filePath(QStringLiteral("copies")));
        QVERIFY(QFile::copy(dir.filePath(QStringLiteral("P_L2.csv")),
                            dir.filePath(QStringLiteral("copies/P_L2.csv"))));
        QVERIFY(QFile::copy(dir.filePath(QStringLiteral("P_L2.json")),
                            dir.filePath(QStringLiteral("copies/P_L2.json"))));
        // Another program's CSV file.
        QFile foreign(dir.filePath(QStringLiteral("notes.csv")));
        QVERIFY(foreign.open(QIODevice::WriteOnly));
        foreign.write("Name,Age\nAnna,31\n");
        counted = {QStringLiteral("P_L1.csv"), QStringLiteral("P_L2.csv"),
                   QStringLiteral("P_L3.csv"), QStringLiteral("P_N1.csv"),
                   QStringLiteral("P_N3.csv"), QStringLiteral("V_L1.csv"),
                   QStringLiteral("V_L2.csv"), QStringLiteral("V_N1.csv"),
                   QStringLiteral("V_N2.csv"), QStringLiteral("V_N3.csv")};
    }

    // The rows the comparison should have, worked out from the readings written: each level's
    // mean of the readings kept, then the tests' means taken together with a two-pass deviation.
    std::vector<ComparisonRow> expected_rows() const {
        using Key = std::tuple<QString, QString, QString, std::string>;
        std::map<Key, std::vector<double>> means;
        for (const SavedTest& test : written) {
            if (!counted.contains(test.name)) {
                continue;
            }
            for (const std::string& level : sample_levels) {
                double sum = 0;
                int kept = 0;
                for (std::size_t i = 0; i < test.readings.size(); ++i) {
                    const bool excluded = i >= test.excluded_first && i <= test.excluded_last;
                    if (test.readings[i].pressure_level.view() == level && !excluded) {
                        sum += test.readings[i].total_capacitance_pf;
                        ++kept;
                    }
                }
                means[{test.study.person_type, test.study.study_id, test.study.skin_type, level}]
                    .push_back(sum / kept);
            }
        }
        std::vector<ComparisonRow> rows;
        for (const RecordStudy& person : {patient("", ""), volunteer("", "")}) {
            for (const QString& skin : {lesional_skin, non_lesional_skin}) {
                for (const std::string& level : sample_levels) {
                    const auto& values =
                        means.at({person.person_type, person.study_id, skin, level});
                    ComparisonRow row{person.person_type, person.study_id, skin, level,
                                      values.size()};
                    double sum = 0;
                    for (double value : values) {
                        sum += value;
                    }
                    row.mean = sum / static_cast<double>(values.size());
                    if (values.size() > 1) {
                        double squares = 0;
                        for (double value : values) {
                            squares += (value - row.mean) * (value - row.mean);
                        }
                        row.deviation = std::sqrt(squares / static_cast<double>(values.size() - 1));
                        row.variation = *row.deviation / row.mean * 100;
                    }
                    rows.push_back(row);
                }
            }
        }
        // Lesional less non-lesional, of the same person and level.
        for (ComparisonRow& row : rows) {
            if (row.skin_type != lesional_skin) {
                continue;
            }
            for (const ComparisonRow& other : rows) {
                if (other.skin_type == non_lesional_skin && other.study_id == row.study_id &&
                    other.level == row.level) {
                    row.difference = row.mean - other.mean;
                }
            }
        }
        return rows;
    }
};

}  // namespace
