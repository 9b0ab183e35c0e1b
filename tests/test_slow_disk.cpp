// A disk that takes seconds to sync (an encrypted disk, a USB stick, a network home folder): the
// window goes on as if it were fast, every reading handed over is in the system's hands, the line
// under the table says when the disk lags and clears once it caught up, and the close does not
// wait for ever on a disk that never answers.
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>

#include "export/csv_writer.h"
#include "journal/disk_sync.h"
#include "journal/reading_journal.h"
#include "support/app_harness.h"
#include "support/file_bytes.h"
#include "support/watching_translator.h"

using namespace std::chrono_literals;

namespace {

// A disk whose syncs wait until the test opens it (or, so that nothing hangs, a minute passes).
struct StalledDisk {
    std::mutex mutex;
    std::condition_variable opened;
    bool open = false;
    bool fails = false;  // once open, the syncs it held back fail
    int syncs_begun = 0;

    void let_go() {
        {
            std::lock_guard lock(mutex);
            open = true;
        }
        opened.notify_all();
    }
    int begun() {
        std::lock_guard lock(mutex);
        return syncs_begun;
    }
    bool stalled() {
        std::lock_guard lock(mutex);
        return !open;
    }
};

// The disk stays alive as long as a sync that it holds back, even one a closed journal left.
DiskSync stalled_sync(const std::shared_ptr<StalledDisk>& disk) {
    return [disk](QFileDevice& file) {
        {
            std::unique_lock lock(disk->mutex);
            ++disk->syncs_begun;
            disk->opened.wait_for(lock, 60s, [&disk] { return disk->open; });
            if (disk->fails) {
                return false;
            }
        }
        return sync_to_disk(file);
    };
}

}  // namespace

class SlowDiskTest : public QObject {
    Q_OBJECT

  private slots:
    void the_window_goes_on_while_a_sync_hangs_and_says_when_the_disk_lags() {
        auto disk = std::make_shared<StalledDisk>();
        AppHarness harness(std::make_shared<FakeBLELayer>(), {}, stalled_sync(disk));
        harness.connect_and_start();
        int sent = 0;
        // Five readings a pass, fifty a second, until a sync is with the disk and hangs there.
        const auto readings_for = [&](std::chrono::milliseconds span) {
            QElapsedTimer timer;
            timer.start();
            while (timer.elapsed() < span.count()) {
                for (int i = 0; i < 5; ++i) {
                    harness.link()->deliver("Level 1," + QByteArray::number(100 + sent++) +
                                            ",6700000");
                }
                QTest::qWait(BLEApp::pump_interval_ms);
            }
        };
        readings_for(1500ms);
        QVERIFY(disk->begun() >= 1);
        QVERIFY(disk->stalled());
        // Rows keep appearing, and every reading handed over is in the system's hands: a kill
        // now would lose none of them.
        readings_for(1000ms);
        QTRY_COMPARE(harness.rows(), sent);
        QTRY_COMPARE(file_bytes(harness.app->journal().readings_path()).toStdString(),
                     readings_csv(harness.app->data));
        QVERIFY(disk->stalled());

        // Five seconds after the first readings that did not reach the disk, the line says so.
        readings_for(3000ms);
        QTRY_VERIFY_WITH_TIMEOUT(
            harness.label("journal_label")->text().startsWith("The disk is slow: the last "), 3000);
        QVERIFY2(harness.label("journal_label")->text().endsWith(" readings are not on disk yet."),
                 qPrintable(harness.label("journal_label")->text()));
        QVERIFY(disk->stalled());

        // Stop answers at once, and so do Save Data and its mark in the journal.
        harness.click("stop_button");
        QTRY_VERIFY(!harness.app->is_collecting());
        harness.dialogs->save_answer = harness.own_folder.filePath("saved.csv");
        harness.click("save_button");
        QCOMPARE(harness.dialogs->summary(),
                 QStringList{"info: Save Data: Data saved successfully"});
        QVERIFY(disk->stalled());
        QCOMPARE(harness.rows(), sent);

        // The disk catches up: the line clears.
        disk->let_go();
        QTRY_COMPARE_WITH_TIMEOUT(harness.label("journal_label")->text(), QString(), 5000);
        QCOMPARE(harness.dialogs->boxes.size(), std::size_t{1});
    }

    void a_close_does_not_wait_for_ever_on_a_disk_that_does_not_answer() {
        auto disk = std::make_shared<StalledDisk>();
        QTemporaryDir folder;
        {
            ReadingJournal journal(folder.path(), std::chrono::steady_clock::now,
                                   stalled_sync(disk));
            const std::vector<ReadingRecord> records{{"Level 1", 100, 6700000, 2.5}};
            journal.keep(records, {});
            journal.sync_soon();
            journal.keep(records, {});
            QTRY_COMPARE(disk->begun(), 1);
        }
        // Closed while the disk still holds the sync: the program would end here, and the
        // journal, all in the system's hands, is found at the next start.
        QVERIFY(disk->stalled());
        disk->let_go();
        // The writer left behind finishes and lets its lock go before the folder does.
        QTest::qWait(500);
        const QStringList left = QDir(folder.path()).entryList({"journal-*.csv"}, QDir::Files);
        QCOMPARE(left.size(), 1);
        QCOMPARE(file_bytes(folder.filePath(left[0])).toStdString(),
                 readings_csv(std::vector<ReadingRecord>{{"Level 1", 100, 6700000, 2.5}}));
    }

    // The journal let go while it writes itself anew after a failed sync, on a disk that does not
    // answer: when the disk at last says that this sync failed too, the writer's thread ends
    // without reporting it, having looked up no text while the program's objects are destroyed.
    void a_journal_let_go_looks_up_nothing_when_its_disk_answers() {
        auto disk = std::make_shared<StalledDisk>();
        disk->open = true;
        disk->fails = true;
        const std::weak_ptr<StalledDisk> held_by_the_threads = disk;
        WatchingTranslator translator("Journal");
        QVERIFY(QCoreApplication::installTranslator(&translator));
        QTemporaryDir folder;
        std::chrono::steady_clock::time_point now{};
        {
            ReadingJournal journal(
                folder.path(), [&now] { return now; }, stalled_sync(disk));
            std::vector<ReadingRecord> records{{"Level 1", 100, 6700000, 2.5}};
            journal.keep(records, {});
            journal.sync_soon();
            journal.keep(records, {});
            QVERIFY(journal.settle());
            QVERIFY(!journal.problem().isEmpty());
            {
                std::lock_guard lock(disk->mutex);
                disk->open = false;
            }
            const int begun = disk->begun();
            now += ReadingJournal::retry_interval;
            records.push_back({"Level 1", 101, 6700001, 2.5});
            journal.keep(records, {});
            QTRY_COMPARE(disk->begun(), begun + 1);  // the new files' sync, held back
        }
        disk->let_go();
        disk.reset();
        // The disk goes once the threads are done with everything they held.
        QTRY_VERIFY_WITH_TIMEOUT(held_by_the_threads.expired(), 10000);
        QCoreApplication::removeTranslator(&translator);
        QCOMPARE(translator.elsewhere(), QStringList());
    }
};

QTEST_MAIN(SlowDiskTest)
#include "test_slow_disk.moc"
