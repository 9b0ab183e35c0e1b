// The room's entries under the Operator, as the operator fills them: their names for a screen
// reader, the line that warns of a text a record cannot keep or of an unlikely room, the values a
// saved record keeps, and the texts a recovery puts back.
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>
#include <optional>

#include "app/translations.h"
#include "support/app_harness.h"
#include "support/file_bytes.h"
#include "support/next_start.h"
#include "ui/text_variable.h"
#include "ui/warning_line.h"

namespace {

// Set on the root widget by the tests that type numbers, so that their results do not depend on
// the locale of the machine.
const QLocale german(QLocale::German, QLocale::Germany);
const QLocale english(QLocale::English, QLocale::UnitedKingdom);

// Searches the whole widget tree by object name and gives null when there is no such line edit.
QLineEdit* entry(const AppHarness& harness, const char* name) {
    return harness.root.findChild<QLineEdit*>(QString::fromLatin1(name));
}

// Types the three as an operator does, key by key.
void fill(const AppHarness& harness, const QString& celsius, const QString& humidity,
          const QString& minutes) {
    // The names are the object names of the entries, and the texts are typed in this order:
    // temperature, humidity, minutes.
    const std::pair<const char*, QString> typed[] = {{"room_celsius_entry", celsius},
                                                     {"humidity_percent_entry", humidity},
                                                     {"acclimatised_min_entry", minutes}};
    for (const auto& [name, text] : typed) {
        QLineEdit* field = entry(harness, name);
        // A failed check leaves only this helper, not the test that called it; QTest still records
        // the failure.
        QVERIFY2(field, name);
        // Key clicks add to what is there, so a second fill of the same window has to start from
        // an empty entry. An empty text then simply leaves the entry cleared.
        field->clear();
        QTest::keyClicks(field, text);
    }
}

// Gives the warning as the operator would see it: a hidden line counts as no warning, whatever
// text it still holds. Visibility is asked relative to the root, since isVisible() would be false
// for as long as the root itself is not shown.
QString shown_warning(const AppHarness& harness) {
    const auto* line = harness.root.findChild<WarningLine*>(QStringLiteral("room_warning"));
    return line && line->isVisibleTo(&harness.root) ? line->text() : QString();
}

}  // namespace

// Drives the entries through a whole window, from key presses to the warning line, the saved JSON
// and the recovery question. Each test builds its own harness, so no text carries over between
// rows. A German window needs two things: a Translations object made before the harness, for the
// wording, and the German locale on the root before typing, for the decimal comma.
class RoomEntriesTest : public QObject {
    Q_OBJECT
  private slots:
    void the_entries_are_named() {
        AppHarness harness;
        const std::pair<const char*, const char*> names[] = {
            {"room_celsius_entry", "Room temperature"},
            {"humidity_percent_entry", "Relative humidity"},
            {"acclimatised_min_entry", "Acclimatisation"}};
        // The accessible name is what a screen reader speaks. It is fuller than the visible label,
        // which shortens the wording and adds the unit.
        for (const auto& [name, accessible] : names) {
            const QLineEdit* field = entry(harness, name);
            QVERIFY2(field, name);
            QCOMPARE(field->accessibleName(), QString::fromLatin1(accessible));
            QVERIFY(field->isVisibleTo(&harness.root));
        }
        QCOMPARE(harness.label("room_celsius_label")->text(), QStringLiteral("Room (°C):"));
        QCOMPARE(harness.label("humidity_percent_label")->text(), QStringLiteral("Humidity (%):"));
        QCOMPARE(harness.label("acclimatised_min_label")->text(),
                 QStringLiteral("Acclimatised (min):"));
        // The buddy ties a label to its entry, so that a shortcut in the label would move the
        // focus there.
        QCOMPARE(harness.label("room_celsius_label")->buddy(),
                 entry(harness, "room_celsius_entry"));
    }

    void a_warning_line_says_what_is_wrong_data() {
        QTest::addColumn<QString>("celsius");
        QTest::addColumn<QString>("humidity");
        QTest::addColumn<QString>("minutes");
        QTest::addColumn<QString>("warning");
        QTest::newRow("all well") << "21.5"
                                  << "45"
                                  << "20"
                                  << "";
        QTest::newRow("empty") << ""
                               << ""
                               << ""
                               << "";
        QTest::newRow("too warm") << "45"
                                  << ""
                                  << ""
                                  << "The room temperature 45 °C is outside 10–40 °C.";
        QTest::newRow("not a number")
            << "warm"
            << ""
            << ""
            << "The room temperature “warm” is not a number of at most 15 digits, and is not kept.";
        // The same text is a valid 21.5 in the German test below; only the locale of the window
        // differs.
        QTest::newRow("a German comma in an English window")
            << "21,5"
            << ""
            << ""
            << "The room temperature “21,5” is not a number of at most 15 digits, and is not kept.";
        QTest::newRow("humidity past 100") << "21"
                                           << "120"
                                           << "20"
                                           << "The relative humidity 120 % is outside 0–100 %.";
        QTest::newRow("a long rest") << "21"
                                     << "45"
                                     << "300"
                                     << "The acclimatisation 300 min is outside 0–240 min.";
        // Two entries are wrong here, humidity and a rest of 300 minutes beyond 240. The line has
        // room for one warning and takes the first in the order temperature, humidity,
        // acclimatisation.
        QTest::newRow("the first wins") << "21"
                                        << "dry"
                                        << "300"
                                        << "The relative humidity “dry” is not a number of at "
                                           "most 15 digits, and is not kept.";
    }
    void a_warning_line_says_what_is_wrong() {
        QFETCH(QString, celsius);
        QFETCH(QString, humidity);
        QFETCH(QString, minutes);
        QFETCH(QString, warning);
        AppHarness harness;
        // Comes before the typing, because the locale decides whether 21,5 is a number.
        harness.root.setLocale(english);
        fill(harness, celsius, humidity, minutes);
        QCOMPARE(shown_warning(harness), warning);
        // Put right, the line goes.
        fill(harness, QString(), QString(), QString());
        // Empty entries are no fault, so clearing all three has to take the warning away in the
        // same window, without a restart.
        QCOMPARE(shown_warning(harness), QString());
    }

    // A German window: the decimal comma is a number, the line in German.
    void a_german_window_reads_its_comma() {
        // Made before the harness, so that the window's texts are built in German, and destroyed
        // after it, as locals go in reverse order.
        Translations translations(german);
        QVERIFY(translations.translated());
        AppHarness harness;
        harness.root.setLocale(german);
        fill(harness, QStringLiteral("21,5"), QStringLiteral("45"), QStringLiteral("20"));
        QCOMPARE(shown_warning(harness), QString());
        fill(harness, QStringLiteral("45"), QString(), QString());
        // The expected sentence comes from room_entry under the same translation, so its German
        // wording is not repeated here. That alone would also pass with an untranslated sentence,
        // which is why the next check rules out the English opening.
        QCOMPARE(shown_warning(harness),
                 room_entry(RoomQuantity::temperature, QStringLiteral("45"), german).warning);
        QVERIFY(!shown_warning(harness).startsWith(QStringLiteral("The room")));
    }

    // study_tail is compared as bytes, indentation included, which fixes the order of the keys and
    // the exact spelling of the numbers.
    void a_save_keeps_the_room_in_the_record_data() {
        QTest::addColumn<bool>("in_german");
        QTest::addColumn<QString>("celsius");
        QTest::addColumn<QString>("humidity");
        QTest::addColumn<QString>("minutes");
        QTest::addColumn<QByteArray>("study_tail");
        QTest::newRow("English") << false << "21.5"
                                 << "45"
                                 << "20"
                                 << QByteArray(
                                        "\"operator\": \"A. B.\",\n    \"room_celsius\": "
                                        "21.5,\n    \"humidity_percent\": 45,\n    "
                                        "\"acclimatised_min\": 20\n");
        // The typed 45,0 must appear as 45.0. A parsed comparison would miss a lost zero, because
        // 45.0 and 45 are the same JSON number.
        QTest::newRow("German") << true << "21,5"
                                << "45,0"
                                << "20"
                                << QByteArray(
                                       "\"operator\": \"A. B.\",\n    \"room_celsius\": "
                                       "21.5,\n    \"humidity_percent\": 45.0,\n    "
                                       "\"acclimatised_min\": 20\n");
        // Kept when a number, however unlikely; not when not one.
        QTest::newRow("too warm, not a number, empty")
            << false << "45"
            << "damp"
            << ""
            << QByteArray(
                   "\"operator\": \"A. B.\",\n    \"room_celsius\": 45,\n    "
                   "\"humidity_percent\": null,\n    \"acclimatised_min\": null\n");
    }
    void a_save_keeps_the_room_in_the_record() {
        QFETCH(bool, in_german);
        QFETCH(QString, celsius);
        QFETCH(QString, humidity);
        QFETCH(QString, minutes);
        QFETCH(QByteArray, study_tail);
        // Stays empty for the English row. Declared before the harness, so that a translation
        // outlives the window using it.
        std::optional<Translations> translations;
        if (in_german) {
            translations.emplace(german);
        }
        AppHarness harness;
        harness.root.setLocale(in_german ? german : english);
        harness.app->window().operator_entry()->setText(QStringLiteral("A. B."));
        fill(harness, celsius, humidity, minutes);
        // There have to be readings, and the collection has to be stopped, before the save below.
        harness.collect(5);
        harness.click_and_settle("stop_button");
        QTemporaryDir dir;
        // The answer to the file dialog is set before the click that asks for it. The record is
        // then read from beside the chosen file, under the same base name: room.csv gives
        // room.json.
        harness.dialogs->save_answer = dir.filePath(QStringLiteral("room.csv"));
        harness.click("save_button");
        const QByteArray record_text = file_bytes(dir.filePath(QStringLiteral("room.json")));
        QVERIFY(record_text.startsWith("{\n  \"format\": 3,\n"));
        // In place: after the operator, the study's last keys.
        QVERIFY2(record_text.contains(study_tail), record_text.constData());
        const QJsonObject study =
            QJsonDocument::fromJson(record_text).object().value("study").toObject();
        // Each filled temperature in the table is a number, so the key must hold a JSON number
        // exactly when the entry was filled. A quoted "21.5" or a null would not count as a
        // double.
        QCOMPARE(study.value("room_celsius").isDouble(), !celsius.isEmpty());
        // The entries keep their texts as typed.
        QCOMPARE(entry(harness, "room_celsius_entry")->text(), celsius);
    }

    // The program dies with the entries filled; started again, Recover gives them back as typed.
    void a_recovery_gives_the_entries_back_data() {
        QTest::addColumn<bool>("in_german");
        QTest::addColumn<QString>("celsius");
        QTest::addColumn<QString>("offered");
        // The English row expects the whole summary. The German row checks only the part with the
        // temperature, where the comma shows that the question repeats the typed text and not the
        // normalised 21.5.
        QTest::newRow("English") << false << "21.5"
                                 << "Operator: AB. Room: 21.5 °C, humidity 45 %, acclimatised 20 "
                                    "min.";
        QTest::newRow("German") << true << "21,5"
                                << " 21,5 °C";
    }
    void a_recovery_gives_the_entries_back() {
        QFETCH(bool, in_german);
        QFETCH(QString, celsius);
        QFETCH(QString, offered);
        std::optional<Translations> translations;
        if (in_german) {
            translations.emplace(german);
        }
        // The directory outlives both windows and is what links them: what the first leaves there,
        // the second finds at its start.
        QTemporaryDir dir;
        {
            // The inner block ends the first window before the second is made on the same
            // directory.
            NextStart dying(dir.path());
            dying.root.setLocale(in_german ? german : english);
            dying.app->window().operator_entry()->setText(QStringLiteral("AB"));
            fill(dying, celsius, QStringLiteral("45"), QStringLiteral("20"));
            dying.collect(3);
        }  // ends without a close, as a killed program does
        // No locale is set on this window, yet 21,5 must return with its comma, so the entry's
        // text has to be restored as it was and not formatted anew from a number.
        NextStart window(dir.path());
        // Exactly one question is expected. A failed comparison ends the test here, so the index
        // below is not reached with an empty list.
        QCOMPARE(window.dialogs->recover_questions.size(), 1);
        QVERIFY2(window.dialogs->recover_questions[0].contains(offered),
                 qPrintable(window.dialogs->recover_questions[0]));
        QCOMPARE(entry(window, "room_celsius_entry")->text(), celsius);
        QCOMPARE(entry(window, "humidity_percent_entry")->text(), QStringLiteral("45"));
        QCOMPARE(entry(window, "acclimatised_min_entry")->text(), QStringLiteral("20"));
        // The three readings collected before the end come back together with the entries.
        QCOMPARE(window.rows(), 3);
    }
};

// Line edits and labels are widgets and need the QApplication that this macro creates, unlike the
// tests of room_entry alone.
QTEST_MAIN(RoomEntriesTest)
#include "test_room_entries.moc"
