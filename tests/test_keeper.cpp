// The collection's life without a window: what a save lands, what Clear Data and a close ask,
// and what the journal keeps for the next start, answered as an operator would.
#include <QDir>
#include <QTemporaryDir>
#include <QTest>

#include "journal/reading_journal.h"
#include "keeper/collection_keeper.h"

namespace {

struct Answers : CollectionKeeper::Boxes {
    bool ask_clear(const QString& question) override {
        asked << question;
        return clear;
    }
    CloseAnswer ask_save_before_close() override {
        asked << QStringLiteral("close?");
        return close;
    }
    RecoverAnswer ask_recover(const QString& question) override {
        asked << question;
        return recover;
    }
    void show_warning(const QString& title, const QString& message) override {
        told << title + ": " + message;
    }
    void show_error(const QString& title, const QString& message) override {
        told << title + ": " + message;
    }
    QStringList asked;
    QStringList told;
    // The defaults agree to clear and to recover but cancel a close; the save test leaves them as
    // they are, so its expected results depend on them.
    bool clear = true;
    CloseAnswer close = CloseAnswer::cancel;
    RecoverAnswer recover = RecoverAnswer::recover;
};

const RecordProgram program{QStringLiteral("BLE Device Interface"), QStringLiteral("1.0"),
                            QStringLiteral("6.4.2")};
const RecordStudy study{QStringLiteral("Patient"), QStringLiteral("-XX--"),
                        QStringLiteral("Lesional"), QStringLiteral("1")};

// Leaves the keeper with two readings and one note between them, none of it saved. A failing
// QVERIFY returns from this helper only, not from the test that called it.
void collect_with_a_note(CollectionKeeper& keeper) {
    Collection& collection = keeper.collection();
    collection.add_reading({"Level 1", 100, 6700000, 12.5}, keeper.clock().now());
    // The line break must come back as a space: the save test reads this note as "patient moved".
    QVERIFY(keeper.add_note(QStringLiteral("patient\nmoved")));
    // A note of nothing but whitespace is refused, so the note above stays the last event.
    QVERIFY(!keeper.add_note(QStringLiteral("  \t ")));
    collection.add_reading({"Level 1", 101, 6700001, 12.5}, keeper.clock().now());
    collection.publish();
}

}  // namespace

// Qt Test runs each slot once per row of the slot with the same name plus _data, so the two names
// must change together. The moc include at the end is needed because this Q_OBJECT class is
// defined in a .cpp file.
class KeeperTest : public QObject {
    Q_OBJECT

  private slots:
    // The readings are saved when their file landed, their note only when the record did too;
    // until then Clear Data and the close ask, and the journal offers the note back.
    void what_a_save_landed_is_what_counts_as_saved_data() {
        QTest::addColumn<bool>("record_lands");
        QTest::newRow("both land") << true;
        QTest::newRow("the record does not") << false;
    }
    void what_a_save_landed_is_what_counts_as_saved() {
        QFETCH(bool, record_lands);
        QTemporaryDir journal;
        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("a.csv"));
        // A directory already holding the record's name makes writing a.json fail while a.csv
        // beside it can still be written.
        if (!record_lands) {
            QVERIFY(QDir().mkdir(folder.filePath(QStringLiteral("a.json"))));
        }
        {
            Answers answers;
            CollectionKeeper keeper(journal.path(), {}, answers);
            collect_with_a_note(keeper);
            QCOMPARE(keeper.collection().events().back().text, QStringLiteral("patient moved"));
            const auto outcome = keeper.save(path, program, study, QDateTime::currentDateTime());
            QVERIFY(!outcome.readings_problem);
            QCOMPARE(outcome.record_path, folder.filePath(QStringLiteral("a.json")));
            QCOMPARE(outcome.record_problem.has_value(), !record_lands);
            // The readings count as saved in both rows; when the record fails, has_unsaved stays
            // true because of the note alone.
            QCOMPARE(keeper.collection().unsaved_readings(), std::size_t(0));
            QCOMPARE(keeper.collection().has_unsaved(), !record_lands);
            QCOMPARE(keeper.clear_question().has_value(), !record_lands);
            // In the failing row the default cancel gives keep_open; in the other row nothing is
            // asked and the close goes ahead.
            QCOMPARE(
                keeper.decide_close([] { return false; }),
                record_lands ? CollectionKeeper::Close::close : CollectionKeeper::Close::keep_open);
            // Only the close shows a box here: clear_question hands its text back without asking,
            // so it adds nothing to this list.
            QCOMPARE(answers.asked,
                     record_lands ? QStringList{} : QStringList{QStringLiteral("close?")});
            // The journal has to be written before this keeper goes, since the next one starts
            // from the same folder.
            QVERIFY(keeper.journal().written(std::chrono::seconds(5)));
        }  // ends without a close, as a killed program does
        Answers answers;
        CollectionKeeper again(journal.path(), {}, answers);
        // The default reply accepts the offer, so a recovered note counts as unsaved again.
        QCOMPARE(again.offer_recovery().has_value(), !record_lands);
        QCOMPARE(again.collection().has_unsaved(), !record_lands);
    }

    // The close asks only when something unsaved would go, and does what the answer says.
    void the_close_asks_only_when_something_would_be_lost_data() {
        using Answer = CollectionKeeper::Boxes::CloseAnswer;
        using Close = CollectionKeeper::Close;
        QTest::addColumn<bool>("unsaved");
        // Enum values travel through the table as int, which needs no metatype registration, and
        // are cast back in the test.
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("saves");
        QTest::addColumn<int>("decided");
        // The answer here is cancel, yet the close is expected to proceed, which shows that the
        // answer was not consulted.
        QTest::newRow("nothing unsaved")
            << false << int(Answer::cancel) << true << int(Close::close);
        QTest::newRow("Cancel") << true << int(Answer::cancel) << true << int(Close::keep_open);
        QTest::newRow("Discard") << true << int(Answer::discard) << true
                                 << int(Close::close_discarding);
        QTest::newRow("Save") << true << int(Answer::save) << true << int(Close::close);
        // A save that reports false keeps the window open even though the operator chose to save.
        QTest::newRow("Save failing")
            << true << int(Answer::save) << false << int(Close::keep_open);
    }
    void the_close_asks_only_when_something_would_be_lost() {
        QFETCH(bool, unsaved);
        QFETCH(int, answer);
        QFETCH(bool, saves);
        QFETCH(int, decided);
        QTemporaryDir journal;
        Answers answers;
        answers.close = CollectionKeeper::Boxes::CloseAnswer(answer);
        CollectionKeeper keeper(journal.path(), {}, answers);
        if (unsaved) {
            collect_with_a_note(keeper);
        }
        // Counts how often the keeper calls the save callback, whose result comes from the row.
        int saved = 0;
        QCOMPARE(int(keeper.decide_close([&] {
                     ++saved;
                     return saves;
                 })),
                 decided);
        QCOMPARE(answers.asked.size(), unsaved ? 1 : 0);
        // The bool compares as 0 or 1: both Save rows expect exactly one call, while Cancel,
        // Discard and the row with nothing unsaved expect none.
        QCOMPARE(saved, answer == int(CollectionKeeper::Boxes::CloseAnswer::save) && unsaved);
    }
};

// Runs on a QCoreApplication, so no display is needed.
QTEST_GUILESS_MAIN(KeeperTest)
#include "test_keeper.moc"
