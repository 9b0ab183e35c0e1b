// What a save leaves on the disk when the disk, the folder or the names in it do not cooperate: a
// full disk, a folder that allows no new file, and a link, a FIFO, a device or a folder where the
// record beside the readings goes. Nothing that did not land whole counts as saved, no file is
// written through a link, and no save or review waits on a name that never answers.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QListView>
#include <QPointer>
#include <QTemporaryDir>
#include <QTest>

#include "collection/saved_record.h"
#include "export/csv_file.h"
#include "export/record_file.h"
#include "files/regular_file.h"
#include "files/whole_file.h"
#include "review/review_window.h"
#include "support/app_harness.h"
#include "support/file_bytes.h"
#include "support/file_permissions.h"
#include "support/next_start.h"
#include "support/small_disk.h"

#include <sys/stat.h>

namespace {

const QString program = QStringLiteral("BLE Device Interface");
const QString no_space = QStringLiteral("No space left on device");

// Readings, a note among them, then Stop: Save Data is on, and the note travels in the record.
void collect_with_a_note(AppHarness& harness) {
    harness.collect(3);
    harness.app->window().note_entry()->setText(QStringLiteral("cuff slipped"));
    harness.click("note_button");
    harness.collect(2);
    harness.click_and_settle("stop_button");
}

bool write_file(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// A record of this program's, as a save writes one.
QByteArray a_record() {
    Collection collection;
    collection.add_reading({"Level 1", 100, 6700000, 12.5}, 1'700'000'000'000);
    return record_json(record_of(collection, 1, {program, "1.0", "6.4.2"}, "elsewhere.csv",
                                 QString(64, u'a'), {"Patient", "-XX--", "Lesional", "1"},
                                 QDateTime::currentDateTime()));
}

QStringList files_in(const QString& folder) {
    return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System);
}

}  // namespace

class SavingTest : public QObject {
    Q_OBJECT

  private slots:
    // On a disk with a few kilobytes left the file's last kilobytes stay in its buffer until the
    // commit, whose last flush fails: the save must say so, in the system's words.
    void a_full_disk_is_never_saved_data() {
        QTest::addColumn<qint64>("free");
        QTest::addColumn<bool>("earlier_file");
        QTest::newRow("a page left") << qint64(4096) << false;
        QTest::newRow("nothing left") << qint64(0) << false;
        QTest::newRow("a page left, over an earlier file") << qint64(4096) << true;
    }
    void a_full_disk_is_never_saved() {
        QFETCH(qint64, free);
        QFETCH(bool, earlier_file);
        SmallDisk disk(64 * 1024);
        if (!disk.mounted()) {
            QSKIP(qPrintable(disk.why_not()));
        }
        const QString path = disk.path(QStringLiteral("readings.csv"));
        const QByteArray earlier("an earlier measurement\n");
        if (earlier_file) {
            QVERIFY(write_file(path, earlier));
        }
        QVERIFY(disk.leave_free(free));
        QTemporaryDir journal;
        {
            AppHarness harness(std::make_shared<FakeBLELayer>(), journal.path());
            // About 9 kB of readings: more than a page, less than the file's buffer.
            harness.collect(300);
            harness.click_and_settle("stop_button");
            harness.dialogs->save_answer = path;
            harness.click("save_button");

            QCOMPARE(harness.dialogs->summary(),
                     QStringList{"error: Save Data: The readings could not be saved to " +
                                 QDir::toNativeSeparators(path) + ": " + no_space});
            QCOMPARE(file_bytes(path), earlier_file ? earlier : QByteArray("<missing>"));
            const QStringList left =
                earlier_file ? QStringList{"filler", "readings.csv"} : QStringList{"filler"};
            QCOMPARE(files_in(disk.folder()), left);
            QCOMPARE(harness.app->collection.unsaved_readings(), std::size_t(300));
            QVERIFY(harness.button("save_button")->isEnabled());
            // The close asks, and Cancel keeps the window and its readings.
            harness.dialogs->close_answer = Dialogs::CloseAnswer::cancel;
            QVERIFY(!harness.root.close());
            QCOMPARE(harness.dialogs->close_questions.size(), 1);
        }
        NextStart again(journal.path(), Dialogs::RecoverAnswer::recover);
        QCOMPARE(again.dialogs->recover_questions.size(), 1);
        QCOMPARE(again.app->data.size(), std::size_t(300));
    }

    // What fills the disk while the record is written: the readings landed, their notes did not.
    // The same holds for anything else in the record's place.
    void a_record_that_is_not_written_leaves_its_notes_unsaved_data() {
        QTest::addColumn<QString>("in_its_place");
        QTest::addColumn<QString>("reason");
        QTest::newRow("a folder") << "folder"
                                  << "it is not a regular file";
        QTest::newRow("a FIFO") << "fifo"
                                << "it is not a regular file";
        QTest::newRow("a link to a record elsewhere") << "link to record"
                                                      << "it is a link";
        QTest::newRow("a link to an endless device") << "link to /dev/zero"
                                                     << "it is a link";
        QTest::newRow("another program's file")
            << "other file"
            << "a file of that name is there that is not such a record";
        QTest::newRow("a full disk") << "full disk" << no_space;
    }
    void a_record_that_is_not_written_leaves_its_notes_unsaved() {
        QFETCH(QString, in_its_place);
        QFETCH(QString, reason);
        std::optional<SmallDisk> disk;
        QTemporaryDir folder;
        QTemporaryDir elsewhere;
        QString csv = folder.filePath(QStringLiteral("story.csv"));
        const QString linked = elsewhere.filePath(QStringLiteral("another.json"));
        const QByteArray other_record = a_record();
        QVERIFY(write_file(linked, other_record));
        if (in_its_place == "full disk") {
            disk.emplace(64 * 1024);
            if (!disk->mounted()) {
                QSKIP(qPrintable(disk->why_not()));
            }
            // The readings' file takes the last page; none is left for its record.
            QVERIFY(disk->leave_free(4096));
            csv = disk->path(QStringLiteral("story.csv"));
        }
        const QString record = record_path_for(csv);
        if (in_its_place == "folder") {
            QVERIFY(QDir().mkdir(record));
        } else if (in_its_place == "fifo") {
            QCOMPARE(::mkfifo(QFile::encodeName(record).constData(), 0600), 0);
        } else if (in_its_place == "link to record") {
            QVERIFY(QFile::link(linked, record));
        } else if (in_its_place == "link to /dev/zero") {
            QVERIFY(QFile::link(QStringLiteral("/dev/zero"), record));
        } else if (in_its_place == "other file") {
            QVERIFY(write_file(record, "{\"format\": 1, \"program\": \"another tool\"}"));
        }
        QTemporaryDir journal;
        {
            AppHarness harness(std::make_shared<FakeBLELayer>(), journal.path());
            collect_with_a_note(harness);
            harness.dialogs->save_answer = csv;
            harness.click("save_button");
            QCOMPARE(
                harness.dialogs->summary(),
                (QStringList{"info: Save Data: Data saved successfully",
                             "warning: Save Data: The readings were saved, but their record " +
                                 QDir::toNativeSeparators(record) + " was not: " + reason + "."}));
            QVERIFY(file_bytes(csv).startsWith("PressureLevel,"));
            // Nothing is written through a link, wherever it points.
            QCOMPARE(file_bytes(linked), other_record);
            // The readings are saved; the note is in no file, and the window says so.
            QCOMPARE(harness.app->collection.unsaved_readings(), std::size_t(0));
            QVERIFY(harness.app->collection.has_unsaved());
            harness.dialogs->clear_answer = false;
            harness.click("clear_button");
            QCOMPARE(harness.dialogs->clear_questions,
                     QStringList{"Clear all 5 readings? The notes added since the last save are "
                                 "not saved."});
            harness.dialogs->close_answer = Dialogs::CloseAnswer::cancel;
            QVERIFY(!harness.root.close());
            QCOMPARE(harness.dialogs->close_questions,
                     QStringList{"Save the notes added since the last save before closing?"});
        }  // ends without a close, as a killed program does
        NextStart again(journal.path());
        QCOMPARE(again.dialogs->recover_questions.size(), 1);
        QVERIFY2(again.dialogs->recover_questions[0].contains(
                     " They were saved; notes added since were not."),
                 qPrintable(again.dialogs->recover_questions[0]));
        QVERIFY2(again.dialogs->recover_questions[0].endsWith(". It holds 1 note."),
                 qPrintable(again.dialogs->recover_questions[0]));
        QCOMPARE(again.app->window().notes_list()->model()->rowCount(), 1);
    }

    // The journal learns that the notes are saved only once their record is on the disk: a
    // program killed between the readings' file and its record offers the notes back.
    void the_journal_hears_of_a_save_once_its_record_is_on_disk() {
        AppHarness harness;
        collect_with_a_note(harness);
        QTemporaryDir folder;
        const QString csv = folder.filePath(QStringLiteral("story.csv"));
        const QString record = record_path_for(csv);
        std::vector<std::pair<bool, bool>> heard;  // whether each file was there at the news
        const Collection::Listening listening = harness.app->collection.listen(
            [&](const Collection&, const Collection::Changes& changes) {
                if (changes.saved) {
                    heard.emplace_back(QFileInfo::exists(csv), QFileInfo(record).size() > 0);
                }
            });
        harness.dialogs->save_answer = csv;
        harness.click("save_button");
        QCOMPARE(heard, (std::vector<std::pair<bool, bool>>{{true, true}}));
        QVERIFY(!harness.app->collection.has_unsaved());
    }

    // A folder that allows no new file: the earlier file there is never cut and written over in
    // place, since a write that failed halfway would leave neither measurement whole.
    void an_earlier_file_is_never_written_in_place_data() {
        QTest::addColumn<QString>("folder");
        QTest::newRow("a folder closed to new files") << "read-only";
        QTest::newRow("a disk with no file left to make") << "no inodes";
    }
    void an_earlier_file_is_never_written_in_place() {
        QFETCH(QString, folder);
        std::optional<SmallDisk> disk;
        std::optional<QTemporaryDir> plain;
        QString path;
        if (folder == "no inodes") {
            // The disk's root folder and the earlier file are all it may hold.
            disk.emplace(64 * 1024, 2);
            if (!disk->mounted()) {
                QSKIP(qPrintable(disk->why_not()));
            }
            path = disk->path(QStringLiteral("readings.csv"));
        } else {
            plain.emplace();
            path = plain->filePath(QStringLiteral("readings.csv"));
        }
        const QByteArray earlier("an earlier measurement that must stay whole\n");
        QVERIFY(write_file(path, earlier));
        const QString folder_path = QFileInfo(path).absolutePath();
        if (plain) {
            QVERIFY(QFile::setPermissions(folder_path, QFile::ReadOwner | QFile::ExeOwner));
        }
        AppHarness harness;
        harness.collect(2);
        harness.click_and_settle("stop_button");
        harness.dialogs->save_answer = path;
        {
            WithoutFileOverride not_even_root;
            harness.click("save_button");
        }
        if (plain) {
            QFile::setPermissions(folder_path,
                                  QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        }
        const QString failed = "error: Save Data: The readings could not be saved to " +
                               QDir::toNativeSeparators(path) + ": " +
                               "no new file may be made in the folder " +
                               QDir::toNativeSeparators(folder_path) + " (" +
                               (plain ? QStringLiteral("Permission denied") : no_space) + ")";
        QCOMPARE(harness.dialogs->summary(), QStringList{failed});
        QCOMPARE(file_bytes(path), earlier);
        QCOMPARE(files_in(folder_path), QStringList{"readings.csv"});
        QCOMPARE(harness.app->collection.unsaved_readings(), std::size_t(2));
    }

    // A review reads the record beside the file only when it is a regular file: a FIFO would hold
    // the reader for ever, and a device would fill the memory of the program collecting beside it.
    void a_review_reads_only_a_regular_record_data() {
        QTest::addColumn<QString>("in_its_place");
        QTest::addColumn<QString>("reason");
        QTest::newRow("a FIFO") << "fifo"
                                << "it is not a regular file";
        QTest::newRow("a link to an endless device") << "link to /dev/zero"
                                                     << "it is a link";
        QTest::newRow("a link to the file's own record") << "link to record"
                                                         << "it is a link";
        QTest::newRow("a folder") << "folder"
                                  << "it is not a regular file";
        QTest::newRow("a file larger than any record") << "large"
                                                       << "it is larger than any record";
    }
    void a_review_reads_only_a_regular_record() {
        QFETCH(QString, in_its_place);
        QFETCH(QString, reason);
        AppHarness harness;
        collect_with_a_note(harness);
        QTemporaryDir folder;
        const QString csv = folder.filePath(QStringLiteral("story.csv"));
        const QString record = record_path_for(csv);
        harness.dialogs->save_answer = csv;
        harness.click("save_button");
        QCOMPARE(harness.dialogs->summary(),
                 QStringList{"info: Save Data: Data saved successfully"});
        const QString kept = folder.filePath(QStringLiteral("kept.json"));
        QVERIFY(QFile::rename(record, kept));
        if (in_its_place == "fifo") {
            QCOMPARE(::mkfifo(QFile::encodeName(record).constData(), 0600), 0);
        } else if (in_its_place == "link to /dev/zero") {
            QVERIFY(QFile::link(QStringLiteral("/dev/zero"), record));
        } else if (in_its_place == "link to record") {
            QVERIFY(QFile::link(kept, record));
        } else if (in_its_place == "folder") {
            QVERIFY(QDir().mkdir(record));
        } else if (in_its_place == "large") {
            QFile large(record);
            QVERIFY(large.open(QIODevice::WriteOnly));
            QVERIFY(large.resize(largest_record_bytes + 1));
        }
        QPointer<ReviewWindow> window = harness.app->open_review(csv);
        QVERIFY(QTest::qWaitFor([&window] { return !window || !window->is_reading(); }, 10000));
        QVERIFY(window);
        QCOMPARE(window->record_problem_label()->text(),
                 "The record story.json was not used: " + reason + ".");
        QCOMPARE(window->area().table_model()->rowCount(), 5);
        window->close();
    }

    // A file read whole is read up to its limit and one byte more, never further: one that grew
    // past its limit, or was larger from the start, is too large.
    void a_file_is_read_within_its_limit_data() {
        QTest::addColumn<qint64>("size");
        QTest::addColumn<qint64>("limit");
        QTest::addColumn<int>("outcome");
        using Outcome = FileContents::Outcome;
        QTest::newRow("empty") << qint64(0) << qint64(10) << int(Outcome::read);
        QTest::newRow("at the limit") << qint64(10) << qint64(10) << int(Outcome::read);
        QTest::newRow("a byte over") << qint64(11) << qint64(10) << int(Outcome::too_large);
        QTest::newRow("pieces of a megabyte")
            << qint64(3 << 20) + 5 << qint64(4 << 20) << int(Outcome::read);
    }
    void a_file_is_read_within_its_limit() {
        QFETCH(qint64, size);
        QFETCH(qint64, limit);
        QFETCH(int, outcome);
        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("file"));
        QByteArray bytes(size, 'x');
        for (qint64 i = 0; i < size; i += 4099) {
            bytes[i] = char('a' + i % 26);
        }
        QVERIFY(write_file(path, bytes));
        const FileContents contents = read_regular_file(path, limit, FollowLinks::no);
        QCOMPARE(int(contents.outcome), outcome);
        QCOMPARE(contents.bytes,
                 outcome == int(FileContents::Outcome::read) ? bytes : QByteArray());
        // A reader nobody waits for any more stops before it reads.
        if (outcome == int(FileContents::Outcome::read)) {
            QCOMPARE(
                int(read_regular_file(path, limit, FollowLinks::no, [] { return true; }).outcome),
                int(FileContents::Outcome::stopped));
        }
    }
};

QTEST_MAIN(SavingTest)
#include "test_saving.moc"
