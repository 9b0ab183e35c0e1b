// Where a collection ends: Clear Data asks before it throws away what is not saved, and closing
// the window loses nothing the operator did not discard, however readings go on arriving while
// its question, the save dialog and the saved box are open; a discard is final.
#include <QDir>
#include <QTemporaryDir>
#include <QTest>

#include "journal/reading_journal.h"
#include "support/app_harness.h"
#include "support/file_bytes.h"
#include "support/next_start.h"

namespace {

void deliver(AppHarness& harness, int count, int first = 0) {
    for (int i = 0; i < count; ++i) {
        harness.link()->deliver("Level 1," + QByteArray::number(first + i) + ",6700000");
    }
    harness.pass();
}

// The readings of a file Save Data wrote.
int rows_in(const QString& path) {
    return static_cast<int>(file_bytes(path).count('\n')) - 1;
}

}  // namespace

class EndingsTest : public QObject {
    Q_OBJECT
  private slots:
    // The question counts every reading that Clear takes, the saved ones too, and says how many
    // of them no file holds; Cancel keeps them all.
    void clear_data_asks_before_unsaved_readings_go_data() {
        QTest::addColumn<int>("saved");
        QTest::addColumn<int>("more");
        QTest::addColumn<QString>("question");
        QTest::newRow("one, none saved") << 0 << 1 << "Clear the reading? It is not saved.";
        QTest::newRow("many, none saved")
            << 0 << 1234 << "Clear all 1,234 readings? None of them are saved.";
        QTest::newRow("29 after a save")
            << 3 << 29 << "Clear all 32 readings? 29 of them are not saved.";
        QTest::newRow("one after a save")
            << 3 << 1 << "Clear all 4 readings? 1 of them is not saved.";
    }
    void clear_data_asks_before_unsaved_readings_go() {
        QFETCH(int, saved);
        QFETCH(int, more);
        QFETCH(QString, question);
        AppHarness harness;
        harness.connect_and_start();
        QTemporaryDir dir;
        if (saved > 0) {
            deliver(harness, saved);
            harness.click_and_settle("stop_button");
            harness.dialogs->save_answer = dir.filePath(QStringLiteral("saved.csv"));
            harness.click("save_button");
            QCOMPARE(rows_in(dir.filePath(QStringLiteral("saved.csv"))), saved);
            harness.click_and_settle("start_button");
        }
        deliver(harness, more, saved);
        harness.dialogs->clear_answer = false;
        harness.click("clear_button");
        QCOMPARE(harness.dialogs->clear_questions, QStringList{question});
        QCOMPARE(harness.rows(), saved + more);  // Cancel changes nothing
        QCOMPARE(harness.app->collection.unsaved_readings(), std::size_t(more));
        QVERIFY(harness.button("clear_button")->isEnabled());

        // Readings that arrive while the question is open are cleared with the rest.
        harness.dialogs->clear_answer = true;
        harness.dialogs->while_clear_question_open = [&harness] { deliver(harness, 3, 500); };
        harness.click("clear_button");
        QCOMPARE(harness.rows(), 0);
        QVERIFY(harness.app->data.empty());
        QVERIFY(!harness.button("clear_button")->isEnabled());
    }

    void readings_all_saved_clear_at_once() {
        AppHarness harness;
        harness.connect_and_start();
        deliver(harness, 3);
        harness.click_and_settle("stop_button");
        QTemporaryDir dir;
        harness.dialogs->save_answer = dir.filePath(QStringLiteral("saved.csv"));
        harness.click("save_button");
        harness.dialogs->clear_answer = false;
        harness.click("clear_button");
        QVERIFY(harness.dialogs->clear_questions.isEmpty());
        QCOMPARE(harness.rows(), 0);
    }

    void a_note_not_saved_is_asked_about_too() {
        AppHarness harness;
        harness.connect_and_start();
        deliver(harness, 2);
        harness.click_and_settle("stop_button");
        QTemporaryDir dir;
        harness.dialogs->save_answer = dir.filePath(QStringLiteral("saved.csv"));
        harness.click("save_button");
        harness.app->window().note_entry()->setText(QStringLiteral("cuff slipped"));
        harness.click("note_button");
        harness.dialogs->clear_answer = false;
        harness.click("clear_button");
        QCOMPARE(harness.dialogs->clear_questions,
                 QStringList{"Clear all 2 readings? The notes added since the last save are not "
                             "saved."});
        QCOMPARE(harness.app->collection.events().back().text, QStringLiteral("cuff slipped"));
    }

    // Readings go on arriving while the save dialog and the saved box are open: those in no file
    // are offered at the next start, so that the file and the offer hold every reading shown.
    void a_close_with_save_loses_none_of_the_readings_that_arrive_meanwhile() {
        QTemporaryDir journal;
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("saved.csv"));
        std::size_t shown = 0;
        {
            AppHarness harness(std::make_shared<FakeBLELayer>(), journal.path());
            harness.connect_and_start();
            deliver(harness, 5);
            harness.dialogs->save_answer = path;
            harness.dialogs->close_answer = Dialogs::CloseAnswer::save;
            int next = 100;
            harness.dialogs->while_save_dialog_open = [&] { deliver(harness, 4, next += 4); };
            harness.dialogs->while_box_open = [&] { deliver(harness, 6, next += 6); };
            QVERIFY(harness.root.close());
            shown = harness.app->data.size();
            // Nothing runs after the close, though the sensor sends on.
            harness.link()->deliver("Level 1,999,6700000");
            harness.pass();
            QCOMPARE(harness.app->data.size(), shown);
        }
        QCOMPARE(shown, std::size_t{5 + 4 + 6});
        QCOMPARE(rows_in(path), 5 + 4);
        NextStart next(journal.path());
        QCOMPARE(next.dialogs->recover_questions.size(), 1);
        QVERIFY2(next.dialogs->recover_questions[0].contains(" 6 of them were not saved."),
                 qPrintable(next.dialogs->recover_questions[0]));
        QCOMPARE(next.rows(), static_cast<int>(shown));
    }

    // A Save that is cancelled keeps the window open and the collection going on.
    void a_cancelled_save_keeps_the_window_and_the_collection() {
        AppHarness harness;
        harness.connect_and_start();
        deliver(harness, 3);
        harness.dialogs->close_answer = Dialogs::CloseAnswer::save;
        harness.dialogs->save_answer = std::nullopt;
        QVERIFY(!harness.root.close());
        deliver(harness, 2, 10);
        QCOMPARE(harness.rows(), 5);
        QVERIFY(harness.app->is_collecting());
    }

    // After Discard, or a close with nothing unsaved, nothing of the collection is written
    // again, whatever runs afterwards: the next start offers nothing.
    void a_discard_is_final_data() {
        QTest::addColumn<bool>("link_lost");
        QTest::newRow("the link up") << false;
        QTest::newRow("after a loss of the link") << true;
    }
    void a_discard_is_final() {
        QFETCH(bool, link_lost);
        QTemporaryDir journal;
        {
            AppHarness harness(std::make_shared<FakeBLELayer>(), journal.path());
            harness.connect_and_start();
            deliver(harness, 5);
            FakeLink* link = harness.link();
            if (link_lost) {
                harness.lose_link(link);
            }
            harness.dialogs->close_answer = Dialogs::CloseAnswer::discard;
            QVERIFY(harness.root.close());
            QVERIFY(harness.app->journal().written(std::chrono::seconds(2)));
            // A pass, a payload or a loss handled after the answer writes nothing.
            link->deliver("Level 1,1,6700000");
            harness.app->process_async_events();
            harness.app->handle_disconnect();
            harness.app->process_async_events();
            QVERIFY(harness.app->journal().written(std::chrono::seconds(2)));
            QCOMPARE(journal_files(journal.path()), QStringList{});
        }
        NextStart next(journal.path());
        QCOMPARE(next.dialogs->recover_questions.size(), 0);
        QCOMPARE(journal_files(journal.path()), QStringList{});
    }
};

QTEST_MAIN(EndingsTest)
#include "test_endings.moc"
