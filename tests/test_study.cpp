// A study's folder read into its tests' figures: which files are tests and which are skipped and
// why, what each record is to its file, which tests count, and the comparison and its overview
// file, each figure checked against one this test works out from the readings it wrote.
#include <sys/stat.h>
#include <QCoreApplication>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <set>

#include "async/event_loop.h"
#include "async/running_threads.h"
#include "study/natural_order.h"
#include "study/overview_csv.h"
#include "study/study_comparison.h"
#include "study/study_loader.h"
#include "study/study_plot_data.h"
#include "study/study_tests_model.h"
#include "support/file_bytes.h"
#include "support/sample_study.h"

namespace {

struct LoadedStudy {
    std::vector<StudyTest> tests;
    QStringList skipped;  // "name: reason"
    std::size_t listed = 0;
    QString problem;
};

// Reads folder as the window does, on the loader's threads, the loop's passes running meanwhile.
LoadedStudy load(const QString& folder, unsigned threads = 0) {
    LoadedStudy loaded;
    bool finished = false;
    const auto loop = EventLoop::current();
    const auto readers = std::make_shared<RunningThreads>();
    {
        StudyLoader loader(loop->poster(), readers, folder,
                           {.listed = [&](std::size_t files) { loaded.listed = files; },
                            .read =
                                [&](std::vector<StudyFile> files) {
                                    for (StudyFile& file : files) {
                                        if (file.test) {
                                            loaded.tests.push_back(std::move(*file.test));
                                        } else {
                                            loaded.skipped << file.name + QStringLiteral(": ") +
                                                                  file.skipped_reason;
                                        }
                                    }
                                },
                            .done = [&] { finished = true; },
                            .failed =
                                [&](const QString& problem) {
                                    loaded.problem = problem;
                                    finished = true;
                                }},
                           threads);
        if (!QTest::qWaitFor(
                [&] {
                    loop->run_one_pass();
                    return finished;
                },
                10000)) {
            loaded.problem = QStringLiteral("the folder was not read within 10 s");
        }
    }
    readers->wait(std::chrono::seconds(5));
    std::sort(loaded.tests.begin(), loaded.tests.end(),
              [](const StudyTest& a, const StudyTest& b) { return a.name < b.name; });
    return loaded;
}

const StudyTest* named(const std::vector<StudyTest>& tests, const QString& name) {
    const auto found = std::find_if(tests.begin(), tests.end(),
                                    [&name](const StudyTest& test) { return test.name == name; });
    return found == tests.end() ? nullptr : &*found;
}

bool near(double a, double b) {
    return std::abs(a - b) <= 1e-9 * std::max(1.0, std::abs(b));
}

bool near(std::optional<double> a, std::optional<double> b) {
    return a.has_value() == b.has_value() && (!a || near(*a, *b));
}

QString figure(std::optional<double> value, int decimals) {
    return value ? QString::number(*value, 'f', decimals) : QString();
}

}  // namespace

class TestStudy : public QObject {
    Q_OBJECT

  private slots:
    void a_folders_files_are_read_into_tests_and_skipped_files() {
        SampleStudy study;
        const LoadedStudy loaded = load(study.dir.path());
        QVERIFY(loaded.problem.isEmpty());
        QCOMPARE(loaded.listed, std::size_t(16));
        QCOMPARE(loaded.tests.size(), std::size_t(15));
        QCOMPARE(loaded.skipped.size(), 1);
        QVERIFY2(loaded.skipped[0].startsWith(QStringLiteral("notes.csv: line 1 ")),
                 qPrintable(loaded.skipped[0]));
        QVERIFY2(loaded.skipped[0].contains(QStringLiteral("column headings")),
                 qPrintable(loaded.skipped[0]));
        const std::map<QString, RecordState> states{
            {QStringLiteral("P_N2.csv"), RecordState::changed},
            {QStringLiteral("V_L3.csv"), RecordState::absent},
            {QStringLiteral("V_N9.csv"), RecordState::unreadable}};
        for (const StudyTest& test : loaded.tests) {
            const auto special = states.find(test.name);
            const RecordState expected =
                special == states.end() ? RecordState::ok : special->second;
            QVERIFY2(test.record_state == expected, qPrintable(test.name));
            // What the record says is shown only where it is of the file's bytes.
            QCOMPARE(test.study.has_value(), expected == RecordState::ok);
            QCOMPARE(test.excluded.has_value(), expected == RecordState::ok);
        }
        const StudyTest* excluded = named(loaded.tests, QStringLiteral("P_L1.csv"));
        QVERIFY(excluded);
        QCOMPARE(excluded->readings, std::size_t(18));
        QCOMPARE(*excluded->excluded, std::size_t(3));
        QCOMPARE(excluded->study->operator_name, QStringLiteral("Anna"));
        QCOMPARE(excluded->sensors, QStringList{QStringLiteral("C0:FF:EE:00:12:34")});
        QCOMPARE(*excluded->saved, saved_at(1));
        QCOMPARE(excluded->levels.size(), std::size_t(3));
        QCOMPARE(excluded->levels[1].readings, std::size_t(3));
        QCOMPARE(named(loaded.tests, QStringLiteral("P_N2.csv"))->readings, std::size_t(15));
        QCOMPARE(named(loaded.tests, QStringLiteral("copies/P_L2.csv"))->csv_sha256,
                 named(loaded.tests, QStringLiteral("P_L2.csv"))->csv_sha256);
    }

    void the_tests_that_count_and_why_the_others_do_not() {
        SampleStudy study;
        const LoadedStudy loaded = load(study.dir.path());
        QVERIFY(loaded.problem.isEmpty());
        const std::vector<TestStanding> standings = standings_of(loaded.tests);
        StudyTestsModel model;
        model.add(loaded.tests);
        model.set_standings(standings);
        const std::map<QString, QString> not_counted{
            {QStringLiteral("P_N2.csv"), QStringLiteral("no")},
            {QStringLiteral("V_L3.csv"), QStringLiteral("no")},
            {QStringLiteral("V_N9.csv"), QStringLiteral("no")},
            {QStringLiteral("old/V_N1_first.csv"), QStringLiteral("superseded by V_N1.csv")},
            {QStringLiteral("copies/P_L2.csv"),
             QStringLiteral("saved twice: the same test as P_L2.csv")}};
        const std::map<QString, QString> records{
            {QStringLiteral("P_N2.csv"), QStringLiteral("changed since saved")},
            {QStringLiteral("V_L3.csv"), QStringLiteral("no record")},
            {QStringLiteral("V_N9.csv"), QStringLiteral("unreadable")}};
        for (int row = 0; row < model.rowCount(); ++row) {
            const QString name = model.index(row, StudyTestsModel::file).data().toString();
            const auto special = not_counted.find(name);
            QCOMPARE(model.index(row, StudyTestsModel::compared).data().toString(),
                     special == not_counted.end() ? QStringLiteral("yes") : special->second);
            QCOMPARE(standings[static_cast<std::size_t>(row)].kind == TestStanding::Kind::counted,
                     study.counted.contains(name));
            const auto record = records.find(name);
            QCOMPARE(model.index(row, StudyTestsModel::record).data().toString(),
                     record == records.end() ? QStringLiteral("ok") : record->second);
            if (record != records.end()) {
                // Nothing the record would say is shown of a file it is not the record of.
                for (int column : {int(StudyTestsModel::person_type), int(StudyTestsModel::started),
                                   int(StudyTestsModel::excluded), int(StudyTestsModel::sensor)}) {
                    QCOMPARE(model.index(row, column).data().toString(), QStringLiteral("\u2014"));
                }
            }
        }
    }

    void every_figure_of_the_comparison_and_the_overview_file() {
        SampleStudy study;
        const LoadedStudy loaded = load(study.dir.path());
        QVERIFY(loaded.problem.isEmpty());
        const std::vector<ComparisonRow> rows = compare(loaded.tests, standings_of(loaded.tests));
        const std::vector<ComparisonRow> expected = study.expected_rows();
        QCOMPARE(rows.size(), expected.size());
        QByteArray bytes =
            "Person Type,Study ID,Skin Type,Level,Tests,Mean (pF),SD (pF),CV (%),"
            "Lesional - Non-Lesional (pF)\n";
        for (std::size_t i = 0; i < rows.size(); ++i) {
            const ComparisonRow& row = rows[i];
            const ComparisonRow& want = expected[i];
            const QString where = QStringLiteral("row %1").arg(i);
            QCOMPARE(row.person_type, want.person_type);
            QCOMPARE(row.study_id, want.study_id);
            QCOMPARE(row.skin_type, want.skin_type);
            QCOMPARE(row.level, want.level);
            QCOMPARE(row.tests, want.tests);
            QVERIFY2(near(row.mean, want.mean), qPrintable(where));
            QVERIFY2(near(row.deviation, want.deviation), qPrintable(where));
            QVERIFY2(near(row.variation, want.variation), qPrintable(where));
            QVERIFY2(near(row.difference, want.difference), qPrintable(where));
            bytes += QStringList{want.person_type,
                                 want.study_id,
                                 want.skin_type,
                                 QString::fromStdString(want.level),
                                 QString::number(want.tests),
                                 figure(want.mean, 6),
                                 figure(want.deviation, 6),
                                 figure(want.variation, 2),
                                 figure(want.difference, 6)}
                         .join(u',')
                         .toUtf8() +
                     '\n';
        }
        // The person measured once in a skin type's test, the excluded readings left out, and
        // both kinds of row in the file.
        QCOMPARE(rows[0].tests, std::size_t(3));
        QCOMPARE(rows[6].tests, std::size_t(2));  // the volunteer's lesional third has no record
        QVERIFY(rows[0].difference.has_value());
        QVERIFY(!rows[3].difference.has_value());
        const QList<QByteArray> written = overview_csv(rows).split('\n');
        const QList<QByteArray> wanted = bytes.split('\n');
        QCOMPARE(written.size(), wanted.size());
        for (qsizetype line = 0; line < wanted.size(); ++line) {
            QCOMPARE(written[line], wanted[line]);
        }
        QCOMPARE(overview_csv(rows), bytes);
    }

    void the_plot_draws_a_line_per_counted_test() {
        SampleStudy study;
        const LoadedStudy loaded = load(study.dir.path(), 1);
        QVERIFY(loaded.problem.isEmpty());
        const StudyPlotData data = plot_data(loaded.tests, standings_of(loaded.tests));
        QCOMPARE(data.levels, sample_levels);
        QCOMPARE(data.lines.size(), study.counted.size());
        for (const StudyPlotLine& line : data.lines) {
            QVERIFY(study.counted.contains(line.name));
            QCOMPARE(line.lesional, line.name.contains(QStringLiteral("_L")));
            QVERIFY(std::all_of(line.means.begin(), line.means.end(),
                                [](const std::optional<double>& mean) { return mean; }));
        }
    }

    // Whatever stands in the folder under a readings file's name, the study goes on: it is listed
    // apart with the reason, and a FIFO is never waited on.
    void files_that_are_not_readings_files_are_skipped_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("reason");
        QTest::newRow("another program's CSV") << "foreign"
                                               << "column headings";
        QTest::newRow("empty") << "empty"
                               << "";
        QTest::newRow("cut short") << "cut"
                                   << "line 7 is cut short";
        QTest::newRow("FIFO") << "fifo"
                              << "not a regular file";
        // Saved into the study's folder, an overview is the study's own file, not a broken test.
        QTest::newRow("overview") << "overview"
                                  << "a study overview of this program";
        QTest::newRow("earlier overview") << "earlier overview"
                                          << "a study overview of this program";
    }
    void files_that_are_not_readings_files_are_skipped() {
        QFETCH(QString, kind);
        QFETCH(QString, reason);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("odd.CSV"));
        if (kind == QStringLiteral("fifo")) {
            QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
        } else {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            const ComparisonRow row{QStringLiteral("Patient"),
                                    QStringLiteral("01-AB-001-01"),
                                    QStringLiteral("Lesional"),
                                    "Level 1",
                                    1,
                                    7.25};
            if (kind == QStringLiteral("foreign")) {
                file.write("Name,Age\nAnna,31\n");
            } else if (kind == QStringLiteral("overview")) {
                file.write(overview_csv({row}));
            } else if (kind == QStringLiteral("earlier overview")) {
                file.write(overview_csv({row}).replace(" - ", " \xe2\x88\x92 "));
            } else if (kind == QStringLiteral("cut")) {
                QVERIFY(save_readings_csv(dir.filePath(QStringLiteral("whole.tmp")),
                                          level_readings(sample_levels, 2, 6'500'000)) ==
                        std::nullopt);
                file.write(file_bytes(dir.filePath(QStringLiteral("whole.tmp"))).chopped(3));
            }
        }
        const LoadedStudy loaded = load(dir.path());
        QVERIFY(loaded.problem.isEmpty());
        QVERIFY(loaded.tests.empty());
        QCOMPARE(loaded.skipped.size(), 1);
        QVERIFY2(loaded.skipped[0].startsWith(QStringLiteral("odd.CSV: ")),
                 qPrintable(loaded.skipped[0]));
        QVERIFY2(loaded.skipped[0].size() > 10, qPrintable(loaded.skipped[0]));
        QVERIFY2(loaded.skipped[0].contains(reason), qPrintable(loaded.skipped[0]));
    }

    void a_folder_that_cannot_be_read_is_said_so() {
        QTemporaryDir dir;
        const LoadedStudy loaded = load(dir.filePath(QStringLiteral("gone")));
        QVERIFY(loaded.problem.contains(QStringLiteral("gone")));
        QVERIFY(loaded.tests.empty());
    }

    void levels_in_natural_order_data() {
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("second");
        QTest::newRow("2 before 10") << "Level 2"
                                     << "Level 10";
        QTest::newRow("1 before 2") << "Level 1"
                                    << "Level 2";
        QTest::newRow("9 before 10") << "Level 9"
                                     << "Level 10";
        QTest::newRow("text first") << "Level 3"
                                    << "Stage 1";
        QTest::newRow("shorter first") << "Level"
                                       << "Level 1";
        QTest::newRow("leading zero told apart") << "Level 02"
                                                 << "Level 2";
        QTest::newRow("second number") << "Level 2.9"
                                       << "Level 2.10";
    }
    void levels_in_natural_order() {
        QFETCH(QString, first);
        QFETCH(QString, second);
        const std::string a = first.toStdString();
        const std::string b = second.toStdString();
        QVERIFY(naturally_before(a, b));
        QVERIFY(!naturally_before(b, a));
        QVERIFY(!naturally_before(a, a));
    }

    void figures_that_do_not_exist_stay_empty_data() {
        QTest::addColumn<QList<double>>("means");
        QTest::addColumn<QString>("deviation");
        QTest::addColumn<QString>("variation");
        QTest::newRow("one test") << QList<double>{7.5} << ""
                                  << "";
        QTest::newRow("two tests") << QList<double>{2.0, 4.0} << "1.414214"
                                   << "47.14";
        QTest::newRow("mean of zero") << QList<double>{-1.0, 1.0} << "1.414214"
                                      << "";
        QTest::newRow("mean below zero") << QList<double>{-1.0, -3.0} << "1.414214"
                                         << "";
    }
    void figures_that_do_not_exist_stay_empty() {
        QFETCH(QList<double>, means);
        QFETCH(QString, deviation);
        QFETCH(QString, variation);
        std::vector<StudyTest> tests;
        int number = 0;
        for (double mean : means) {
            StudyTest test;
            test.name = QStringLiteral("t%1.csv").arg(++number);
            test.csv_sha256 = test.name;
            test.record_state = RecordState::ok;
            test.study = patient("Non-Lesional", qPrintable(QString::number(number)));
            test.levels = {{"Level 1", mean, 1}};
            tests.push_back(test);
        }
        const std::vector<ComparisonRow> rows = compare(tests, standings_of(tests));
        QCOMPARE(rows.size(), std::size_t(1));
        QCOMPARE(QString::fromStdString(fixed_figure(rows[0].deviation, 6)), deviation);
        QCOMPARE(QString::fromStdString(fixed_figure(rows[0].variation, 2)), variation);
        QVERIFY(!rows[0].difference);  // no lesional row to hold it
    }

    // A long name shows its start and its end, 40 characters in all; a short one shows whole.
    void a_files_name_is_shortened_in_its_middle_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("shown");
        QTest::newRow("short") << "P_L1.csv"
                               << "P_L1.csv";
        QTest::newRow("forty") << QString(36, u'a') + ".csv" << QString(36, u'a') + ".csv";
        QTest::newRow("forty-one")
            << "subfolder/" + QString(27, u'b') + "_L1.csv"
            << "subfolder/" + QString(9, u'b') + "\u2026" + QString(13, u'b') + "_L1.csv";
        // An emoji (two UTF-16 units) where the cut falls is left out whole, never halved.
        QTest::newRow("a character of two halves")
            << QString(18, u'c') + "\U0001F600" + QString(30, u'd') + ".csv"
            << QString(18, u'c') + "\u2026" + QString(16, u'd') + ".csv";
    }
    void a_files_name_is_shortened_in_its_middle() {
        QFETCH(QString, name);
        QFETCH(QString, shown);
        QCOMPARE(shown_file_name(name), shown);
        QVERIFY(shown_file_name(name).size() <= 40);
    }

    void the_overview_quotes_a_field_only_when_it_must_data() {
        QTest::addColumn<QString>("level");
        QTest::addColumn<double>("mean");
        QTest::addColumn<QByteArray>("line");
        QTest::newRow("plain") << "Level 1" << 7.25 << QByteArray("Level 1,1,7.250000,,,");
        QTest::newRow("comma") << "Level 1, high" << 7.0
                               << QByteArray("\"Level 1, high\",1,7.000000,,,");
        QTest::newRow("quote") << "Level \"1\"" << 7.0
                               << QByteArray("\"Level \"\"1\"\"\",1,7.000000,,,");
        QTest::newRow("spaces kept") << " level 1" << 7.0 << QByteArray(" level 1,1,7.000000,,,");
        QTest::newRow("never minus zero")
            << "Level 1" << -0.0000001 << QByteArray("Level 1,1,0.000000,,,");
    }
    // A text that a spreadsheet would run as a formula is written as text, after an apostrophe;
    // a figure, negative or not, never is; the headings are plain ASCII.
    void the_overview_keeps_a_formula_text_data() {
        QTest::addColumn<QString>("study_id");
        QTest::addColumn<QString>("level");
        QTest::addColumn<double>("difference");
        QTest::addColumn<QByteArray>("line");
        QTest::newRow("hyperlink")
            << "=HYPERLINK(\"http://example.org\",\"x\")"
            << "Level 1" << 0.5
            << QByteArray(
                   "Patient,\"'=HYPERLINK(\"\"http://example.org\"\",\"\"x\"\")\","
                   "Lesional,Level 1,1,7.250000,,,0.500000");
        QTest::newRow("plus") << "+1"
                              << "Level 1" << 0.5
                              << QByteArray("Patient,'+1,Lesional,Level 1,1,7.250000,,,0.500000");
        QTest::newRow("minus and a negative figure")
            << "-1"
            << "Level 1" << -0.5
            << QByteArray("Patient,'-1,Lesional,Level 1,1,7.250000,,,-0.500000");
        QTest::newRow("at") << "@SUM(A1)"
                            << "Level 1" << 0.5
                            << QByteArray(
                                   "Patient,'@SUM(A1),Lesional,Level 1,1,7.250000,,,0.500000");
        QTest::newRow("tab") << "\tx"
                             << "Level 1" << 0.5
                             << QByteArray("Patient,'\tx,Lesional,Level 1,1,7.250000,,,0.500000");
        QTest::newRow("carriage return")
            << "\rx"
            << "Level 1" << 0.5
            << QByteArray("Patient,\"'\rx\",Lesional,Level 1,1,7.250000,,,0.500000");
        QTest::newRow("a level") << "01-AB"
                                 << "=1+1" << 0.5
                                 << QByteArray(
                                        "Patient,01-AB,Lesional,'=1+1,1,7.250000,,,0.500000");
        QTest::newRow("inside, not at the start")
            << "01=AB-"
            << "Level 1" << 0.5
            << QByteArray("Patient,01=AB-,Lesional,Level 1,1,7.250000,,,0.500000");
    }
    void the_overview_keeps_a_formula_text() {
        QFETCH(QString, study_id);
        QFETCH(QString, level);
        QFETCH(double, difference);
        QFETCH(QByteArray, line);
        ComparisonRow row{QStringLiteral("Patient"), study_id, QStringLiteral("Lesional"),
                          level.toStdString(),       1,        7.25};
        row.difference = difference;
        const QByteArray csv = overview_csv({row});
        const QByteArray heading = csv.left(csv.indexOf('\n'));
        QCOMPARE(heading, QByteArray("Person Type,Study ID,Skin Type,Level,Tests,Mean (pF),SD (pF),"
                                     "CV (%),Lesional - Non-Lesional (pF)"));
        QVERIFY(std::all_of(heading.begin(), heading.end(),
                            [](char c) { return static_cast<unsigned char>(c) < 0x80; }));
        QCOMPARE(csv.mid(heading.size() + 1).chopped(1), line);
    }

    void the_overview_quotes_a_field_only_when_it_must() {
        QFETCH(QString, level);
        QFETCH(double, mean);
        QFETCH(QByteArray, line);
        const ComparisonRow row{QStringLiteral("Patient"),
                                QStringLiteral("01-AB-001-01"),
                                QStringLiteral("Lesional"),
                                level.toStdString(),
                                1,
                                mean};
        const QByteArray csv = overview_csv({row});
        QVERIFY(!csv.startsWith("\xef\xbb\xbf"));
        QVERIFY(!csv.contains('\r'));
        QCOMPARE(csv.split('\n').value(1), "Patient,01-AB-001-01,Lesional," + line);
    }
};

QTEST_GUILESS_MAIN(TestStudy)
#include "test_study.moc"
