// A study's folder read into its tests' figures: which files are tests and which are skipped and
// why, what each record is to its file, which tests count, and the comparison and its overview
// file, each figure checked against one this test works out from the readings it wrote.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <QCoreApplication>
#include <QFileInfo>
#include <QProcess>
#include <QSet>
#include <QSortFilterProxyModel>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <memory>
#include <set>

#include "async/background_work.h"
#include "async/event_loop.h"
#include "study/natural_order.h"
#include "study/overview_csv.h"
#include "study/study_comparison.h"
#include "study/study_folder.h"
#include "study/study_loader.h"
#include "study/study_plot_data.h"
#include "study/study_record.h"
#include "study/study_tests_model.h"
#include "support/file_bytes.h"
#include "support/sample_study.h"

namespace {

// Checks how a folder of saved tests becomes the figures of a study, by writing files, reading
// them back and comparing the outcome with values worked out here. Most tests write into a
// temporary folder, pass it to load(), which gathers what the loader's callbacks deliver into a
// LoadedStudy, and hand its tests to standings_of(). The standings go with the tests, index by
// index, into the table model, compare() and plot_data(), and the rows of compare() go on to
// overview_csv(). Smaller tests call the name, order and record functions directly. Because load()
// sorts the tests by name, tests here may address them by position.
struct LoadedStudy {
    std::vector<StudyTest> tests;
    QStringList skipped;  // "name: reason"
    // Stays 0 until the listing callback runs, which is what the plan callback looks at to tell
    // whether the plan came first.
    std::size_t listed = 0;
    // Empty when the folder was read. It holds the loader's own text when the folder failed, or
    // the text load() sets itself after waiting 10 s.
    QString problem;
    std::vector<StudyPlanFile> plans;  // as handed back, once each
    bool plan_first = false;           // before the listing and every file
};

// Reads folder as the window does, on the loader's threads, the loop's passes running meanwhile.
LoadedStudy load(const QString& folder, unsigned threads = 0) {
    // The callbacks below write into these two locals by reference, so both are declared ahead of
    // the loader and outlive it.
    LoadedStudy loaded;
    bool finished = false;
    const auto loop = EventLoop::current();
    // Declared outside the block so that it outlives the loader, which takes it by name and is
    // destroyed at the block's end.
    BackgroundWork readers;
    {
        // The callbacks report in steps: a count of files, the files themselves in batches, the
        // plan, and then either done or failed. Both of the last two set finished, so a folder
        // that cannot be read ends the wait as promptly as one that can.
        StudyLoader loader(loop->poster(), readers, folder,
                           {.listed = [&](std::size_t files) { loaded.listed = files; },
                            .read =
                                [&](std::vector<StudyFile> files) {
                                    // A file arrives either with a test, which is moved out of it,
                                    // or with none, and then its reason is kept behind its name.
                                    // No file is dropped here, so tests and skipped together add
                                    // up to the files handed over.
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
                                },
                            .plan =
                                [&](StudyPlanFile plan) {
                                    // Worked out before the plan is stored and from what has
                                    // arrived so far: a count of files, a test or a skipped file
                                    // that came earlier makes it false. A second plan would
                                    // overwrite it, so the plan's test also checks that there is
                                    // exactly one.
                                    loaded.plan_first = loaded.listed == 0 &&
                                                        loaded.tests.empty() &&
                                                        loaded.skipped.empty();
                                    loaded.plans.push_back(std::move(plan));
                                }},
                           threads);
        // The condition does work as well as look: each call runs one pass of the event loop and
        // then reads finished. Waiting on finished alone would leave this loop's passes to nobody.
        if (!QTest::qWaitFor(
                [&] {
                    loop->run_one_pass();
                    return finished;
                },
                10000)) {
            // A wait that runs out is told as a problem, so that the callers' check of problem
            // fails with a reason instead of the test going on with half a study.
            loaded.problem = QStringLiteral("the folder was not read within 10 s");
        }
    }
    // Gives the background work up to 5 s to end after the loader has gone and before the caller
    // can remove the folder it was reading.
    readers.wait(std::chrono::seconds(5));
    // The order in which files arrive is not relied on. Sorting by name gives each test a known
    // index, such as P_L1.csv before P_L2.csv; skipped is left in order of arrival, and a test
    // that compares several entries sorts them itself.
    std::sort(loaded.tests.begin(), loaded.tests.end(),
              [](const StudyTest& a, const StudyTest& b) { return a.name < b.name; });
    return loaded;
}

// Returns a pointer into the caller's vector, good as long as that vector lives and is not
// changed, or null when no test has the name. Names are compared whole, with the subfolder, so
// "copies/P_L2.csv" and "P_L2.csv" are two tests.
const StudyTest* named(const std::vector<StudyTest>& tests, const QString& name) {
    const auto found = std::find_if(tests.begin(), tests.end(),
                                    [&name](const StudyTest& test) { return test.name == name; });
    return found == tests.end() ? nullptr : &*found;
}

// The tolerance is relative for large values and absolute below 1: against 7.25 it allows 7.25e-9,
// against 0.001 it allows 1e-9. With a NaN on either side the comparison is false, so a NaN is
// never near anything.
bool near(double a, double b) {
    return std::abs(a - b) <= 1e-9 * std::max(1.0, std::abs(b));
}

// Two figures that do not exist agree, and one that exists never agrees with one that does not.
// Values are compared by the overload above, so a missing deviation cannot pass for a deviation of
// 0.
bool near(std::optional<double> a, std::optional<double> b) {
    return a.has_value() == b.has_value() && (!a || near(*a, *b));
}

// Writes a figure as the overview file should show it, worked out apart from the program's own
// formatting: 7.25 with 6 decimals gives "7.250000", and a figure that does not exist gives an
// empty field.
QString figure(std::optional<double> value, int decimals) {
    return value ? QString::number(*value, 'f', decimals) : QString();
}

// Files named by bytes that are not UTF-8, removed when it goes.
struct RawNames {
    // Keeps the paths and creates nothing. The names are joined to the folder as bytes, so the
    // folder has to end in a slash.
    RawNames(const QByteArray& folder, std::initializer_list<QByteArray> names) {
        for (const QByteArray& name : names) {
            paths.push_back(folder + name);
        }
    }
    // Unlinks by the very bytes the files were created with. An object of this type has to be
    // declared after the temporary folder it points into, so that it is destroyed first and the
    // folder is free of these names when its own removal runs.
    ~RawNames() {
        for (const QByteArray& path : paths) {
            ::unlink(path.constData());
        }
    }
    // A copy would unlink the same paths a second time, when other files might stand there.
    RawNames(const RawNames&) = delete;
    RawNames& operator=(const RawNames&) = delete;
    std::vector<QByteArray> paths;
};

}  // namespace

// Qt Test runs each private slot as a test, and a slot whose name ends in _data fills the table
// for the slot of the same name, which then runs once for each row. A failing QVERIFY or QCOMPARE
// returns from the function it stands in, so checks of sizes and pointers placed first guard the
// indexing after them.
class TestStudy : public QObject {
    Q_OBJECT

  private slots:
    void a_folders_files_are_read_into_tests_and_skipped_files() {
        SampleStudy study;
        const LoadedStudy loaded = load(study.dir.path());
        QVERIFY(loaded.problem.isEmpty());
        // The counts have to add up: 16 files listed are 15 tests and 1 skipped file, so nothing
        // met in the folder goes missing without a reason.
        QCOMPARE(loaded.listed, std::size_t(16));
        QCOMPARE(loaded.tests.size(), std::size_t(15));
        QCOMPARE(loaded.skipped.size(), 1);
        QVERIFY2(loaded.skipped[0].startsWith(QStringLiteral("notes.csv: line 1 ")),
                 qPrintable(loaded.skipped[0]));
        QVERIFY2(loaded.skipped[0].contains(QStringLiteral("column headings")),
                 qPrintable(loaded.skipped[0]));
        // Just the tests whose record is not in order. A name not found here is expected to be ok,
        // so a further sample file with a damaged record has to be added to this map.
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
        // The counts show what each figure takes in: readings is 18 for the whole file, while the
        // second of its 3 levels has 3 readings where an even share would be 6, the 3 excluded
        // ones having gone from it.
        const StudyTest* excluded = named(loaded.tests, QStringLiteral("P_L1.csv"));
        QVERIFY(excluded);
        QCOMPARE(excluded->readings, std::size_t(18));
        QCOMPARE(*excluded->excluded, std::size_t(3));
        QCOMPARE(excluded->study->operator_name, QStringLiteral("Anna"));
        QCOMPARE(excluded->sensors, QStringList{QStringLiteral("C0:FF:EE:00:12:34")});
        QCOMPARE(*excluded->saved, saved_at(1));
        QCOMPARE(excluded->levels.size(), std::size_t(3));
        QCOMPARE(excluded->levels[1].readings, std::size_t(3));
        // A record that does not match its file takes nothing from the readings, which are still
        // counted from the file itself.
        QCOMPARE(named(loaded.tests, QStringLiteral("P_N2.csv"))->readings, std::size_t(15));
        // The copy in the subfolder has the same hash as the file it was copied from, and the next
        // test expects it to be named as saved twice.
        QCOMPARE(named(loaded.tests, QStringLiteral("copies/P_L2.csv"))->csv_sha256,
                 named(loaded.tests, QStringLiteral("P_L2.csv"))->csv_sha256);
    }

    void the_tests_that_count_and_why_the_others_do_not() {
        SampleStudy study;
        const LoadedStudy loaded = load(study.dir.path());
        QVERIFY(loaded.problem.isEmpty());
        // One standing for each test, in the order of loaded.tests. The model is given the same
        // tests in the same order, so a row number serves for both below.
        const std::vector<TestStanding> standings = standings_of(loaded.tests);
        StudyTestsModel model;
        model.add(loaded.tests);
        model.set_standings(standings);
        // The tests left out of the comparison, with the words the table shows for each. A record
        // that is changed, absent or unreadable gives a bare "no", while a test saved again or
        // copied names the test that stands for it.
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
        // Each row is looked up by its file name, not by a fixed row number. A name that is in
        // neither map has to show "yes" and "ok", which also catches a test left out by mistake.
        for (int row = 0; row < model.rowCount(); ++row) {
            const QString name = model.index(row, StudyTestsModel::file).data().toString();
            const auto special = not_counted.find(name);
            QCOMPARE(model.index(row, StudyTestsModel::compared).data().toString(),
                     special == not_counted.end() ? QStringLiteral("yes") : special->second);
            // The words of the table and the standing behind them are checked separately, the
            // standing against the sample's own list of the tests that count.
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
        // Worked out by the sample from the readings it wrote, so the comparison is not checked
        // against itself.
        const std::vector<ComparisonRow> expected = study.expected_rows();
        // Comes before the loop, which indexes expected by the positions of rows.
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
            // Means and the figures made from them are compared with a tolerance, since the two
            // ways of working them out may differ in the last bits. The texts and the number of
            // tests have to be equal.
            QVERIFY2(near(row.mean, want.mean), qPrintable(where));
            QVERIFY2(near(row.deviation, want.deviation), qPrintable(where));
            QVERIFY2(near(row.variation, want.variation), qPrintable(where));
            QVERIFY2(near(row.difference, want.difference), qPrintable(where));
            // The line is made from the expected row, so the file is checked against figures the
            // program did not work out. Figures in pF have 6 decimals and the variation, a
            // percentage, has 2. The fields are joined as they are, which holds as long as no
            // sample text needs quoting.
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
        // The difference stands on the lesional row alone. With 3 levels to a skin type, rows 0 to
        // 2 are the patient's lesional rows and rows 3 to 5 the non-lesional ones, so row 0 has a
        // difference and row 3 has none.
        QVERIFY(rows[0].difference.has_value());
        QVERIFY(!rows[3].difference.has_value());
        // Compared line by line ahead of the whole, so that a failure shows the one line that
        // differs.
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
        // Reads with one thread, where the other tests leave the number at its default; the study
        // that comes out has to be the same.
        const LoadedStudy loaded = load(study.dir.path(), 1);
        QVERIFY(loaded.problem.isEmpty());
        const StudyPlotData data = plot_data(loaded.tests, standings_of(loaded.tests));
        QCOMPARE(data.levels, sample_levels);
        // Together with the check of names in the loop, this ties the lines to the tests that
        // count: as many lines as counted tests, and no line of another test.
        QCOMPARE(data.lines.size(), study.counted.size());
        for (const StudyPlotLine& line : data.lines) {
            QVERIFY(study.counted.contains(line.name));
            // The sample's names tell the skin type, "_L" for lesional and "_N" for non-lesional,
            // and so give an answer that does not come from the record.
            QCOMPARE(line.lesional, line.name.contains(QStringLiteral("_L")));
            // A mean may be missing where a test has no readings of a level. The counted sample
            // tests have one for each level, so no line here may show a gap.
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
        // The ending is in capitals on purpose: such a file has to be met and given a reason like
        // any other, not passed over for its spelling.
        const QString path = dir.filePath(QStringLiteral("odd.CSV"));
        if (kind == QStringLiteral("fifo")) {
            // Opening a FIFO for reading normally blocks until a writer opens it, and none ever
            // does here. A loader that tried would run into the 10 s limit of load() and fail the
            // check of problem.
            QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
        } else {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            // Its last figures are left out, so deviation, variation and difference are empty.
            // What matters is that overview_csv() writes its real heading above the row.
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
                // Stands in for an overview whose heading has the minus sign U+2212, written here
                // as its three UTF-8 bytes. The row's own text has no " - " with spaces around it,
                // so the heading alone changes.
                file.write(overview_csv({row}).replace(" - ", " \xe2\x88\x92 "));
            } else if (kind == QStringLiteral("cut")) {
                // Saved whole under a name that does not end in .csv, so this helper file does not
                // add a second entry to the listing. Its bytes less the last 3 then become the
                // file under test.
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
        // "odd.CSV: " is 9 characters, so a length above 10 asks for a reason of at least 2
        // characters, whatever the row expects it to say.
        QVERIFY2(loaded.skipped[0].size() > 10, qPrintable(loaded.skipped[0]));
        QVERIFY2(loaded.skipped[0].contains(reason), qPrintable(loaded.skipped[0]));
    }

    // Every file the study meets is listed and counted, those it cannot open or should not read
    // too: a name of another system's encoding, and the files of a hidden folder.
    void every_file_met_is_listed_with_why_it_is_not_read() {
        QTemporaryDir dir;
        const SavedTest kept{QStringLiteral("V_N1.csv"), volunteer("Non-Lesional", "1"),
                             level_readings(sample_levels, 3, 6'000'000)};
        QVERIFY(write_saved_test(dir.path(), kept));
        // The same test again, with its own record beside it, so that the hidden folder is the one
        // thing that sets it apart from the file that is read.
        SavedTest hidden = kept;
        hidden.name = QStringLiteral(".backup/V_N1.csv");
        QVERIFY(write_saved_test(dir.path(), hidden));
        // The files with odd names get the bytes of a proper readings file. Whatever is said of
        // them then has to come from the name and not from the content.
        const QByteArray csv = file_bytes(dir.filePath(kept.name));
        // Latin-1 "café", and a name whose valid part is shown as it is. Removed by their bytes:
        // the temporary folder's removal goes by names as Qt decodes them.
        const RawNames raw(QFile::encodeName(dir.path()) + '/',
                           {QByteArray("caf\xe9.csv"), QByteArray("\xff\xfe\xc3\xbc.CSV")});
        for (const QByteArray& path : raw.paths) {
            // The plain system call takes the name as bytes, where QFile would first need it as a
            // QString. O_EXCL makes the call fail if the name already exists, so nothing is
            // overwritten.
            const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_EXCL, 0600);
            QVERIFY(fd >= 0);
            QCOMPARE(::write(fd, csv.constData(), static_cast<std::size_t>(csv.size())),
                     static_cast<ssize_t>(csv.size()));
            ::close(fd);
        }
        const LoadedStudy loaded = load(dir.path());
        QVERIFY(loaded.problem.isEmpty());
        // The two saved tests and the two raw names make 4. The records that stand beside the
        // saved tests are not listed as files of their own.
        QCOMPARE(loaded.listed, std::size_t(4));
        QCOMPARE(loaded.tests.size(), std::size_t(1));
        QCOMPARE(loaded.tests[0].name, kept.name);
        QStringList skipped = loaded.skipped;
        // Puts the reasons in the order of the list below, which is that of the character codes:
        // the full stop, then the backslash, then the letter c.
        skipped.sort();
        QCOMPARE(skipped,
                 (QStringList{QStringLiteral(".backup/V_N1.csv: in a hidden folder"),
                              QStringLiteral("\\xFF\\xFE\u00fc.CSV: its name is not valid UTF-8"),
                              QStringLiteral("caf\\xE9.csv: its name is not valid UTF-8")}));
    }

    void a_name_is_shown_with_the_bytes_outside_its_characters_data() {
        QTest::addColumn<QByteArray>("name");
        QTest::addColumn<QString>("shown");
        QTest::newRow("ASCII") << QByteArray("P_L1.csv") << QStringLiteral("P_L1.csv");
        // The literal is split after \xbc because a hexadecimal escape takes in every hexadecimal
        // digit that follows, and the f of "fung" would be one.
        QTest::newRow("UTF-8") << QByteArray(
                                      "Pr\xc3\xbc"
                                      "fung \xe2\x82\xac \xf0\x9f\x98\x80.csv")
                               << QStringLiteral("Pr\u00fcfung \u20ac \U0001F600.csv");
        QTest::newRow("Latin-1") << QByteArray("caf\xe9.csv") << QStringLiteral("caf\\xE9.csv");
        // The bytes are the first two of a three-byte character. Each is shown as an escape of its
        // own, and the text goes on at the full stop.
        QTest::newRow("cut character")
            << QByteArray("a\xe2\x82.csv") << QStringLiteral("a\\xE2\\x82.csv");
        // A lead byte followed by no continuation byte is escaped by itself, and the A after it
        // stays a letter. The literal is split because A is a hexadecimal digit too.
        QTest::newRow("lead before ASCII") << QByteArray(
                                                  "\xc3"
                                                  "A.csv")
                                           << QStringLiteral("\\xC3A.csv");
        // Two bytes that spell a slash in a longer form than UTF-8 allows. They have to be shown
        // as bytes, not as the slash they would otherwise decode to.
        QTest::newRow("overlong") << QByteArray("\xc0\xaf.csv") << QStringLiteral("\\xC0\\xAF.csv");
        // The three bytes would decode to U+D800, half of a surrogate pair, which is no character
        // in UTF-8.
        QTest::newRow("surrogate")
            << QByteArray("\xed\xa0\x80.csv") << QStringLiteral("\\xED\\xA0\\x80.csv");
        QTest::newRow("at the end") << QByteArray("x.csv\xf0") << QStringLiteral("x.csv\\xF0");
    }
    void a_name_is_shown_with_the_bytes_outside_its_characters() {
        QFETCH(QByteArray, name);
        QFETCH(QString, shown);
        QCOMPARE(shown_file_name(name), shown);
    }

    // The study reads a record in pieces, its arrivals counted and never held: every record is
    // read as parse_record() reads it (without the arrival times), or refused where it refuses.
    void a_record_is_read_or_refused_as_the_program_reads_it_data() {
        QTest::addColumn<QByteArray>("from");  // "" before all, "all" for the whole record
        QTest::addColumn<QByteArray>("to");
        // Replaces a text by itself, so the record stays as saved. The test knows this row by from
        // and to being equal and checks the room's conditions there.
        QTest::newRow("as written") << QByteArray("\"format\"") << QByteArray("\"format\"");
        QTest::newRow("not JSON") << QByteArray("all") << QByteArray("{");
        QTest::newRow("empty") << QByteArray("all") << QByteArray();
        QTest::newRow("a JSON array") << QByteArray("all") << QByteArray("[]");
        QTest::newRow("a byte-order mark") << QByteArray() << QByteArray("\xef\xbb\xbf");
        // The record ends with the list of arrivals and its closing brace, so "]\n}" is found at
        // the very end and the x lands behind the record.
        QTest::newRow("more after the record") << QByteArray("]\n}") << QByteArray("]\n}x");
        QTest::newRow("an arrival going back") << QByteArray("[0, 50,") << QByteArray("[0, -50,");
        QTest::newRow("a fraction of a millisecond")
            << QByteArray("[0, 50,") << QByteArray("[0, 50.5,");
        QTest::newRow("a first arrival after the start")
            << QByteArray("[0, 50,") << QByteArray("[10, 50,");
        // The 6 readings, 2 for each of 3 levels, arrive 50 ms apart from 0 to 250, and the whole
        // list is replaced with one null for each.
        QTest::newRow("no arrival known") << QByteArray("[0, 50, 100, 150, 200, 250]")
                                          << QByteArray("[null, null, null, null, null, null]");
        QTest::newRow("the first arrival not known")
            << QByteArray("[0, 50,") << QByteArray("[null, 0,");
        QTest::newRow("an arrival not known") << QByteArray("[0, 50,") << QByteArray("[0, null,");
        // Turns 100, 150 into null, 40, after the 50 that stands before them. A reader that
        // compares each arrival with its direct neighbour alone would find nothing to compare 40
        // with.
        QTest::newRow("going back after one not known")
            << QByteArray("100, 150") << QByteArray("null, 40");
        QTest::newRow("fewer arrivals than readings")
            << QByteArray("\"readings\": 6") << QByteArray("\"readings\": 7");
        QTest::newRow("arrivals as a number")
            << QByteArray("[0, 50, 100, 150, 200, 250]") << QByteArray("6");
        QTest::newRow("an arrival that is a list")
            << QByteArray("[0, 50,") << QByteArray("[0, [50, [1]],");
        QTest::newRow("an arrival as text") << QByteArray("[0, 50,") << QByteArray("[0, \"50\",");
        QTest::newRow("an arrival past 2200")
            << QByteArray("[0, 50,") << QByteArray("[0, 9007199254740992,");
        QTest::newRow("an arrival too small for a double")
            << QByteArray("[0, 50,") << QByteArray("[0, 1e-400,");
        QTest::newRow("an arrival written with an exponent")
            << QByteArray("[0, 50,") << QByteArray("[0, 5e1,");
        QTest::newRow("readings too many for a double")
            << QByteArray("\"readings\": 6") << QByteArray("\"readings\": 1e400");
        // This is 2 to the power 64, one more than an unsigned 64-bit number holds, so reading it
        // as such a count would overflow.
        QTest::newRow("readings beyond every whole number")
            << QByteArray("\"readings\": 6") << QByteArray("\"readings\": 18446744073709551616");
        // The same key twice. A reader that counts arrivals as they go by has to settle on the
        // same one of the two as parse_record() does, with the list last here and a number last in
        // the next row.
        QTest::newRow("arrivals given twice, the last as written")
            << QByteArray("\"arrival_ms\": [")
            << QByteArray("\"arrival_ms\": 5, \"arrival_ms\": [");
        QTest::newRow("arrivals given twice, the last a number")
            << QByteArray("]\n}") << QByteArray("], \"arrival_ms\": 7\n}");
        QTest::newRow("a lone surrogate")
            << QByteArray("\"operator\": \"Ben\"") << QByteArray("\"operator\": \"\\ud800\"");
        QTest::newRow("an escaped letter")
            << QByteArray("\"operator\": \"Ben\"") << QByteArray("\"operator\": \"B\\u00e9n\"");
        // The conditions of the room are kept as text, so the two readers have to agree on the
        // digits and not just on the value: 21.50 and 21.5 are equal as numbers and differ as
        // text.
        QTest::newRow("the room's numbers as typed")
            << QByteArray("\"room_celsius\": 21.5") << QByteArray("\"room_celsius\": 21.50");
        QTest::newRow("a room's number with an exponent")
            << QByteArray("\"humidity_percent\": 45") << QByteArray("\"humidity_percent\": 4.5e1");
        QTest::newRow("a room's number below zero")
            << QByteArray("\"room_celsius\": 21.5") << QByteArray("\"room_celsius\": -0.0");
        QTest::newRow("a room's number as large as a double holds")
            << QByteArray("\"acclimatised_min\": 20") << QByteArray("\"acclimatised_min\": 1e308");
        QTest::newRow("a room's number too large for a double")
            << QByteArray("\"acclimatised_min\": 20") << QByteArray("\"acclimatised_min\": 1e400");
        QTest::newRow("a room's number as text")
            << QByteArray("\"room_celsius\": 21.5") << QByteArray("\"room_celsius\": \"21.5\"");
        QTest::newRow("a room's number as a list")
            << QByteArray("\"humidity_percent\": 45") << QByteArray("\"humidity_percent\": [45]");
        QTest::newRow("the room not told")
            << QByteArray("\"room_celsius\": 21.5") << QByteArray("\"room_celsius\": null");
        // Renaming the key takes away the one the record should have and puts an unknown one in
        // its place.
        QTest::newRow("a room's key missing")
            << QByteArray("\"acclimatised_min\": 20") << QByteArray("\"acclimatised\": 20");
        QTest::newRow("a format with a point")
            << QByteArray("\"format\": 3") << QByteArray("\"format\": 3.0");
        // Puts 100 lists, one inside the other, under a key that a record does not have, so that
        // the depth is met in a part that would otherwise be passed over.
        QTest::newRow("nested deeper than a record")
            << QByteArray("\"format\": 3")
            << QByteArray("\"format\": 3, \"x\": ") + QByteArray(100, '[') + QByteArray(100, ']');
    }
    void a_record_is_read_or_refused_as_the_program_reads_it() {
        QFETCH(QByteArray, from);
        QFETCH(QByteArray, to);
        QTemporaryDir dir;
        SavedTest test{QStringLiteral("V_L1.csv"), volunteer("Lesional", "1"),
                       level_readings(sample_levels, 2, 6'000'000)};
        // Sets two readings apart, so the record also holds an exclusion that both readers have to
        // give alike.
        test.excluded_first = 1;
        test.excluded_last = 2;
        test.study.room = {QStringLiteral("21.5"), QStringLiteral("45"), QStringLiteral("20")};
        QVERIFY(write_saved_test(dir.path(), test));
        const QString path = record_path_for(dir.filePath(test.name));
        QByteArray json = file_bytes(path);
        if (from == "all") {
            json = to;
        } else {
            // Without this check a text that is no longer in the record would leave it unaltered,
            // and the row would pass without testing what its name says.
            QVERIFY2(json.contains(from), json.constData());
            // Replaces the first occurrence alone.
            json.replace(json.indexOf(from), from.size(), to);
        }
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        QCOMPARE(file.write(json), json.size());
        // Written out and closed before read_study_record() opens the same path.
        file.close();
        // The verdict comes from parse_record() on the same bytes, not from the table, so a row
        // says how the record is altered and never whether it should be refused. Any exception
        // other than RecordUnreadable is not caught and fails the test.
        std::optional<SavedRecord> expected;
        try {
            expected = parse_record(json);
        } catch (const RecordUnreadable&) {
        }
        const StudyRecord read = read_study_record(path);
        if (!expected) {
            QCOMPARE(read.outcome, StudyRecord::Outcome::unreadable);
            QVERIFY(!read.record);
            return;
        }
        QCOMPARE(read.outcome, StudyRecord::Outcome::read);
        // Compared before the list is cleared below. The study's reader gives the number of
        // arrivals where parse_record() gives the list itself, and clearing first would make the
        // expected number 0.
        QCOMPARE(read.readings, expected->arrival_ms.size());
        // The study's record comes without arrival times, so they are taken out of the expected
        // one before the two are compared as wholes.
        expected->arrival_ms.clear();
        QVERIFY(read.record == expected);
        // Just the unaltered record is sure to have the room as it was saved; in other rows the
        // room may be the very thing that was changed.
        if (from == to) {
            QCOMPARE(read.record->study.room, test.study.room);
        }
    }

    // A record that says it holds millions of arrivals costs a study what a short one costs: its
    // arrivals are counted as they are read, never held. Each study is read in a process of its
    // own, so that its peak is its own.
    void a_record_of_millions_of_arrivals_costs_what_a_short_one_costs() {
        QTemporaryDir small;
        QTemporaryDir large;
        const SavedTest test{QStringLiteral("V_L1.csv"), volunteer("Lesional", "1"),
                             level_readings(sample_levels, 2, 6'000'000)};
        QVERIFY(write_saved_test(small.path(), test));
        QVERIFY(write_saved_test(large.path(), test));
        // The record as written, but of 33 million readings arriving all at once: 66 MB, within
        // the largest a record may be.
        constexpr qint64 arrivals = 33'000'000;
        const QString record = record_path_for(large.filePath(test.name));
        QByteArray head = file_bytes(record);
        // Cuts the record just before its list of arrivals. The list is its last part, so what is
        // kept is complete up to there and the list and the closing brace are written anew.
        head.truncate(head.indexOf("\"arrival_ms\": ["));
        // Makes sure the replacement below finds its text. A record that still said 6 above a list
        // of millions would not be the case meant here.
        QVERIFY(head.contains("\"readings\": 6,"));
        head.replace("\"readings\": 6,", "\"readings\": " + QByteArray::number(arrivals) + ',');
        QFile file(record);
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        // The 15 is the length of "arrival_ms": [ with its quotes, colon, space and bracket.
        QCOMPARE(file.write(head + "\"arrival_ms\": ["), head.size() + 15);
        // One block of a million "0," pairs, 2 MB, is written again and again, so the 66 MB file
        // is never held whole by this test.
        QByteArray zeros;
        for (int i = 0; i < 1'000'000; ++i) {
            zeros += "0,";
        }
        // Writes all arrivals but the last, each with its comma: 32 blocks of a million and one of
        // 999,999 make 32,999,999. The last 0 follows without a comma, since JSON allows none
        // before the closing bracket.
        for (qint64 written = 0; written < arrivals - 1; written += 1'000'000) {
            const qint64 count = std::min<qint64>(1'000'000, arrivals - 1 - written);
            QCOMPARE(file.write(zeros.constData(), 2 * count), 2 * count);
        }
        QCOMPARE(file.write("0]\n}\n"), qint64(5));
        file.close();
        QVERIFY(QFileInfo(record).size() > 66'000'000);
        // A record above the limit might be turned away by its size, and the measurement would
        // then say nothing about reading one.
        QVERIFY(QFileInfo(record).size() <= largest_record_bytes);

        // Runs the measuring program on a folder and returns the peak it reports in KiB, or -1
        // after a warning if it does not finish within 120 s, fails, or prints other than the two
        // lines expected. The first line has to be the file with its state, which shows that the
        // record was dealt with as meant; the 9 characters skipped in the second are "peak_kib ".
        const auto peak_kib = [](const QString& folder, const QByteArray& found) -> qint64 {
            QProcess study;
            study.start(QStringLiteral(STUDY_MEMORY), {folder});
            if (!study.waitForFinished(120'000) || study.exitCode() != 0) {
                qWarning() << study.readAllStandardError();
                return -1;
            }
            const QList<QByteArray> lines = study.readAllStandardOutput().trimmed().split('\n');
            if (lines.size() != 2 || lines[0] != found || !lines[1].startsWith("peak_kib ")) {
                qWarning() << lines;
                return -1;
            }
            return lines[1].mid(9).toLongLong();
        };
        const qint64 empty = peak_kib(small.path(), "V_L1.csv ok");
        // Read as a record, of other readings than the file's.
        const qint64 full = peak_kib(large.path(), "V_L1.csv changed");
        // Refuses the -1 of a failed run, and also the 0 that toLongLong() gives for a text that
        // is no number. Otherwise two failed runs would differ by 0 and pass.
        QVERIFY(empty > 0);
        QVERIFY(full > 0);
        // The margin of 51,200 KiB is below what holding the record would take: its text alone is
        // about 64,450 KiB, and 33 million arrivals of 8 bytes each would be about 257,800 KiB.
        QVERIFY2(
            full - empty < 50 * 1024,
            qPrintable(QStringLiteral("%1 KiB more than %2 KiB").arg(full - empty).arg(empty)));
    }

    // A saved file may hold "inf" or "nan" where a capacitance stands, which no count of the
    // sensor gives: its test is listed and says why it is not compared, and no figure of the
    // study, its overview or its plot is one that is no number.
    void a_capacitance_that_is_not_a_number_leaves_its_test_out_data() {
        QTest::addColumn<double>("capacitance");
        QTest::addColumn<bool>("set_apart");
        QTest::newRow("inf") << std::numeric_limits<double>::infinity() << false;
        QTest::newRow("-inf") << -std::numeric_limits<double>::infinity() << false;
        QTest::newRow("nan") << std::numeric_limits<double>::quiet_NaN() << false;
        // Excluding the odd reading does not bring its test back into the comparison: the outcome
        // expected is the same as for the other rows.
        QTest::newRow("nan among the readings set apart")
            << std::numeric_limits<double>::quiet_NaN() << true;
    }
    void a_capacitance_that_is_not_a_number_leaves_its_test_out() {
        QFETCH(double, capacitance);
        QFETCH(bool, set_apart);
        QTemporaryDir dir;
        SavedTest odd{QStringLiteral("P_L1.csv"), patient("Lesional", "1"),
                      level_readings(sample_levels, 3, 6'500'000)};
        // Index 4 lies within the 9 readings, 3 for each of 3 levels.
        odd.readings[4].total_capacitance_pf = capacitance;
        if (set_apart) {
            // Both ends of the range belong to it, so giving the same index twice sets just this
            // one reading apart.
            odd.excluded_first = odd.excluded_last = 4;
        }
        SavedTest other{QStringLiteral("P_L2.csv"), patient("Lesional", "2"),
                        level_readings(sample_levels, 3, 6'600'000)};
        // Saved at another minute and of other readings than the first, so it stands as a test of
        // its own and is the one left to compare.
        other.saved_minute = 1;
        QVERIFY(write_saved_test(dir.path(), odd));
        QVERIFY(write_saved_test(dir.path(), other));
        const LoadedStudy loaded = load(dir.path());
        QVERIFY(loaded.problem.isEmpty());
        // A file with such a value is still a readings file. It is kept as a test with an ok
        // record, and what leaves it out is its standing.
        QVERIFY(loaded.skipped.isEmpty());
        QCOMPARE(loaded.tests.size(), std::size_t(2));
        const std::vector<TestStanding> standings = standings_of(loaded.tests);
        StudyTestsModel model;
        model.add(loaded.tests);
        model.set_standings(standings);
        // Row 0 is the odd test and row 1 the other, since load() sorts by name and the model
        // keeps the order it was given.
        QCOMPARE(model.index(0, StudyTestsModel::file).data().toString(), odd.name);
        QCOMPARE(model.index(0, StudyTestsModel::record).data().toString(), QStringLiteral("ok"));
        QCOMPARE(model.index(0, StudyTestsModel::compared).data().toString(),
                 QStringLiteral("no: a capacitance is not a number"));
        QCOMPARE(model.index(1, StudyTestsModel::compared).data().toString(),
                 QStringLiteral("yes"));
        const std::vector<ComparisonRow> rows = compare(loaded.tests, standings);
        // One lesional row for each level. A count of 1 in each shows that the odd test adds
        // nothing at any level, not even at those where its own readings are finite.
        QCOMPARE(rows.size(), sample_levels.size());
        for (const ComparisonRow& row : rows) {
            QCOMPARE(row.tests, std::size_t(1));
            QVERIFY(std::isfinite(row.mean));
        }
        const QByteArray overview = overview_csv(rows);
        // The words a number that is not finite would be written as. Neither is part of the
        // heading or of the texts in these rows.
        QVERIFY2(!overview.contains("inf") && !overview.contains("nan"), overview.constData());
        const StudyPlotData plot = plot_data(loaded.tests, standings);
        QCOMPARE(plot.lines.size(), std::size_t(1));
        QCOMPARE(plot.lines.front().name, other.name);
    }

    void a_folder_that_cannot_be_read_is_said_so() {
        QTemporaryDir dir;
        const LoadedStudy loaded = load(dir.filePath(QStringLiteral("gone")));
        // The problem has to name the folder. The text load() sets when its wait runs out does
        // not, so a loader that never answers cannot pass for one that said what was wrong.
        QVERIFY(loaded.problem.contains(QStringLiteral("gone")));
        QVERIFY(loaded.tests.empty());
        QVERIFY(loaded.plans.empty());
    }

    // The folder's plan is read beside its tests, once, and handed back before any of them: as
    // it stands, refused with its line and reason, or not read where a link or a file too large
    // for a plan stands in its place.
    void the_plan_is_read_beside_the_tests_data() {
        QTest::addColumn<QByteArray>("bytes");  // of "study plan.csv"; empty: none
        QTest::addColumn<bool>("link");         // a link to a plan in its place
        // The enumeration is carried as an int, as the table column is declared, and the plan's
        // outcome is cast the same way before the comparison.
        QTest::addColumn<int>("outcome");
        QTest::addColumn<int>("persons");  // read; -1: refused
        QTest::addColumn<int>("line");     // of the refusal
        const QByteArray plan =
            "Person Type,Study ID Part 1,Study ID Part 2,Study ID Part 3,"
            "Study ID Part 4,Lesional Tests,Non-Lesional Tests\n"
            "Patient,01,AB,123,01,3,3\nVolunteer,02,CD,456,02,0,3\n";
        using Outcome = FileContents::Outcome;
        QTest::newRow("none") << QByteArray() << false << int(Outcome::absent) << -1 << 0;
        QTest::newRow("a plan") << plan << false << int(Outcome::read) << 2 << 0;
        QTest::newRow("a damaged plan") << plan + "Control,03,EF,789,03,3,100\n"
                                        << false << int(Outcome::read) << -1 << 4;
        QTest::newRow("a link") << plan << true << int(Outcome::link) << -1 << 0;
        // The plan's own text comes on top of most_plan_bytes, so the file is over the limit by
        // the length of that text.
        QTest::newRow("too large") << plan + QByteArray(int(most_plan_bytes), 'x') << false
                                   << int(Outcome::too_large) << -1 << 0;
    }
    void the_plan_is_read_beside_the_tests() {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, link);
        QFETCH(int, outcome);
        QFETCH(int, persons);
        QFETCH(int, line);
        SampleStudy study;
        // Holds the real file when a link stands in the study's folder. It is declared here so
        // that the link still has its target while the study is read.
        QTemporaryDir elsewhere;
        const QString plan_path = study.dir.filePath(study_plan_file_name);
        if (!bytes.isEmpty()) {
            const QString written =
                link ? elsewhere.filePath(QStringLiteral("plan.csv")) : plan_path;
            QFile file(written);
            QVERIFY(file.open(QIODevice::WriteOnly));
            QCOMPARE(file.write(bytes), bytes.size());
            file.close();
            if (link) {
                QVERIFY(QFile::link(written, plan_path));
            }
        }
        const LoadedStudy loaded = load(study.dir.path());
        QCOMPARE(loaded.problem, QString());
        // The plan is handed back once even when there is none; its outcome then says absent.
        QCOMPARE(loaded.plans.size(), std::size_t(1));
        QVERIFY(loaded.plan_first);
        const StudyPlanFile& plan = loaded.plans.front();
        QCOMPARE(int(plan.outcome), outcome);
        QCOMPARE(plan.read.plan.has_value(), persons >= 0);
        if (plan.read.plan) {
            QCOMPARE(int(plan.read.plan->persons.size()), persons);
            // Checks the second person, whose four parts are joined with hyphens, so the order of
            // persons and of parts is covered as well.
            QCOMPARE(plan.read.plan->persons[1].study_id(), QStringLiteral("02-CD-456-02"));
        } else if (outcome == int(FileContents::Outcome::read)) {
            QCOMPARE(plan.read.problem.line, std::size_t(line));
            QCOMPARE(plan.read.problem.kind, PlanProblem::Kind::tests_not_whole);
        }
        // The tests are read all the same.
        QCOMPARE(loaded.tests.size(), std::size_t(15));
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
        // As numbers 02 and 2 are equal. They still need an order between them, or two levels with
        // different names would count as one wherever this order decides.
        QTest::newRow("leading zero told apart") << "Level 02"
                                                 << "Level 2";
        // The digits after the point are a whole number of their own, 9 before 10. Read as decimal
        // fractions, 2.10 would come before 2.9.
        QTest::newRow("second number") << "Level 2.9"
                                       << "Level 2.10";
    }
    void levels_in_natural_order() {
        QFETCH(QString, first);
        QFETCH(QString, second);
        const std::string a = first.toStdString();
        const std::string b = second.toStdString();
        // The order has to be strict: one way round holds, the other does not, and nothing comes
        // before itself. Sorting with a comparison that breaks this is undefined behaviour in the
        // standard library.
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
        // The mean is 3 and the squared distances are 1 and 1. Divided by one less than the number
        // of tests this gives 2, whose root is 1.414214; divided by 3 and times 100 that is 47.14.
        QTest::newRow("two tests") << QList<double>{2.0, 4.0} << "1.414214"
                                   << "47.14";
        // The deviation exists, but the variation would divide it by a mean of 0. With the mean of
        // -2 in the next row the division could be done, and the variation is still left empty.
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
            // The name serves as the hash, so each test has one of its own and none is taken for a
            // copy of another.
            test.csv_sha256 = test.name;
            // A test whose record is not ok is not counted, and then no row would come out at all.
            test.record_state = RecordState::ok;
            test.study = patient("Non-Lesional", qPrintable(QString::number(number)));
            // One level with the mean given and one reading. All the tests fall to the same
            // person, skin type and level and so make a single row.
            test.levels = {{"Level 1", mean, 1}};
            tests.push_back(test);
        }
        const std::vector<ComparisonRow> rows = compare(tests, standings_of(tests));
        QCOMPARE(rows.size(), std::size_t(1));
        QCOMPARE(QString::fromStdString(fixed_figure(rows[0].deviation, 6)), deviation);
        QCOMPARE(QString::fromStdString(fixed_figure(rows[0].variation, 2)), variation);
        QVERIFY(!rows[0].difference);  // no lesional row to hold it
    }

    // The room's conditions a record keeps reach the study's tests; their columns show them in
    // the window's language, the digits as kept and never grouped, "—" where the record tells
    // none (format 2 knew none), and sort as numbers, those not known first.
    void the_rooms_columns_show_and_sort_as_numbers_data() {
        QTest::addColumn<int>("column");
        QTest::addColumn<QString>("heading");
        // P_L1, P_L2, P_N1, V_L1 (none told), V_L2 (format 2), V_N1
        QTest::addColumn<QStringList>("english");
        QTest::addColumn<QStringList>("german");
        QTest::addColumn<QStringList>("ascending");
        const QString none = QStringLiteral("\u2014");
        // Sorted as text, 21.5 would come before 9.5. As numbers the order is -2, 9.5, 21.5, after
        // the three tests with no temperature known, which keep the order of their names.
        QTest::newRow("temperature")
            << int(StudyTestsModel::room_temperature) << "Room (°C)"
            << QStringList{"21.5", "9.5", "-2", none, none, none}
            << QStringList{"21,5", "9,5", "-2", none, none, none}
            << QStringList{"V_L1.csv", "V_L2.csv", "V_N1.csv", "P_N1.csv", "P_L2.csv", "P_L1.csv"};
        // The value with fourteen digits before its point would show separators if the language's
        // grouping were used; just the decimal mark may change, to a comma in German.
        QTest::newRow("humidity")
            << int(StudyTestsModel::relative_humidity) << "Humidity (%)"
            << QStringList{"45", "100", "7.25", none, none, "12345678901234.5"}
            << QStringList{"45", "100", "7,25", none, none, "12345678901234,5"}
            << QStringList{"V_L1.csv", "V_L2.csv", "P_N1.csv", "P_L1.csv", "P_L2.csv", "V_N1.csv"};
        QTest::newRow("acclimatisation")
            << int(StudyTestsModel::acclimatisation) << "Acclimatised (min)"
            << QStringList{"20", "5", "120", none, none, "1000"}
            << QStringList{"20", "5", "120", none, none, "1000"}
            << QStringList{"V_L1.csv", "V_L2.csv", "P_L2.csv", "P_L1.csv", "P_N1.csv", "V_N1.csv"};
    }
    void the_rooms_columns_show_and_sort_as_numbers() {
        QFETCH(int, column);
        QFETCH(QString, heading);
        QFETCH(QStringList, english);
        QFETCH(QStringList, german);
        QFETCH(QStringList, ascending);
        QTemporaryDir dir;
        // Listed in the order of the names, since loaded.tests is sorted by name and is compared
        // with this list by index below.
        const std::vector<std::pair<const char*, RoomConditions>> rooms{
            {"P_L1.csv", {"21.5", "45", "20"}},  {"P_L2.csv", {"9.5", "100", "5"}},
            {"P_N1.csv", {"-2", "7.25", "120"}}, {"V_L1.csv", {}},
            {"V_L2.csv", {"21.5", "45", "20"}},  {"V_N1.csv", {"", "12345678901234.5", "1000"}}};
        int base = 6'000'000;
        // Each file gets a base of its own, from 6,050,000 up in steps of 50,000, so no two have
        // the same readings.
        for (const auto& [name, room] : rooms) {
            SavedTest test{QString::fromLatin1(name), patient("Lesional", "1"),
                           level_readings(sample_levels, 2, base += 50'000)};
            test.study.room = room;
            QVERIFY(write_saved_test(dir.path(), test));
        }
        // V_L2.csv was saved with a full set of conditions, and rewriting its record takes them
        // away. That its cells are empty is therefore due to the format and not to what was saved.
        QVERIFY(rewrite_as_format_2(dir.filePath(QStringLiteral("V_L2.csv"))));
        const LoadedStudy loaded = load(dir.path());
        QVERIFY(loaded.problem.isEmpty());
        QCOMPARE(loaded.tests.size(), rooms.size());
        for (std::size_t i = 0; i < rooms.size(); ++i) {
            const StudyTest& test = loaded.tests[i];
            QCOMPARE(test.record_state, RecordState::ok);
            QCOMPARE(test.study->room,
                     test.name == "V_L2.csv" ? RoomConditions{} : rooms[i].second);
        }
        StudyTestsModel model;
        model.add(loaded.tests);
        QCOMPARE(model.headerData(column, Qt::Horizontal).toString(), heading);
        // Asks the model for its cells anew at each call, so the same model shows whether the text
        // follows the language set at that moment.
        const auto cells = [&model, column] {
            QStringList shown;
            for (int row = 0; row < model.rowCount(); ++row) {
                shown << model.index(row, column).data().toString();
            }
            return shown;
        };
        // A QLocale made without arguments takes the default of that moment, so this has to stand
        // before the first setDefault() to have something to go back to. The default is shared by
        // the whole program.
        const QLocale before;
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        QCOMPARE(cells(), english);
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        QCOMPARE(cells(), german);
        QLocale::setDefault(before);
        QSortFilterProxyModel sorted;
        sorted.setSourceModel(&model);
        // Sorts by the model's own sorting value instead of the text shown, which would order by
        // characters and depend on the language.
        sorted.setSortRole(StudyTestsModel::sort_role);
        sorted.sort(column, Qt::AscendingOrder);
        QStringList order;
        for (int row = 0; row < sorted.rowCount(); ++row) {
            order << sorted.index(row, StudyTestsModel::file).data().toString();
        }
        QCOMPARE(order, ascending);
    }

    // A long name shows its start and its end, 40 characters in all; a short one shows whole.
    void a_files_name_is_shortened_in_its_middle_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("shown");
        QTest::newRow("short") << "P_L1.csv"
                               << "P_L1.csv";
        // 36 letters and the 4 characters of ".csv" make exactly 40, the longest name that is
        // still shown whole.
        QTest::newRow("forty") << QString(36, u'a') + ".csv" << QString(36, u'a') + ".csv";
        // The start keeps 19 characters, "subfolder/" and 9 letters, and the end 20, 13 letters
        // and "_L1.csv". With the ellipsis between them that is 40.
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
        // Counts UTF-16 units, so a character outside the basic plane takes two of the 40.
        QVERIFY(shown_file_name(name).size() <= 40);
    }

    void the_overview_quotes_a_field_only_when_it_must_data() {
        QTest::addColumn<QString>("level");
        QTest::addColumn<double>("mean");
        QTest::addColumn<QByteArray>("line");
        // The line begins at the level. After the mean come three commas with nothing between
        // them: deviation, variation and difference do not exist for this row.
        QTest::newRow("plain") << "Level 1" << 7.25 << QByteArray("Level 1,1,7.250000,,,");
        QTest::newRow("comma") << "Level 1, high" << 7.0
                               << QByteArray("\"Level 1, high\",1,7.000000,,,");
        // A quotation mark inside a field is doubled and the whole field is put in quotation
        // marks, as CSV readers expect.
        QTest::newRow("quote") << "Level \"1\"" << 7.0
                               << QByteArray("\"Level \"\"1\"\"\",1,7.000000,,,");
        QTest::newRow("spaces kept") << " level 1" << 7.0 << QByteArray(" level 1,1,7.000000,,,");
        // At 6 decimals the value rounds to zero, and plain formatting would keep its sign and
        // write -0.000000.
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
        // Both rules apply to one field: the apostrophe goes before the text, and the quoting is
        // done around the result, with the inner quotation marks doubled.
        QTest::newRow("hyperlink")
            << "=HYPERLINK(\"http://example.org\",\"x\")"
            << "Level 1" << 0.5
            << QByteArray(
                   "Patient,\"'=HYPERLINK(\"\"http://example.org\"\",\"\"x\"\")\","
                   "Lesional,Level 1,1,7.250000,,,0.500000");
        QTest::newRow("plus") << "+1"
                              << "Level 1" << 0.5
                              << QByteArray("Patient,'+1,Lesional,Level 1,1,7.250000,,,0.500000");
        // The same sign is treated in two ways: the text -1 gets an apostrophe, the figure
        // -0.500000 in the last column stays a number.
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
        // The carriage return calls for quotation marks as well as the apostrophe, where the tab
        // above needs the apostrophe alone.
        QTest::newRow("carriage return")
            << "\rx"
            << "Level 1" << 0.5
            << QByteArray("Patient,\"'\rx\",Lesional,Level 1,1,7.250000,,,0.500000");
        QTest::newRow("a level") << "01-AB"
                                 << "=1+1" << 0.5
                                 << QByteArray(
                                        "Patient,01-AB,Lesional,'=1+1,1,7.250000,,,0.500000");
        // The first character alone decides, so an equals sign further in leaves the text as it
        // is.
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
        // The cast matters where char is signed: a byte of 0x80 or more would be negative there
        // and pass as smaller than 0x80.
        QVERIFY(std::all_of(heading.begin(), heading.end(),
                            [](char c) { return static_cast<unsigned char>(c) < 0x80; }));
        // Takes what follows the heading and its line end, less the last line end, so an extra
        // line in the file would show up as a difference too.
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
        // The file begins with the heading itself, without a byte-order mark, and its lines end in
        // a line feed alone.
        QVERIFY(!csv.startsWith("\xef\xbb\xbf"));
        QVERIFY(!csv.contains('\r'));
        // value(1) is the line after the heading. It gives an empty array if there is no such
        // line, so the comparison fails and does not index past the end.
        QCOMPARE(csv.split('\n').value(1), "Patient,01-AB-001-01,Lesional," + line);
    }
};

// Gives the tests a core application with an event loop but no windows, which is enough for the
// models used here. The class with Q_OBJECT stands in a .cpp file, so its generated moc code has
// to be included after it.
QTEST_GUILESS_MAIN(TestStudy)
#include "test_study.moc"
