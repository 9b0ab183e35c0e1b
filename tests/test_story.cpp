// What a saved test tells beyond its readings: the operator's notes in the window, the record
// written beside the saved file, the review that reads it back, and a recovery that keeps both.
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QCryptographicHash>
#include <QFile>
#include <QHelpEvent>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QListView>
#include <QMessageBox>
#include <QPointer>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QTextDocument>
#include <QTime>
#include <QToolTip>
#include <QValueAxis>
#include <functional>
#include <utility>

#include "collection/saved_record.h"
#include "export/csv_writer.h"
#include "review/review_window.h"
#include "support/app_harness.h"
#include "support/file_bytes.h"
#include "support/line_breaks.h"
#include "support/next_start.h"
#include "ui/capacitance_plot.h"
#include "ui/qt_dialogs.h"
#include "ui/text_variable.h"
#include "ui/unbroken_address.h"
#include "ui/warning_line.h"

namespace {

// Looks the field up by object name anywhere under the root widget. findChild gives null when no
// QLineEdit carries that name, so renaming the object in the window breaks each test that types a
// note.
QLineEdit* note_entry(const AppHarness& harness) {
    return harness.root.findChild<QLineEdit*>(QStringLiteral("note_entry"));
}

// Reads the rows through the list's model in model order, using the display text alone. It needs
// nothing but a QListView, so the main window and a review window are read the same way.
QStringList notes_shown(const QListView* list) {
    QStringList lines;
    for (int row = 0; row < list->model()->rowCount(); ++row) {
        lines << list->model()->index(row, 0).data().toString();
    }
    return lines;
}

// The main window's list. A NextStart is passed here too, so the tests after a restart read the
// recovered notes by the same path.
QStringList notes_shown(const AppHarness& harness) {
    return notes_shown(harness.app->window().notes_list());
}

// Goes through the field and the button rather than the collection, so the window's own handling
// of the text is under test. setText replaces whatever the field held, so calls don't build on one
// another.
void type_note(AppHarness& harness, const QString& text) {
    note_entry(harness)->setText(text);
    harness.click("note_button");
}

// Bytes that don't parse as a JSON object give an empty object. Each value() looked up in it is
// then undefined, so the caller's comparison fails and nothing crashes.
QJsonObject json_of(const QString& path) {
    return QJsonDocument::fromJson(file_bytes(path)).object();
}

// Runs the event loop for up to ten seconds until the review has finished reading. It also gives
// true when the window has been destroyed, because the QPointer is then null, so callers must
// check the window itself before they use it.
bool read_through(const QPointer<ReviewWindow>& window) {
    return QTest::qWaitFor([&window] { return !window || !window->is_reading(); }, 10000);
}

// What a tooltip's text reads as on the screen: Qt shows a text that might be markup as markup.
QString tooltip_reads(const QString& tooltip) {
    // Text that Qt wouldn't take for markup is shown as it stands, so it is returned untouched.
    if (!Qt::mightBeRichText(tooltip)) {
        return tooltip;
    }
    // Rendering and reading back drops the tags and decodes the entities: a paragraph holding
    // cuff&lt;br&gt;slipped comes back as cuff<br>slipped, which is what a person would see.
    QTextDocument document;
    document.setHtml(tooltip);
    return document.toPlainText();
}

// The viewport point of plot over its marker after reading readings, halfway up.
QPoint at_marker(const CapacitancePlot* plot, std::size_t readings) {
    // A marker stands half a step before the count of readings: after 3 readings x is 3 - 0.5 =
    // 2.5. The axis minimum only completes the point to be mapped; its y is dropped for the middle
    // of the plot area.
    const QRectF area = plot->chart()->plotArea();
    const QPointF place = plot->chart()->mapToPosition(
        {static_cast<double>(readings) - 0.5, plot->capacitance_axis()->min()});
    // mapToPosition answers in the chart's coordinates, so the point goes through the scene to
    // reach the viewport's, the ones that notes_at and a mouse event work in.
    return plot->mapFromScene(plot->chart()->mapToScene(QPointF(place.x(), area.center().y())));
}

// The tooltip that plot shows when the pointer rests at point.
QString tooltip_shown(CapacitancePlot* plot, QPoint point) {
    // The event carries the same point twice, local to the viewport and on the screen, as a real
    // tooltip request does. sendEvent returns only when the plot has handled it, so the tooltip's
    // text can be read straight after.
    QHelpEvent rest(QEvent::ToolTip, point, plot->viewport()->mapToGlobal(point));
    QApplication::sendEvent(plot->viewport(), &rest);
    return QToolTip::text();
}

// The real box that show opens, as it stands while open: its text's format and its text. The
// box is closed again once looked at.
std::pair<Qt::TextFormat, QString> real_box(const std::function<void(Dialogs&)>& show) {
    // The box is modal, so show doesn't return until it is closed; it has to be looked at from
    // inside the event loop that the box itself runs. The function passed as show must therefore
    // open a QMessageBox and wait for it, since look refers to locals of this function.
    QWidget parent;
    QtDialogs dialogs(&parent);
    std::pair<Qt::TextFormat, QString> seen{Qt::AutoText, QString()};
    std::function<void()> look;
    // Declared before it is assigned so that the lambda can capture the variable by reference and
    // post itself again. While no message box is the active modal widget, it tries once more on
    // the next turn of the event loop.
    look = [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box) {
            QMetaObject::invokeMethod(qApp, look, Qt::QueuedConnection);  // not open yet
            return;
        }
        // Copied out before the box is closed, because the box may not outlive the call that
        // opened it.
        seen = {box->textFormat(), box->text()};
        // Ends the box's event loop, which lets show return.
        box->reject();
    };
    // Posted before show is called: after it there would be no chance, since control comes back
    // only once the box is closed.
    QMetaObject::invokeMethod(qApp, look, Qt::QueuedConnection);
    show(dialogs);
    return seen;
}

}  // namespace

// QTEST_MAIN runs the private slots as tests. A slot whose name ends in _data supplies the rows
// for the test of the same name, which fetches them with QFETCH and runs once for each row. The
// class has no fields, so a test can't lean on what another left behind. Most tests follow a note
// from the field into the collection's events, and from there to the list, the plot, the saved
// record, a review or a restart.
class StoryTest : public QObject {
    Q_OBJECT
  private slots:
    // Follows the field through the states that matter: off at the start, on once connected, still
    // on after the link is lost with readings in the table, and off when those readings are
    // cleared too. Either a connection or readings is enough to keep it on.
    void the_note_field_is_on_while_connected_or_while_there_are_readings() {
        AppHarness harness;
        QLineEdit* entry = note_entry(harness);
        // A failed QVERIFY returns from the test, so a missing field is reported here and not
        // dereferenced below.
        QVERIFY(entry);
        QCOMPARE(entry->accessibleName(), QStringLiteral("Note"));
        QCOMPARE(harness.label("note_label")->text(), QStringLiteral("Note:"));
        QCOMPARE(harness.button("note_button")->text(), QStringLiteral("Add Note"));
        QCOMPARE(harness.app->window().notes_list()->accessibleName(), QStringLiteral("Notes"));
        QVERIFY(!entry->isEnabled());
        QVERIFY(!harness.button("note_button")->isEnabled());
        harness.connect_to_sensor();
        QVERIFY(entry->isEnabled());
        QVERIFY(harness.button("note_button")->isEnabled());
        harness.click_and_settle("start_button");
        harness.collect(2);
        harness.lose_link(harness.link());
        QVERIFY(entry->isEnabled());  // the readings are still in the table
        // The link is already gone, so clearing the readings takes away the last reason for the
        // field to be on.
        harness.click("clear_button");
        QVERIFY(!entry->isEnabled());
    }

    // Two notes are added after the third reading, one by the button and one by the Enter key, and
    // both must reach the list and the plot at the same place.
    void a_note_follows_the_latest_reading_and_shows_in_the_list_and_on_the_plot() {
        AppHarness harness;
        harness.collect(3);
        const QTime before = QTime::currentTime();
        type_note(harness, QStringLiteral("patient moved"));
        // Adding a note empties the field, ready for the next one.
        QCOMPARE(note_entry(harness)->text(), QString());
        note_entry(harness)->setText(QStringLiteral("cuff slipped"));
        QTest::keyClick(note_entry(harness), Qt::Key_Return);  // Enter adds it too
        const QStringList shown = notes_shown(harness);
        QCOMPARE(shown.size(), 2);
        // The anchors at both ends make the pattern cover the whole line, so extra words before or
        // after would fail it. The one group captures the clock time for the check below.
        const QRegularExpression line(R"(^after reading 3, (\d\d:\d\d:\d\d): patient moved$)");
        const auto match = line.match(shown[0]);
        QVERIFY2(match.hasMatch(), qPrintable(shown[0]));
        const QTime at = QTime::fromString(match.captured(1), QStringLiteral("HH:mm:ss"));
        // The line holds whole seconds, so its time can read slightly earlier than the moment
        // taken before the click: 10:15:07.900 is shown as 10:15:07. Two seconds of slack cover
        // that and the time the click takes.
        QVERIFY(qAbs(at.secsTo(before)) <= 2);
        QVERIFY(shown[1].endsWith(QStringLiteral(": cuff slipped")));

        CapacitancePlot* plot = harness.app->window().capacitance_plot();
        // Two notes after the same reading share one marker, so the list holds a single 3 and not
        // two.
        QCOMPARE(plot->note_markers(), std::vector<std::size_t>{3});
        QVERIFY(plot->removal_markers().empty());  // a marker of its own kind
        harness.pass();
        // Its tooltip is the notes at its place, and nothing beside it.
        const QRectF area = plot->chart()->plotArea();
        // The notes follow reading 3, so their marker stands at 3 - 0.5 = 2.5 on the horizontal
        // axis.
        const QPointF place = plot->chart()->mapToPosition({2.5, plot->capacitance_axis()->min()});
        const QPoint at_marker =
            plot->mapFromScene(plot->chart()->mapToScene(QPointF(place.x(), area.center().y())));
        // Notes at one place are joined by a line break in the order they were added.
        QCOMPARE(plot->notes_at(at_marker), QStringLiteral("patient moved\ncuff slipped"));
        // Forty pixels to the right lies outside the marker's reach, so the answer is an empty
        // string and not the nearest notes.
        QCOMPARE(plot->notes_at(at_marker + QPoint(40, 0)), QString());

        harness.click("clear_button");
        QVERIFY(notes_shown(harness).isEmpty());
        QVERIFY(plot->note_markers().empty());
    }

    // Text of nothing but white space or line breaks adds no note. In the pasted lines, \r\n
    // counts as one break and gives one space, while a lone \n or \r gives one each. The last row
    // shows that spaces at the ends and double spaces inside are kept, so the text is neither
    // trimmed nor simplified.
    void a_note_with_nothing_to_say_is_not_added_and_line_breaks_become_spaces_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("kept");  // empty: nothing added
        QTest::newRow("empty") << ""
                               << "";
        QTest::newRow("blank") << "   \t "
                               << "";
        QTest::newRow("line breaks only") << "\r\n\n"
                                          << "";
        QTest::newRow("pasted lines") << "cuff\r\nslipped\nagain\rnow"
                                      << "cuff slipped again now";
        QTest::newRow("as typed, spaces kept") << "  two  spaces "
                                               << "  two  spaces ";
    }
    void a_note_with_nothing_to_say_is_not_added_and_line_breaks_become_spaces() {
        QFETCH(QString, typed);
        QFETCH(QString, kept);
        AppHarness harness;
        harness.connect_to_sensor();
        // No reading yet: the note follows reading 0. insert() is how a paste comes in.
        note_entry(harness)->clear();
        harness.app->window().note_entry()->setText(typed);
        harness.click("note_button");
        const auto& events = harness.app->collection.events();
        // For the rows that expect no note, an empty event list is the whole result; reading
        // events[0] below would go past its end.
        if (kept.isEmpty()) {
            QVERIFY(events.empty());
            return;
        }
        // Exactly one event: connecting alone records none, so the note is the first, and with no
        // reading collected it stands after reading 0.
        QCOMPARE(events.size(), std::size_t(1));
        QCOMPARE(events[0].kind, EventKind::note);
        QCOMPARE(events[0].after_reading, std::size_t(0));
        QCOMPARE(events[0].text, kept);
    }

    // The window is closed twice around one note. The first close comes right after a save and
    // must ask nothing; the second comes after the note and must ask.
    void a_note_after_the_last_save_is_unsaved() {
        AppHarness harness;
        harness.collect(2);
        harness.click_and_settle("stop_button");
        QTemporaryDir dir;
        harness.dialogs->save_answer = dir.filePath(QStringLiteral("saved.csv"));
        harness.click("save_button");
        harness.root.close();  // nothing unsaved: no question
        QCOMPARE(harness.dialogs->close_questions.size(), 0);
        // The first close went through and hid the window, so it is shown again for the second
        // close to have something to refuse.
        harness.root.show();
        type_note(harness, QStringLiteral("sensor was loose"));
        // The answer is set beforehand because the question is asked and answered inside close().
        harness.dialogs->close_answer = Dialogs::CloseAnswer::cancel;
        harness.root.close();
        // One question in all, and it speaks of notes only, since the readings themselves were
        // already saved.
        QCOMPARE(harness.dialogs->close_questions,
                 QStringList{"Save the notes added since the last save before closing?"});
        // Cancel must leave the window open.
        QVERIFY(harness.root.isVisible());
    }

    // Collects three readings, a note, a removal message and two more readings, then checks the
    // saved pair: the CSV holds the readings alone, and the JSON file holds the hash that ties it
    // to the CSV along with the study, the sensor and the events.
    void save_data_writes_the_file_unchanged_and_its_record_beside_it() {
        AppHarness harness;
        // These values come back in the record's study: the AB set as the second part appears
        // inside 00-AB-000-00, the other parts being left at their defaults.
        harness.app->findChild<TextVariable*>("person_var")->set_value("Volunteer");
        harness.app->findChild<TextVariable*>("study_part2_var")->set_value("AB");
        harness.app->findChild<TextVariable*>("skin_type_var")->set_value("Non-Lesional");
        harness.collect(3);
        type_note(harness, QStringLiteral("patient moved"));
        // Comes in over the link as the sensor's own message, and must appear in the record as a
        // sensor-removal event after reading 3, behind the note.
        harness.link()->deliver("30 readings! Remove sensor");
        harness.collect(2);
        harness.click_and_settle("stop_button");
        QTemporaryDir dir;
        // The suffix is in capitals on purpose: the record's name swaps it for .json, while
        // csv_file inside the record must keep the name exactly as saved.
        const QString path = dir.filePath(QStringLiteral("V AB_Non-Lesional1.CSV"));
        harness.dialogs->save_answer = path;
        harness.click("save_button");
        QCOMPARE(harness.dialogs->summary(),
                 QStringList{"info: Save Data: Data saved successfully"});

        const QByteArray csv = file_bytes(path);
        // Compared byte for byte with the writer's output, so neither a note nor an event may leak
        // into the CSV.
        QCOMPARE(csv.toStdString(), readings_csv(harness.app->data));
        const QJsonObject record = json_of(dir.filePath(QStringLiteral("V AB_Non-Lesional1.json")));
        QCOMPARE(record.value("format").toInt(), 3);
        QCOMPARE(record.value("csv_file").toString(), QStringLiteral("V AB_Non-Lesional1.CSV"));
        // The hash is taken over the bytes on the disk and written as lower-case hexadecimal. A
        // review can tell by it whether the file is still the one that was saved.
        QCOMPARE(
            record.value("csv_sha256").toString(),
            QString::fromLatin1(QCryptographicHash::hash(csv, QCryptographicHash::Sha256).toHex()));
        const QJsonObject program = record.value("program").toObject();
        QCOMPARE(program.value("name").toString(), QStringLiteral("BLE Device Interface"));
        QCOMPARE(program.value("version").toString(), QStringLiteral(PROGRAM_VERSION));
        QCOMPARE(program.value("qt").toString(), QString::fromLatin1(qVersion()));
        const QJsonObject study = record.value("study").toObject();
        QCOMPARE(study.value("person_type").toString(), QStringLiteral("Volunteer"));
        QCOMPARE(study.value("study_id").toString(), QStringLiteral("00-AB-000-00"));
        QCOMPARE(study.value("skin_type").toString(), QStringLiteral("Non-Lesional"));
        QCOMPARE(study.value("test_number").toString(), QStringLiteral("1"));
        // The window has no entries for the room yet: the record says it was not told.
        for (const char* key : {"room_celsius", "humidity_percent", "acclimatised_min"}) {
            // isNull is true only for a key that is present with the value null. A key left out
            // gives an undefined value and fails here, so the record has to state that it doesn't
            // know.
            QVERIFY2(study.value(QLatin1String(key)).isNull(), key);
        }
        QCOMPARE(record.value("readings").toInt(), 5);
        QCOMPARE(record.value("arrival_ms").toArray().size(), 5);
        QCOMPARE(record.value("sensors").toArray()[0].toObject().value("address").toString(),
                 QStringLiteral("C0:FF:EE:00:12:34"));
        QStringList kinds;
        // Each event becomes kind@after_reading, so one comparison checks the kinds, their order
        // and their places: the stop comes after 3 + 2 = 5 readings.
        for (const QJsonValue& event : record.value("events").toArray()) {
            kinds << QStringLiteral("%1@%2")
                         .arg(event.toObject().value("kind").toString())
                         .arg(event.toObject().value("after_reading").toInt());
        }
        QCOMPARE(kinds, (QStringList{"collection-started@0", "note@3", "sensor-removal@3",
                                     "collection-stopped@5"}));
    }

    // Saves three times to one path. The second save replaces the program's own record, growing
    // from 2 readings to 3; the third finds another file under the record's name and must leave it
    // alone.
    void saving_again_replaces_the_record_but_never_a_file_that_is_not_one() {
        AppHarness harness;
        harness.collect(2);
        harness.click_and_settle("stop_button");
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("readings.csv"));
        const QString record_path = dir.filePath(QStringLiteral("readings.json"));
        harness.dialogs->save_answer = path;
        harness.click("save_button");
        QCOMPARE(json_of(record_path).value("readings").toInt(), 2);
        harness.click_and_settle("start_button");
        harness.collect(1);
        harness.click("save_button");
        QCOMPARE(json_of(record_path).value("readings").toInt(), 3);  // replaced

        // It has a format key, as a record does, but is not one: that key alone must not be enough
        // for the file to be overwritten.
        const QByteArray someone_elses = "{\"format\": 1, \"analysis\": \"keep me\"}";
        QFile other(record_path);
        QVERIFY(other.open(QIODevice::WriteOnly));
        other.write(someone_elses);
        other.close();
        // Drops the boxes of the earlier saves, so that the count below covers the last save only.
        harness.dialogs->boxes.clear();
        harness.click("save_button");
        QCOMPARE(file_bytes(record_path), someone_elses);
        // The CSV and its record succeed or fail separately: one box reports the readings saved,
        // and a second warns about the record and names the file in the way.
        QCOMPARE(harness.dialogs->boxes.size(), std::size_t(2));
        QCOMPARE(harness.dialogs->summary()[0], "info: Save Data: Data saved successfully");
        QCOMPARE(harness.dialogs->boxes[1].kind, QStringLiteral("warning"));
        QCOMPARE(harness.dialogs->boxes[1].title, QStringLiteral("Save Data"));
        QVERIFY2(harness.dialogs->boxes[1].message.contains(QDir::toNativeSeparators(record_path)),
                 qPrintable(harness.dialogs->boxes[1].message));
        QCOMPARE(file_bytes(path).toStdString(), readings_csv(harness.app->data));  // kept
    }

    // Builds a collection with one of each mark, a note and a removal after reading 4 and a lost
    // link after 4 + 2 = 6, saves it, and expects the review to show them all from the two files.
    void a_review_reads_the_record_back() {
        AppHarness harness;
        harness.collect(4);
        type_note(harness, QStringLiteral("patient moved"));
        harness.link()->deliver("30 readings! Remove sensor");
        harness.collect(2);
        harness.lose_link(harness.link());
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("saved.csv"));
        harness.dialogs->save_answer = path;
        harness.click("save_button");

        QPointer<ReviewWindow> window = harness.app->open_review(path);
        QVERIFY(read_through(window));
        QVERIFY(window);
        // The removal and the link loss go to the plot as markers; the list in the review holds
        // the note alone.
        QCOMPARE(notes_shown(window->notes_list()).size(), 1);
        QVERIFY(notes_shown(window->notes_list())[0].startsWith("after reading 4, "));
        QVERIFY(window->notes_list()->isVisible());
        CapacitancePlot* plot = window->area().plot();
        QCOMPARE(plot->note_markers(), std::vector<std::size_t>{4});
        QCOMPARE(plot->removal_markers(), std::vector<std::size_t>{4});
        QCOMPARE(plot->link_losses(), std::vector<std::size_t>{6});
        const QString said = window->record_label()->text();
        // The address is whole on whichever line it falls.
        QVERIFY2(said.contains(unbroken_address("C0:FF:EE:00:12:34")) &&
                     said.contains("00-XX-000-00") && said.contains("Patient") &&
                     said.contains("Lesional"),
                 qPrintable(said));
        // Gives the label widths at which the address would be split over two lines. An empty list
        // means that it stays whole at every width tried.
        QCOMPARE(widths_breaking(said, "C0:FF:EE:00:12:34", window->record_label()->font()),
                 QList<int>{});
        QVERIFY(!window->record_problem_label()->isVisible());
        const QAbstractItemModel* table = window->area().table_model();
        // The fifth column exists only because a record was used; a review without one has four,
        // as the next test checks.
        QCOMPARE(table->columnCount(), 5);
        QCOMPARE(table->headerData(4, Qt::Horizontal).toString(), QStringLiteral("Arrival (s)"));
        // Arrival times count from the first reading, so the first row is zero. The last row
        // depends on the clock of the run, so only its form, seconds with three decimals, is
        // checked.
        QCOMPARE(table->index(0, 4).data().toString(), QStringLiteral("0.000"));
        QVERIFY(
            table->index(5, 4).data().toString().contains(QRegularExpression(R"(^\d+\.\d{3}$)")));
        window->close();
    }

    // A record not of the file's bytes is not used: the file was changed since it was saved,
    // which a warning says, or the record is damaged, which the record's line says.
    void a_record_that_does_not_belong_to_the_file_is_not_used_data() {
        QTest::addColumn<QString>("change");
        QTest::addColumn<QString>("warning");
        QTest::addColumn<QString>("reason");
        QTest::newRow("the file edited since")
            << "csv"
            << "This file was changed after it was saved: it is not the file its record "
               "saved.json describes. Its times, notes and sensor are not shown."
            << "";
        QTest::newRow("a damaged record") << "record"
                                          << ""
                                          << "it is not readable";
    }
    void a_record_that_does_not_belong_to_the_file_is_not_used() {
        QFETCH(QString, change);
        QFETCH(QString, warning);
        QFETCH(QString, reason);
        AppHarness harness;
        harness.collect(3);
        type_note(harness, QStringLiteral("patient moved"));
        harness.click_and_settle("stop_button");
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("saved.csv"));
        harness.dialogs->save_answer = path;
        harness.click("save_button");
        QVERIFY(QFile::exists(path));
        // One row spoils the CSV and the other the record. A further line in the CSV changes its
        // bytes and so its hash; a second closing brace after the record's end makes it invalid
        // JSON.
        QFile file(change == "csv" ? path : dir.filePath(QStringLiteral("saved.json")));
        QVERIFY(file.open(QIODevice::Append));
        file.write(change == "csv" ? "Level 9,1,6700000,7.069528\n" : "}");
        file.close();

        QPointer<ReviewWindow> window = harness.app->open_review(path);
        QVERIFY(read_through(window));
        QVERIFY(window);
        // A changed file and a damaged record are told in different places, so each row expects
        // one label visible and the other hidden.
        QCOMPARE(window->changed_warning()->isVisible(), !warning.isEmpty());
        QCOMPARE(window->changed_warning()->text(), warning);
        QCOMPARE(window->record_problem_label()->isVisible(), !reason.isEmpty());
        if (!reason.isEmpty()) {
            const QString line = window->record_problem_label()->text();
            // Only the beginning is fixed. Further detail may follow the reason, as long as the
            // line ends as a sentence.
            QVERIFY2(line.startsWith("The record saved.json was not used: " + reason),
                     qPrintable(line));
            QVERIFY(line.endsWith('.'));
        }
        // A record is there but was not used, which must not be told as a file without any record.
        QVERIFY(!window->no_record_label()->isVisible());
        // The file shows as it would without a record.
        QCOMPARE(window->area().table_model()->columnCount(), 4);
        QVERIFY(window->area().plot()->note_markers().empty());
        QVERIFY(!window->record_label()->isVisible());
        window->close();
    }

    // A note added after the last save is kept for the next start like unsaved readings.
    void a_note_after_the_save_is_offered_back_after_a_death() {
        // Carries what the first program leaves over to the second, so it is declared outside the
        // block and outlives the first harness.
        QTemporaryDir folder;
        QTemporaryDir dir;
        {
            AppHarness window(std::make_shared<FakeBLELayer>(), folder.path());
            window.collect(3);
            window.click_and_settle("stop_button");
            window.dialogs->save_answer = dir.filePath(QStringLiteral("saved.csv"));
            window.click("save_button");
            type_note(window, QStringLiteral("cuff slipped after the save"));
            window.pass();
        }  // ends without a close, as a killed program does
        // Starts on the same folder as the harness that ended, where it finds what that one kept.
        NextStart again(folder.path());
        QCOMPARE(again.dialogs->recover_questions.size(), 1);
        QVERIFY2(again.dialogs->recover_questions[0].contains(
                     " They were saved; notes added since were not."),
                 qPrintable(again.dialogs->recover_questions[0]));
        QCOMPARE(notes_shown(again).size(), 1);
        QVERIFY(notes_shown(again)[0].endsWith(": cuff slipped after the save"));
        // Being recovered doesn't count as being saved: the note still has to be asked about or
        // saved in the new run.
        QVERIFY(again.app->collection.has_unsaved());
    }

    // Fills in the study and the operator, collects 3 readings, a note and 1 more reading, and
    // lets the program end without a close. The next start must bring all of it back, and a save
    // from there must write it to a new record.
    void a_recovery_gives_back_the_notes_and_the_arrival_times_and_says_whose_it_was() {
        QTemporaryDir folder;
        std::vector<WallMillis> arrivals;
        {
            AppHarness window(std::make_shared<FakeBLELayer>(), folder.path());
            window.app->findChild<TextVariable*>("person_var")->set_value("Control");
            window.app->findChild<TextVariable*>("study_part2_var")->set_value("AB");
            window.app->findChild<TextVariable*>("test_number_var")->set_value("4");
            window.app->window().operator_entry()->setText(QStringLiteral("A. B."));
            window.collect(3);
            type_note(window, QStringLiteral("patient moved"));
            window.collect(1);
            // Copied out while the first window still exists, to be compared with the recovered
            // times after it is gone.
            arrivals = window.app->collection.arrivals();
        }  // ends without a close, as a killed program does
        NextStart again(folder.path());
        QCOMPARE(again.dialogs->recover_questions.size(), 1);
        const QString question = again.dialogs->recover_questions[0];
        // The operator's text already ends in a full stop, so the sentence takes no second one
        // before "It holds".
        QVERIFY2(question.contains("Person: Control. Study ID: 00-AB-000-00. Skin type: Lesional. "
                                   "Test number: 4. Operator: A. B. It holds"),
                 qPrintable(question));
        QCOMPARE(again.app->window().operator_entry()->text(), QStringLiteral("A. B."));
        QCOMPARE(notes_shown(again).size(), 1);
        QVERIFY(notes_shown(again)[0].startsWith("after reading 3, "));
        QCOMPARE(again.app->window().capacitance_plot()->note_markers(),
                 std::vector<std::size_t>{3});
        // The whole list must be equal: the times are those of the first arrival and not those of
        // the restart.
        QCOMPARE(again.app->collection.arrivals(), arrivals);
        // Saved like any other collection, its record holds both.
        QTemporaryDir dir;
        again.dialogs->save_answer = dir.filePath(QStringLiteral("recovered.csv"));
        again.click("save_button");
        const QJsonObject record = json_of(dir.filePath(QStringLiteral("recovered.json")));
        QCOMPARE(record.value("arrival_ms").toArray().size(), 4);
        // The last of the four readings is checked because it came after the note, just before the
        // program ended; it must have a time of its own, not null.
        QVERIFY(!record.value("arrival_ms").toArray()[3].isNull());
        bool has_note = false;
        for (const QJsonValue& event : record.value("events").toArray()) {
            // Events without a text give an undefined value, which equals no string, so they pass
            // through the loop harmlessly.
            has_note =
                has_note || event.toObject().value("text") == QStringLiteral("patient moved");
        }
        QVERIFY(has_note);
        QCOMPARE(record.value("study").toObject().value("operator").toString(),
                 QStringLiteral("A. B."));
        // Where the program died is told: after the readings the journal kept, at its last time,
        // with when it started again.
        const QJsonObject last = record.value("events").toArray().last().toObject();
        QCOMPARE(last.value("kind").toString(), QStringLiteral("recovered"));
        QCOMPARE(last.value("after_reading").toInt(), 4);
        // Read with toInteger, which keeps 64 bits; toInt would fall back to 0 for a number of
        // milliseconds too large for an int.
        QCOMPARE(last.value("at_ms").toInteger(),
                 record.value("arrival_ms").toArray()[3].toInteger());
        QVERIFY2(QDateTime::fromString(last.value("text").toString(), Qt::ISODateWithMs).isValid(),
                 qPrintable(last.value("text").toString()));
    }

    // "Show all events" adds every event and sensor to the notes, each in its place; off, the
    // notes alone stand there again.
    void every_event_shows_in_its_place_when_asked() {
        // The box starts off, so the list holds one line until it is ticked. It then shows the
        // sensor and the start of the collection as well, and after two further events five lines.
        AppHarness harness;
        harness.collect(2);
        type_note(harness, QStringLiteral("patient moved"));
        harness.collect(1);
        QCheckBox* all = harness.app->window().all_events_checkbox();
        QVERIFY(!all->isChecked());
        QCOMPARE(all->accessibleName(), QStringLiteral("Show all events"));
        QCOMPARE(notes_shown(harness).size(), 1);
        all->setChecked(true);
        QStringList kinds;
        for (const QString& line : notes_shown(harness)) {
            const auto match =
                QRegularExpression(R"re(^after reading (\d+), \d\d:\d\d:\d\d: (.*)$)re")
                    .match(line);
            QVERIFY2(match.hasMatch(), qPrintable(line));
            // Leaves the clock time out and keeps place and words, as in "2 patient moved", so
            // lines can be compared exactly.
            kinds << match.captured(1) + QLatin1Char(' ') + match.captured(2);
        }
        QVERIFY2(kinds.size() == 3, qPrintable(kinds.join(" | ")));
        // The sensor's line comes before the start of the collection, though both stand after
        // reading 0. Only its beginning and end are checked, so the way the sensor is named
        // between them is left open.
        QVERIFY2(kinds[0].startsWith(QStringLiteral("0 Sensor ")) &&
                     kinds[0].endsWith(QStringLiteral(" from here")),
                 qPrintable(kinds[0]));
        QCOMPARE(kinds.mid(1), (QStringList{"0 Collection started", "2 patient moved"}));
        // A run of one reading is named as one, a longer run by its ends.
        harness.app->collection.add_span_event(EventKind::excluded, 1, 1, 0,
                                               QStringLiteral("Sensor slipped"), {});
        harness.app->collection.add_span_event(EventKind::included, 0, 2, 0,
                                               QStringLiteral("Other: cable pulled"), {});
        // The events went straight into the collection and not through the window, so the list is
        // read only after this.
        harness.pass();
        const QStringList lines = notes_shown(harness);
        QVERIFY2(lines.size() == 5, qPrintable(lines.join(" | ")));
        QVERIFY2(lines[3].endsWith(QStringLiteral(": Reading 2 excluded: Sensor slipped")),
                 qPrintable(lines[3]));
        QVERIFY2(lines[4].endsWith(
                     QStringLiteral(": Readings 1 to 3 included again: Other: cable pulled")),
                 qPrintable(lines[4]));
        all->setChecked(false);
        QCOMPARE(notes_shown(harness).size(), 1);
    }

    // Readings that arrived before a note but wait to be handled come before it: every event
    // follows the readings that arrived before it and precedes those that arrived after.
    void a_note_follows_every_reading_that_arrived_before_it() {
        AppHarness harness;
        harness.collect(2);
        // Delivered but not collected: the two readings are still waiting when the note is added.
        // The note must count them, 2 + 2 = 4, and not stand after reading 2, where the table was.
        harness.link()->deliver("Level 1, 300,6700000");
        harness.link()->deliver("Level 1, 301,6700000");
        type_note(harness, QStringLiteral("patient moved"));
        harness.collect(1);
        const Collection& collection = harness.app->collection;
        // Two collected, two delivered and one more after the note: none may be lost or counted
        // twice by the early handling.
        QCOMPARE(collection.records().size(), std::size_t(5));
        const auto note = std::find_if(
            collection.events().begin(), collection.events().end(),
            [](const CollectionEvent& event) { return event.kind == EventKind::note; });
        QVERIFY(note != collection.events().end());
        QCOMPARE(note->after_reading, std::size_t(4));
        QVERIFY(notes_shown(harness)[0].startsWith(QStringLiteral("after reading 4, ")));
    }

    // A note, a record beside a saved file or a saved file's level may hold anything, markup
    // included: it shows as the characters it holds, never as bold, big, red or a link.
    void text_from_outside_shows_as_typed_data() {
        // Each row is text that a widget guessing at its format would render as markup. The
        // entities row would lose characters by being decoded, and the last also tests double
        // spaces and quotation marks.
        QTest::addColumn<QString>("text");
        QTest::newRow("big red bold") << "<b><font size=7 color=red>C0:FF:EE:00:12:34</font></b>";
        QTest::newRow("a line break") << "cuff<br>slipped";
        QTest::newRow("a link and a picture") << "<a href='file:///etc'>here</a> <img src=x>";
        QTest::newRow("entities") << "&lt;b&gt; &amp; &nbsp;";
        QTest::newRow("a whole page") << "<html><body><h1>Title</h1></body></html>";
        QTest::newRow("spaces kept") << "<i>two  spaces</i>  and a \"quote\"";
    }
    void text_from_outside_shows_as_typed() {
        QFETCH(QString, text);
        // The tooltip expected for a note: escaped and set in a paragraph that is markup itself,
        // so Qt renders it and decodes it back to the typed characters. Without pre-wrap, the
        // double space in the last row would shrink to one.
        const QString escaped = "<p style='white-space:pre-wrap'>" + text.toHtmlEscaped() + "</p>";
        AppHarness harness;
        // The lines of the window that show the sensor's, the disk's or a file's words.
        for (const char* name : {"status_label", "sensor_label", "reconnect_label",
                                 "notification_label", "journal_label", "reading_count_label"}) {
            QVERIFY2(harness.label(name)->textFormat() == Qt::PlainText, name);
        }
        harness.collect(3);
        type_note(harness, text);
        QCOMPARE(harness.app->collection.events().back().text, text);  // kept as typed
        harness.click_and_settle("stop_button");
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("saved.csv"));
        harness.dialogs->save_answer = path;
        harness.click("save_button");
        // The record names the sensor and the study as a hand or another program left them.
        const QString record_path = dir.filePath(QStringLiteral("saved.json"));
        // The JSON objects and arrays are values, so changing a copy changes nothing above it.
        // Each level is put back in turn: the sensor into the array, the array into the record.
        QJsonObject record = json_of(record_path);
        QJsonArray sensors = record.value("sensors").toArray();
        QJsonObject sensor = sensors[0].toObject();
        sensor["address"] = text;
        sensors[0] = sensor;
        record["sensors"] = sensors;
        QJsonObject study = record.value("study").toObject();
        study["study_id"] = text;
        record["study"] = study;
        QFile file(record_path);
        // Rewriting the record leaves it valid for the file, since its hash covers the bytes of
        // the CSV and not its own.
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(QJsonDocument(record).toJson());
        file.close();

        QPointer<ReviewWindow> window = harness.app->open_review(path);
        QVERIFY(read_through(window));
        QVERIFY(window);
        QLabel* said = window->record_label();
        QVERIFY(said->isVisible());
        QCOMPARE(said->textFormat(), Qt::PlainText);
        QVERIFY2(said->text().contains("Sensor: " + unbroken_address(text) + " from reading 1") &&
                     said->text().contains("Study ID: " + text + "."),
                 qPrintable(said->text()));
        QCOMPARE(window->record_problem_label()->textFormat(), Qt::PlainText);
        QCOMPARE(window->findChild<QLabel*>(QStringLiteral("reading_count_label"))->textFormat(),
                 Qt::PlainText);

        // The notes list draws its lines as text; its tooltip shows the note literally.
        const QModelIndex note = window->notes_list()->model()->index(0, 0);
        QVERIFY(note.data().toString().endsWith(": " + text));
        // The same note is held in two forms: plain in the display text, which is drawn as it
        // stands, and escaped in the tooltip, which Qt would otherwise read as markup.
        QCOMPARE(note.data(Qt::ToolTipRole).toString(), escaped);
        QCOMPARE(tooltip_reads(note.data(Qt::ToolTipRole).toString()), text);

        // The note's marker on the plot, where the pointer shows it.
        CapacitancePlot* plot = window->area().plot();
        QCOMPARE(plot->note_markers(), std::vector<std::size_t>{3});
        // Lets pending events run first, because the marker's place is worked out from the plot
        // area as it is laid out at that moment.
        QCoreApplication::processEvents();
        const QString tooltip = tooltip_shown(plot, at_marker(plot, 3));
        QCOMPARE(tooltip, escaped);
        QCOMPARE(tooltip_reads(tooltip), text);
        // The tooltip's text is shared by the whole application, so it is taken down before
        // anything else is looked at.
        QToolTip::hideText();
        window->close();

        // A level that a saved file holds, in the review's table: its tooltip too.
        const QString levels = dir.filePath(QStringLiteral("levels.csv"));
        QFile levels_file(levels);
        QVERIFY(levels_file.open(QIODevice::WriteOnly));
        // The CSV writer makes the file, so quotation marks in the text are handled as in a real
        // save. No record is written beside it, which puts the level's text in the review by way
        // of the CSV alone.
        const std::string bytes = readings_csv(
            std::vector<ReadingRecord>{{text.toStdString(), 120, 6700000, 12.5}}, "\n");
        levels_file.write(bytes.data(), static_cast<qint64>(bytes.size()));
        levels_file.close();
        QPointer<ReviewWindow> levels_window = harness.app->open_review(levels);
        QVERIFY(read_through(levels_window));
        QVERIFY(levels_window);
        const QModelIndex level = levels_window->area().table_model()->index(0, 0);
        QCOMPARE(level.data().toString(), text);
        QCOMPARE(tooltip_reads(level.data(Qt::ToolTipRole).toString()), text);
        levels_window->close();

        // A box whose message names what a file held: a real box, as the operator sees it.
        const QString message = "The file " + text + " cannot be opened: it is damaged.";
        const auto error = real_box([&](Dialogs& dialogs) { dialogs.show_error("Open", message); });
        QCOMPARE(error.first, Qt::PlainText);
        QCOMPARE(error.second, with_unbroken_addresses(message));
        const auto question =
            real_box([&](Dialogs& dialogs) { dialogs.ask_other_sensor(message); });
        QCOMPARE(question.first, Qt::PlainText);
        QCOMPARE(question.second, with_unbroken_addresses(message));
    }

    // A box wraps its message: an address in it stands whole on one line at any width, whoever
    // composed the message, a Bluetooth address and the identifier macOS gives a sensor alike.
    void an_address_in_a_box_is_never_broken_across_lines_data() {
        // The two forms break at different characters, the colons of one and the hyphens and
        // braces of the other, so both are tried.
        QTest::addColumn<QString>("address");
        QTest::newRow("Bluetooth address") << "C0:FF:EE:00:12:34";
        QTest::newRow("macOS identifier") << "{6F1DA51A-AC8B-4B7E-9A2D-EC4E5F6A7B8C}";
    }
    void an_address_in_a_box_is_never_broken_across_lines() {
        QFETCH(QString, address);
        const QString message = "Could not find device Vantrelo at " + address +
                                ", the sensor of the readings in the table.";
        const auto box =
            real_box([&](Dialogs& dialogs) { dialogs.show_error("Device Not Found", message); });
        const QFont font = QApplication::font("QLabel");  // the box's label draws in it
        // Checked first because the box must hold the unbroken form at all before its behaviour at
        // different widths means anything.
        QVERIFY2(box.second.contains(unbroken_address(address)), qPrintable(box.second));
        QCOMPARE(widths_breaking(box.second, address, font), QList<int>{});
        // The same message as it was composed breaks the address at some width.
        QVERIFY(!widths_breaking(message, address, font).isEmpty());
    }

    // The note field takes at most 1,000 characters, and says so while its text is that long:
    // a long paste is cut there, not silently somewhere else.
    void a_note_holds_at_most_a_thousand_characters_and_the_field_says_so_data() {
        // Each row starts with some characters in the field and adds more. held is what the field
        // then keeps, kept what the note holds; they differ only where the cut falls inside a
        // character.
        QTest::addColumn<int>("before");   // characters in the field already
        QTest::addColumn<QString>("how");  // "pasted" or "typed"
        QTest::addColumn<QString>("added");
        QTest::addColumn<int>("held");  // characters in the field then
        QTest::addColumn<int>("kept");  // characters in the note added
        // 1 << 20 is 1,048,576 characters, of which the first 1,000 stay.
        QTest::newRow("a megabyte pasted")
            << 0 << "pasted" << QString(1 << 20, u'p') << 1000 << 1000;
        QTest::newRow("a paste that fills it exactly")
            << 400 << "pasted" << QString(600, u'p') << 1000 << 1000;
        // 998 + 3 would be 1,001, so x and y fit and z is left out.
        QTest::newRow("typed past the end") << 998 << "typed"
                                            << "xyz" << 1000 << 1000;
        // 997 + 2 = 999, the longest text for which the limit is not yet mentioned.
        QTest::newRow("typed to one short of it") << 997 << "typed"
                                                  << "xy" << 999 << 999;
        // The field keeps the first half of a character of two halves; the note does not.
        QTest::newRow("a character of two halves cut at the limit")
            << 999 << "pasted" << QString::fromUtf8("\xF0\x9F\x98\x80") << 1000 << 999;
    }
    void a_note_holds_at_most_a_thousand_characters_and_the_field_says_so() {
        QFETCH(int, before);
        QFETCH(QString, how);
        QFETCH(QString, added);
        QFETCH(int, held);
        QFETCH(int, kept);
        AppHarness harness;
        harness.collect(1);
        QLineEdit* entry = note_entry(harness);
        QLabel* limit = harness.label("note_limit_label");
        // The length counts UTF-16 units, not characters as seen: one outside the basic plane
        // takes two. That is how a paste after 999 characters can be cut in the middle of one.
        QCOMPARE(entry->maxLength(), 1000);
        QCOMPARE(limit->text(), QStringLiteral("A note holds at most 1,000 characters: what goes "
                                               "past them is left out."));
        QCOMPARE(limit->textFormat(), Qt::PlainText);
        QVERIFY(!limit->isVisible());
        // Measured while the limit's label is hidden, to be compared once it shows.
        const int column_width = harness.app->window().notes_frame()->width();

        entry->setText(QString(before, u'b'));
        entry->setFocus();
        // Moves the cursor to the end without selecting, so that what is pasted or typed is added
        // to the text and doesn't replace it.
        entry->end(false);
        if (how == "pasted") {
            // Goes through the clipboard and the paste key, so the field cuts the text on the same
            // path as for an operator's paste.
            QGuiApplication::clipboard()->setText(added);
            QTest::keySequence(entry, QKeySequence::Paste);
        } else {
            QTest::keyClicks(entry, added);
        }
        // Only the first held - before units of the addition fit: 1000 - 998 = 2 of xyz, and 1000
        // - 999 = 1, half a character, in the last row.
        QCOMPARE(entry->text(), QString(before, u'b') + added.left(held - before));
        const bool full = held == 1000;
        QCOMPARE(limit->isVisible(), full);
        // The label's words are also given as the field's accessible description while they apply,
        // so a screen reader tells them too.
        QCOMPARE(entry->accessibleDescription(), full ? limit->text() : QString());
        harness.pass();
        QCOMPARE(harness.app->window().notes_frame()->width(),
                 column_width);  // the column stays as it was

        harness.click("note_button");
        // The note is cut from the same joined text but at kept: in the last row at 999, which
        // drops the half character that the field still held.
        QCOMPARE(harness.app->collection.events().back().text,
                 (QString(before, u'b') + added).left(kept));
        QCOMPARE(entry->text(), QString());
        // Adding the note emptied the field, so the label and the description must both go.
        QVERIFY(!limit->isVisible());
        QCOMPARE(entry->accessibleDescription(), QString());
    }
};

// Supplies main with the application object that the widgets need and runs the slots. The class is
// declared in a .cpp file, so the moc output has to be included after it.
QTEST_MAIN(StoryTest)
#include "test_story.moc"
