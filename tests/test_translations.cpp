// The window in the operator's language: English exactly as it always was, German with no English
// left, and the values that files and the journal hold the same in both.
#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAction>
#include <QChart>
#include <QComboBox>
#include <QFile>
#include <QJsonDocument>
#include <QMap>
#include <QMenu>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QXmlStreamReader>
#include <chrono>

#include "app/translations.h"
#include "collection/room_conditions.h"
#include "files/whole_file.h"
#include "journal/journal_recovery.h"
#include "journal/reading_journal.h"
#include "keeper/collection_keeper.h"
#include "link/link_messages.h"
#include "link_control/link_controller.h"
#include "report/report_content.h"
#include "report/study_report.h"
#include "review/review_window.h"
#include "study/study_tests_model.h"
#include "support/app_harness.h"
#include "support/file_bytes.h"
#include "support/pdf_text.h"
#include "support/study_files.h"
#include "ui/capacitance_plot.h"
#include "ui/notes_model.h"
#include "ui/plain_text.h"
#include "ui/readings_area.h"
#include "ui/text_variable.h"

// Runs the whole window, its reports and its files under English, the C locale and German, and
// checks what is shown against what is stored. A Translations object is made before the window or
// text it is to affect, since texts are looked up as they are built. Tests whose numbers or dates
// follow the default locale also set it, which changes the whole process, and put it back at the
// end. window_texts and collect bring two windows to the same state, so that their texts can be
// compared place by place. Declaring RoomQuantity a metatype lets it be a column of a test table.
Q_DECLARE_METATYPE(RoomQuantity)

namespace {

// Every text the window shows or gives a screen reader, each under a key that names where it
// stands; two windows built alike give the same keys.
QMap<QString, QString> window_texts(QWidget& root) {
    // Being a QMap, it keeps its keys sorted, so the keys of two windows can be compared as lists
    // whatever the order of insertion.
    QMap<QString, QString> texts;
    const auto add = [&texts](const QString& key, const QString& text) {
        // An empty text gets no entry. A text that is empty in one language alone therefore shows
        // up as a key missing from that window's map.
        if (!text.isEmpty()) {
            texts.insert(key, text);
        }
    };
    QList<QWidget*> widgets = root.findChildren<QWidget*>();
    // findChildren goes down through all levels but leaves out the root itself, so the root is put
    // in front and takes number 0.
    widgets.prepend(&root);
    for (int i = 0; i < widgets.size(); ++i) {
        QWidget* widget = widgets[i];
        // The number in front keeps keys apart when widgets share a class and have no object name.
        // A plain QLabel named summary_label at place 12 gives "12 QLabel summary_label", and the
        // kind of text is added after it. A widget present in one language alone would shift the
        // numbers after it and make the key lists differ.
        const QString key =
            QStringLiteral("%1 %2 %3")
                .arg(i)
                .arg(QString::fromLatin1(widget->metaObject()->className()), widget->objectName());
        add(key + " accessible name", widget->accessibleName());
        add(key + " accessible description", widget->accessibleDescription());
        add(key + " tool tip", widget->toolTip());
        // These casts are separate tests and not a chain, because the accessible texts and tool
        // tip above apply to any widget and one widget may match more than one kind below.
        if (auto* label = qobject_cast<QLabel*>(widget)) {
            add(key + " text", label->text());
        }
        if (auto* button = qobject_cast<QAbstractButton*>(widget)) {
            add(key + " text", button->text());
        }
        if (auto* menu = qobject_cast<QMenu*>(widget)) {
            add(key + " title", menu->title());
        }
        if (auto* dropdown = qobject_cast<QComboBox*>(widget)) {
            // Goes through all the choices, not just the current one, so that an untranslated
            // choice in a closed list is found too.
            for (int item = 0; item < dropdown->count(); ++item) {
                add(key + QStringLiteral(" item %1").arg(item), dropdown->itemText(item));
            }
        }
        // A view without a model has nothing to read and is passed over. Headings are read even
        // when there are no rows. Rows are those at the top level of the model, as no parent index
        // is given; children of a row in a tree are not visited.
        if (auto* view = qobject_cast<QAbstractItemView*>(widget); view && view->model()) {
            const QAbstractItemModel* model = view->model();
            for (int column = 0; column < model->columnCount(); ++column) {
                add(key + QStringLiteral(" heading %1").arg(column),
                    model->headerData(column, Qt::Horizontal).toString());
                for (int row = 0; row < model->rowCount(); ++row) {
                    add(key + QStringLiteral(" cell %1 %2").arg(row).arg(column),
                        model->index(row, column).data().toString());
                }
            }
        }
        // The chart's title and its axis titles are drawn inside the chart's scene and are not
        // child widgets, so the walk above would miss them.
        if (auto* plot = qobject_cast<CapacitancePlot*>(widget)) {
            add(key + " title", plot->chart()->title());
            for (const QAbstractAxis* axis : plot->chart()->axes()) {
                // The side of the chart names the axis, which relies on there being one axis to a
                // side: a second one on the same side would replace the first one's text.
                add(key + " axis " + QString::number(static_cast<int>(axis->alignment())),
                    axis->titleText());
            }
        }
    }
    // Actions are QObjects but not widgets, so they need a search of their own. They are numbered
    // from 0 again, and the word "action" in front keeps their keys apart from the widgets' keys.
    const QList<QAction*> actions = root.findChildren<QAction*>();
    for (int i = 0; i < actions.size(); ++i) {
        add(QStringLiteral("action %1 %2").arg(i).arg(actions[i]->objectName()),
            actions[i]->text());
    }
    return texts;
}

// A window with a few readings in its table and its summary, stopped.
void collect(AppHarness& harness) {
    // The lines must arrive while a collection is running, so the order is start, deliver, pass,
    // stop. Each delivered line holds the level, the pressure and the raw sensor value; the
    // capacitance is not sent but worked out by the program, as the saved file in the last test
    // shows. Stopping leaves the link connected, which the status checks after this rely on.
    harness.connect_and_start();
    harness.link()->deliver("Level 1,120,6700000");
    harness.link()->deliver("Level 2,130,6800000");
    harness.pass();
    harness.click_and_settle("stop_button");
}

// Texts that are the same in every language: the program's name, the study ID's prefix and
// separators, the unit, numbers and the sensor's own level texts.
bool same_in_every_language(const QString& text) {
    // The standard deviation is "SD" to a German clinician too (translations/GLOSSARY.md).
    static const QRegularExpression names_and_numbers(QStringLiteral(
        "^(BLE Device Interface|S -|pF|SD \\(pF\\)|Level \\d|[-0-9.,:\\s\u2014]*)$"));
    // The pattern is anchored at both ends, so a text must consist wholly of one of the choices.
    // "Level 1" and "7.069528" pass, while "2 readings" does not and so has to be translated. The
    // last choice may repeat zero times, so an empty text passes as well.
    return names_and_numbers.match(text).hasMatch();
}

}  // namespace

// Qt Test runs the private slots in order. A slot ending in _data is not a test itself: it fills
// the table for the slot of the same name, which then runs once for each row and reads its columns
// with QFETCH. The column names and types in the two must agree, or the fetch fails at run time.
class TranslationsTest : public QObject {
    Q_OBJECT

  private slots:
    void english_and_unset_locales_need_no_translation_data() {
        QTest::addColumn<QLocale>("locale");
        QTest::newRow("English, United Kingdom")
            << QLocale(QLocale::English, QLocale::UnitedKingdom);
        QTest::newRow("English, United States") << QLocale(QLocale::English, QLocale::UnitedStates);
        QTest::newRow("no language (C)") << QLocale::c();
    }
    // The texts of the window in English are the ones the program has always shown.
    void english_and_unset_locales_need_no_translation() {
        QFETCH(QLocale, locale);
        // Has to stand before the harness, because the window's texts are looked up while it is
        // built. For all three rows it must report that nothing is translated, which leaves the
        // texts written in the source.
        const Translations translations(locale);
        QVERIFY(!translations.translated());
        AppHarness harness;
        // The exact texts below depend on this state: two readings give "2 readings", and a
        // stopped collection on an open link gives "Status: Connected".
        collect(harness);
        QCOMPARE(harness.button("connect_button")->text(), QStringLiteral("Connect"));
        QCOMPARE(harness.button("start_button")->text(), QStringLiteral("Start"));
        QCOMPARE(harness.button("clear_button")->text(), QStringLiteral("Clear Data"));
        QCOMPARE(harness.status(), QStringLiteral("Status: Connected"));
        QCOMPARE(harness.label("person_label")->text(),
                 QStringLiteral("Select patient, control or volunteer:"));
        QCOMPARE(harness.label("skin_type_label")->text(),
                 QStringLiteral("Select skin type for measurement:"));
        QCOMPARE(harness.label("summary_label")->text(),
                 QStringLiteral("Summary by pressure level"));
        QCOMPARE(harness.label("reading_count_label")->text(), QStringLiteral("2 readings"));
        auto* person = harness.root.findChild<QComboBox*>(QStringLiteral("person_dropdown"));
        QCOMPARE(person->itemText(1), QStringLiteral("Volunteer"));
        QCOMPARE(harness.tree()->model()->headerData(0, Qt::Horizontal).toString(),
                 QStringLiteral("Pressure Level:"));
        auto* plot = harness.root.findChild<CapacitancePlot*>();
        QCOMPARE(plot->chart()->title(), QStringLiteral("Sensor Capacitance (pF)"));
        // Leads to the "not found" box: the link is closed, the list of devices that can be found
        // is emptied, and a new connection is tried. The two readings are still in the table,
        // which is why the message names their sensor and its address.
        harness.click_and_settle("disconnect_button");
        harness.ble->devices.clear();
        harness.click_and_settle("connect_button");
        QCOMPARE(harness.dialogs->boxes.back().title, QStringLiteral("Device Not Found"));
        QCOMPARE(harness.dialogs->boxes.back().message,
                 QStringLiteral("Could not find device Vantrelo at C0:FF:EE:00:12:34, the sensor "
                                "of the readings in the table. Check that it is switched on and "
                                "near this computer, then press Connect again."));
    }

    // A counted text takes its language's form for the count, with the count grouped as the
    // locale groups digits: English as it always read, German in its own forms.
    void counted_texts_take_the_forms_of_their_language_data() {
        // 1234 is there for the grouping: "1,234" in American English, "1.234" in German and
        // "1234" in the C locale, which does not group. Zero takes the plural in English, and the
        // question for a single reading leaves the number out, so it is a form of its own and not
        // just a missing "s".
        QTest::addColumn<QLocale>("locale");
        QTest::addColumn<int>("count");
        QTest::addColumn<QString>("readings");
        QTest::addColumn<QString>("clear_question");
        const QLocale english(QLocale::English, QLocale::UnitedStates);
        const QLocale german(QLocale::German, QLocale::Germany);
        QTest::newRow("English, none") << english << 0 << "0 readings"
                                       << "Clear all 0 readings?";
        QTest::newRow("English, one") << english << 1 << "1 reading"
                                      << "Clear the reading?";
        QTest::newRow("English, two") << english << 2 << "2 readings"
                                      << "Clear all 2 readings?";
        QTest::newRow("English, thousands") << english << 1234 << "1,234 readings"
                                            << "Clear all 1,234 readings?";
        QTest::newRow("no language, one") << QLocale::c() << 1 << "1 reading"
                                          << "Clear the reading?";
        QTest::newRow("no language, thousands") << QLocale::c() << 1234 << "1234 readings"
                                                << "Clear all 1234 readings?";
        QTest::newRow("German, one") << german << 1 << "1 Messwert"
                                     << "Den Messwert löschen?";
        QTest::newRow("German, thousands") << german << 1234 << "1.234 Messwerte"
                                           << "Alle 1.234 Messwerte löschen?";
    }
    void counted_texts_take_the_forms_of_their_language() {
        QFETCH(QLocale, locale);
        QFETCH(int, count);
        QFETCH(QString, readings);
        QFETCH(QString, clear_question);
        // A default-constructed QLocale is a copy of the current default, kept here so that it can
        // be put back for the tests that follow.
        const QLocale before;
        // %Ln writes the count with the default locale, while Translations supplies the words.
        // Both have to be set to the same language for the row's text to come out.
        QLocale::setDefault(locale);
        const Translations translations(locale);
        QCOMPARE(reading_count_text(static_cast<std::size_t>(count)), readings);
        // The source text has just the plural wording, so "Clear the reading?" for a count of 1
        // must come from a loaded plural form. That holds for the English and C rows too, although
        // translated() is false for those locales.
        QCOMPARE(QCoreApplication::translate("BLEApp", "Clear all %Ln readings?", nullptr, count),
                 clear_question);
        QLocale::setDefault(before);
    }

    // The German texts keep to one word for each thing, whichever text names it: the volunteer
    // is "Proband(in)", the reconnection "automatisch", a time in a sentence comes after "um".
    void german_texts_keep_to_the_glossary_data() {
        QTest::addColumn<QString>("source");       // what the English text says
        QTest::addColumn<QString>("translation");  // what its German text must then say
        QTest::addColumn<int>("at_least");         // texts of the kind, so that none is missed
        QTest::newRow("the volunteer") << "(?i)volunteer"
                                       << R"(Proband\(in\))" << 2;
        // The empty source pattern matches every English text, so this row looks at the whole
        // file. The lookahead then refuses any German text with "Freiwillig" anywhere in it, and
        // the count of 200 proves that the file really was gone through.
        QTest::newRow("no one else for the volunteer") << ""
                                                       << "^(?!.*Freiwillig)" << 200;
        QTest::newRow("the reconnection") << "Reconnect"
                                          << "(?i)automatisch" << 6;
        // The time may stand at any marker, so the pattern takes whatever digit follows the
        // percent sign. "lost at %2" in the source asks for "um" before a marker in the German
        // text.
        QTest::newRow("the time of a loss") << R"((?:lost|loss) at (%\d))"
                                            << R"(um %\d)" << 5;
        // This pattern and the next are anchored to one whole source text, with its markers in a
        // fixed order, so one match is enough.
        QTest::newRow("the time of a note") << R"(^after reading %1, %2: %3$)"
                                            << R"(um %2)" << 1;
        QTest::newRow("the time of a start") << R"(^%1 %2$)"
                                             << R"(^%1 um %2$)" << 1;
    }
    void german_texts_keep_to_the_glossary() {
        QFETCH(QString, source);
        QFETCH(QString, translation);
        QFETCH(int, at_least);
        // Reads the translation source itself from beside the tests' folder, not the loaded
        // translation, so this test needs neither a Translations object nor a locale.
        QFile file(
            QStringLiteral(QT_TESTCASE_SOURCEDIR "/../translations/ble_device_interface_de.ts"));
        QVERIFY(file.open(QIODevice::ReadOnly));
        // With this option a dot also matches a line break. Without it the lookahead for
        // "Freiwillig" would stop at the end of a text's first line.
        const QRegularExpression says(source, QRegularExpression::DotMatchesEverythingOption);
        const QRegularExpression must(translation, QRegularExpression::DotMatchesEverythingOption);
        QVERIFY(says.isValid() && must.isValid());
        QXmlStreamReader ts(&file);
        QString text;
        int found = 0;
        // In a .ts file a message's source stands before its translation, so text holds the
        // English of the message whose translation comes next. A translation whose source does not
        // match is walked past, and its child elements have other names and are ignored.
        while (!ts.atEnd()) {
            if (ts.readNext() != QXmlStreamReader::StartElement) {
                continue;
            }
            if (ts.name() == QLatin1String("source")) {
                text = ts.readElementText();
            } else if (ts.name() == QLatin1String("translation") && says.match(text).hasMatch()) {
                // A counted text's forms, one after the other.
                const QString german = ts.readElementText(QXmlStreamReader::IncludeChildElements);
                QVERIFY2(must.match(german).hasMatch(),
                         qPrintable(text + QStringLiteral(" -> ") + german));
                ++found;
            }
        }
        // atEnd() is also true after a parse error, so a broken file would end the loop quietly
        // and look like a complete one without this check.
        QVERIFY(!ts.hasError());
        // Without the minimum, a source pattern that no longer matches anything would pass without
        // having checked a single text.
        QVERIFY2(found >= at_least, qPrintable(QString::number(found)));
    }

    // Durations read with the operator's decimal sign, in the link's messages and the lines of
    // the window alike.
    void durations_take_the_decimal_sign_of_their_language_data() {
        QTest::addColumn<QLocale>("locale");
        QTest::addColumn<QString>("gap");
        QTest::addColumn<QString>("deadline");
        QTest::newRow("English") << QLocale(QLocale::English, QLocale::UnitedStates) << "2.3 s"
                                 << "2.5 s";
        QTest::newRow("no language") << QLocale::c() << "2.3 s"
                                     << "2.5 s";
        QTest::newRow("German") << QLocale(QLocale::German, QLocale::Germany) << "2,3 s"
                                << "2,5 s";
    }
    void durations_take_the_decimal_sign_of_their_language() {
        QFETCH(QLocale, locale);
        QFETCH(QString, gap);
        QFETCH(QString, deadline);
        const QLocale before;
        QLocale::setDefault(locale);
        // No Translations object is made here: the decimal sign comes from the default locale
        // alone. 2300 ms reads "2.3 s" in English and "2,3 s" in German.
        QCOMPARE(duration_text(std::chrono::milliseconds(2300)), gap);
        QCOMPARE(seconds(2500), deadline);
        // A whole number of seconds is written without a fraction, so this text is the same in all
        // the rows.
        QCOMPARE(seconds(30000), QStringLiteral("30 s"));
        QLocale::setDefault(before);
    }

    // The start of a collection to recover reads as its language says a date and a time:
    // German puts "um" before the time, and says an unknown start in words of its own.
    void the_start_of_a_recovery_reads_as_its_language_says_it_data() {
        QTest::addColumn<QLocale>("locale");
        QTest::addColumn<bool>("known");
        QTest::addColumn<QString>("said");
        const QLocale english(QLocale::English, QLocale::UnitedStates);
        const QLocale german(QLocale::German, QLocale::Germany);
        // The expected piece ends with a space after the time, so it also checks that the time is
        // written with its seconds and, in English, with AM, and that the sentence goes on after
        // it.
        QTest::newRow("English") << english << true
                                 << "collection that began at Thursday, December 17, 2026 "
                                    "10:32:05 AM ";
        QTest::newRow("English, not known")
            << english << false << "collection that began at an unknown time?";
        QTest::newRow("German") << german << true
                                << "der Messreihe wiederherstellen, die am Donnerstag, 17. "
                                   "Dezember 2026 um 10:32:05 ";
        QTest::newRow("German, not known")
            << german << false << "die zu einem unbekannten Zeitpunkt begann?";
    }
    void the_start_of_a_recovery_reads_as_its_language_says_it() {
        QFETCH(QLocale, locale);
        QFETCH(bool, known);
        QFETCH(QString, said);
        const QLocale before;
        QLocale::setDefault(locale);
        const Translations translations(locale);
        FoundJournal found;
        found.records.resize(3);
        // When the start is not known, began is left as the default, an invalid QDateTime, and the
        // question has to fall back on its words for an unknown time.
        if (known) {
            found.state.began = QDateTime(QDate(2026, 12, 17), QTime(10, 32, 5));
        }
        const QString question = recovery_question(found);
        QVERIFY2(question.contains(said), qPrintable(question));
        QLocale::setDefault(before);
    }

    // The room in a recovery's question reads in German, with the entries as typed.
    void the_room_of_a_recovery_reads_in_german() {
        const QLocale before;
        const QLocale german(QLocale::German, QLocale::Germany);
        QLocale::setDefault(german);
        const Translations translations(german);
        FoundJournal found;
        found.records.resize(3);
        found.state.selections.operator_name = QStringLiteral("Ann Berg");
        // These are the entries as an operator typed them, so the temperature already has its
        // comma. The saved test further down holds "21.5" with a point and has to be converted for
        // display.
        found.state.selections.room = {QStringLiteral("21,5"), QStringLiteral("45"),
                                       QStringLiteral("20")};
        const QString question = recovery_question(found);
        QVERIFY2(question.endsWith(" Messende Person: Ann Berg. Raum: 21,5 °C, Luftfeuchte 45 %, "
                                   "akklimatisiert 20 min."),
                 qPrintable(question));
        QLocale::setDefault(before);
    }

    // A test's room reads in German wherever it is shown, with the decimal comma: the review's
    // record line, the report's fields, the study's columns and the study report's table, whose
    // row stays whole on its line beside a name as long as Save Data proposes.
    void the_room_of_a_saved_test_reads_in_german() {
        const QLocale before;
        const QLocale german(QLocale::German, QLocale::Germany);
        QLocale::setDefault(german);
        const Translations translations(german);
        QTemporaryDir dir;
        // The record holds the temperature with a point, as files do, and each place checked below
        // must turn it into "21,5". The long file name is there for the table in the PDF, where it
        // shares a line with the room's three values.
        SavedTest test{QStringLiteral("VAB_Non-Lesional12_1016_17_12_2025.csv"),
                       {QStringLiteral("Volunteer"),
                        QStringLiteral("02-CD-002-02"),
                        QStringLiteral("Non-Lesional"),
                        QStringLiteral("12"),
                        QStringLiteral("Ann Berg"),
                        {QStringLiteral("21.5"), QStringLiteral("45"), QStringLiteral("20")}},
                       level_readings({"Level 1", "Level 2"}, 3, 6'000'000)};
        QVERIFY(write_saved_test(dir.path(), test));
        const QString csv = dir.filePath(test.name);

        AppHarness harness;
        QPointer<ReviewWindow> window = harness.app->open_review(csv);
        // The window reads the file in the background. The QPointer turns null if the window is
        // deleted meanwhile, and the wait then ends at once instead of running its full 10
        // seconds; the next check tells the two endings apart.
        QVERIFY(QTest::qWaitFor([&window] { return !window || !window->is_reading(); }, 10000));
        QVERIFY(window && window->record());
        const QString line = window->record_label()->text();
        // The expected piece starts in the field before the operator and ends at the start time
        // after the room, so it fixes the order and the punctuation between them as well as the
        // words.
        QVERIFY2(line.contains(". Testnummer: 12. Messende Person: Ann Berg. Raum: 21,5 °C, "
                               "Luftfeuchte 45 %, akklimatisiert 20 min. Beginn: "),
                 qPrintable(line));
        const ReportContent report = report_content(window->collection(), *window->record());
        QStringList fields;
        for (const ReportContent::Field& field : report.fields) {
            fields << field.label + QStringLiteral(": ") + field.value;
        }
        const qsizetype after = fields.indexOf(QStringLiteral("Messende Person: Ann Berg"));
        // indexOf gives -1 when the field is missing. Going on would then take the first three
        // fields of the report and fail with a misleading comparison.
        QVERIFY2(after >= 0, qPrintable(fields.join(u'\n')));
        QCOMPARE(fields.mid(after + 1, 3),
                 (QStringList{"Raumtemperatur: 21,5 °C", "Relative Luftfeuchte: 45 %",
                              "Akklimatisierung: 20 min"}));

        // Reads the file afresh the way the study does, apart from the review window, so the
        // study's columns are checked from the file's own text.
        const StudyFile read = read_study_file(csv, test.name);
        QVERIFY(read.test);
        StudyTestsModel model;
        model.add({*read.test});
        QStringList columns;
        for (const int column :
             {int(StudyTestsModel::room_temperature), int(StudyTestsModel::relative_humidity),
              int(StudyTestsModel::acclimatisation)}) {
            columns << model.headerData(column, Qt::Horizontal).toString() + QStringLiteral(": ") +
                           model.index(0, column).data().toString();
        }
        QCOMPARE(columns, (QStringList{"Raum (°C): 21,5", "Luftfeuchte (%): 45",
                                       "Akklimatisiert (min): 20"}));

        // This part runs just where a tool to read a PDF's text is at hand; elsewhere the test
        // ends with the checks above.
        if (can_read_pdf_text()) {
            StudyReportInput input;
            input.folder = dir.path();
            input.tests = {*read.test};
            // One standing for the one test in the input, left at its default values.
            input.standings.resize(1);
            const QString pdf = dir.filePath(QStringLiteral("study.pdf"));
            QCOMPARE(write_whole_file(pdf, study_report_pdf(study_report_content(input), {})),
                     std::nullopt);
            QStringList lines;
            for (const QString& each : pdf_text(pdf, true).split(u'\n')) {
                // Text taken from a PDF keeps the gaps of the layout. simplified() trims each line
                // and turns runs of white space into one space, so a table row can be compared as
                // plain words.
                lines << each.simplified();
            }
            const QString row = test.name + QStringLiteral(" 21,5 45 20");
            // contains() on a string list compares whole lines. A row broken over two lines
            // because of the long name would not be found.
            QVERIFY2(lines.contains(row), qPrintable(lines.join(u'\n')));
            QVERIFY2(lines.contains(QStringLiteral("Tests: der Raum, in dem sie gemessen wurden")),
                     qPrintable(lines.join(u'\n')));
        }
        QLocale::setDefault(before);
    }

    // Every text of the German window differs from the same place's English one, but for names
    // and numbers; the boxes and Qt's own buttons are German too.
    void the_german_window_has_no_english_text() {
        QMap<QString, QString> english;
        {
            // The inner scope closes the English window before the German translation is loaded.
            // It also needs the translations of earlier tests to be gone, which is why each of
            // them keeps its Translations object local.
            AppHarness harness;
            collect(harness);
            english = window_texts(harness.root);
        }
        const Translations translations(QLocale(QLocale::German, QLocale::Germany));
        QVERIFY(translations.translated());
        AppHarness harness;
        collect(harness);
        const QMap<QString, QString> german = window_texts(harness.root);
        // Has to come before the loop: value() gives an empty string for a missing key, and that
        // differs from the English text, so a lost text would otherwise count as translated.
        QCOMPARE(german.keys(), english.keys());
        int translated = 0;
        for (auto it = english.cbegin(); it != english.cend(); ++it) {
            if (same_in_every_language(it.value())) {
                // Names, units and numbers must not change at all, so a translated program name or
                // a changed number fails here.
                QCOMPARE(german.value(it.key()), it.value());
                continue;
            }
            QVERIFY2(german.value(it.key()) != it.value(),
                     qPrintable(it.key() + QStringLiteral(": \"") + it.value() +
                                QStringLiteral("\" is left in English")));
            ++translated;
        }
        // The texts above are the window's, not a handful that happen to be found.
        QVERIFY2(translated > 60, qPrintable(QString::number(translated)));
        // The loop proves just that the texts differ. These checks, and those of the box below,
        // prove that they are the right German words.
        QCOMPARE(harness.button("connect_button")->text(), QStringLiteral("Verbinden"));
        QCOMPARE(harness.status(), QStringLiteral("Status: Verbunden"));

        harness.click_and_settle("disconnect_button");
        harness.ble->devices.clear();
        harness.click_and_settle("connect_button");
        QCOMPARE(harness.dialogs->boxes.back().title, QStringLiteral("Gerät nicht gefunden"));
        QVERIFY2(harness.dialogs->boxes.back().message.startsWith(
                     QStringLiteral("Gerät Vantrelo mit der Adresse C0:FF:EE:00:12:34")),
                 qPrintable(harness.dialogs->boxes.back().message));
        // The buttons of Qt's own boxes come from Qt's translation.
        QCOMPARE(QCoreApplication::translate("QPlatformTheme", "Cancel"),
                 QStringLiteral("Abbrechen"));
    }

    // A reason readings are set apart for reads in the window's language wherever it is shown:
    // the events list and its tooltips, and the report's events and exclusions; the details as
    // typed. The collection, and so the record, keeps it in English as chosen.
    void exclusion_reasons_read_in_german_data() {
        QTest::addColumn<QString>("kept");
        QTest::addColumn<QString>("shown");
        QTest::newRow("sensor slipped") << "Sensor slipped"
                                        << "Sensor verrutscht";
        QTest::newRow("patient moved") << "Patient moved"
                                       << "Patient(in) hat sich bewegt";
        QTest::newRow("poor skin contact, details") << "Poor skin contact: Gel fehlte"
                                                    << "Schlechter Hautkontakt: Gel fehlte";
        // The details hold a second colon and markup. Just the reason before the first colon is
        // translated; the rest must come through unchanged, tags included.
        QTest::newRow("other, details") << "Other: Testlauf: Kabel <b>lose</b>"
                                        << "Anderer Grund: Testlauf: Kabel <b>lose</b>";
        // A record written by hand may name a reason of its own: it reads as written.
        QTest::newRow("a reason not offered") << "Kabel gezogen"
                                              << "Kabel gezogen";
    }
    void exclusion_reasons_read_in_german() {
        QFETCH(QString, kept);
        QFETCH(QString, shown);
        const Translations translations(QLocale(QLocale::German, QLocale::Germany));
        Collection collection;
        // Events name readings by index from 0, while the texts count from 1: indexes 0 to 1 read
        // "Messwerte 1 bis 2", and index 1 reads "Messwert 2". Setting both apart and taking the
        // second back in leaves reading 1 alone excluded, which the check of the report's
        // exclusions relies on.
        collection.add_reading({"Level 1", 120, 6700000, 10.0}, 1'765'966'500'000);
        collection.add_reading({"Level 1", 121, 6700100, 10.5}, 1'765'966'500'100);
        collection.add_span_event(EventKind::excluded, 0, 1, 1'765'966'501'000, kept);
        collection.add_span_event(EventKind::included, 1, 1, 1'765'966'502'000, kept);
        collection.publish();
        const QStringList said{"Messwerte 1 bis 2 ausgeschlossen: " + shown,
                               "Messwert 2 wieder einbezogen: " + shown};

        NotesModel events(collection);
        events.show_all_events(true);
        QStringList listed;
        for (int row = 0; row < events.rowCount(); ++row) {
            const QModelIndex index = events.index(row);
            listed << index.data().toString();
            // Qt shows a tool tip that looks like HTML as rich text, so the tool tip must be the
            // plain form of the line or "<b>lose</b>" would appear in bold without its tags.
            QCOMPARE(index.data(Qt::ToolTipRole).toString(),
                     plain_tooltip(index.data().toString()));
        }
        // An empty record is enough, as the events and exclusions checked here come from the
        // collection.
        const ReportContent report = report_content(collection, SavedRecord{});
        const QStringList reported(report.events.begin(), report.events.end());
        for (const QStringList& lines : {listed, reported}) {
            QCOMPARE(lines.size(), said.size());
            for (qsizetype line = 0; line < said.size(); ++line) {
                // Compares the ends of the lines, since a line may have more in front of the words
                // checked here.
                QVERIFY2(lines[line].endsWith(said[line]), qPrintable(lines[line]));
            }
        }
        QCOMPARE(report.exclusions.size(), std::size_t(1));
        QCOMPARE(report.exclusions[0].readings, QStringLiteral("Messwert 1"));
        QCOMPARE(report.exclusions[0].reason, shown);
        QCOMPARE(collection.events()[0].text, kept);
    }

    // The room's entries read a German decimal comma and warn in German, with the value as
    // typed; the record keeps the number with a point.
    void the_rooms_entries_read_and_warn_in_german_data() {
        QTest::addColumn<RoomQuantity>("quantity");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("warning");
        // The rows show three outcomes. A number in range is kept with no warning. A number out of
        // range is still kept, but with a warning: "45,5" gives "45.5". Something that is no
        // number gives an empty value and a warning that it is not saved.
        QTest::newRow("in the room's range") << RoomQuantity::temperature << "21,5"
                                             << "21.5"
                                             << "";
        QTest::newRow("too warm") << RoomQuantity::temperature << "45,5"
                                  << "45.5"
                                  << "Die Raumtemperatur 45,5 °C liegt außerhalb von 10–40 °C.";
        QTest::newRow("beyond saturation")
            << RoomQuantity::humidity << "100,5"
            << "100.5"
            << "Die relative Luftfeuchte 100,5 % liegt außerhalb von 0–100 %.";
        QTest::newRow("a long rest")
            << RoomQuantity::acclimatisation << "300"
            << "300"
            << "Die Akklimatisierung 300 min liegt außerhalb von 0–240 min.";
        // German uses the point to group thousands, so "21.5" is not a number there and is
        // refused, not read as 21.5 or 215.
        QTest::newRow("a point") << RoomQuantity::temperature << "21.5"
                                 << ""
                                 << "Die Raumtemperatur „21.5“ ist keine Zahl mit höchstens 15 "
                                    "Ziffern und wird nicht gespeichert.";
        QTest::newRow("words") << RoomQuantity::humidity << "feucht"
                               << ""
                               << "Die relative Luftfeuchte „feucht“ ist keine Zahl mit "
                                  "höchstens 15 Ziffern und wird nicht gespeichert.";
        QTest::newRow("no minutes") << RoomQuantity::acclimatisation << "lang"
                                    << ""
                                    << "Die Akklimatisierung „lang“ ist keine Zahl mit höchstens "
                                       "15 Ziffern und wird nicht gespeichert.";
    }
    void the_rooms_entries_read_and_warn_in_german() {
        QFETCH(RoomQuantity, quantity);
        QFETCH(QString, typed);
        QFETCH(QString, value);
        QFETCH(QString, warning);
        const QLocale german(QLocale::German, QLocale::Germany);
        const Translations translations(german);
        // The locale is passed in, so the default locale stays untouched; the Translations object
        // supplies the words of the warning.
        const RoomEntry entry = room_entry(quantity, typed, german);
        QCOMPARE(entry.value, value);
        QCOMPARE(entry.warning, warning);
    }

    // Chosen by their German labels, the person and the skin type are kept, proposed and saved
    // by their values; the file is the file an English window writes.
    void german_labels_choose_the_values_files_hold() {
        const Translations translations(QLocale(QLocale::German, QLocale::Germany));
        AppHarness harness;
        auto* person = harness.root.findChild<QComboBox*>(QStringLiteral("person_dropdown"));
        auto* skin = harness.root.findChild<QComboBox*>(QStringLiteral("skin_type_dropdown"));
        // findText gives -1 for a label that is not in the list, which would clear the selection.
        // The checks of currentText below catch that before the values are looked at.
        person->setCurrentIndex(person->findText(QStringLiteral("Proband(in)")));
        skin->setCurrentIndex(skin->findText(QStringLiteral("Nicht läsional")));
        QCOMPARE(person->currentText(), QStringLiteral("Proband(in)"));
        QCOMPARE(skin->currentText(), QStringLiteral("Nicht läsional"));
        // The variables behind the dropdowns hold the values, not the labels shown, and the
        // journal, the proposed name and the file below are checked against those values.
        QCOMPARE(harness.app->window().person_var()->value(), QStringLiteral("Volunteer"));
        QCOMPARE(harness.app->window().skin_type_var()->value(), QStringLiteral("Non-Lesional"));

        collect(harness);
        // The journal keeps the values, so that a recovery in any language proposes the same name.
        const QString state_path =
            QString(harness.app->journal().readings_path()).replace(".csv", ".json");
        // The state may reach the disk a little later, so this check is repeated until it holds or
        // times out. The skin type after it is read once, as the study is on disk by then.
        QTRY_COMPARE(
            QJsonDocument::fromJson(file_bytes(state_path))["study"]["person_type"].toString(),
            QStringLiteral("Volunteer"));
        QCOMPARE(QJsonDocument::fromJson(file_bytes(state_path))["study"]["skin_type"].toString(),
                 QStringLiteral("Non-Lesional"));
        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("readings.csv"));
        // The answer must be in place before the click, because the save dialog is asked for a
        // path while the click is handled.
        harness.dialogs->save_answer = path;
        harness.click("save_button");
        QCOMPARE(harness.dialogs->save_requests.size(), std::size_t{1});
        const QString proposed = harness.dialogs->save_requests[0].proposed_name;
        // The name has to carry "Non-Lesional" and not the label "Nicht läsional". The groups of
        // digits are checked by length alone, as their values differ from run to run.
        QVERIFY2(QRegularExpression(
                     QStringLiteral("^VXX_Non-Lesional1_\\d{4}_\\d{2}_\\d{2}_\\d{4}\\.csv$"))
                     .match(proposed)
                     .hasMatch(),
                 qPrintable(proposed));
        // Compared byte for byte: English headings, decimal points and plain line feeds, even
        // under German. The first three columns are the lines delivered in collect, and the fourth
        // is the capacitance worked out from the sensor value.
        QCOMPARE(file_bytes(path),
                 QByteArray("PressureLevel,PressureValue,SensorData,Total Capacitance (pF)\n"
                            "Level 1,120,6700000,7.069528\n"
                            "Level 2,130,6800000,5.490941\n"));
    }
};

// Makes the application object that widgets need and runs the slots. The .moc file is included
// below because the class with Q_OBJECT is defined in this source file and not in a header.
QTEST_MAIN(TranslationsTest)
#include "test_translations.moc"
