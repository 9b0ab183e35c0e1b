// The program's work off the GUI thread: cancelled between its pieces through the future the one
// who started it holds, finished only when the last of its tasks has ended, and waited for at most
// its limit.
#include <QSemaphore>
#include <QTest>
#include <atomic>
#include <chrono>

#include "async/background_work.h"

using namespace std::chrono_literals;

class BackgroundWorkTest : public QObject {
    Q_OBJECT

  private slots:
    // A task that reads piece after piece stops after the piece it is in once its future is
    // cancelled, and its future then tells it has finished.
    void cancelled_work_stops_between_its_pieces() {
        BackgroundWork work;
        std::atomic<int> pieces{0};
        QSemaphore first_piece_done;
        QFuture<void> reading = work.start([&](const BackgroundWork::Promise& promise) {
            while (!promise->isCanceled()) {
                ++pieces;
                first_piece_done.release();
                QThread::msleep(1);
            }
        });
        QVERIFY(first_piece_done.tryAcquire(1, 5000));
        QVERIFY(!reading.isFinished());
        reading.cancel();
        QVERIFY(work.wait(5s));
        const int read = pieces;
        QVERIFY(reading.isFinished());
        QVERIFY(reading.isCanceled());
        QThread::msleep(20);
        QCOMPARE(pieces.load(), read);  // no piece after the task ended
    }

    // A folder read by a listing and two readers is one piece of work: finished when the last of
    // the three ends, and all three see the one cancel.
    void work_over_several_tasks_finishes_with_the_last() {
        BackgroundWork work;
        QSemaphore release_readers;
        QSemaphore readers_started;
        std::atomic<int> saw_cancel{0};
        const auto reader = [&](const BackgroundWork::Promise& promise) {
            readers_started.release();
            release_readers.acquire();
            saw_cancel += promise->isCanceled() ? 1 : 0;
        };
        QFuture<void> folder = work.start([&](const BackgroundWork::Promise& promise) {
            work.start(promise, reader);
            work.start(promise, reader);
        });
        QVERIFY(readers_started.tryAcquire(2, 5000));
        QVERIFY(!folder.isFinished());  // the listing ended, its readers did not
        folder.cancel();
        release_readers.release(2);
        QVERIFY(work.wait(5s));
        QVERIFY(folder.isFinished());
        QCOMPARE(saw_cancel.load(), 2);
    }

    // Work of one piece runs to its end; the wait at the program's end gives up at its limit
    // while a task is still running, and succeeds once it has ended.
    void the_wait_is_bounded_and_one_piece_runs_whole() {
        BackgroundWork work;
        QSemaphore go_on;
        bool written = false;
        QFuture<void> writing = work.start([&] {
            go_on.acquire();
            written = true;
        });
        writing.cancel();
        QVERIFY(!work.wait(50ms));
        QVERIFY(work.busy());
        go_on.release();
        QVERIFY(work.wait(5s));
        QVERIFY(written);
        QVERIFY(writing.isFinished());
    }
};

QTEST_GUILESS_MAIN(BackgroundWorkTest)
#include "test_background_work.moc"
