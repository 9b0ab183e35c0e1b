// The program's work off the GUI thread makes no translation lookup: a lookup on a worker races
// the application's end. Each case runs real work on real files in the operator's language
// (German), with a translation beneath it that notes every lookup made off the GUI thread, and
// checks that what the operator is shown is still in German.
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QTranslator>
#include <chrono>
#include <functional>
#include <optional>

#include "app/translations.h"
#include "async/background_work.h"
#include "async/event_loop.h"
#include "export/record_file.h"
#include "files/whole_file.h"
#include "report/report_writing.h"
#include "report/study_report.h"
#include "review/readings_file_reader.h"
#include "study/overview_csv.h"
#include "study/study_loader.h"
#include "support/file_bytes.h"
#include "support/study_files.h"
#include "support/watching_translator.h"

namespace {

// Qt hands back the source text itself when no translator knows it, so a caller can tell a missing
// translation by comparing the result with what it passed in.
QString tr_in(const char* context, const char* source) {
    return QCoreApplication::translate(context, source);
}

// A saved test of three readings with its record, in folder.
QString write_test(const QString& folder, const QString& name) {
    SavedTest test{name,
                   {QStringLiteral("Patient"), QStringLiteral("01-AB-001-01"),
                    QStringLiteral("Lesional"), QStringLiteral("1"), QStringLiteral("Anna")},
                   level_readings({"Level 1"}, 3, 6'000'000)};
    test.excluded_first = 0;
    test.excluded_last = 0;
    // An empty string stands for a failed save, so callers check the returned path before they
    // build on it.
    return write_saved_test(folder, test) ? QDir(folder).filePath(name) : QString();
}

// WriteOnly empties a file that is already there, so bytes written over a saved record replace it
// whole. QVERIFY returns from this helper alone: a failed open is recorded as a test failure, but
// the caller's next line still runs.
void write_bytes(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// Runs the loop's passes until done says so, for at most 30 s.
bool run_until(EventLoop& loop, const std::function<bool()>& done) {
    // The passes are run inside the condition because qWaitFor evaluates it again and again,
    // handling Qt's events in between. The result is false when the time runs out, which callers
    // turn into a failure with QVERIFY.
    return QTest::qWaitFor(
        [&] {
            loop.run_one_pass();
            return done();
        },
        30000);
}

// A readings file of a header and then lines, as given.
void write_readings(const QString& path, const QByteArray& lines) {
    // Saving an empty set of readings leaves just the header, and its result is empty on success,
    // hence the negation. Append then keeps that header; WriteOnly alone would wipe it.
    QVERIFY(!save_readings_csv(path, {}));
    QFile file(path);
    QVERIFY(file.open(QIODevice::Append));
    file.write(lines);
}

}  // namespace

// Runs each row of one table through the real background code and then makes two checks: that the
// noting translator saw no lookup off the GUI thread, and, where the row names a text, that its
// German wording reached the operator. Both translators are members because they must stay
// installed across all rows.
class TestWorkerTexts : public QObject {
    Q_OBJECT

    std::optional<Translations> german_;
    // Shared by all rows, so its notes have to be cleared before a row starts its work.
    WatchingTranslator noting_;

  private slots:
    void initTestCase() {
        german_.emplace(QLocale(QLocale::German, QLocale::Germany));
        QVERIFY(german_->translated());
        // Qt asks the translator installed last first, so this one must come after the German: it
        // then sees lookups that the German would answer too. Installed the other way round, it
        // would be asked just for texts the German lacks.
        QVERIFY(QCoreApplication::installTranslator(&noting_));
    }

    // The first column picks the set-up and the code to run; the other two name a text as its own
    // class looks it up. That source must match the program's letter for letter, places such as %1
    // included, or the lookup finds no German and the row fails. Empty strings mean that no
    // wording is checked.
    void work_asks_no_translation_off_the_gui_thread_data() {
        QTest::addColumn<QString>("work");
        // What the operator is shown must hold this, in German.
        QTest::addColumn<QString>("context");
        QTest::addColumn<QString>("source");
        QTest::newRow("review of a good file") << "review good"
                                               << ""
                                               << "";
        QTest::newRow("review of a missing file") << "review missing"
                                                  << "ReviewWindow"
                                                  << "there is no such file";
        QTest::newRow("review of a line of 3 fields")
            << "review fields"
            << "ReadingsCsvReader"
            << "line %1 has %2 fields, not the 4 of a reading";
        QTest::newRow("review of a capacitance not a number")
            << "review capacitance"
            << "ReadingsCsvReader"
            << "line %1: its capacitance %2 is not a number";
        QTest::newRow("review of an empty file") << "review empty"
                                                 << "ReadingsCsvReader"
                                                 << "the file is empty";
        QTest::newRow("review with a record not JSON") << "review bad record"
                                                       << "ReviewWindow"
                                                       << "The record %1 was not used: %2.";
        QTest::newRow("review with a record of another format")
            << "review other record"
            << "Record"
            << "it is of a format this version does not read";
        QTest::newRow("study: a file not readings")
            << "study"
            << "ReadingsCsvReader"
            << "line %1 has %2 fields, not the 4 of a reading";
        QTest::newRow("study: an overview among the tests") << "study"
                                                            << "StudyFolder"
                                                            << "a study overview of this program";
        QTest::newRow("study: a folder that is none") << "study missing"
                                                      << "StudyFolder"
                                                      << "%1 is not a folder that can be read";
        QTest::newRow("report of a test") << "report"
                                          << ""
                                          << "";
        QTest::newRow("report of a study") << "study report"
                                           << ""
                                           << "";
        QTest::newRow("report over a folder") << "report over a folder"
                                              << "Files"
                                              << "it is not a regular file";
        QTest::newRow("record over another program's file")
            << "record not ours"
            << "Record"
            << "a file of that name is there that is not such a record";
        QTest::newRow("overview over a folder") << "overview over a folder"
                                                << "Files"
                                                << "it is not a regular file";
    }

    void work_asks_no_translation_off_the_gui_thread() {
        QFETCH(QString, work);
        QFETCH(QString, context);
        QFETCH(QString, source);
        // Without this, a lookup noted in an earlier row would fail the later ones as well.
        noting_.forget();
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const auto loop = EventLoop::current();
        // Declared after the folder, so the pool is destroyed first and the files are still there
        // while it goes.
        BackgroundWork pool;
        QStringList shown;  // what the operator would read
        bool finished = false;

        if (work.startsWith(QLatin1String("review"))) {
            QString path = dir.filePath(QStringLiteral("test.csv"));
            if (work == QLatin1String("review missing")) {
                path = dir.filePath(QStringLiteral("none.csv"));
            } else if (work == QLatin1String("review fields")) {
                // Three fields, so the line fails on its count. The next case has all four, with a
                // word in the last, so that it passes the count and fails on the capacitance.
                write_readings(path, "Level 1,100,6000000\n");
            } else if (work == QLatin1String("review capacitance")) {
                write_readings(path, "Level 1,100,6000000,much\n");
            } else if (work == QLatin1String("review empty")) {
                // Not even a header: a file of zero bytes, unlike one that has a header and no
                // readings.
                write_bytes(path, {});
            } else {
                // The readings stay good in the record cases, so what is reported there comes from
                // the record alone. A lone brace is not JSON at all, while the other text parses
                // but is not a record of this program.
                QCOMPARE(write_test(dir.path(), QStringLiteral("test.csv")), path);
                if (work == QLatin1String("review bad record")) {
                    write_bytes(record_path_for(path), "{");
                } else if (work == QLatin1String("review other record")) {
                    write_bytes(record_path_for(path), "{\"what\": 1}");
                }
            }
            // The callbacks write to locals by reference, and finished is a plain bool that
            // run_until polls. They must therefore come back through the loop's poster, in its
            // passes on this thread, and the wait must end before these locals go.
            ReadingsFileReader reader(
                loop->poster(), pool, path, [](qint64, qint64) {},
                [&](ReadingsFileReader::Contents contents) {
                    shown << contents.reason << contents.record_problem;
                    if (contents.record) {
                        shown << QStringLiteral("record");
                    }
                    finished = true;
                });
            QVERIFY(run_until(*loop, [&] { return finished; }));
            if (work == QLatin1String("review good")) {
                // A good file gives no wording to look for, so the marker added by the callback
                // shows that the record was read too.
                QVERIFY(shown.contains(QStringLiteral("record")));
            }
        } else if (work.startsWith(QLatin1String("study"))) {
            QString folder = dir.path();
            if (work == QLatin1String("study missing")) {
                folder = dir.filePath(QStringLiteral("none"));
            } else {
                // The two rows whose work is "study" share this folder and differ in the reason
                // they look for: b.csv is a line one field short, c.csv holds just an overview's
                // heading. The good a.csv stands among them.
                QVERIFY(!write_test(folder, QStringLiteral("a.csv")).isEmpty());
                write_readings(dir.filePath(QStringLiteral("b.csv")), "Level 1,100,6000000\n");
                write_bytes(dir.filePath(QStringLiteral("c.csv")), overview_heading_line());
                write_bytes(dir.filePath(QStringLiteral("study plan.csv")), "not a plan\n");
            }
            // A single file's trouble arrives as its skipped reason, a folder's as one problem.
            // Both done and failed set finished; if one did not, that outcome would run into the
            // time limit.
            StudyLoader loader(loop->poster(), pool, folder,
                               {.listed = [](std::size_t) {},
                                .read =
                                    [&](std::vector<StudyFile> files) {
                                        for (const StudyFile& file : files) {
                                            shown << file.skipped_reason;
                                        }
                                    },
                                .done = [&] { finished = true; },
                                .failed =
                                    [&](const QString& problem) {
                                        shown << problem;
                                        finished = true;
                                    },
                                .plan = [](StudyPlanFile) {}});
            QVERIFY(run_until(*loop, [&] { return finished; }));
        } else if (work.startsWith(QLatin1String("report"))) {
            const QString csv = write_test(dir.path(), QStringLiteral("test.csv"));
            QVERIFY(!csv.isEmpty());
            const SavedRecord record = parse_record(file_bytes(record_path_for(csv)));
            Collection collection;
            // The same arguments as in write_test, so the collection agrees with the saved file
            // and its record. Change both together.
            for (const ReadingRecord& reading : level_readings({"Level 1"}, 3, 6'000'000)) {
                collection.add_reading(reading, 0);
            }
            const QString pdf = dir.filePath(QStringLiteral("test.pdf"));
            if (work == QLatin1String("report over a folder")) {
                // A folder under the report's own name stands in the way of the file that is to be
                // written.
                QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("test.pdf")));
            }
            write_report_in_background(loop->poster(), pool, pdf, collection, record, QImage(),
                                       [&](std::optional<QString> problem) {
                                           shown << problem.value_or(QString());
                                           finished = true;
                                       });
            QVERIFY(run_until(*loop, [&] { return finished; }));
            if (work == QLatin1String("report")) {
                // Asked of the plain report alone: in the other case the folder of that name would
                // satisfy exists() as well.
                QVERIFY(QFile::exists(pdf));
            }
        } else if (work == QLatin1String("study report")) {
            StudyReportInput input{
                dir.path(), QDateTime::currentDateTime(), QStringLiteral("x 1"), {}, {}, {}, {}, {},
                {}};
            const QString pdf = dir.filePath(QStringLiteral("study.pdf"));
            write_study_report_in_background(loop->poster(), pool, pdf, std::move(input),
                                             [&](std::optional<QString> problem) {
                                                 shown << problem.value_or(QString());
                                                 finished = true;
                                             });
            QVERIFY(run_until(*loop, [&] { return finished; }));
            QVERIFY(QFile::exists(pdf));
        } else {
            // The writers of Save Record and of an overview, as their tasks call them.
            const QString path = work == QLatin1String("record not ours")
                                     ? dir.filePath(QStringLiteral("test.json"))
                                     : dir.filePath(QStringLiteral("overview.csv"));
            // Both obstacles are laid out in either case; the path chosen above decides which one
            // the writer meets.
            QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("overview.csv")));
            write_bytes(dir.filePath(QStringLiteral("test.json")), "another program's\n");
            std::optional<RecordFileFailure> record_failure;
            std::optional<WholeFileFailure> file_failure;
            // The task hands back a failure value and no text. Its locals are captured by
            // reference, so they may be read only after the wait below.
            pool.start([&] {
                if (work == QLatin1String("record not ours")) {
                    record_failure = write_record_file(path, "{}", QStringLiteral("x"));
                } else {
                    file_failure = write_file_whole(
                        path, [](const WritePiece& write) { return write("File\n"); });
                }
            });
            QVERIFY(pool.wait(std::chrono::seconds(30)));
            // The write has to fail here. This check also makes the dereference below valid, since
            // with no record failure the file failure is taken as present.
            QVERIFY(record_failure || file_failure);
            // The failure is put into words here, back on the GUI thread, where a translation
            // lookup is allowed.
            shown << (record_failure ? record_file_reason(*record_failure)
                                     : whole_file_reason(*file_failure));
        }
        // Work may still be running after its result has come back, so the pool is drained before
        // the notes are read; a late lookup would otherwise be missed.
        QVERIFY(pool.wait(std::chrono::seconds(30)));

        const QStringList elsewhere = noting_.elsewhere();
        QVERIFY2(elsewhere.isEmpty(), qPrintable(elsewhere.join(u'\n')));
        if (!source.isEmpty()) {
            const QString german = tr_in(qPrintable(context), qPrintable(source));
            // An untranslated text comes back as its source, and the search below would then
            // accept English.
            QVERIFY(german != source);
            // The words before its first place for a piece, as the German text has them.
            const QString start = german.left(german.indexOf(u'%'));
            QVERIFY2(!start.isEmpty() || german.startsWith(u'%'), qPrintable(german));
            // For a text that opens with a place, the words after it are used. For example, "%1
            // hat %2" gives "1 hat %2" from section, " hat %2" once mid drops the digit, and " hat
            // " after the cut at the next place. Just one character is dropped, so the place's
            // number must have one digit.
            const QString kept = german.startsWith(u'%') ? german.section(u'%', 1).mid(1) : start;
            // With no place left, indexOf gives -1 and left(-1) returns the whole string, so a
            // text without places is looked for in full.
            const QString looked_for = kept.left(kept.indexOf(u'%'));
            QVERIFY2(shown.join(u'\n').contains(looked_for),
                     qPrintable(looked_for + QStringLiteral(" in: ") + shown.join(u'\n')));
        }
    }
};

// Creates the application object before the slots run, which installing a translator needs, and
// runs them on its thread, the GUI thread of these tests. The moc file is included below because
// the Q_OBJECT class is defined in a source file.
QTEST_MAIN(TestWorkerTexts)
#include "test_worker_texts.moc"
