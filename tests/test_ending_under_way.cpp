// The program's end while its work off the GUI thread is under way: a study loading, a review of
// a million readings being read and a report being written. It ends within its wait, and what
// still runs after touches nothing of the program's (the sanitizer build says so).
#include <QElapsedTimer>
#include <QPointer>
#include <QTemporaryDir>
#include <QTest>
#include <chrono>
#include <memory>
#include <vector>

#include "async/background_work.h"
#include "export/csv_file.h"
#include "review/review_window.h"
#include "study_window/study_window.h"
#include "support/app_harness.h"
#include "support/sample_study.h"

class EndingUnderWayTest : public QObject {
    Q_OBJECT

  private slots:
    void the_program_ends_in_time_with_a_study_a_review_and_a_report_under_way() {
        QTemporaryDir dir;
        const QString large = dir.filePath(QStringLiteral("large.csv"));
        {
            std::vector<ReadingRecord> many(1'000'000, {"Level 1", 105, 6939542, 2.254061});
            QVERIFY(!save_readings_csv(large, many));
        }
        const SampleStudy study;
        std::shared_ptr<BackgroundWork> work;
        QElapsedTimer ending;
        {
            AppHarness harness;
            work = harness.app->background_work();
            harness.connect_and_start();
            for (int i = 0; i < 300; ++i) {
                harness.link()->deliver("Level 1," + QByteArray::number(100 + i) + ",6700000");
            }
            harness.pass();
            harness.click_and_settle("stop_button");
            harness.dialogs->save_answer = dir.filePath(QStringLiteral("saved.csv"));
            harness.click_and_settle("save_button");

            const QPointer<StudyWindow> loading = harness.app->open_study_folder(study.dir.path());
            const QPointer<ReviewWindow> reading = harness.app->open_review(large);
            harness.dialogs->save_answer = dir.filePath(QStringLiteral("report.pdf"));
            harness.app->window().export_report_action()->trigger();
            QVERIFY(loading && loading->is_loading());
            QVERIFY(reading && reading->is_reading());
            QVERIFY(work->busy());
            ending.start();
        }
        // The harness's end is the program's: its windows and the loop go, and the work is
        // waited for at most its exit wait.
        const auto ended_after = std::chrono::milliseconds(ending.elapsed());
        QVERIFY2(ended_after < BackgroundWork::exit_wait + std::chrono::seconds(2),
                 qPrintable(QString::number(ended_after.count())));
        // Whatever still ran at the end finishes on copies of its own.
        QVERIFY(work->wait(std::chrono::seconds(60)));
    }
};

QTEST_MAIN(EndingUnderWayTest)
#include "test_ending_under_way.moc"
