// The collection's life without a window: what a save lands, what Clear Data and a close ask,
// and what the journal keeps for the next start, answered as an operator would.
#include <QDir>
#include <QTemporaryDir>
#include <QTest>

#include "journal/reading_journal.h"
#include "keeper/collection_keeper.h"

namespace {

// Plays the operator for the keeper: a question put to it lands word for word in asked and gets
// its answer from a field set beforehand, while warnings and errors land in told. A test therefore
// picks the answer first, runs the keeper, then compares asked with the text it expects. Left
// alone, it agrees to clear and to recover but cancels a close.
struct Answers : CollectionKeeper::Boxes {
    bool ask_clear(const QString& question) override {
        asked << question;
        return clear;
    }
    CloseAnswer ask_save_before_close(const QString& question) override {
        asked << question;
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
    bool clear = true;
    CloseAnswer close = CloseAnswer::cancel;
    RecoverAnswer recover = RecoverAnswer::recover;
};

// These two only fill the arguments of save; no check here reads their values back.
const RecordProgram program{QStringLiteral("BLE Device Interface"), QStringLiteral("1.0"),
                            QStringLiteral("6.4.2")};
const RecordStudy study{QStringLiteral("Patient"), QStringLiteral("-XX--"),
                        QStringLiteral("Lesional"), QStringLiteral("1")};

// readings readings, the first saved of them in a file with the events up to then, and a note
// after the save when note_after_save.
void collect(CollectionKeeper& keeper, int readings, int saved, bool note_after_save,
             bool exclusion_after_save = false) {
    // Changes the keeper's own collection in place, so the tests see the result through
    // keeper.collection().
    Collection& collection = keeper.collection();
    for (int i = 0; i < readings; ++i) {
        // The mark is set before reading number saved is added, so it covers exactly the readings
        // before it. With 32 readings and 3 saved it falls at i = 3, after readings 0 to 2, and
        // leaves 29 unsaved. With 0 saved it is set at once, on an empty collection.
        if (i == saved) {
            collection.set_saved(std::size_t(saved), collection.events().size());
        }
        collection.add_reading({"Level 1", 100 + i, 6700000, 12.5}, keeper.clock().now());
    }
    // The loop ends before i can equal readings, so a fully saved collection gets its mark here.
    // This also covers 0 readings with 0 saved, where the loop never runs.
    if (saved == readings) {
        collection.set_saved(std::size_t(saved), collection.events().size());
    }
    // Added after the mark, so the event count given to set_saved does not include it and the note
    // stays unsaved even when every reading is saved.
    if (note_after_save) {
        // A failing QVERIFY marks the test as failed but by default returns only from this helper,
        // so the calling test carries on with a half-built collection.
        QVERIFY(keeper.add_note(QStringLiteral("cuff slipped")));
    }
    if (exclusion_after_save) {
        // The span runs from reading 0 to reading 0, so it excludes the first reading alone; the
        // rows that ask for it have at least five readings. It comes after the mark too, and so
        // counts as unsaved.
        collection.add_span_event(EventKind::excluded, 0, 0, keeper.clock().now(),
                                  QStringLiteral("Sensor slipped"));
    }
    // One publish at the end, after the changes made directly on the collection.
    collection.publish();
}

// Leaves two readings with one note between them and nothing saved. The note is typed with a line
// break, to be kept as "patient moved", and a note of nothing but white space must be refused
// without leaving an event.
void collect_with_a_note(CollectionKeeper& keeper) {
    Collection& collection = keeper.collection();
    collection.add_reading({"Level 1", 100, 6700000, 12.5}, keeper.clock().now());
    QVERIFY(keeper.add_note(QStringLiteral("patient\nmoved")));
    QVERIFY(!keeper.add_note(QStringLiteral("  \t ")));
    collection.add_reading({"Level 1", 101, 6700001, 12.5}, keeper.clock().now());
    collection.publish();
}

}  // namespace

// Lets RoomConditions be a column type in the test tables, for addColumn and QFETCH. The macro has
// to stand outside any namespace and before the first use of the type as a column.
Q_DECLARE_METATYPE(RoomConditions)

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
        // Declared outside the inner block so that the folder outlives the first keeper; the
        // second one has to find the same journal in it.
        QTemporaryDir journal;
        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("a.csv"));
        // A folder already bearing the record's name keeps the record from being written there,
        // while a.csv beside it can still land. That splits one save into a half that works and a
        // half that fails.
        if (!record_lands) {
            QVERIFY(QDir().mkdir(folder.filePath(QStringLiteral("a.json"))));
        }
        {
            Answers answers;
            CollectionKeeper keeper(journal.path(), {}, answers);
            collect_with_a_note(keeper);
            // The note is still the last event although a reading followed it, so neither that
            // reading nor the refused blank note left an event of its own.
            QCOMPARE(keeper.collection().events().back().text, QStringLiteral("patient moved"));
            const auto outcome = keeper.save(path, program, study, QDateTime::currentDateTime());
            QVERIFY(!outcome.readings_problem);
            // The record's path comes from the readings' path with the ending changed, and is
            // reported even when the record could not be written.
            QCOMPARE(outcome.record_path, folder.filePath(QStringLiteral("a.json")));
            QCOMPARE(outcome.record_problem.has_value(), !record_lands);
            // The readings count as saved in both rows, since their file landed; only the note
            // makes the difference in the checks that follow.
            QCOMPARE(keeper.collection().unsaved_readings(), std::size_t(0));
            QCOMPARE(keeper.collection().has_unsaved(), !record_lands);
            QCOMPARE(keeper.clear_question().has_value(), !record_lands);
            // The callback would report a failed save, but neither row should reach it: with the
            // record landed there is nothing to ask, and otherwise the preset answer is cancel,
            // which keeps the program open.
            QCOMPARE(
                keeper.decide_close([] { return false; }),
                record_lands ? CollectionKeeper::Close::close : CollectionKeeper::Close::keep_open);
            // Only decide_close puts a question here; clear_question above returned its text
            // without asking, so at most one entry is expected.
            QCOMPARE(answers.asked, record_lands
                                        ? QStringList{}
                                        : QStringList{QStringLiteral(
                                              "Save the notes added since the last save before "
                                              "closing?")});
            // Gives the journal up to five seconds to be written. Without this the second keeper
            // could start from a journal that lacks the latest events.
            QVERIFY(keeper.journal().written(std::chrono::seconds(5)));
        }  // ends without a close, as a killed program does
        Answers answers;
        CollectionKeeper again(journal.path(), {}, answers);
        // With both files landed there is nothing to offer. Otherwise the note is still unsaved,
        // so the recovery is offered, accepted by the preset answer, and brings back a collection
        // that again has something unsaved.
        QCOMPARE(again.offer_recovery().has_value(), !record_lands);
        QCOMPARE(again.collection().has_unsaved(), !record_lands);
    }

    // Clear Data and the close say what they would throw away: Clear counts every reading, the
    // saved ones too, and how many of them no file holds; the close names what it would save.
    // Cancel keeps everything. (A count of one takes English's own form, which the window's
    // tests read.)
    void the_questions_say_what_would_go_data() {
        QTest::addColumn<int>("readings");
        QTest::addColumn<int>("saved");
        QTest::addColumn<bool>("note");
        QTest::addColumn<bool>("exclusion");
        // The two texts are compared whole. An empty one means that no question is expected.
        QTest::addColumn<QString>("clear");
        QTest::addColumn<QString>("close");
        QTest::newRow("none saved")
            << 3 << 0 << false << false << "Clear all 3 readings? None of them are saved."
            << "Save the 3 readings that are not saved before closing?";
        QTest::newRow("29 after a save")
            << 32 << 3 << false << false << "Clear all 32 readings? 29 of them are not saved."
            << "Save the 29 readings that are not saved before closing?";
        QTest::newRow("29 and a note after a save")
            << 32 << 3 << true << false
            << "Clear all 32 readings? 29 of them are not saved. The notes added since the last "
               "save are not saved either."
            << "Save the 29 readings and the notes that are not saved before closing?";
        QTest::newRow("none saved, and a note")
            << 2 << 0 << true << false
            << "Clear all 2 readings? None of them are saved. The notes added since the last save "
               "are not saved either."
            << "Save the 2 readings and the notes that are not saved before closing?";
        // With every reading saved the sentence counting unsaved readings is gone, and with it the
        // closing "either", which only makes sense after that sentence.
        QTest::newRow("only a note")
            << 5 << 5 << true << false
            << "Clear all 5 readings? The notes added since the last save are not saved."
            << "Save the notes added since the last save before closing?";
        // Without readings there is no count to give, so the question to clear speaks of the notes
        // alone.
        QTest::newRow("a note before any reading")
            << 0 << 0 << true << false
            << "Clear the notes added since the last save? They are not saved."
            << "Save the notes added since the last save before closing?";
        // Exclusions are named as such, and with notes as both.
        QTest::newRow("only an exclusion")
            << 5 << 5 << false << true
            << "Clear all 5 readings? The exclusions made since the last save are not saved."
            << "Save the exclusions made since the last save before closing?";
        QTest::newRow("a note and an exclusion")
            << 5 << 5 << true << true
            << "Clear all 5 readings? The notes and exclusions made since the last save are not "
               "saved."
            << "Save the notes and exclusions made since the last save before closing?";
        // 130 readings with 4 saved leave 126. Clear names both numbers, the close only the 126 it
        // would save.
        QTest::newRow("126 readings and an exclusion")
            << 130 << 4 << false << true
            << "Clear all 130 readings? 126 of them are not saved. The exclusions made since the "
               "last save are not saved either."
            << "Save the 126 readings and the exclusions that are not saved before closing?";
        QTest::newRow("126 readings, a note and an exclusion")
            << 130 << 4 << true << true
            << "Clear all 130 readings? 126 of them are not saved. The notes and exclusions made "
               "since the last save are not saved either."
            << "Save the 126 readings and the notes and exclusions that are not saved before "
               "closing?";
        QTest::newRow("all saved") << 5 << 5 << false << false << ""
                                   << "";
    }
    // Reads both questions first without asking them, then goes through Clear Data and the close
    // with Cancel as the answer, checking in between that nothing was lost.
    void the_questions_say_what_would_go() {
        QFETCH(int, readings);
        QFETCH(int, saved);
        QFETCH(bool, note);
        QFETCH(bool, exclusion);
        QFETCH(QString, clear);
        QFETCH(QString, close);
        QTemporaryDir journal;
        Answers answers;
        answers.clear = false;
        answers.close = CollectionKeeper::Boxes::CloseAnswer::cancel;
        CollectionKeeper keeper(journal.path(), {}, answers);
        collect(keeper, readings, saved, note, exclusion);
        // A missing question becomes an empty string, which is how the table writes it.
        QCOMPARE(keeper.clear_question().value_or(QString()), clear);
        QCOMPARE(keeper.close_question().value_or(QString()), close);

        // Returns true when the collection was cleared. With nothing unsaved that happens without
        // a question, even though the preset answer is no; in the other rows that answer stops it.
        QCOMPARE(keeper.ask_and_clear(), clear.isEmpty());
        QCOMPARE(answers.asked, clear.isEmpty() ? QStringList{} : QStringList{clear});
        if (!clear.isEmpty()) {
            // Cancel: every reading and the note stay, saved or not.
            QCOMPARE(keeper.collection().records().size(), std::size_t(readings));
            QCOMPARE(keeper.collection().unsaved_readings(), std::size_t(readings - saved));
            // The note and the exclusion give one event each, so a row with both expects 2;
            // readings and the saved mark add none.
            QCOMPARE(keeper.collection().events().size(),
                     std::size_t((note ? 1 : 0) + (exclusion ? 1 : 0)));
            // Emptied so that the next comparison sees the close's question alone.
            answers.asked.clear();
            // The callback would report a successful save, so keep_open can only come from the
            // cancel answer.
            QCOMPARE(keeper.decide_close([] { return true; }), CollectionKeeper::Close::keep_open);
            QCOMPARE(answers.asked, QStringList{close});
            QCOMPARE(keeper.collection().records().size(), std::size_t(readings));
        } else {
            QVERIFY(keeper.collection().records().empty());  // cleared at once
        }
    }

    // The recovery's question says how many notes and exclusions come back with the readings,
    // when any do, and which of them no file holds when the readings were saved.
    void the_recovery_counts_its_notes_data() {
        QTest::addColumn<int>("notes");
        QTest::addColumn<int>("exclusions");
        // Either none or all of the 4 readings, which are the two cases the question words
        // differently.
        QTest::addColumn<int>("saved");
        QTest::addColumn<QString>("ending");  // empty: no "It holds"
        QTest::newRow("none") << 0 << 0 << 0 << "";
        QTest::newRow("three notes") << 3 << 0 << 0 << " It holds 3 notes.";
        QTest::newRow("two exclusions") << 0 << 2 << 0 << " It holds 2 exclusions.";
        QTest::newRow("notes and exclusions")
            << 2 << 3 << 0 << " It holds 2 notes and 3 exclusions.";
        QTest::newRow("saved, then exclusions")
            << 0 << 2 << 4 << " They were saved; exclusions made since were not.\n\n";
        QTest::newRow("saved, then a note and exclusions")
            << 1 << 2 << 4 << " They were saved; notes and exclusions made since were not.\n\n";
        QTest::newRow("saved, then a note")
            << 1 << 0 << 4 << " They were saved; notes added since were not.\n\n";
    }
    void the_recovery_counts_its_notes() {
        QFETCH(int, notes);
        QFETCH(int, exclusions);
        QFETCH(int, saved);
        QFETCH(QString, ending);
        QTemporaryDir journal;
        {
            Answers answers;
            CollectionKeeper keeper(journal.path(), {}, answers);
            // No note is asked for here, so the saved mark is set before there are any events, and
            // the notes and exclusions added below all come after it.
            collect(keeper, 4, saved, false);
            for (int i = 0; i < notes; ++i) {
                QVERIFY(keeper.add_note(QStringLiteral("note %1").arg(i)));
            }
            for (int i = 0; i < exclusions; ++i) {
                // Exclusion i covers reading i alone. The rows go up to 3 exclusions, which stay
                // within the 4 readings.
                keeper.collection().add_span_event(EventKind::excluded, std::size_t(i),
                                                   std::size_t(i), keeper.clock().now(),
                                                   QStringLiteral("Sensor slipped"));
            }
            // Not notes: they are not counted as such.
            keeper.collection().add_event(EventKind::sensor_removal, keeper.clock().now());
            // collect has published already; the exclusions and the sensor removal were added
            // directly to the collection after that.
            keeper.collection().publish();
            QVERIFY(keeper.journal().written(std::chrono::seconds(5)));
        }  // ends without a close, as a killed program does
        Answers answers;
        CollectionKeeper again(journal.path(), {}, answers);
        QVERIFY(again.offer_recovery().has_value());
        QCOMPARE(answers.asked.size(), 1);
        const QString& question = answers.asked[0];
        // Compared only up to "began at", because the time that follows differs from run to run.
        QVERIFY2(question.startsWith("The program ended before the readings of a collection were "
                                     "saved.\n\nRecover the 4 readings of the collection that "
                                     "began at "),
                 qPrintable(question));
        // Needs a branch of its own, since every text ends with an empty string and the check
        // would prove nothing.
        if (ending.isEmpty()) {
            QVERIFY2(question.endsWith('.') && !question.contains("It holds"),
                     qPrintable(question));
        } else if (saved > 0) {
            // When the readings were saved this sentence is followed by a blank line and more
            // text, so it is looked for inside the question and not at its end.
            QVERIFY2(question.contains(ending), qPrintable(question));
        } else {
            QVERIFY2(question.endsWith(ending), qPrintable(question));
        }
        // Back with its notes, and where the program ended said last.
        QCOMPARE(again.collection().events().size(), std::size_t(notes + exclusions + 2));
        QCOMPARE(again.collection().events().back().kind, EventKind::recovered);
        // The recovery's mark stands after all 4 readings that came back.
        QCOMPARE(again.collection().events().back().after_reading, std::size_t(4));
    }

    // The recovery's question names the room as its entries held it, after the operator and
    // before the notes, and the recovery gives the entries back as typed.
    void the_recovery_names_the_room_and_gives_its_entries_back_data() {
        QTest::addColumn<RoomConditions>("room");
        QTest::addColumn<QString>("said");  // between the operator and the notes
        QTest::newRow("all three") << RoomConditions{"21.5", "45", "20"}
                                   << " Room: 21.5 °C, humidity 45 %, acclimatised 20 min.";
        // The question drops the spaces around an entry, keeps the decimal comma and leaves out an
        // empty one, here the humidity.
        QTest::newRow("as typed in German")
            << RoomConditions{" 21,5 ", "", "20"} << " Room: 21,5 °C, acclimatised 20 min.";
        // An entry of spaces only counts as empty in the question, yet still has to come back with
        // its spaces.
        QTest::newRow("the humidity alone")
            << RoomConditions{"", "45", "  "} << " Room: humidity 45 %.";
        // The entry is not checked for being a number; it is shown as typed with its unit behind
        // it.
        QTest::newRow("not numbers") << RoomConditions{"warm", "", ""} << " Room: warm °C.";
        QTest::newRow("none") << RoomConditions{} << "";
    }
    void the_recovery_names_the_room_and_gives_its_entries_back() {
        QFETCH(RoomConditions, room);
        QFETCH(QString, said);
        QTemporaryDir journal;
        JournalSelections selections;
        selections.operator_name = QStringLiteral("Ann Berg");
        selections.room = room;
        {
            Answers answers;
            CollectionKeeper keeper(journal.path(), {}, answers);
            // The operator and the room reach the second keeper only through the journal, which is
            // why they are set on the first one and never on the second.
            keeper.set_selections(selections);
            collect(keeper, 4, 0, true);
            QVERIFY(keeper.journal().written(std::chrono::seconds(5)));
        }  // ends without a close, as a killed program does
        Answers answers;
        CollectionKeeper again(journal.path(), {}, answers);
        const std::optional<JournalSelections> recovered = again.offer_recovery();
        QVERIFY(recovered);
        // Compared with the entries as typed, spaces included, although the question shows them
        // trimmed.
        QCOMPARE(recovered->room, room);
        QCOMPARE(answers.asked.size(), 1);
        const QString& question = answers.asked[0];
        // Joined in the order the question must keep: operator, room, notes. The single note reads
        // "1 notes" in this program.
        const QString expected = " Operator: Ann Berg." + said + " It holds 1 notes.";
        QVERIFY2(question.endsWith(expected), qPrintable(question));
    }

    // The close asks only when something unsaved would go, and does what the answer says.
    void the_close_asks_only_when_something_would_be_lost_data() {
        using Answer = CollectionKeeper::Boxes::CloseAnswer;
        using Close = CollectionKeeper::Close;
        QTest::addColumn<bool>("unsaved");
        // The answer and the decision travel as int, so the two enums need no declaration as
        // column types; the test casts the answer back.
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("saves");
        QTest::addColumn<int>("decided");
        // The preset answer is cancel and the close still goes ahead, which shows that no answer
        // was sought.
        QTest::newRow("nothing unsaved")
            << false << int(Answer::cancel) << true << int(Close::close);
        QTest::newRow("Cancel") << true << int(Answer::cancel) << true << int(Close::keep_open);
        QTest::newRow("Discard") << true << int(Answer::discard) << true
                                 << int(Close::close_discarding);
        QTest::newRow("Save") << true << int(Answer::save) << true << int(Close::close);
        // A save that fails must keep the program open, or the unsaved data would go with it.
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
        // Counts the calls of the save callback, so that a save made without being asked for, or
        // made twice, shows up.
        int saved = 0;
        QCOMPARE(int(keeper.decide_close([&] {
                     ++saved;
                     return saves;
                 })),
                 decided);
        QCOMPARE(answers.asked.size(), unsaved ? 1 : 0);
        // The condition compares as 1 or 0: the callback runs exactly once when something is
        // unsaved and the answer is save, and not at all after cancel, discard or no question.
        QCOMPARE(saved, answer == int(CollectionKeeper::Boxes::CloseAnswer::save) && unsaved);
    }
};

// Runs the tests on a core application without a GUI, which is enough because the keeper reaches
// the operator only through Boxes. The moc file included below is needed because the Q_OBJECT
// class is declared in this source file and not in a header.
QTEST_GUILESS_MAIN(KeeperTest)
#include "test_keeper.moc"
