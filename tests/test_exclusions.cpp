// Setting readings apart in the main window as the operator does: the rows chosen, the reason
// asked, the events made, the table, the summary and a copy showing them, and the file Save Data
// writes left exactly as it would be without them.
#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QItemSelectionModel>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QTemporaryDir>
#include <QTest>
#include <QTextDocumentFragment>

#include "app/main_window.h"
#include "review/review_window.h"
#include "support/app_harness.h"
#include "support/file_bytes.h"
#include "support/next_start.h"
#include "ui/capacitance_plot.h"
#include "ui/excluded_rows.h"
#include "ui/exclusion_actions.h"
#include "ui/readings_table_model.h"
#include "ui/readings_view.h"
#include "ui/summary_table_model.h"

namespace {

// Rows first to last of table selected as a Shift+click selects them.
void select_rows_of(ReadingsView* table, int first, int last,
                    QItemSelectionModel::SelectionFlags how = QItemSelectionModel::ClearAndSelect) {
    // Takes in the columns from first to last, so whole rows are selected. The default flags
    // replace an earlier selection; passing Select adds to it.
    QAbstractItemModel* model = table->model();
    table->selectionModel()->select(
        QItemSelection(model->index(first, 0), model->index(last, model->columnCount() - 1)), how);
    // The current row moves to the end of the span, where a Shift+click leaves it. NoUpdate keeps
    // this call from changing the selection just made.
    table->selectionModel()->setCurrentIndex(model->index(last, 0), QItemSelectionModel::NoUpdate);
}

// The events of kind in the record at path.
QJsonArray recorded_events(const QString& path, const QString& kind) {
    QFile file(path);
    // A record that cannot be opened gives an empty array, and so does one that is not valid JSON,
    // so callers see it as a wrong number of events.
    if (!file.open(QIODevice::ReadOnly)) {
        return {};
    }
    QJsonArray found;
    for (const QJsonValue& event : QJsonDocument::fromJson(file.readAll())
                                       .object()
                                       .value(QStringLiteral("events"))
                                       .toArray()) {
        if (event.toObject().value(QStringLiteral("kind")).toString() == kind) {
            found.append(event);
        }
    }
    return found;
}

// Runs the event loop for up to ten seconds. A window that is already gone also ends the wait with
// true, so the result says that reading is over, not that the window is still there.
bool read_through(const QPointer<ReviewWindow>& window) {
    return QTest::qWaitFor([&window] { return !window || !window->is_reading(); }, 10000);
}

// Waits, the window's passes running, until window's record is written, or its save refused.
bool saved_through(const QPointer<ReviewWindow>& window) {
    // True means the save has ended, not that it succeeded. Callers look at the record on disk or
    // at has_unsaved_exclusions() to tell which.
    return QTest::qWaitFor([&window] { return !window || !window->is_saving(); }, 10000);
}

// Rows first to last selected as a Shift+click selects them.
void select_rows(const AppHarness& harness, int first, int last,
                 QItemSelectionModel::SelectionFlags how = QItemSelectionModel::ClearAndSelect) {
    // Selects whole rows in the main window's table. Called again with Select, it builds a
    // selection of several separate runs.
    QAbstractItemModel* model = harness.tree()->model();
    harness.tree()->selectionModel()->select(
        QItemSelection(model->index(first, 0), model->index(last, model->columnCount() - 1)), how);
    harness.tree()->selectionModel()->setCurrentIndex(model->index(last, 0),
                                                      QItemSelectionModel::NoUpdate);
}

void collect_levels(AppHarness& harness, int count, int from = 0) {
    // The connection is made on the first call, so later calls add readings to the same
    // collection. from is then the number already delivered, which keeps levels and values running
    // on.
    if (!harness.app->is_collecting()) {
        harness.connect_and_start();
    }
    for (int i = from; i < from + count; ++i) {
        // Rows with an even index are of level 1, odd ones of level 2, and the values rise with i,
        // so rows can be told apart. For i = 4 the line is "Level 1,104,6704000".
        harness.link()->deliver("Level " + QByteArray::number(i % 2 + 1) + "," +
                                QByteArray::number(100 + i) + "," +
                                QByteArray::number(6'700'000 + i * 1000));
    }
    // The pass comes before any caller looks at the table or the collection, so that the lines
    // just delivered are in them.
    harness.pass();
}

ExclusionActions& actions_of(const AppHarness& harness) {
    return *harness.app->window().exclusions();
}

// The summary's row of a level: its readings and its excluded readings.
QStringList counts_of(const AppHarness& harness, int row) {
    // The first cell is the level's name, the second the number of readings still counted, without
    // those set apart. The third is the number set apart.
    const SummaryTableModel& summary = *harness.app->window().summary_model();
    return {summary.cell_text(row, 0), summary.cell_text(row, 1),
            summary.cell_text(row, SummaryTableModel::excluded_column)};
}

// As the operator reads it.
QString tooltip(const AppHarness& harness, int row) {
    // The tooltip is HTML, so it is turned into plain text before tests look at how it begins. It
    // is taken from column 3 of the row.
    return QTextDocumentFragment::fromHtml(
               harness.tree()->model()->index(row, 3).data(Qt::ToolTipRole).toString())
        .toPlainText();
}

}  // namespace

class ExclusionsTest : public QObject {
    Q_OBJECT
  private slots:
    void readings_excluded_while_more_arrive_and_one_taken_back() {
        AppHarness harness;
        collect_levels(harness, 12);
        select_rows(harness, 4, 8);  // readings 5 to 9
        harness.dialogs->exclusion_answer = QStringLiteral("Sensor slipped");
        // Readings go on arriving while the box is open; they are not excluded.
        harness.dialogs->while_exclusion_question_open = [&harness] {
            // Collecting is already on, so this does not connect again. It adds rows 12 to 14 from
            // inside the open question.
            collect_levels(harness, 3, 12);
        };
        QVERIFY(actions_of(harness).exclude_action()->isEnabled());
        actions_of(harness).exclude_action()->trigger();
        QCOMPARE(harness.dialogs->exclusion_questions, 1);
        const Collection& collection = harness.app->collection;
        // The three late readings are in the collection, yet the event below still covers 4 to 8:
        // the span is the one selected when the box opened.
        QCOMPARE(collection.records().size(), std::size_t(15));
        QCOMPARE(collection.events().back().kind, EventKind::excluded);
        QCOMPARE(collection.events().back().first_reading, std::size_t(4));
        QCOMPARE(collection.events().back().last_reading, std::size_t(8));
        QCOMPARE(collection.events().back().text, QStringLiteral("Sensor slipped"));
        // The event's place is after all 15 readings, since it is made when the box is answered,
        // not when it opens.
        QCOMPARE(collection.events().back().after_reading, std::size_t(15));
        QVERIFY(collection.has_unsaved());

        // Levels 1 and 2 alternate: readings 5, 7, 9 are of level 1, 6 and 8 of level 2.
        QCOMPARE(counts_of(harness, 0), (QStringList{"Level 1", "5", "3"}));
        // Of 15 readings, level 1 has 8 and level 2 has 7. Rows 4, 6 and 8 leave level 1 with 5
        // counted, and rows 5 and 7 leave level 2 with 5, which makes 10 counted and 5 excluded in
        // all.
        QCOMPARE(counts_of(harness, 1), (QStringList{"Level 2", "5", "2"}));
        QCOMPARE(counts_of(harness, 2), (QStringList{"All readings", "10", "5"}));
        QVERIFY(tooltip(harness, 4).startsWith(QStringLiteral("Excluded: Sensor slipped")));
        QVERIFY(tooltip(harness, 8).startsWith(QStringLiteral("Excluded: Sensor slipped")));
        // Rows 3 and 9 lie just outside the span, so an end that is off by one shows up here.
        QVERIFY(!tooltip(harness, 3).startsWith(QStringLiteral("Excluded")));
        QVERIFY(!tooltip(harness, 9).startsWith(QStringLiteral("Excluded")));
        // The table's accessible interface must give the reason too, so that someone using a
        // screen reader hears what the tooltip shows.
        QAccessibleInterface* table = QAccessible::queryAccessibleInterface(harness.tree());
        QVERIFY(table->tableInterface()
                    ->cellAt(6, 0)
                    ->text(QAccessible::Name)
                    .startsWith(QStringLiteral("Excluded: Sensor slipped")));
        // For a row that is not set apart, the accessible name is the cell's text with nothing put
        // before it.
        QCOMPARE(table->tableInterface()->cellAt(2, 0)->text(QAccessible::Name),
                 harness.cell(2, 0));
        QVERIFY(!harness.app->window().capacitance_plot()->excluded_legend().isEmpty());

        // Taken back, reading 7 counts again; the undoing is one more event.
        select_rows(harness, 6, 6);
        // Row 6 lies inside the excluded run. Taking it back adds an event and leaves the
        // exclusion before it in the list, so the record tells both.
        actions_of(harness).include_action()->trigger();
        QCOMPARE(collection.events().back().kind, EventKind::included);
        QCOMPARE(collection.events().back().first_reading, std::size_t(6));
        QCOMPARE(collection.events().back().last_reading, std::size_t(6));
        // It names what it takes back.
        QCOMPARE(collection.events().back().text, QStringLiteral("Sensor slipped"));
        QCOMPARE(counts_of(harness, 0), (QStringList{"Level 1", "6", "2"}));
        QCOMPARE(counts_of(harness, 2), (QStringList{"All readings", "11", "4"}));
        QVERIFY(!tooltip(harness, 6).startsWith(QStringLiteral("Excluded")));

        // Rows that are not set apart: nothing to take back, no event.
        const std::size_t events = collection.events().size();
        // None of rows 0 to 2 is excluded, so triggering the action must leave the number of
        // events as it was.
        select_rows(harness, 0, 2);
        actions_of(harness).include_action()->trigger();
        QCOMPARE(collection.events().size(), events);
    }

    void several_runs_are_one_event_each_and_cancel_makes_none() {
        AppHarness harness;
        collect_levels(harness, 10);
        // Three separate runs are selected: rows 1 to 2, row 5 and rows 7 to 8.
        select_rows(harness, 1, 2);
        select_rows(harness, 5, 5, QItemSelectionModel::Select);
        select_rows(harness, 7, 8, QItemSelectionModel::Select);
        harness.dialogs->exclusion_answer = std::nullopt;  // Cancel
        actions_of(harness).exclude_action()->trigger();
        QCOMPARE(harness.dialogs->exclusion_questions, 1);
        const Collection& collection = harness.app->collection;
        // Taken after the cancelled question, so that the growth checked below comes from the
        // second trigger alone.
        const std::size_t before = collection.events().size();
        QVERIFY(collection.excluded().empty());
        harness.dialogs->exclusion_answer = QStringLiteral("Other: cable pulled");
        // The selection is not made again: cancelling leaves the rows selected, and the same three
        // runs are excluded now.
        actions_of(harness).exclude_action()->trigger();
        // One answer serves the whole selection, but an event holds a single span, so three runs
        // become three events with the same reason.
        QCOMPARE(collection.events().size(), before + 3);
        // The events follow the order of the rows in the table, from the lowest run to the
        // highest.
        const std::vector<std::pair<std::size_t, std::size_t>> expected{{1, 2}, {5, 5}, {7, 8}};
        for (std::size_t i = 0; i < expected.size(); ++i) {
            const CollectionEvent& event = collection.events()[before + i];
            QCOMPARE(event.first_reading, expected[i].first);
            QCOMPARE(event.last_reading, expected[i].second);
            QCOMPARE(event.text, QStringLiteral("Other: cable pulled"));
        }
        // A copy of rows of which one is set apart gains its reason in a last column.
        select_rows(harness, 4, 5);
        // The copy holds a header line followed by rows 4 and 5, of which row 5 is set apart.
        QTest::keyClick(harness.tree(), Qt::Key_C, Qt::ControlModifier);
        const QStringList lines = QApplication::clipboard()->text().split(u'\n');
        QVERIFY(lines[0].endsWith(QStringLiteral("\tExcluded")));
        // Row 4 has no reason, so its last cell is empty and the line ends with the tab before it.
        // That keeps the number of columns the same in each line.
        QVERIFY(lines[1].endsWith(u'\t'));
        QVERIFY(lines[2].endsWith(QStringLiteral("\tOther: cable pulled")));
        // Without one set apart, the copy is as before.
        select_rows(harness, 3, 4);
        // Neither row 3 nor row 4 is set apart, so the column is left out altogether, heading
        // included.
        QTest::keyClick(harness.tree(), Qt::Key_C, Qt::ControlModifier);
        QVERIFY(!QApplication::clipboard()->text().contains(QStringLiteral("Excluded")));
    }

    void a_set_is_the_readings_between_two_notices_data() {
        // The row chosen, then the first and last row expected. With notices after 4 and after 7
        // readings, the sets are 0 to 3, 4 to 6 and 7 to 9.
        QTest::addColumn<int>("current");
        QTest::addColumn<int>("first");
        QTest::addColumn<int>("last");
        QTest::newRow("the first set") << 2 << 0 << 3;
        QTest::newRow("a set between notices") << 5 << 4 << 6;
        QTest::newRow("the first of a set") << 4 << 4 << 6;
        QTest::newRow("the last set") << 8 << 7 << 9;
    }
    void a_set_is_the_readings_between_two_notices() {
        QFETCH(int, current);
        QFETCH(int, first);
        QFETCH(int, last);
        AppHarness harness;
        collect_levels(harness, 4);
        // A notice takes no row in the table, so the next reading is still row 4. It marks where
        // one set ends and the next begins.
        harness.link()->deliver("30 readings! Remove sensor");
        collect_levels(harness, 3, 4);
        harness.link()->deliver("30 readings! Remove sensor");
        collect_levels(harness, 3, 7);
        // A single row is selected, and the set action has to widen it to the whole set that holds
        // it.
        select_rows(harness, current, current);
        harness.dialogs->exclusion_answer = QStringLiteral("Poor skin contact");
        actions_of(harness).exclude_set_action()->trigger();
        const CollectionEvent& event = harness.app->collection.events().back();
        QCOMPARE(event.kind, EventKind::excluded);
        QCOMPARE(event.first_reading, std::size_t(first));
        QCOMPARE(event.last_reading, std::size_t(last));
    }

    void a_file_with_no_notice_is_one_set() {
        // With no notices given, the set around reading 3 of 10 runs from the first reading to the
        // last, 0 to 9.
        const ReadingRun all = reading_set_around({}, 3, 10);
        QCOMPARE(all, (ReadingRun{0, 9}));
    }

    void ctrl_e_excludes_except_in_a_text_entry() {
        AppHarness harness;
        collect_levels(harness, 4);
        select_rows(harness, 1, 1);
        // The question is cancelled, so the number of questions shows whether the shortcut fired
        // and no reading is set apart.
        harness.dialogs->exclusion_answer = std::nullopt;
        harness.root.activateWindow();
        // Keyboard focus needs an active window, so the test waits for it before giving focus to
        // the table and later to the note entry.
        QVERIFY(QTest::qWaitForWindowActive(&harness.root));
        harness.tree()->setFocus();
        QTest::keyClick(harness.tree(), Qt::Key_E, Qt::ControlModifier);
        QCOMPARE(harness.dialogs->exclusion_questions, 1);
        QLineEdit* note = harness.app->window().note_entry();
        note->setFocus();
        QTest::keyClick(note, Qt::Key_E, Qt::ControlModifier);
        // The count is still 1: with the cursor in a text entry, the same keys do not open the
        // question.
        QCOMPARE(harness.dialogs->exclusion_questions, 1);
    }

    void nothing_selected_excludes_nothing() {
        AppHarness harness;
        collect_levels(harness, 4);
        QVERIFY(!actions_of(harness).exclude_action()->isEnabled());
        QVERIFY(!actions_of(harness).include_action()->isEnabled());
        // The action is triggered in spite of being disabled, and even then no question may
        // appear.
        actions_of(harness).exclude_action()->trigger();
        QCOMPARE(harness.dialogs->exclusion_questions, 0);
    }

    // What is measured stays as measured: the readings' file of a collection with exclusions is
    // byte for byte that of the same readings without them.
    // The story keeps them: the record of a save, and the journal a killed program leaves.
    void the_record_and_the_journal_keep_the_exclusions() {
        // Both folders are declared outside the block, so the journal and the saved file outlive
        // the first program and are there for the next start.
        QTemporaryDir journal;
        QTemporaryDir folder;
        const QString csv = folder.filePath(QStringLiteral("kept.csv"));
        {
            AppHarness harness(std::make_shared<FakeBLELayer>(), journal.path());
            collect_levels(harness, 12);
            select_rows(harness, 4, 8);
            harness.dialogs->exclusion_answer = QStringLiteral("Sensor slipped");
            actions_of(harness).exclude_action()->trigger();
            select_rows(harness, 6, 6);
            actions_of(harness).include_action()->trigger();
            harness.click_and_settle("stop_button");
            harness.dialogs->save_answer = csv;
            harness.click("save_button");
            // The record is looked up from the readings file's path, so the test does not spell
            // out its name.
            const QJsonArray excluded =
                recorded_events(record_path_for(csv), QStringLiteral("excluded"));
            QCOMPARE(excluded.size(), 1);
            const QJsonObject event = excluded[0].toObject();
            // Records count readings from 1, as the operator sees them, so rows 4 to 8 are written
            // as 5 to 9.
            QCOMPARE(event.value(QStringLiteral("first_reading")).toInt(), 5);
            QCOMPARE(event.value(QStringLiteral("last_reading")).toInt(), 9);
            QCOMPARE(event.value(QStringLiteral("text")).toString(),
                     QStringLiteral("Sensor slipped"));
            // No operator was entered in this run, and the record says so with a null instead of
            // an empty string.
            QVERIFY(event.value(QStringLiteral("operator")).isNull());
            const QJsonArray included =
                recorded_events(record_path_for(csv), QStringLiteral("included"));
            QCOMPARE(included.size(), 1);
            // The undoing is written as an event of its own, with row 6 as reading 7. The
            // exclusion above keeps its full span.
            QCOMPARE(included[0].toObject().value(QStringLiteral("first_reading")).toInt(), 7);
            QCOMPARE(included[0].toObject().value(QStringLiteral("last_reading")).toInt(), 7);
            QVERIFY(!harness.app->collection.has_unsaved());

            // One more after the save is unsaved, as a note would be.
            select_rows(harness, 0, 1);
            harness.dialogs->exclusion_answer = QStringLiteral("Patient moved");
            // This exclusion is made after the save and is not saved again, so the next start can
            // learn of it from the journal but not from the record.
            actions_of(harness).exclude_action()->trigger();
            QVERIFY(harness.app->collection.has_unsaved());
            // The program runs on for a few passes before it ends, so the last exclusion has its
            // chance to reach the journal.
            harness.pass(3);
        }  // ends without a close, as a killed program does
        // A second program starts on the same journal folder and must offer what the first one
        // left.
        NextStart again(journal.path());
        QCOMPARE(again.dialogs->recover_questions.size(), 1);
        const ExcludedReadings& excluded = again.app->collection.excluded();
        // Rows 4 to 8 without 6 are four, and rows 0 and 1, excluded after the save, make six.
        QCOMPARE(excluded.count(), std::size_t(6));
        QCOMPARE(*excluded.reason_of(0), QStringLiteral("Patient moved"));
        QCOMPARE(*excluded.reason_of(4), QStringLiteral("Sensor slipped"));
        QVERIFY(!excluded.is_excluded(6));
        QVERIFY(tooltip(again, 8).startsWith(QStringLiteral("Excluded: Sensor slipped")));
    }

    void a_review_excludes_a_set_and_saves_its_record_again() {
        AppHarness harness;
        // Two sets are made, rows 0 to 3 and rows 4 to 7, with the notice between them.
        collect_levels(harness, 4);
        harness.link()->deliver("30 readings! Remove sensor");
        collect_levels(harness, 4, 4);
        harness.click_and_settle("stop_button");
        QTemporaryDir folder;
        const QString csv = folder.filePath(QStringLiteral("reviewed.csv"));
        harness.dialogs->save_answer = csv;
        harness.click("save_button");
        // The bytes are kept from before the review, to show later that saving the record leaves
        // the readings file alone.
        const QByteArray bytes = file_bytes(csv);

        // The pointer turns null when the window is destroyed, which lets the test see that a
        // closed review is really gone.
        QPointer<ReviewWindow> window = harness.app->open_review(csv);
        QVERIFY(read_through(window));
        QVERIFY(window->exclusions()->exclude_set_action()->toolTip() != QString());
        // Row 5 lies in the second set, so the action must exclude rows 4 to 7, four readings.
        select_rows_of(window->area().table(), 5, 5);
        QVERIFY(window->exclusions()->exclude_set_action()->isEnabled());
        harness.dialogs->exclusion_answer = QStringLiteral("Patient moved");
        window->exclusions()->exclude_set_action()->trigger();
        QCOMPARE(window->collection().excluded().count(), std::size_t(4));
        QCOMPARE(*window->collection().excluded().reason_of(4), QStringLiteral("Patient moved"));
        // Rows 4 and 3 lie on either side of the notice, so this pair shows that the set begins
        // exactly there.
        QVERIFY(window->area().table_model()->index(4, 0).data(ExclusionReasonRole).isValid());
        QVERIFY(!window->area().table_model()->index(3, 0).data(ExclusionReasonRole).isValid());
        QVERIFY(window->has_unsaved_exclusions());

        // Closing asks; Cancel keeps the window, and so does the main window's close.
        harness.dialogs->save_exclusions_answer = Dialogs::CloseAnswer::cancel;
        // close() returns false when the window refuses to close, which is what Cancel must lead
        // to.
        QVERIFY(!window->close());
        QCOMPARE(harness.dialogs->save_exclusions_questions,
                 QStringList{"Save the exclusions made in reviewed.csv before closing?"});
        // The main window cannot close over a review with unsaved exclusions: the same Cancel
        // stops it as well.
        QVERIFY(!harness.root.close());
        QVERIFY(window);

        // The save goes on after this call returns, so true says that it was begun. The files are
        // looked at once saved_through() has seen it end.
        QVERIFY(window->save_record());
        QVERIFY(saved_through(window));
        QCOMPARE(file_bytes(csv), bytes);
        const QJsonArray excluded =
            recorded_events(record_path_for(csv), QStringLiteral("excluded"));
        QCOMPARE(excluded.size(), 1);
        // Rows 4 to 7 are written as readings 5 to 8.
        QCOMPARE(excluded[0].toObject().value(QStringLiteral("first_reading")).toInt(), 5);
        QCOMPARE(excluded[0].toObject().value(QStringLiteral("last_reading")).toInt(), 8);
        QVERIFY(!window->has_unsaved_exclusions());
        // The prepared answer is still Cancel, so the window could not go if it asked again. That
        // it goes shows that nothing is left unsaved.
        window->close();
        // The window is destroyed from the event loop and not inside close(), so the check is
        // repeated until the pointer is null.
        QTRY_VERIFY(!window);

        // Opened again: the set shows set apart.
        QPointer<ReviewWindow> again = harness.app->open_review(csv);
        QVERIFY(read_through(again));
        QCOMPARE(again->collection().excluded().count(), std::size_t(4));
        QVERIFY(again->area().table_model()->index(7, 0).data(ExclusionReasonRole).isValid());

        // Edited since: the record is not written, and says why.
        select_rows_of(again->area().table(), 0, 0);
        // The answer given earlier, "Patient moved", still stands and is used for row 0.
        again->exclusions()->exclude_action()->trigger();
        QFile edited(csv);
        QVERIFY(edited.open(QIODevice::Append));
        edited.write("Level 1,1,6700000,1.0\n");
        // Closing the file writes the added line to disk before the save looks at it.
        edited.close();
        // Read after the edit and before the save, so that a refused save can be shown to leave
        // the record untouched.
        const QByteArray record_before = file_bytes(record_path_for(csv));
        const std::size_t boxes = harness.dialogs->boxes.size();
        // Still true, although the save will be refused: the change to the file is found while the
        // save runs, and a box tells of it.
        QVERIFY(again->save_record());
        QVERIFY(saved_through(again));
        QTRY_COMPARE(harness.dialogs->boxes.size(), boxes + 1);
        // The box must open outside the window's own pass, so that no pass is held up while it
        // waits for an answer.
        QVERIFY(!harness.dialogs->boxes.back().inside_pass);
        // A refused save leaves the exclusion unsaved, so the operator is still asked about it on
        // closing.
        QVERIFY(again->has_unsaved_exclusions());
        QCOMPARE(harness.dialogs->boxes.back().title, QStringLiteral("Save Record"));
        QCOMPARE(harness.dialogs->boxes.back().message,
                 QStringLiteral("The record was not saved: the file was changed since its "
                                "record was written."));
        QCOMPARE(file_bytes(record_path_for(csv)), record_before);
        // The record cannot be written now, so the window is let go by giving the exclusion up.
        harness.dialogs->save_exclusions_answer = Dialogs::CloseAnswer::discard;
        again->close();
        QTRY_VERIFY(!again);
    }

    // Readings set apart in a review are set apart by the main window's operator as the Operator
    // entry stands now (null when it is empty); the record's line names who measured; Save
    // Record says where it landed, for a few seconds.
    void a_reviews_exclusions_carry_the_operator_data() {
        // Two names are needed because the one who measured and the one who later excludes may
        // differ. Each must turn up in its own place: the record's line and the event.
        QTest::addColumn<QString>("measured_by");
        QTest::addColumn<QString>("excluded_by");
        QTest::newRow("named") << "Anna"
                               << "A. B.";
        QTest::newRow("nobody named") << ""
                                      << "";
    }
    void a_reviews_exclusions_carry_the_operator() {
        QFETCH(QString, measured_by);
        QFETCH(QString, excluded_by);
        AppHarness harness;
        // Set before collecting, so this name goes into the record when the readings are saved.
        harness.app->window().operator_entry()->setText(measured_by);
        collect_levels(harness, 4);
        harness.click_and_settle("stop_button");
        QTemporaryDir folder;
        const QString csv = folder.filePath(QStringLiteral("reviewed.csv"));
        harness.dialogs->save_answer = csv;
        harness.click("save_button");
        // Changed after the save, so the record on disk still names who measured while the entry
        // already names who will exclude.
        harness.app->window().operator_entry()->setText(excluded_by);

        QPointer<ReviewWindow> window = harness.app->open_review(csv);
        QVERIFY(read_through(window));
        const QString line = window->record_label()->text();
        // With nobody named, the operator's part is left out of the line, and the start follows
        // the test number directly.
        if (measured_by.isEmpty()) {
            QVERIFY2(!line.contains(QStringLiteral("Operator")), qPrintable(line));
            QVERIFY2(line.contains(QStringLiteral(". Test number: 1. Started: ")),
                     qPrintable(line));
        } else {
            QVERIFY2(line.contains(QStringLiteral(". Test number: 1. Operator: Anna. Started: ")),
                     qPrintable(line));
        }
        select_rows_of(window->area().table(), 2, 3);
        harness.dialogs->exclusion_answer = QStringLiteral("Patient moved");
        window->exclusions()->exclude_action()->trigger();
        QVERIFY(window->save_record());
        QVERIFY(saved_through(window));
        const QJsonArray excluded =
            recorded_events(record_path_for(csv), QStringLiteral("excluded"));
        QCOMPARE(excluded.size(), 1);
        // The record is read back from disk, so this is the name as written and not as the window
        // holds it.
        const QJsonValue by = excluded[0].toObject().value(QStringLiteral("operator"));
        if (excluded_by.isEmpty()) {
            QVERIFY(by.isNull());
        } else {
            QCOMPARE(by.toString(), excluded_by);
        }
        // Told from the loop's next turn, once the record is on disk.
        QTRY_COMPARE(window->status_label()->text(),
                     "Record saved to " + QDir::toNativeSeparators(record_path_for(csv)) + ".");
        // The wait is made for the named row alone, so the test spends these seconds once instead
        // of twice.
        if (!measured_by.isEmpty()) {
            // Read at a glance, then gone: five seconds, given time to spare.
            QTest::qWait(3000);
            // After three seconds the message must still be there. The next line then allows ten
            // more for it to go.
            QVERIFY(!window->status_label()->text().isEmpty());
            QTRY_COMPARE_WITH_TIMEOUT(window->status_label()->text(), QString(), 10000);
        }
    }

    // The Exclude box says which readings it sets apart, and the count under the table names
    // the rows selected, in the numbers the notes and events use.
    void what_is_set_apart_is_named_data() {
        // The list is flat and read in pairs, so 4, 8, 11, 11 means rows 4 to 8 and row 11.
        QTest::addColumn<QList<int>>("runs");  // first and last row of each, 0-based
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("count");
        // Rows 150 to 179 are readings 151 to 180, and 179 - 150 + 1 gives the 30 in brackets.
        QTest::newRow("one run") << QList<int>{150, 179} << "Readings 151 to 180 (30 readings)"
                                 << "205 readings, 151 to 180 selected";
        QTest::newRow("one reading") << QList<int>{6, 6} << "Reading 7"
                                     << "205 readings, reading 7 selected";
        // Five readings and one more make 6. The box names both runs, while the label falls back
        // to a plain number as soon as there is more than one run.
        QTest::newRow("two runs") << QList<int>{4, 8, 11, 11}
                                  << "Readings 5 to 9 and 12 (6 readings)"
                                  << "205 readings, 6 selected";
        // With three runs, a comma stands between the first two and "and" before the last. A run
        // of one reading is named by its number alone.
        QTest::newRow("three runs")
            << QList<int>{0, 0, 2, 3, 9, 9} << "Readings 1, 3 to 4 and 10 (4 readings)"
            << "205 readings, 4 selected";
        QTest::newRow("two single readings")
            << QList<int>{0, 0, 204, 204} << "Readings 1 and 205 (2 readings)"
            << "205 readings, 2 selected";
    }
    void what_is_set_apart_is_named() {
        QFETCH(QList<int>, runs);
        QFETCH(QString, box);
        QFETCH(QString, count);
        AppHarness harness;
        collect_levels(harness, 205);
        QCOMPARE(harness.label("reading_count_label")->text(), QStringLiteral("205 readings"));
        // Takes two entries at a time. The first pair replaces any selection and the later ones
        // add to it.
        for (qsizetype i = 0; i < runs.size(); i += 2) {
            select_rows(harness, runs[i], runs[i + 1],
                        i == 0 ? QItemSelectionModel::ClearAndSelect : QItemSelectionModel::Select);
        }
        QCOMPARE(harness.label("reading_count_label")->text(), count);
        // The wording of the question is what is tested, so it is cancelled and nothing is set
        // apart.
        harness.dialogs->exclusion_answer = std::nullopt;
        actions_of(harness).exclude_action()->trigger();
        QCOMPARE(harness.dialogs->exclusion_readings, QStringList{box});
        // The count has room for what it names.
        QLabel* label = harness.label("reading_count_label");
        // Measures the text in the label's own font against its width, so a longer count would
        // fail here instead of being cut off on screen.
        QVERIFY(label->fontMetrics().horizontalAdvance(label->text()) <= label->width());
        harness.tree()->selectionModel()->clearSelection();
        QCOMPARE(label->text(), QStringLiteral("205 readings"));
    }

    // With only exclusions unsaved, the close and Clear Data name them as exclusions, and the
    // next start's offer counts them beside the notes.
    void exclusions_are_named_as_such() {
        QTemporaryDir journal;
        QTemporaryDir folder;
        {
            // The journal folder is given to this program and to the next one, which is how the
            // exclusions reach the offer at the end.
            AppHarness harness(std::make_shared<FakeBLELayer>(), journal.path());
            collect_levels(harness, 6);
            harness.click_and_settle("stop_button");
            harness.dialogs->save_answer = folder.filePath(QStringLiteral("saved.csv"));
            harness.click("save_button");
            // With the readings saved, the two exclusions below are all that is unsaved, which the
            // wording of the questions depends on.
            QVERIFY(!harness.app->collection.has_unsaved());
            harness.dialogs->exclusion_answer = QStringLiteral("Sensor slipped");
            select_rows(harness, 0, 1);
            actions_of(harness).exclude_action()->trigger();
            select_rows(harness, 4, 4);
            actions_of(harness).exclude_action()->trigger();
            // Clearing is declined, so the readings and exclusions are still there for the closing
            // questions that follow.
            harness.dialogs->clear_answer = false;
            harness.click("clear_button");
            QCOMPARE(harness.dialogs->clear_questions,
                     QStringList{"Clear all 6 readings? The exclusions made since the last save "
                                 "are not saved."});
            harness.dialogs->close_answer = Dialogs::CloseAnswer::cancel;
            QVERIFY(!harness.root.close());
            QCOMPARE(harness.dialogs->close_questions,
                     QStringList{"Save the exclusions made since the last save before closing?"});
            // A note beside the exclusions changes what is unsaved, so the next closing question
            // must name both.
            harness.app->window().note_entry()->setText(QStringLiteral("cuff slipped"));
            harness.click("note_button");
            // The answer is still Cancel, so the program stays open and nothing is saved.
            QVERIFY(!harness.root.close());
            QCOMPARE(harness.dialogs->close_questions.back(),
                     QStringLiteral("Save the notes and exclusions made since the last save "
                                    "before closing?"));
            harness.pass(3);
        }  // ends without a close, as a killed program does
        NextStart again(journal.path());
        QCOMPARE(again.dialogs->recover_questions.size(), 1);
        const QString& offer = again.dialogs->recover_questions[0];
        QVERIFY2(offer.contains(" They were saved; notes and exclusions made since were not."),
                 qPrintable(offer));
        // Events are counted here, not readings: three readings were set apart, but in two goes,
        // so the offer says 2 exclusions.
        QVERIFY2(offer.endsWith(". It holds 1 note and 2 exclusions."), qPrintable(offer));
    }

    void a_review_without_its_record_excludes_nothing() {
        AppHarness harness;
        QTemporaryDir folder;
        const QString csv = folder.filePath(QStringLiteral("bare.csv"));
        QFile file(csv);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // The readings file is written by hand, a heading and one reading, so no record stands
        // beside it.
        file.write(
            "PressureLevel,PressureValue,SensorData,Total Capacitance (pF)\n"
            "Level 1,1,6700000,1.0\n");
        file.close();
        QPointer<ReviewWindow> window = harness.app->open_review(csv);
        QVERIFY(read_through(window));
        select_rows_of(window->area().table(), 0, 0);
        // A row is selected, so the selection is not what disables the action. The tooltip checked
        // next has to give the missing record as the cause.
        QVERIFY(!window->exclusions()->exclude_action()->isEnabled());
        QVERIFY(
            window->exclusions()->exclude_action()->toolTip().contains(QStringLiteral("record")));
        // Nothing could be excluded, so the window closes without a question.
        window->close();
        QTRY_VERIFY(!window);
    }

    void the_saved_file_is_the_same_with_or_without_exclusions() {
        QTemporaryDir folder;
        QByteArray saved[2];
        // The first round saves without exclusions, the second with them. with also picks the
        // place in saved and the file's name.
        for (int with = 0; with < 2; ++with) {
            // A new program in each round, so nothing but the exclusion differs between the two
            // files.
            AppHarness harness;
            collect_levels(harness, 12);
            if (with) {
                select_rows(harness, 4, 8);
                harness.dialogs->exclusion_answer = QStringLiteral("Sensor slipped");
                actions_of(harness).exclude_action()->trigger();
                // Makes sure that the second round really has exclusions; without them the two
                // files would be equal for the wrong reason.
                QCOMPARE(harness.app->collection.excluded().count(), std::size_t(5));
            }
            harness.click_and_settle("stop_button");
            const QString path = folder.filePath(QStringLiteral("readings%1.csv").arg(with));
            harness.dialogs->save_answer = path;
            harness.click("save_button");
            saved[with] = file_bytes(path);
            QVERIFY(!harness.app->collection.has_unsaved());
        }
        // Two files that could not be read might compare equal too, so the first must begin with
        // the expected heading.
        QVERIFY(saved[0].startsWith("PressureLevel,"));
        QCOMPARE(saved[1], saved[0]);
    }
};

// These tests show windows and use the clipboard, so they need a full application with widgets.
QTEST_MAIN(ExclusionsTest)
#include "test_exclusions.moc"
