// The study's answer and repeatability: a folder of saved tests read as the study reads it, every
// figure of both tables against one computed apart from this program; the cases where a figure
// cannot be worked out or the spread is none; the figures' texts; and the answer file's bytes.
#include <QDir>
#include <QTemporaryDir>
#include <QTest>
#include <string>
#include <vector>

#include "study/answer_csv.h"
#include "study/answer_figures.h"
#include "study/repeatability.h"
#include "study/repeatability_model.h"
#include "study/study_answer.h"
#include "study/study_answer_model.h"
#include "study/study_comparison.h"
#include "study/study_folder.h"
#include "support/model_lines.h"
#include "support/study_files.h"

namespace {

const std::vector<std::string> common_levels{"Level 1", "Level 2", "Level 10"};
// Level 11 is measured by one patient alone.
const std::vector<std::string> first_patient_levels{"Level 1", "Level 2", "Level 10", "Level 11"};

// The tests of the study's folder. Five patients and two volunteers, 1–4 tests a skin type; the
// fifth patient measured on lesional skin only; readings set apart in two tests; and the second
// volunteer's capacitances the first one's (only the pressure values differ, so the files are
// not the same bytes), so that the volunteers differ by the same amount at every level.
std::vector<SavedTest> answer_study_tests() {
    struct Plan {
        const char* person_type;
        int person;  // 1–5
        bool lesional;
        int test;  // 1–4
        std::size_t excluded_first = 1;
        std::size_t excluded_last = 0;
    };
    const std::vector<Plan> plans{
        {"Patient", 1, true, 1, 5, 8},  // two of Level 1 and two of Level 2
        {"Patient", 1, true, 2},          {"Patient", 1, true, 3},   {"Patient", 1, false, 1},
        {"Patient", 1, false, 2},         {"Patient", 2, true, 1},   {"Patient", 2, true, 2},
        {"Patient", 2, false, 1},         {"Patient", 2, false, 2},  {"Patient", 3, true, 1},
        {"Patient", 3, false, 1},         {"Patient", 4, true, 1},   {"Patient", 4, true, 2},
        {"Patient", 4, true, 3},          {"Patient", 4, true, 4},   {"Patient", 4, false, 1},
        {"Patient", 4, false, 2, 15, 16},  // two of Level 10
        {"Patient", 4, false, 3},         {"Patient", 5, true, 1},   {"Patient", 5, true, 2},
        {"Volunteer", 1, true, 1},        {"Volunteer", 1, true, 2}, {"Volunteer", 1, false, 1},
    };
    std::vector<SavedTest> tests;
    int minute = 0;
    const auto add = [&](const Plan& plan, int person, std::int64_t pressure_shift) {
        const bool volunteer = plan.person_type[0] == 'V';
        // Persons apart by little more than their tests, so that the ICC is far from its bounds.
        const std::int64_t base = 6'000'000 + 11'000 * plan.person + (volunteer ? 90'029 : 0) +
                                  (plan.lesional ? 23'000 + 9'000 * (plan.person % 3) : 0) +
                                  7'919 * plan.test * (1 + plan.person % 2);
        const bool first_patient = !volunteer && plan.person == 1;
        SavedTest test{
            QStringLiteral("%1%2_%3%4.csv")
                .arg(QLatin1Char(plan.person_type[0]))
                .arg(person)
                .arg(plan.lesional ? QLatin1Char('L') : QLatin1Char('N'))
                .arg(plan.test),
            {QString::fromLatin1(plan.person_type), QStringLiteral("0%1-AB-00%1-01").arg(person),
             plan.lesional ? lesional_skin : non_lesional_skin, QString::number(plan.test),
             QStringLiteral("Anna")},
            level_readings(first_patient ? first_patient_levels : common_levels, 7, base)};
        for (ReadingRecord& reading : test.readings) {
            reading.pressure_value += pressure_shift;
        }
        test.excluded_first = plan.excluded_first;
        test.excluded_last = plan.excluded_last;
        test.saved_minute = ++minute;
        tests.push_back(std::move(test));
    };
    for (const Plan& plan : plans) {
        add(plan, plan.person, 0);
    }
    for (const Plan& plan : plans) {
        if (plan.person_type[0] == 'V') {
            add(plan, 2, 1);
        }
    }
    return tests;
}

// The comparison of the tests in folder, as the study window takes it.
std::vector<ComparisonRow> compared(const QString& folder) {
    std::vector<StudyTest> tests;
    for (const StudyEntry& entry : list_study_folder(folder).entries) {
        StudyFile file = read_study_file(entry.path, entry.name);
        if (file.test) {
            tests.push_back(std::move(*file.test));
        }
    }
    return compare(tests, standings_of(tests));
}

QStringList answer_lines(const std::vector<AnswerRow>& rows) {
    StudyAnswerModel model;
    model.set_rows(rows);
    return model_lines(model, u'|');
}

QStringList repeatability_lines(const std::vector<RepeatabilityRow>& rows) {
    RepeatabilityModel model;
    model.set_rows(rows);
    return model_lines(model, u'|');
}

// A person's figures at one level as the comparison holds them.
ComparisonRow person(const char* type, const char* id, const QString& skin, const char* level,
                     std::size_t tests, double mean, std::optional<double> deviation = {},
                     std::optional<double> difference = {}) {
    ComparisonRow row{QString::fromLatin1(type),
                      QString::fromLatin1(id),
                      skin,
                      level,
                      tests,
                      mean,
                      deviation,
                      {},
                      difference};
    return row;
}

}  // namespace

class TestStudyAnswer : public QObject {
    Q_OBJECT

  private slots:
    void the_folders_answer_and_repeatability();
    void where_a_figure_cannot_be_worked_out_data();
    void where_a_figure_cannot_be_worked_out();
    void rows_in_the_studys_order();
    void figures_as_shown_data();
    void figures_as_shown();
    void the_tables_headings();
    void the_answer_file();
    void the_answer_files_proposed_place_data();
    void the_answer_files_proposed_place();
};

void TestStudyAnswer::the_folders_answer_and_repeatability() {
    QTemporaryDir folder;
    for (const SavedTest& test : answer_study_tests()) {
        QVERIFY(write_saved_test(folder.path(), test));
    }
    const std::vector<ComparisonRow> rows = compared(folder.path());
    QCOMPARE(rows.size(), std::size_t(41));

    // Computed from the saved CSV files with R 4.2.2 (Debian's r-base-core 4.2.2.20221110-2):
    // the readings set apart left out, each test's mean per level, each person's mean of those;
    // t.test(lesional, non_lesional, paired = TRUE) for the interval and p, sd() for the spread;
    // the volunteers' differences are equal, where t.test stops ("data are essentially
    // constant"), so their interval closes on the difference and p is below any bound. The
    // readings were chosen so that no figure lies within 1e-10 of its last digit's rounding
    // boundary, where R's sums in long double and the program's in double could round apart.
    const QStringList answer{
        QStringLiteral("Patient|Level 1|4|17.875884|18.614804|-0.738919|0.171195|-1.011329 to "
                       "-0.466510|0.0033"),
        QStringLiteral("Patient|Level 2|4|16.764201|17.477347|-0.713146|0.163039|-0.972577 to "
                       "-0.453714|0.0031"),
        QStringLiteral("Patient|Level 10|4|15.944444|16.670510|-0.726066|0.172608|-1.000723 to "
                       "-0.451409|0.0035"),
        QStringLiteral("Patient|Level 11|1|15.247249|16.050328|-0.803079|—|—|—"),
        QStringLiteral("Volunteer|Level 1|2|16.253527|17.076426|-0.822899|0.000000|-0.822899 to "
                       "-0.822899|< 0.0001"),
        QStringLiteral("Volunteer|Level 2|2|15.176668|15.978577|-0.801909|0.000000|-0.801909 to "
                       "-0.801909|< 0.0001"),
        QStringLiteral("Volunteer|Level 10|2|14.401956|15.188880|-0.786924|0.000000|-0.786924 to "
                       "-0.786924|< 0.0001"),
    };
    QCOMPARE(answer_lines(study_answer(rows)), answer);

    // Also from R 4.2.2: the mean squares within and between persons from
    // anova(lm(mean ~ factor(person))) over the persons with two tests or more, then
    // k0 = (N - sum(k^2) / N) / (a - 1) and ICC = (MSB - MSW) / (MSB + (k0 - 1) * MSW).
    const QStringList repeated{
        QStringLiteral("Patient|Lesional|Level 1|4|11|0.271395|1.54|0.673"),
        QStringLiteral("Patient|Lesional|Level 2|4|11|0.282308|1.71|0.649"),
        QStringLiteral("Patient|Lesional|Level 10|4|11|0.237991|1.51|0.703"),
        QStringLiteral("Patient|Lesional|Level 11|1|3|0.315770|2.07|—"),
        QStringLiteral("Patient|Non-Lesional|Level 1|3|7|0.181109|0.97|0.751"),
        QStringLiteral("Patient|Non-Lesional|Level 2|3|7|0.176420|1.01|0.751"),
        QStringLiteral("Patient|Non-Lesional|Level 10|3|7|0.181422|1.09|0.688"),
        QStringLiteral("Patient|Non-Lesional|Level 11|1|2|0.227618|1.42|—"),
        QStringLiteral("Volunteer|Lesional|Level 1|2|4|0.228719|1.41|-1.000"),
        QStringLiteral("Volunteer|Lesional|Level 2|2|4|0.222903|1.47|-1.000"),
        QStringLiteral("Volunteer|Lesional|Level 10|2|4|0.218751|1.52|-1.000"),
    };
    QCOMPARE(repeatability_lines(repeatability(rows)), repeated);
}

void TestStudyAnswer::where_a_figure_cannot_be_worked_out_data() {
    QTest::addColumn<std::vector<ComparisonRow>>("rows");
    QTest::addColumn<QStringList>("answer");
    QTest::addColumn<QStringList>("repeatability");

    const QString l = lesional_skin;
    const QString n = non_lesional_skin;
    QTest::newRow("one person: no spread, interval or p")
        << std::vector<ComparisonRow>{person("Patient", "01", l, "Level 1", 1, 10.5, {}, 2.25),
                                      person("Patient", "01", n, "Level 1", 1, 8.25)}
        << QStringList{QStringLiteral("Patient|Level 1|1|10.500000|8.250000|2.250000|—|—|—")}
        << QStringList{};
    QTest::newRow("the same difference: the interval closes on it, p below any bound")
        << std::vector<ComparisonRow>{person("Patient", "01", l, "Level 1", 1, 10.5, {}, 0.5),
                                      person("Patient", "01", n, "Level 1", 1, 10),
                                      person("Patient", "02", l, "Level 1", 1, 12.5, {}, 0.5),
                                      person("Patient", "02", n, "Level 1", 1, 12)}
        << QStringList{QStringLiteral("Patient|Level 1|2|11.500000|11.000000|0.500000|0.000000|"
                                      "0.500000 to 0.500000|< 0.0001")}
        << QStringList{};
    // Three times 0.1 over three is not 0.1 in doubles: the spread is rounding, not a figure.
    QTest::newRow("the same difference among three, inexact in doubles")
        << std::vector<ComparisonRow>{person("Patient", "01", l, "Level 1", 1, 10.1, {}, 0.1),
                                      person("Patient", "01", n, "Level 1", 1, 10),
                                      person("Patient", "02", l, "Level 1", 1, 11.1, {}, 0.1),
                                      person("Patient", "02", n, "Level 1", 1, 11),
                                      person("Patient", "03", l, "Level 1", 1, 12.1, {}, 0.1),
                                      person("Patient", "03", n, "Level 1", 1, 12)}
        << QStringList{QStringLiteral("Patient|Level 1|3|11.100000|11.000000|0.100000|0.000000|"
                                      "0.100000 to 0.100000|< 0.0001")}
        << QStringList{};
    QTest::newRow("no difference at all: p is 1")
        << std::vector<ComparisonRow>{person("Control", "01", l, "Level 1", 1, 10, {}, 0),
                                      person("Control", "01", n, "Level 1", 1, 10),
                                      person("Control", "02", l, "Level 1", 1, 12, {}, 0),
                                      person("Control", "02", n, "Level 1", 1, 12)}
        << QStringList{QStringLiteral("Control|Level 1|2|11.000000|11.000000|0.000000|0.000000|"
                                      "0.000000 to 0.000000|1.0000")}
        << QStringList{};
    QTest::newRow("one skin type only: no answer")
        << std::vector<ComparisonRow>{person("Patient", "01", l, "Level 1", 1, 10),
                                      person("Patient", "02", n, "Level 1", 1, 12)}
        << QStringList{} << QStringList{};
    // MSW = 0.5² · 2 / (3 − 1).
    QTest::newRow("one person with repeated tests: no ICC")
        << std::vector<ComparisonRow>{person("Volunteer", "01", l, "Level 1", 3, 20, 0.5),
                                      person("Volunteer", "02", l, "Level 1", 1, 30)}
        << QStringList{}
        << QStringList{QStringLiteral("Volunteer|Lesional|Level 1|1|3|0.500000|2.50|—")};
    QTest::newRow("no spread within or between persons: no ICC")
        << std::vector<ComparisonRow>{person("Volunteer", "01", n, "Level 1", 2, 20, 0),
                                      person("Volunteer", "02", n, "Level 1", 3, 20, 0)}
        << QStringList{}
        << QStringList{QStringLiteral("Volunteer|Non-Lesional|Level 1|2|5|0.000000|0.00|—")};
    // The spread of equal means as a two-pass sum leaves it in doubles: a few units in the
    // last place, not a figure.
    QTest::newRow("no spread but the doubles' rounding: no ICC")
        << std::vector<ComparisonRow>{person("Volunteer", "01", n, "Level 1", 2, 20.1, 3.5e-15),
                                      person("Volunteer", "02", n, "Level 1", 3, 20.1, 1.8e-15)}
        << QStringList{}
        << QStringList{QStringLiteral("Volunteer|Non-Lesional|Level 1|2|5|0.000000|0.00|—")};
    // MSW = (0.6² + 0.8²) / 2 = 0.5; MSB = 2 · 2 · 1² / 1 = 4; k₀ = 2: ICC = 3.5 / 4.5.
    QTest::newRow("a mean of the tests below 0: no CV")
        << std::vector<ComparisonRow>{person("Patient", "01", l, "Level 1", 2, -2, 0.6),
                                      person("Patient", "02", l, "Level 1", 2, -4, 0.8)}
        << QStringList{}
        << QStringList{QStringLiteral("Patient|Lesional|Level 1|2|4|0.707107|—|0.778")};
    // MSB = 2 · 2 · 0.5² = 1 = MSW (k₀ = 2): ICC = 0 / 2, and ȳ = 0.
    QTest::newRow("a mean of the tests of 0: no CV")
        << std::vector<ComparisonRow>{person("Patient", "01", l, "Level 1", 2, 0.5, 1),
                                      person("Patient", "02", l, "Level 1", 2, -0.5, 1)}
        << QStringList{}
        << QStringList{QStringLiteral("Patient|Lesional|Level 1|2|4|1.000000|—|0.000")};
    // MSB = 0, MSW = 1, k₀ = 2: ICC = −1 / 1, shown as it is.
    QTest::newRow("more spread within persons than between: a negative ICC")
        << std::vector<ComparisonRow>{person("Patient", "01", l, "Level 1", 2, 5, 1),
                                      person("Patient", "02", l, "Level 1", 2, 5, 1)}
        << QStringList{}
        << QStringList{QStringLiteral("Patient|Lesional|Level 1|2|4|1.000000|20.00|-1.000")};
}

void TestStudyAnswer::where_a_figure_cannot_be_worked_out() {
    QFETCH(std::vector<ComparisonRow>, rows);
    QFETCH(QStringList, answer);
    QFETCH(QStringList, repeatability);
    QCOMPARE(answer_lines(study_answer(rows)), answer);
    QCOMPARE(repeatability_lines(::repeatability(rows)), repeatability);
}

void TestStudyAnswer::rows_in_the_studys_order() {
    const QString l = lesional_skin;
    const QString n = non_lesional_skin;
    std::vector<ComparisonRow> rows;
    // As the comparison orders them: by the person type's text, then the study ID.
    for (const char* type : {"Control", "Other", "Patient", "Volunteer"}) {
        for (const char* level : {"Level 2", "Level 10"}) {
            rows.push_back(person(type, "01", l, level, 2, 12, 1, 2));
        }
        rows.push_back(person(type, "01", QStringLiteral("Healed"), "Level 2", 2, 9, 1));
        for (const char* level : {"Level 2", "Level 10"}) {
            rows.push_back(person(type, "01", n, level, 2, 10, 1));
        }
    }
    QStringList answer;
    for (const QString& cells : answer_lines(study_answer(rows))) {
        answer << cells.section(u'|', 0, 1);
    }
    QCOMPARE(answer, (QStringList{"Patient|Level 2", "Patient|Level 10", "Volunteer|Level 2",
                                  "Volunteer|Level 10", "Control|Level 2", "Control|Level 10",
                                  "Other|Level 2", "Other|Level 10"}));
    QStringList repeated;
    for (const QString& cells : repeatability_lines(repeatability(rows))) {
        repeated << cells.section(u'|', 0, 2);
    }
    QStringList expected;
    for (const char* type : {"Patient", "Volunteer", "Control", "Other"}) {
        for (const char* skin_and_level :
             {"Lesional|Level 2", "Lesional|Level 10", "Non-Lesional|Level 2",
              "Non-Lesional|Level 10", "Healed|Level 2"}) {
            expected << QString::fromLatin1(type) + u'|' + QString::fromLatin1(skin_and_level);
        }
    }
    QCOMPARE(repeated, expected);
}

void TestStudyAnswer::figures_as_shown_data() {
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("expected");
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    QTest::newRow("pF") << shown_figure(12.3456785, capacitance_decimals) << "12.345678";
    QTest::newRow("pF, rounded up")
        << shown_figure(0.0000005001, capacitance_decimals) << "0.000001";
    QTest::newRow("pF, below its last digit, never -0")
        << shown_figure(-0.0000004, capacitance_decimals) << "0.000000";
    QTest::newRow("pF, none") << shown_figure(std::nullopt, capacitance_decimals) << "—";
    QTest::newRow("pF, not a number") << shown_figure(nan, capacitance_decimals) << "—";
    QTest::newRow("pF, infinite") << shown_figure(-inf, capacitance_decimals) << "—";
    QTest::newRow("CV") << shown_figure(3.14159, variation_decimals) << "3.14";
    QTest::newRow("ICC, negative") << shown_figure(-0.25, icc_decimals) << "-0.250";
    QTest::newRow("ICC, -0.0004") << shown_figure(-0.0004, icc_decimals) << "0.000";
    QTest::newRow("p") << shown_p(0.04567) << "0.0457";
    QTest::newRow("p, 1") << shown_p(1.0) << "1.0000";
    QTest::newRow("p, 0.0001") << shown_p(0.0001) << "0.0001";
    QTest::newRow("p, just below 0.0001") << shown_p(0.0000999) << "< 0.0001";
    QTest::newRow("p, 0") << shown_p(0.0) << "< 0.0001";
    QTest::newRow("p, none") << shown_p(std::nullopt) << "—";
    QTest::newRow("p, not a number") << shown_p(nan) << "—";
    QTest::newRow("p, for the file") << QString::fromStdString(p_figure(0.00001)) << "< 0.0001";
    QTest::newRow("p, none, for the file") << QString::fromStdString(p_figure(std::nullopt)) << "";
    QTest::newRow("interval") << shown_interval(Interval{-0.0123454, 1.5})
                              << "-0.012345 to 1.500000";
    QTest::newRow("interval, none") << shown_interval(std::nullopt) << "—";
    QTest::newRow("interval, infinite") << shown_interval(Interval{-inf, inf}) << "—";
}

void TestStudyAnswer::figures_as_shown() {
    QFETCH(QString, shown);
    QFETCH(QString, expected);
    QCOMPARE(shown, expected);
}

void TestStudyAnswer::the_tables_headings() {
    const auto headings = [](const QAbstractItemModel& model) {
        QStringList texts;
        for (int column = 0; column < model.columnCount(); ++column) {
            texts << model.headerData(column, Qt::Horizontal).toString();
        }
        return texts;
    };
    QCOMPARE(headings(StudyAnswerModel()),
             (QStringList{"Person Type", "Level", "Persons", "Lesional (pF)", "Non-Lesional (pF)",
                          "Difference (pF)", "SD of Difference (pF)", "95 % CI (pF)", "p"}));
    QCOMPARE(headings(RepeatabilityModel()),
             (QStringList{"Person Type", "Skin Type", "Level", "Persons", "Tests",
                          "Within-person SD (pF)", "Within-person CV (%)", "ICC(1)"}));
}

void TestStudyAnswer::the_answer_file() {
    const QString l = lesional_skin;
    const QString n = non_lesional_skin;
    // Two patients at a level whose text a spreadsheet would take for a formula and that holds a
    // comma; one of them with a second lesional test; a volunteer measured once.
    const std::vector<ComparisonRow> rows{
        person("Patient", "01", l, "=Level, 3", 2, 10.5, 0.25, 1.5),
        person("Patient", "01", n, "=Level, 3", 1, 9),
        person("Patient", "02", l, "=Level, 3", 1, 11, {}, 1),
        person("Patient", "02", n, "=Level, 3", 1, 10),
        person("Volunteer", "03", l, "Level 1", 1, 7, {}, -0.5),
        person("Volunteer", "03", n, "Level 1", 1, 7.5),
    };
    // d̄ = 1.25, s_d = √0.125 = 0.353553, t(0.975; 1) = 12.706205: ±3.176551; t = 5, p = 0.1257
    // (R 4.2.2: 2 * pt(5, 1, lower.tail = FALSE)).
    const QByteArray expected =
        "Table,Person Type,Level,Persons,Lesional (pF),Non-Lesional (pF),Difference (pF),"
        "SD of Difference (pF),CI Low (pF),CI High (pF),p,Skin Type,Tests,Within-person SD (pF),"
        "Within-person CV (%),ICC(1)\n"
        "answer,Patient,\"'=Level, 3\",2,10.750000,9.500000,1.250000,0.353553,-1.926551,"
        "4.426551,0.1257,,,,,\n"
        "answer,Volunteer,Level 1,1,7.000000,7.500000,-0.500000,,,,,,,,,\n"
        "repeatability,Patient,\"'=Level, 3\",1,,,,,,,,Lesional,2,0.250000,2.38,\n";
    const QByteArray bytes = answer_csv(study_answer(rows), repeatability(rows));
    QCOMPARE(bytes, expected);
}

void TestStudyAnswer::the_answer_files_proposed_place_data() {
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QString>("expected");
    QTest::newRow("a folder") << "/data/study 7"
                              << "/data/study 7_answer.csv";
    QTest::newRow("with a slash after it") << "/data/study 7/"
                                           << "/data/study 7_answer.csv";
    QTest::newRow("with dots in its path") << "/data/x/../Psoriasis.2026"
                                           << "/data/Psoriasis.2026_answer.csv";
    QTest::newRow("the root") << "/"
                              << "/answer.csv";
}

void TestStudyAnswer::the_answer_files_proposed_place() {
    QFETCH(QString, folder);
    QFETCH(QString, expected);
    QCOMPARE(answer_file_path(folder), expected);
}

QTEST_GUILESS_MAIN(TestStudyAnswer)
#include "test_study_answer.moc"
