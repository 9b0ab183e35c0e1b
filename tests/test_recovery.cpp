// The window after a program that died: the recovery question, what Recover and Discard give,
// when nothing is offered, and the line under the table when the journal cannot be written.
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <csignal>
#include <optional>

#ifdef __linux__
#include <sys/resource.h>
#endif
#include <sys/stat.h>

#include "export/csv_writer.h"
#include "journal/journal_recovery.h"
#include "journal/reading_journal.h"
#include "support/app_harness.h"
#include "support/file_bytes.h"
#include "support/file_permissions.h"
#include "support/model_lines.h"
#include "support/next_start.h"
#include "ui/capacitance_plot.h"
#include "ui/summary_table_model.h"
#include "ui/text_variable.h"

namespace {

// A window whose journal lives in folder; it answers the recovery question with answer.
struct Window : NextStart {
    using NextStart::NextStart;

    // Looks the variable up by its object name among the application's children. findChild gives
    // null for a name that no child bears and the result is used at once, so a name passed here
    // must be one the application really creates.
    void choose(const char* variable, const QString& value) const {
        app->findChild<TextVariable*>(QString::fromLatin1(variable))->set_value(value);
    }

    // The table as the operator sees it, row by row.
    QStringList table() const { return model_lines(*tree()->model(), u'|'); }
    QStringList summary() const { return model_lines(*app->window().summary_model(), u'|'); }
    QStringList selections() const {
        QStringList values;
        for (const char* name :
             {"person_var", "study_part1_var", "study_part2_var", "study_part3_var",
              "study_part4_var", "skin_type_var", "test_number_var"}) {
            values << app->findChild<TextVariable*>(QString::fromLatin1(name))->value();
        }
        return values;
    }

    // Collects readings that the table shows as sent, with selections away from their defaults.
    void collect() {
        // Each choice differs from the default on purpose of the later comparison: a window that
        // lost its selections would show the defaults, and selections() would no longer equal the
        // snapshot's.
        choose("person_var", "Control");
        choose("study_part2_var", "AB");
        choose("test_number_var", "4");
        choose("skin_type_var", "Non-Lesional");
        connect_and_start();
        // The odd spellings are there to be kept: the space before 120, the quotes, the plus sign
        // and the leading zeros would vanish if the journal held parsed numbers instead of the
        // text as it arrived. The recovery test looks for " 120" with its space.
        link()->deliver("Level 1, 120,6700000");
        link()->deliver("Say \"hi\",+5,006300000");
        // A removal notice, not a reading. So these four lines make three rows, and the notice
        // stands after the second reading, which is where the plot is later asked for its marker:
        // at 2.
        link()->deliver("30 readings! Remove sensor");
        pass();
        link()->deliver("Level 2,7,6500000");
        pass();
    }
};

// What a window collected, taken just before its program dies.
struct Snapshot {
    // Copies everything out of the window, so the snapshot can outlive it. It must be taken after
    // collect() has returned and before the window is destroyed.
    explicit Snapshot(const Window& window)
        : table(window.table()),
          summary(window.summary()),
          selections(window.selections()),
          count(window.label("reading_count_label")->text()),
          csv(readings_csv(window.app->data)) {}
    QStringList table;
    QStringList summary;
    QStringList selections;
    QString count;
    // What a save at that moment would write; the file saved after the recovery is compared with
    // it byte for byte.
    std::string csv;
};

}  // namespace

// Qt Test runs the private slots, and a slot named with _data fills the table of rows for the slot
// of the same name without it. A program's death is played by letting a Window go out of scope
// without closing it; the next Window on the same folder is the next start. Each test has its own
// temporary folder, so no journal passes from one test to another.
class RecoveryTest : public QObject {
    Q_OBJECT

  private slots:
    void recover_gives_back_the_collection_as_it_was() {
        QTemporaryDir dir;
        // Empty at first because a Snapshot can only be made from a window, and declared out here
        // because it has to survive the block in which that window dies.
        std::optional<Snapshot> before;
        {
            Window dying(dir.path());
            dying.collect();
            before.emplace(dying);
        }  // ends without a close, as a killed program does
        Window window(dir.path());
        // A failed QCOMPARE leaves the test function, so the index 0 below is used only when there
        // is a question.
        QCOMPARE(window.dialogs->recover_questions.size(), 1);
        QVERIFY2(window.dialogs->recover_questions[0].contains(
                     "Recover the 3 readings of the collection that began at "),
                 qPrintable(window.dialogs->recover_questions[0]));
        QCOMPARE(window.table(), before->table);
        QCOMPARE(window.cell(0, 1), QStringLiteral(" 120"));
        QCOMPARE(window.selections(), before->selections);
        QCOMPARE(window.label("reading_count_label")->text(), before->count);
        QCOMPARE(window.app->window().capacitance_plot()->drawn_points().size() > 0, true);
        QCOMPARE(window.app->window().capacitance_plot()->removal_markers(),
                 std::vector<std::size_t>{2});
        QCOMPARE(window.label("notification_label")->text(),
                 QStringLiteral("30 readings received! Please remove sensor."));
        QCOMPARE(before->summary.size(), 4);  // three levels and all readings
        QCOMPARE(window.summary(), before->summary);
        // Set against the buttons after a discard, "on off off off off off", the last two are on
        // here: they follow the readings that came back, while nothing is connected.
        QCOMPARE(window.buttons(), QStringLiteral("on off off off on on"));
        QCOMPARE(window.status(), QStringLiteral("Status: Disconnected"));
        QCOMPARE(window.dialogs->summary(), QStringList{});

        // Saved as usual: the very file a save before the death would have written.
        const QString saved = dir.filePath("saved.csv");
        // The answer has to be in place before the click, which is when the window asks where to
        // save.
        window.dialogs->save_answer = saved;
        window.click("save_button");
        QCOMPARE(file_bytes(saved).toStdString(), before->csv);
        // Non-Lesional and 4 are the skin type and test number chosen in collect(), so the
        // proposed name is made from the recovered selections too.
        QVERIFY(window.dialogs->save_requests.at(0).proposed_name.startsWith("CAB_Non-Lesional4_"));
    }

    void readings_after_a_recovery_are_journaled_too() {
        QTemporaryDir dir;
        { Window(dir.path()).collect(); }
        std::string expected;
        {
            // The second of three windows in a row: it recovers three readings, adds a fourth and
            // dies in its turn. The third window must then find all four, not just the ones first
            // lost or the one added since.
            Window recovered(dir.path());
            recovered.connect_and_start();
            recovered.link()->deliver("Level 3,8,6400000");
            recovered.pass();
            // Taken while the window still exists, as its data goes with it.
            expected = readings_csv(recovered.app->data);
        }
        Window again(dir.path());
        QCOMPARE(readings_csv(again.app->data), expected);
        QCOMPARE(again.rows(), 4);
    }

    void discard_removes_the_journal() {
        QTemporaryDir dir;
        { Window(dir.path()).collect(); }
        {
            // The answer is handed to the constructor because the question is asked while the
            // window is being built: it is already counted on the next line.
            Window window(dir.path(), Dialogs::RecoverAnswer::discard);
            QCOMPARE(window.dialogs->recover_questions.size(), 1);
            QCOMPARE(window.rows(), 0);
            QCOMPARE(window.buttons(), QStringLiteral("on off off off off off"));
        }
        // Looked at after the window is gone, so this covers both the discarded journal and
        // anything the empty window might have left itself.
        QCOMPARE(journal_files(dir.path()), QStringList{});
        Window later(dir.path());
        QCOMPARE(later.dialogs->recover_questions.size(), 0);
    }

    void nothing_is_offered_when_nothing_was_lost_data() {
        QTest::addColumn<QString>("ending");
        QTest::newRow("cleared") << "clear";
        QTest::newRow("saved, nothing new") << "save";
        QTest::newRow("closed, discarding") << "close discard";
        QTest::newRow("closed, saving") << "close save";
    }
    void nothing_is_offered_when_nothing_was_lost() {
        QFETCH(QString, ending);
        QTemporaryDir dir;
        {
            Window window(dir.path());
            window.collect();
            window.click_and_settle("stop_button");
            window.dialogs->save_answer = dir.filePath("saved.csv");
            // Anything but "clear" and "save" is a close, and of those only "close save" saves;
            // "close discard" takes the other branch.
            if (ending == "clear") {
                window.click("clear_button");
            } else if (ending == "save") {
                // After a save the window ends like a killed program, without a close. It is
                // therefore the save alone that must keep the next start from asking.
                window.click("save_button");
                window.pass();
            } else {
                window.dialogs->close_answer = ending == "close save"
                                                   ? Dialogs::CloseAnswer::save
                                                   : Dialogs::CloseAnswer::discard;
                // close() returns true when the window accepted it. The folder is checked while
                // the Window object still lives, which shows that closing removes the journal and
                // not the destruction that follows.
                QVERIFY(window.root.close());
                QCOMPARE(journal_files(dir.path()), QStringList{});
            }
        }
        Window next(dir.path());
        QCOMPARE(next.dialogs->recover_questions.size(), 0);
        QCOMPARE(next.rows(), 0);
        QCOMPARE(journal_files(dir.path()), QStringList{});
    }

    void a_close_that_is_cancelled_keeps_the_journal() {
        QTemporaryDir dir;
        Window window(dir.path());
        window.collect();
        window.dialogs->close_answer = Dialogs::CloseAnswer::cancel;
        QVERIFY(!window.root.close());
        // The journal reaches the disk some time after the readings arrive, so this check is
        // repeated, with events handled in between, until the file is there or the time is up.
        QTRY_VERIFY(!journal_files(dir.path()).isEmpty());
        QCOMPARE(scan_journals(dir.path()).recoverable.size(), 0u);  // held by the running window
    }

    void readings_after_a_save_are_offered_as_unsaved() {
        QTemporaryDir dir;
        {
            Window window(dir.path());
            window.collect();
            window.click_and_settle("stop_button");
            window.dialogs->save_answer = dir.filePath("saved.csv");
            window.click("save_button");
            // Started again without clearing: the three saved rows stay and one more joins them.
            // Hence the question speaks of 4 readings, of which 1 was not saved.
            window.click_and_settle("start_button");
            window.link()->deliver("Level 3,8,6400000");
            window.pass();
        }
        Window window(dir.path());
        QCOMPARE(window.dialogs->recover_questions.size(), 1);
        QVERIFY(window.dialogs->recover_questions[0].contains("Recover the 4 readings"));
        QVERIFY(window.dialogs->recover_questions[0].contains("1 of them was not saved"));
        QCOMPARE(window.rows(), 4);
    }

    void a_second_window_never_takes_a_running_ones_journal() {
        QTemporaryDir dir;
        // Lives to the end of the test, so its journal is still held when the second and the third
        // window look through the folder.
        Window first(dir.path());
        first.collect();
        {
            Window second(dir.path());
            QCOMPARE(second.dialogs->recover_questions.size(), 0);
            second.connect_and_start();
            second.link()->deliver("Other,1,6700000");
            second.pass();
            QVERIFY(second.app->journal().readings_path() != first.app->journal().readings_path());
        }
        // The second one's readings are offered to the next start; the first one's are not.
        Window third(dir.path());
        QCOMPARE(third.dialogs->recover_questions.size(), 1);
        QCOMPARE(third.cell(0, 0), QStringLiteral("Other"));
    }

    void a_journal_that_cannot_be_written_is_said_without_a_box_data() {
        QTest::addColumn<QString>("fault");
        QTest::addColumn<QString>("reason");
        QTest::newRow("the folder cannot be made") << "blocked"
                                                   << "cannot be made";
        QTest::newRow("a read-only data folder") << "read-only"
                                                 << "cannot be made";
#ifdef __linux__
        QTest::newRow("the disk fills up") << "full"
                                           << "cannot write";
#endif
    }
    void a_journal_that_cannot_be_written_is_said_without_a_box() {
        QFETCH(QString, fault);
        QFETCH(QString, reason);
        QTemporaryDir dir;
        const QString data_folder = dir.filePath("data");
        // A process with root's rights passes over permission bits and would write into the
        // read-only folder all the same. This is held while the writes must fail and let go before
        // they must work again.
        std::optional<WithoutFileOverride> as_a_user;
        if (fault == "blocked") {
            QFile file(data_folder);  // a file where the folder should be
            QVERIFY(file.open(QIODevice::WriteOnly));
        } else if (fault == "read-only") {
            QVERIFY(QDir().mkpath(data_folder));
            QVERIFY(
                QFile(data_folder).setPermissions(QFileDevice::ReadOwner | QFileDevice::ExeOwner));
            as_a_user.emplace();
        }
        // The journal's folder lies one level below data_folder, so a file in that place or a
        // missing write permission is enough to stop it from being made.
        Window window(data_folder + "/journal");
#ifdef __linux__
        // Writing past the file size limit raises SIGXFSZ, which by default ends the process.
        // Ignored, it leaves the write to fail with an error that the program can report.
        std::signal(SIGXFSZ, SIG_IGN);
        rlimit unlimited{};
        QCOMPARE(getrlimit(RLIMIT_FSIZE, &unlimited), 0);
        if (fault == "full") {
            window.collect();
            // What the pass handed over is in the file before the disk fills up.
            QTRY_COMPARE(file_bytes(window.app->journal().readings_path()).toStdString(),
                         readings_csv(window.app->data));
            // Only the soft limit is lowered, to the journal's present size: the next byte
            // appended fails, and the untouched hard limit allows the old value to be set again
            // without special rights.
            rlimit full = unlimited;
            full.rlim_cur =
                static_cast<rlim_t>(QFileInfo(window.app->journal().readings_path()).size());
            QCOMPARE(setrlimit(RLIMIT_FSIZE, &full), 0);
        }
#endif
        window.collect();
        // The journal's writer reports the fault in a later pass.
        QTRY_VERIFY_WITH_TIMEOUT((window.pass(), !window.app->journal().problem().isEmpty()), 3000);
#ifdef __linux__
        // The limit holds for the whole process, so it must be lifted before the journal can catch
        // up and before later tests write their files. For the rows that did not lower it this
        // changes nothing.
        QCOMPARE(setrlimit(RLIMIT_FSIZE, &unlimited), 0);
#endif
        const int rows = window.rows();
        // With the full disk, collect() ran twice, before and after the limit: 3 + 3. The readings
        // stay in the table even though they could not be written.
        QCOMPARE(rows, fault == "full" ? 6 : 3);
        const QString text = window.label("journal_label")->text();
        QVERIFY2(text.startsWith("Readings are not being kept on disk (") && text.contains(reason),
                 qPrintable(text));
        QCOMPARE(window.dialogs->summary(), QStringList{});

        // Writing works again: the journal catches up on everything the table holds.
        if (fault == "blocked") {
            QVERIFY(QFile::remove(data_folder));
        } else if (fault == "read-only") {
            as_a_user.reset();
            QVERIFY(QFile(data_folder)
                        .setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                        QFileDevice::ExeOwner));
        }
        window.link()->deliver("Level 4,9,6300000");
        QTRY_VERIFY_WITH_TIMEOUT((window.pass(), window.app->journal().problem().isEmpty()), 3000);
        QCOMPARE(window.label("journal_label")->text(),
                 QStringLiteral("Readings are being kept on disk again."));
        // The whole file is compared with the whole table, so the readings that arrived during the
        // fault must be in it as well, in their order.
        QTRY_COMPARE(file_bytes(window.app->journal().readings_path()).toStdString(),
                     readings_csv(window.app->data));
        QCOMPARE(window.rows(), rows + 1);
    }

    void an_unreadable_journal_is_reported_and_kept() {
        QTemporaryDir dir;
        QString path;
        {
            Window dying(dir.path());
            dying.collect();
            // Kept before the window dies, since the path is asked of its journal.
            path = dying.app->journal().readings_path();
        }
        // The description has the readings' name with another ending. replace() changes the string
        // it is called on, hence the copy: path itself is needed again below.
        QFile state(QString(path).replace(".csv", ".json"));
        QVERIFY(state.open(QIODevice::WriteOnly | QIODevice::Truncate));
        state.write("{\"format\": 7}");
        state.close();
        Window window(dir.path());
        QCOMPARE(window.dialogs->recover_questions.size(), 0);
        QCOMPARE(window.dialogs->boxes.size(), 1u);
        QCOMPARE(window.dialogs->boxes[0].title, QStringLiteral("Recover Readings"));
        QVERIFY(window.dialogs->boxes[0].message.contains("could not be read: it is of format 7"));
        QVERIFY(window.dialogs->boxes[0].message.contains(
            QDir::toNativeSeparators(set_aside_folder(dir.path()))));
        QVERIFY(QFile::exists(set_aside_folder(dir.path()) + "/" + QFileInfo(path).fileName()));
    }

    // A journal's file replaced by what the program never writes there, and could not read to
    // its end or without waiting: set aside at once with its reason, as a damaged one is.
    void a_journal_file_not_regular_or_too_large_is_set_aside_data() {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("what");
        QTest::addColumn<QString>("reason");
        QTest::newRow("its readings a FIFO") << ".csv"
                                             << "fifo"
                                             << "it is not a regular file";
        QTest::newRow("its description a FIFO") << ".json"
                                                << "fifo"
                                                << "it is not a regular file";
        QTest::newRow("its arrivals a link to /dev/zero") << ".times"
                                                          << "zero"
                                                          << "it is a link";
        QTest::newRow("its readings larger than any journal file")
            << ".csv"
            << "giant"
            << "it is larger than any journal file";
        QTest::newRow("its arrivals larger than any journal file")
            << ".times"
            << "giant"
            << "it is larger than any journal file";
    }
    void a_journal_file_not_regular_or_too_large_is_set_aside() {
        QFETCH(QString, file);
        QFETCH(QString, what);
        QFETCH(QString, reason);
        QTemporaryDir dir;
        QString readings;
        {
            Window dying(dir.path());
            dying.collect();
            readings = dying.app->journal().readings_path();
        }
        const QString path = QString(readings).replace(QStringLiteral(".csv"), file);
        // mkfifo and link both fail where a file of the name already exists, so the program's own
        // file has to go first; it may also not exist yet.
        QVERIFY(!QFile::exists(path) || QFile::remove(path));
        if (what == QStringLiteral("fifo")) {
            // Opening a FIFO to read normally waits until someone opens it to write, and nobody
            // does here. A start that simply opened it would hang.
            QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
        } else if (what == QStringLiteral("zero")) {
            QVERIFY(QFile::link(QStringLiteral("/dev/zero"), path));
        } else {
            QFile giant(path);
            QVERIFY(giant.open(QIODevice::WriteOnly));
            // 2^30 + 1 bytes, one more than 1 GiB.
            QVERIFY(giant.resize((qint64{1} << 30) + 1));  // sparse: no disk is taken
        }
        QElapsedTimer start;
        // Started before the window is built, because the folder is looked through during its
        // construction.
        start.start();
        Window window(dir.path());
        QVERIFY2(start.elapsed() < 5000, qPrintable(QString::number(start.elapsed())));
        QCOMPARE(window.dialogs->recover_questions.size(), 0);
        QCOMPARE(window.dialogs->boxes.size(), 1u);
        const QString message = window.dialogs->boxes[0].message;
        QVERIFY2(message.contains(QStringLiteral("could not be read: cannot read %1: %2.")
                                      .arg(QDir::toNativeSeparators(path), reason)),
                 qPrintable(message));
        // The readings' file is looked for in every row, also where another file was the bad one:
        // the journal is set aside as a whole. Its existence is checked without opening it, as it
        // may be the FIFO.
        QVERIFY(
            QFileInfo::exists(set_aside_folder(dir.path()) + "/" + QFileInfo(readings).fileName()));
    }
};

// Makes a main() that runs the slots under an application object. The moc output is included by
// hand because a class with Q_OBJECT is defined in this source file and not in a header.
QTEST_MAIN(RecoveryTest)
#include "test_recovery.moc"
