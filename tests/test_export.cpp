// The proposed file name, the CSV bytes, and Save Data / Clear Data as the operator uses them.
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include "export/csv_writer.h"
#include "export/file_name.h"
#include "support/app_harness.h"
#include "support/file_bytes.h"
#include "support/file_permissions.h"

namespace {

// Every proposed_name row shares this one moment. It gives 0907_05_03_2026 in the names: hour and
// minute, then day, month and year, with single digits padded. The 59 seconds are left out rather
// than rounded up to 0908.
const QDateTime save_time(QDate(2026, 3, 5), QTime(9, 7, 59));

// Uses the writer with its default line end, so a compare with a saved file shows that the file
// holds exactly what the writer gives for those records. The format itself is pinned by csv_bytes.
// The size is passed along, so the text is not cut at a zero byte.
QByteArray expected_csv(const std::vector<ReadingRecord>& records) {
    const std::string text = readings_csv(records);
    return QByteArray(text.data(), qsizetype(text.size()));
}

// Connected, two readings collected, collection stopped: Save Data is on.
void collect_two_readings(AppHarness& harness) {
    harness.connect_and_start();
    harness.link()->deliver("Level 1,120,6700000");
    // The quotes in this level make the saved file quote the field and double them, and both
    // numbers are negative, so this reading also covers the less plain forms of a CSV line.
    harness.link()->deliver("Say \"hi\",-3,-6300000");
    harness.pass();
    harness.click_and_settle("stop_button");
}

}  // namespace

// Each test function builds an AppHarness of its own, so no readings, buttons or dialogs carry
// over between them. A test sets the dialogs' answers first, then clicks, then looks at what
// harness.dialogs recorded and at the file on disk. The slots ending in _data supply the rows for
// the slot of the same name without that ending.
class ExportTest : public QObject {
    Q_OBJECT

  private slots:
    void proposed_name_data() {
        QTest::addColumn<QString>("person");
        QTest::addColumn<QString>("study");
        QTest::addColumn<QString>("skin");
        QTest::addColumn<QString>("test_number");
        QTest::addColumn<QString>("name");
        QTest::newRow("defaults") << "Patient"
                                  << "XX"
                                  << "Lesional"
                                  << "1"
                                  << "PXX_Lesional1_0907_05_03_2026.csv";
        // The person is shortened to one letter, while the study, skin type and test number go in
        // as given: V, 12, then Non-Lesional directly followed by 3.
        QTest::newRow("volunteer") << "Volunteer"
                                   << "12"
                                   << "Non-Lesional"
                                   << "3"
                                   << "V12_Non-Lesional3_0907_05_03_2026.csv";
        QTest::newRow("control") << "Control"
                                 << "07"
                                 << "Lesional"
                                 << "10"
                                 << "C07_Lesional10_0907_05_03_2026.csv";
        // An empty person gives the letter P, so P is the fallback for a choice that is neither
        // Volunteer nor Control.
        QTest::newRow("anything else is a patient") << ""
                                                    << "XX"
                                                    << "Lesional"
                                                    << "1"
                                                    << "PXX_Lesional1_0907_05_03_2026.csv";
        // Nothing is trimmed: " 0 7 " stands between P and the underscore with its outer spaces,
        // and "2 b" keeps the one inside.
        QTest::newRow("typed text kept, spaces included")
            << "Patient"
            << " 0 7 "
            << "Lesional"
            << "2 b"
            << "P 0 7 _Lesional2 b_0907_05_03_2026.csv";
        // Each separator becomes one underscore while the dots stay, so "../../etc" gives
        // ".._.._etc" and the name can no longer lead into another folder.
        QTest::newRow("path separators replaced") << "Patient"
                                                  << "../../etc"
                                                  << "Lesional"
                                                  << "a\\b"
                                                  << "P.._.._etc_Lesionala_b_0907_05_03_2026.csv";
        // One underscore stands for each refused character. The four characters of the test number
        // give four of them, and the separator before the time makes it five in a row.
        QTest::newRow("characters Windows refuses replaced")
            << "Patient"
            << "c:d*e?"
            << "Lesional"
            << "\"<>|"
            << "Pc_d_e__Lesional_____0907_05_03_2026.csv";
        QTest::newRow("control characters replaced") << "Patient"
                                                     << "a\tb\n"
                                                     << "Lesional"
                                                     << "\x7f"
                                                     << "Pa_b__Lesional__0907_05_03_2026.csv";
        // U+0080, U+0085 and U+009F are replaced, but U+00A0, the first character after that
        // range, stays. The row pins the upper end of what counts as a control character.
        QTest::newRow("C1 control characters replaced")
            << "Patient" << QString::fromUtf16(u"a\u0085b\u009f") << "Lesional"
            << QString::fromUtf16(u"\u0080\u00a0")
            << QString::fromUtf16(u"Pa_b__Lesional_\u00a0_0907_05_03_2026.csv");
    }
    void proposed_name() {
        QFETCH(QString, person);
        QFETCH(QString, study);
        QFETCH(QString, skin);
        QFETCH(QString, test_number);
        QFETCH(QString, name);
        QCOMPARE(default_filename(person, study, skin, test_number, save_time), name);
    }

    void csv_bytes_data() {
        QTest::addColumn<QString>("line_end");
        QTest::newRow("line feed") << "\n";
        QTest::newRow("carriage return and line feed") << "\r\n";
    }
    void csv_bytes() {
        QFETCH(QString, line_end);
        // The levels cover a quote, a line feed, a carriage return, a comma, an empty text and a
        // trailing space. The capacitances run from small exponents to 2427181089874261.5, which
        // must come out with its last digit.
        const std::vector<ReadingRecord> records{
            {"Say \"hi\"", 120, 6700000, 7.069528}, {"two\nlines", -3, -6300000, 9.6e-05},
            {"", 0, 1, 2427181089874261.5},         {"a,b\r", 5, 268435456, -46.966316},
            {"Level 2 ", 7, 7186250, -3.5e-05},
        };
        // A level is quoted for a quote, a comma or a line break inside it. The empty level and
        // the one with a trailing space stay unquoted.
        QString expected = QStringLiteral(
            "PressureLevel,PressureValue,SensorData,Total Capacitance (pF)\n"
            "\"Say \"\"hi\"\"\",120,6700000,7.069528\n"
            "\"two\nlines\",-3,-6300000,9.6e-05\n"
            ",0,1,2427181089874261.5\n"
            "\"a,b\r\",5,268435456,-46.966316\n"
            "Level 2 ,7,7186250,-3.5e-05\n");
        // Only the line ends change; the line feed inside a quoted field stays.
        expected.replace(QStringLiteral("\n"), line_end);
        // The replace above also changed the line feed inside the quoted level, so this puts that
        // one back: with a carriage return and line feed, "two\r\nlines" becomes "two\nlines"
        // again. With a plain line feed both replaces change nothing.
        expected.replace(QStringLiteral("two") + line_end, QStringLiteral("two\n"));
        QCOMPARE(QString::fromStdString(readings_csv(records, line_end.toStdString())), expected);
    }

    void csv_without_records_is_the_header_alone() {
        QCOMPARE(QString::fromStdString(readings_csv({}, "\n")),
                 QStringLiteral("PressureLevel,PressureValue,SensorData,Total Capacitance (pF)\n"));
    }

    void save_writes_every_reading_and_changes_nothing() {
        AppHarness harness;
        collect_two_readings(harness);
        QTemporaryDir folder;
        const QString path = folder.filePath("readings.csv");
        harness.dialogs->save_answer = path;
        const QString buttons_before = harness.buttons();
        // A plain click is enough here: the request, the file and the message are checked right
        // after it, so the save has to be finished when the click returns.
        harness.click("save_button");

        QCOMPARE(harness.dialogs->save_requests.size(), std::size_t{1});
        const auto& request = harness.dialogs->save_requests[0];
        // The proposed name holds the time of the click, so only its digits' layout can be
        // checked. The part before them comes from the selections a fresh window starts with.
        QVERIFY2(QRegularExpression("^PXX_Lesional1_\\d{4}_\\d{2}_\\d{2}_\\d{4}\\.csv$")
                     .match(request.proposed_name)
                     .hasMatch(),
                 qPrintable(request.proposed_name));
        QCOMPARE(request.default_suffix, QStringLiteral("csv"));
        QCOMPARE(request.filter_name, QStringLiteral("CSV files"));
        QCOMPARE(request.filter_pattern, QStringLiteral("*.csv"));
        // The last column is worked out by the application, as the delivered lines carry just a
        // level, a pressure value and the sensor data. The second line shows the level's quotes
        // doubled.
        QCOMPARE(file_bytes(path),
                 QByteArray("PressureLevel,PressureValue,SensorData,Total Capacitance (pF)\n"
                            "Level 1,120,6700000,7.069528\n"
                            "\"Say \"\"hi\"\"\",-3,-6300000,14.153467\n"));
        QCOMPARE(harness.dialogs->summary(),
                 QStringList{"info: Save Data: Data saved successfully"});
        QCOMPARE(harness.buttons(), buttons_before);
        QCOMPARE(harness.rows(), 2);
        QCOMPARE(harness.app->data.size(), std::size_t{2});

        // An existing file is replaced; the same readings can be saved again.
        harness.click("save_button");
        QCOMPARE(file_bytes(path), expected_csv(harness.app->data));
        // One message per save: the second click adds its own to the first.
        QCOMPARE(harness.dialogs->boxes.size(), std::size_t{2});
    }

    void save_during_a_collection_includes_readings_that_arrive_while_the_dialog_is_open() {
        AppHarness harness;
        collect_two_readings(harness);
        // Starting again keeps the two readings already there. With one delivered before the click
        // and one while the dialog is open, the count below comes to four.
        harness.click_and_settle("start_button");
        QVERIFY(harness.app->is_collecting());
        harness.link()->deliver("Level 3,130,6800000");
        harness.pass();
        QTemporaryDir folder;
        const QString path = folder.filePath("snapshot.csv");
        harness.dialogs->save_answer = path;
        // Runs between the click and the dialog's answer. A save that took its copy of the
        // readings before asking for a file name would miss Level 4, and the compare of the file
        // with app->data would fail.
        harness.dialogs->while_save_dialog_open = [&] {
            harness.link()->deliver("Level 4,140,6900000");
            harness.pass();  // ticks go on while the dialog is open
        };
        harness.click("save_button");
        QCOMPARE(harness.app->data.size(), std::size_t{4});
        QCOMPARE(file_bytes(path), expected_csv(harness.app->data));
        QVERIFY(harness.app->is_collecting());
    }

    void cancelled_dialog_does_nothing() {
        AppHarness harness;
        collect_two_readings(harness);
        harness.dialogs->save_answer = std::nullopt;
        const QString buttons_before = harness.buttons();
        harness.click("save_button");
        // The one request shows that the dialog did open, so the empty summary after it means a
        // cancelled save and not a button that did nothing.
        QCOMPARE(harness.dialogs->save_requests.size(), std::size_t{1});
        QCOMPARE(harness.dialogs->summary(), QStringList{});
        QCOMPARE(harness.buttons(), buttons_before);
    }

    // Ctrl+S is File > Save Data, on exactly when the button is.
    void ctrl_s_saves_when_save_data_can() {
        AppHarness harness;
        harness.root.activateWindow();
        // Qt hands a shortcut to the active window, so the key press would go nowhere if it were
        // sent before the window system has made this window active.
        QVERIFY(QTest::qWaitForWindowActive(&harness.root));
        harness.connect_and_start();
        harness.link()->deliver("Level 1,120,6700000");
        harness.pass();
        QTest::keyClick(&harness.root, Qt::Key_S, Qt::ControlModifier);
        QVERIFY(harness.dialogs->save_requests.empty());  // collecting: nothing to save yet
        harness.click_and_settle("stop_button");
        QTemporaryDir dir;
        harness.dialogs->save_answer = dir.filePath("keyed.csv");
        QTest::keyClick(&harness.root, Qt::Key_S, Qt::ControlModifier);
        QCOMPARE(harness.dialogs->save_requests.size(), std::size_t(1));
        QCOMPARE(harness.dialogs->summary(),
                 QStringList{"info: Save Data: Data saved successfully"});
        QVERIFY(QFile::exists(dir.filePath("keyed.csv")));
    }

    void failed_write_is_reported_and_keeps_the_old_file() {
        AppHarness harness;
        collect_two_readings(harness);
        QTemporaryDir folder;
        const QString path = folder.filePath("readings.csv");
        {
            // The inner block closes the file, which puts its text on disk before the permissions
            // change.
            QFile old(path);
            QVERIFY(old.open(QIODevice::WriteOnly));
            old.write("earlier measurement\n");
        }
        QVERIFY(QFile::setPermissions(path, QFile::ReadOwner));
        // The file and its folder are both closed to writing, so the save can neither write over
        // the old file nor put a new one in its place.
        QVERIFY(QFile::setPermissions(folder.path(), QFile::ReadOwner | QFile::ExeOwner));
        harness.dialogs->save_answer = path;
        {
            // Permission bits alone do not stop a root process on Unix, so the click runs within
            // the life of this object, which ends before the folder is opened up again.
            WithoutFileOverride not_even_root;
            harness.click("save_button");
        }
        // Comes before the checks because a failed check leaves the function at once, and the
        // temporary folder could then not be emptied and removed.
        QFile::setPermissions(folder.path(),
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

        QCOMPARE(harness.dialogs->boxes.size(), std::size_t{1});
        const auto& box = harness.dialogs->boxes[0];
        QCOMPARE(box.kind, QStringLiteral("error"));
        QCOMPARE(box.title, QStringLiteral("Save Data"));
        QVERIFY2(box.message.startsWith("The readings could not be saved to " +
                                        QDir::toNativeSeparators(path) + ": "),
                 qPrintable(box.message));
        // Something has to follow the colon, namely the reason for the failure. Turning separators
        // into native ones does not change the length, so the plain path serves here.
        QVERIFY(box.message.size() > ("The readings could not be saved to " + path + ": ").size());
        QCOMPARE(file_bytes(path), QByteArray("earlier measurement\n"));
        // Hidden files are listed too, so a half-written helper file left beside the old one would
        // show up.
        QCOMPARE(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden),
                 QStringList{"readings.csv"});
        QCOMPARE(harness.app->data.size(), std::size_t{2});
        QCOMPARE(harness.rows(), 2);
        QVERIFY(harness.button("save_button")->isEnabled());
    }

    void closing_asks_first_only_when_readings_would_be_lost_data() {
        using Answer = Dialogs::CloseAnswer;
        QTest::addColumn<QString>("before");
        QTest::addColumn<int>("answer");
        QTest::addColumn<QString>("save_to");  // "file", "unwritable" or "cancel"
        QTest::addColumn<bool>("asked");
        QTest::addColumn<bool>("closes");
        auto row = [](const char* name, const char* before, Answer answer, const char* save_to,
                      bool asked, bool closes) {
            QTest::newRow(name) << before << int(answer) << save_to << asked << closes;
        };
        // Where no question is expected, the prepared answer is Cancel: if the window asked after
        // all, it would stay open and the row would fail.
        row("no readings", "", Answer::cancel, "file", false, true);
        row("all saved", "collect,save", Answer::cancel, "file", false, true);
        row("cleared", "collect,clear", Answer::cancel, "file", false, true);
        row("unsaved, Cancel keeps the window", "collect", Answer::cancel, "file", true, false);
        row("unsaved, Discard closes", "collect", Answer::discard, "file", true, true);
        row("unsaved, Save writes and closes", "collect", Answer::save, "file", true, true);
        row("unsaved, Save failing keeps the window", "collect", Answer::save, "unwritable", true,
            false);
        row("unsaved, Save dialog cancelled keeps the window", "collect", Answer::save, "cancel",
            true, false);
        // The save covered two readings and a third arrives after it, so the earlier save does not
        // let the window close without a question.
        row("new readings after a save", "collect,save,more", Answer::cancel, "file", true, false);
    }
    void closing_asks_first_only_when_readings_would_be_lost() {
        QFETCH(QString, before);
        QFETCH(int, answer);
        QFETCH(QString, save_to);
        QFETCH(bool, asked);
        QFETCH(bool, closes);
        AppHarness harness;
        QTemporaryDir folder;
        const QString path = folder.filePath("readings.csv");
        harness.dialogs->save_answer = path;
        for (const QString& step : before.split(',', Qt::SkipEmptyParts)) {
            if (step == "collect") {
                collect_two_readings(harness);
            } else if (step == "save") {
                harness.click("save_button");
            } else if (step == "clear") {
                harness.click("clear_button");
            } else if (step == "more") {
                harness.click_and_settle("start_button");
                harness.link()->deliver("Level 2,130,6700000");
                harness.pass();
            }
        }
        // Removes what a "save" step wrote, so that a file found at this path later can come only
        // from the save made while closing. The messages of the steps are dropped for the same
        // reason.
        QFile::remove(path);
        harness.dialogs->boxes.clear();
        harness.dialogs->close_answer = Dialogs::CloseAnswer(answer);
        if (save_to == "unwritable") {
            harness.dialogs->save_answer = folder.filePath("no such folder/readings.csv");
        } else if (save_to == "cancel") {
            harness.dialogs->save_answer = std::nullopt;
        }
        const std::size_t readings = harness.app->data.size();

        QCOMPARE(harness.root.close(), closes);
        QCOMPARE(harness.dialogs->close_questions.size(), asked ? 1 : 0);
        QCOMPARE(harness.root.isVisible(), !closes);
        QCOMPARE(harness.app->data.size(), readings);  // nothing is dropped either way
        if (answer == int(Dialogs::CloseAnswer::save) && asked) {
            QCOMPARE(QFile::exists(path), save_to == "file");
        }
        // The row without readings does not connect, so there may be no link to ask.
        if (harness.link()) {
            QCOMPARE(harness.link()->close_calls, 0);  // closing requests no disconnect
        }
    }

    // Within a run each save dialog starts where the last successful save went, readings and plot
    // alike; a failed or cancelled save leaves it where it was. The first starts where the
    // dialog starts by itself.
    void the_save_dialog_starts_in_the_last_folder_saved_to() {
        QTemporaryDir first;
        QTemporaryDir second;
        AppHarness harness;
        collect_two_readings(harness);
        harness.dialogs->save_answer = first.filePath("readings.csv");
        harness.click("save_button");
        harness.dialogs->save_answer = second.filePath("no such folder/readings.csv");
        harness.click("save_button");
        harness.dialogs->save_answer = second.filePath("plot.png");
        harness.app->save_plot();
        harness.dialogs->save_answer = std::nullopt;
        // Both of these are cancelled. The first shows the folder the plot went to, the second
        // shows that cancelling did not change it.
        harness.click("save_button");
        harness.click("save_button");
        QStringList folders;
        for (const Dialogs::SaveRequest& request : harness.dialogs->save_requests) {
            folders << request.start_folder;
        }
        // Five requests in order: the first save has no folder yet, the failing save and the plot
        // start in the first folder, and the two cancelled ones start in the second, where the
        // plot was saved.
        QCOMPARE(folders, (QStringList{QString(), first.path(), first.path(), second.path(),
                                       second.path()}));
        QCOMPARE(harness.dialogs->summary().size(), 2);  // the readings saved once, then failed
    }

    void clear_empties_readings_table_and_notice() {
        AppHarness harness;
        harness.connect_and_start();
        harness.link()->deliver("Level 1,120,6700000");
        // This line sets the notice, and the label shows the application's own wording rather than
        // the text that was sent.
        harness.link()->deliver("30 readings! Remove sensor");
        harness.pass();
        harness.click_and_settle("stop_button");
        QCOMPARE(harness.label("notification_label")->text(),
                 QStringLiteral("30 readings received! Please remove sensor."));
        harness.click("clear_button");
        QCOMPARE(harness.app->data.size(), std::size_t{0});
        QCOMPARE(harness.rows(), 0);
        QCOMPARE(harness.label("notification_label")->text(), QString());
        QCOMPARE(harness.buttons(), QStringLiteral("off on off on off off"));

        // During a collection, later readings fill the emptied table.
        harness.click_and_settle("start_button");
        harness.click("clear_button");
        harness.link()->deliver("Level 2,5,6700000");
        harness.pass();
        QCOMPARE(harness.rows(), 1);
        QCOMPARE(harness.app->data.size(), std::size_t{1});
    }
};

// The class with Q_OBJECT stands in this source file, so the output of moc has to be included
// after it, or the test would not link.
QTEST_MAIN(ExportTest)
#include "test_export.moc"
