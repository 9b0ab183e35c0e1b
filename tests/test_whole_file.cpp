// A name chosen for a file is a place in its folder: whatever stands there that is no regular file
// (a link, a FIFO, a folder) is refused with a box and left as it was, a link's target is never
// written, and a link planted while a file is being written is replaced by it, never followed. A
// file that does not fit on the disk leaves the one before it whole.
#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPointer>
#include <QTemporaryDir>
#include <QTest>
#include <atomic>
#include <thread>

#include "app/main_window.h"
#include "collection/saved_record.h"
#include "export/record_file.h"
#include "study_window/study_window.h"
#include "support/app_harness.h"
#include "support/file_bytes.h"
#include "support/sample_study.h"
#include "support/small_disk.h"

#include <sys/stat.h>
#include <unistd.h>

namespace {

const QString program = QStringLiteral("BLE Device Interface");

bool write_file(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

QStringList files_in(const QString& folder) {
    return QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden |
                                  QDir::System);
}

// What stands at path, the name itself: "link to <target>", "fifo", "folder", "file", "nothing".
QString what_is_at(const QString& path) {
    struct stat status {};
    if (::lstat(QFile::encodeName(path).constData(), &status) != 0) {
        return QStringLiteral("nothing");
    }
    if (S_ISLNK(status.st_mode)) {
        return QStringLiteral("link to ") + QFileInfo(path).symLinkTarget();
    }
    return S_ISFIFO(status.st_mode)  ? QStringLiteral("fifo")
           : S_ISDIR(status.st_mode) ? QStringLiteral("folder")
                                     : QStringLiteral("file");
}

// Puts what the row names at path; a link points to target.
bool plant(const QString& in_place, const QString& path, const QString& target) {
    if (in_place == "link") {
        return QFile::link(target, path);
    }
    if (in_place == "fifo") {
        return ::mkfifo(QFile::encodeName(path).constData(), 0600) == 0;
    }
    return QDir().mkdir(path);
}

// A record of this program's, as a save writes one.
QByteArray a_record(const QString& csv) {
    Collection collection;
    collection.add_reading({"Level 1", 100, 6700000, 12.5}, 1'700'000'000'000);
    return record_json(record_of(collection, 1, {program, "1.0", "6.4.2"}, csv, QString(64, u'a'),
                                 {"Patient", "-XX--", "Lesional", "1"},
                                 QDateTime::currentDateTime()));
}

// Readings, then Stop: Save Data, Save Plot and (once saved) Export Report are on.
void collect_and_stop(AppHarness& harness, int readings) {
    harness.connect_and_start();
    for (int i = 0; i < readings; ++i) {
        harness.link()->deliver("Level 1, " + QByteArray::number(100 + i) + "," +
                                QByteArray::number(6700000 + 997 * (i % 50)));
    }
    harness.pass();
    harness.click_and_settle("stop_button");
}

QString last_box(const AppHarness& harness) {
    return harness.dialogs->summary().isEmpty() ? QString() : harness.dialogs->summary().back();
}

// A folder on a disk that keeps nothing from a sync, so that thousands of saves take seconds:
// the shared memory's file system where there is one.
QTemporaryDir quick_folder() {
    return QFileInfo(QStringLiteral("/dev/shm")).isWritable()
               ? QTemporaryDir(QStringLiteral("/dev/shm/whole_file-XXXXXX"))
               : QTemporaryDir();
}

}  // namespace

class WholeFileTest : public QObject {
    Q_OBJECT

  private slots:
    // Every file the operator names is saved through the program's own action; what stands at
    // the name is refused with the box of that action, and stays as it was.
    void what_is_no_regular_file_at_the_name_is_refused_data() {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("in_place");
        QTest::addColumn<QString>("box");
        const QString link = QStringLiteral("it is a link");
        const QString other = QStringLiteral("it is not a regular file");
        for (const QString in_place : {"link", "fifo", "folder"}) {
            const QString reason = in_place == "link" ? link : other;
            QTest::addRow("readings file, %s", qPrintable(in_place))
                << "csv" << in_place
                << "error: Save Data: The readings could not be saved to %1: " + reason;
            QTest::addRow("plot, %s", qPrintable(in_place))
                << "png" << in_place
                << "error: Save Plot: The plot could not be saved to %1: " + reason;
            QTest::addRow("study overview, %s", qPrintable(in_place))
                << "overview" << in_place
                << "error: Save Overview: The overview could not be saved to %1: " + reason + ".";
            QTest::addRow("report, %s", qPrintable(in_place))
                << "pdf" << in_place
                << "error: Export Report: The report could not be saved to %1: " + reason;
        }
    }
    void what_is_no_regular_file_at_the_name_is_refused() {
        QFETCH(QString, file);
        QFETCH(QString, in_place);
        QFETCH(QString, box);
        QTemporaryDir folder;
        QTemporaryDir elsewhere;
        // Another test's readings, which a link at the name points to.
        const QString target = elsewhere.filePath(QStringLiteral("another.csv"));
        const QByteArray other_test("PressureLevel,PressureValue\nLevel 1,100\n");
        QVERIFY(write_file(target, other_test));
        const QString path = folder.filePath(QStringLiteral("chosen.") + file);
        QVERIFY(plant(in_place, path, target));
        const QString planted = what_is_at(path);

        AppHarness harness;
        std::optional<SampleStudy> study;
        if (file == "csv") {
            collect_and_stop(harness, 3);
            harness.dialogs->save_answer = path;
            harness.click("save_button");
        } else if (file == "png") {
            collect_and_stop(harness, 3);
            harness.dialogs->save_answer = path;
            harness.app->window().save_plot_action()->trigger();
        } else if (file == "overview") {
            study.emplace();
            harness.dialogs->folder_answer = study->dir.path();
            harness.app->window().open_study_action()->trigger();
            QCOMPARE(harness.app->study_windows().size(), std::size_t(1));
            const QPointer<StudyWindow> window = harness.app->study_windows().front();
            QVERIFY(QTest::qWaitFor([&window] { return !window->is_loading(); }, 10000));
            harness.dialogs->save_answer = path;
            window->save_overview_action()->trigger();
            QVERIFY(QTest::qWaitFor([&window] { return !window->is_saving(); }, 10000));
        } else {
            collect_and_stop(harness, 3);
            harness.dialogs->save_answer = elsewhere.filePath(QStringLiteral("saved.csv"));
            harness.click("save_button");
            harness.dialogs->boxes.clear();
            harness.dialogs->save_answer = path;
            harness.app->window().export_report_action()->trigger();
            QVERIFY(harness.app->background_work()->wait(std::chrono::seconds(120)));
            harness.pass(2);
        }
        QCOMPARE(last_box(harness), box.arg(QDir::toNativeSeparators(path)));
        QCOMPARE(file_bytes(target), other_test);
        QCOMPARE(what_is_at(path), planted);
        // Nothing of a new file is left beside the name.
        QCOMPARE(files_in(folder.path()), QStringList{QFileInfo(path).fileName()});
    }

    // The record's name changes under the save, a link planted and taken away again and again
    // by another program: a save may be refused or may replace the link, but the file the link
    // points to is never written.
    void a_link_planted_while_the_record_is_saved_is_never_followed() {
        QTemporaryDir folder = quick_folder();
        QTemporaryDir elsewhere = quick_folder();
        const QString record = folder.filePath(QStringLiteral("story.json"));
        const QString planted = folder.filePath(QStringLiteral("planted"));
        const QString target = elsewhere.filePath(QStringLiteral("another.json"));
        const QByteArray other_record = a_record(QStringLiteral("another.csv"));
        QVERIFY(write_file(target, other_record));
        const QByteArray json = a_record(QStringLiteral("story.csv"));

        std::atomic<bool> done{false};
        std::thread planter([&] {
            const QByteArray target_name = QFile::encodeName(target);
            const QByteArray planted_name = QFile::encodeName(planted);
            const QByteArray record_name = QFile::encodeName(record);
            while (!done) {
                ::symlink(target_name.constData(), planted_name.constData());
                ::rename(planted_name.constData(), record_name.constData());
                ::unlink(record_name.constData());
            }
        });
        // The other file is looked at after every save, so that the first save that wrote it is
        // the one named.
        int saved = 0;
        int written_through = -1;
        for (int i = 0; i < 20'000 && written_through < 0; ++i) {
            if (!save_record(record, json, program)) {
                ++saved;
            }
            if (file_bytes(target) != other_record) {
                written_through = i;
            }
        }
        done = true;
        planter.join();
        QCOMPARE(written_through, -1);
        QCOMPARE(file_bytes(target), other_record);
        // Some saves landed between the links: the race was run, not only refused.
        QVERIFY(saved > 0);
        ::unlink(QFile::encodeName(record).constData());
        ::unlink(QFile::encodeName(planted).constData());
        QCOMPARE(files_in(folder.path()), QStringList{});
    }

    // Save Plot over an earlier picture on a disk with no room for the new one: the box says
    // why, and the earlier picture is there whole, as it was.
    void a_plot_that_does_not_fit_leaves_the_earlier_picture_whole() {
        SmallDisk disk(512 * 1024);
        if (!disk.mounted()) {
            QSKIP(qPrintable(disk.why_not()));
        }
        const QString path = disk.path(QStringLiteral("plot.png"));
        AppHarness harness;
        collect_and_stop(harness, 5);
        harness.dialogs->save_answer = path;
        harness.app->window().save_plot_action()->trigger();
        QCOMPARE(harness.dialogs->summary(), QStringList{});
        const QByteArray earlier = file_bytes(path);
        const QImage earlier_picture = QImage::fromData(earlier, "PNG");
        QVERIFY(!earlier_picture.isNull());

        harness.click_and_settle("start_button");
        for (int i = 0; i < 300; ++i) {
            harness.link()->deliver("Level 2, " + QByteArray::number(200 + i) + "," +
                                    QByteArray::number(6500000 + 7919 * (i % 40)));
        }
        harness.pass();
        harness.click_and_settle("stop_button");
        QVERIFY(disk.leave_free(4096));
        harness.app->window().save_plot_action()->trigger();
        QCOMPARE(harness.dialogs->summary(),
                 QStringList{"error: Save Plot: The plot could not be saved to " +
                             QDir::toNativeSeparators(path) + ": No space left on device"});
        QCOMPARE(file_bytes(path), earlier);
        QCOMPARE(QImage::fromData(file_bytes(path), "PNG"), earlier_picture);
        QCOMPARE(files_in(disk.folder()), (QStringList{"filler", "plot.png"}));
    }
};

QTEST_MAIN(WholeFileTest)
#include "test_whole_file.moc"
