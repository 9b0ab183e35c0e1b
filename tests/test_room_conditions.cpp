// The room's conditions as the operator types them: what of an entry's text a record keeps, in
// the window's locale, and the warning the window shows beside it.
#include <QLocale>
#include <QTest>

#include "collection/room_conditions.h"

// Each table row passes one typed text, with its quantity and locale, to room_entry and compares
// the kept value and the warning exactly. The value is normalised text with a point and ASCII
// signs, while a warning quotes what was typed. A text that is refused gives an empty value and a
// warning; a number outside its limits keeps its value and gives a warning as well. This
// registration lets RoomQuantity travel in a QTest column, which stores its cells as QVariant.
Q_DECLARE_METATYPE(RoomQuantity)

class RoomConditionsTest : public QObject {
    Q_OBJECT

  private slots:
    // QTest pairs this table with the test of the same name without _data and runs that test once
    // per row. The cells of a row must follow the order and the types of the columns added here.
    void an_entry_keeps_a_number_with_a_point_and_warns_of_the_rest_data() {
        QTest::addColumn<RoomQuantity>("quantity");
        QTest::addColumn<QLocale>("locale");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("warning");
        const QLocale english(QLocale::English, QLocale::UnitedStates);
        const QLocale german(QLocale::German, QLocale::Germany);
        const auto room = RoomQuantity::temperature;
        const auto humidity = RoomQuantity::humidity;
        const auto rest = RoomQuantity::acclimatisation;
        // Holds for temperature rows only, since the quantity is named in the sentence; %1 takes
        // the text exactly as typed.
        const QString no_number = QStringLiteral(
            "The room temperature “%1” is not a number of at most 15 digits, and is "
            "not kept.");
        QTest::newRow("empty") << room << english << ""
                               << ""
                               << "";
        // Spaces and a tab count as nothing typed, so there is no warning, unlike a lone point or
        // sign further down.
        QTest::newRow("blank") << room << german << "  \t"
                               << ""
                               << "";
        QTest::newRow("English point") << room << english << "21.5"
                                       << "21.5"
                                       << "";
        QTest::newRow("German comma") << room << german << "21,5"
                                      << "21.5"
                                      << "";
        QTest::newRow("spaces around") << room << german << " 21,5 "
                                       << "21.5"
                                       << "";
        // The trailing zero survives, so the value cannot have gone through a double and back,
        // which would give 21.5.
        QTest::newRow("digits as typed") << room << english << "21.50"
                                         << "21.50"
                                         << "";
        QTest::newRow("a whole number") << rest << german << "20"
                                        << "20"
                                        << "";
        // JSON allows no leading zeros, so 007 becomes 7 before it can stand in a record as a bare
        // number.
        QTest::newRow("leading zeros") << rest << english << "007"
                                       << "7"
                                       << "";
        // One zero has to stay before the point: 00.5 becomes 0.5, not .5. The warning still shows
        // 00.5, as typed.
        QTest::newRow("leading zeros of a fraction") << room << english << "00.5"
                                                     << "0.5"
                                                     << "The room temperature 00.5 °C is outside "
                                                        "10–40 °C.";
        QTest::newRow("a plus sign") << room << english << "+21"
                                     << "21"
                                     << "";
        // JSON needs a digit before the point, so ,5 gains a zero; in the next row a decimal sign
        // with nothing after it is dropped.
        QTest::newRow("no digit before the sign") << humidity << german << ",5"
                                                  << "0.5"
                                                  << "";
        QTest::newRow("no digit after it") << room << german << "21,"
                                           << "21"
                                           << "";
        QTest::newRow("the lowest") << room << english << "10"
                                    << "10"
                                    << "";
        // The limits belong to the range and are compared as numbers: 40.0 passes at the upper
        // limit of 40, and 40,01 below is already outside.
        QTest::newRow("the highest") << room << english << "40.0"
                                     << "40.0"
                                     << "";
        QTest::newRow("too warm") << room << english << "45"
                                  << "45"
                                  << "The room temperature 45 °C is outside 10–40 °C.";
        QTest::newRow("just too warm, in German")
            << room << german << "40,01"
            << "40.01"
            << "The room temperature 40,01 °C is outside 10–40 °C.";
        QTest::newRow("below freezing") << room << english << "-5"
                                        << "-5"
                                        << "The room temperature -5 °C is outside 10–40 °C.";
        // Swedish writes its minus as U+2212. The value carries the ASCII hyphen that JSON
        // requires, while the warning repeats the typed sign.
        QTest::newRow("a minus sign of the locale")
            << room << QLocale(QLocale::Swedish, QLocale::Sweden) << "\u22125"
            << "-5"
            << "The room temperature \u22125 °C is outside 10–40 °C.";
        QTest::newRow("saturated air") << humidity << english << "100"
                                       << "100"
                                       << "";
        QTest::newRow("beyond saturation") << humidity << english << "100.5"
                                           << "100.5"
                                           << "The relative humidity 100.5 % is outside 0–100 %.";
        QTest::newRow("dry air") << humidity << english << "0"
                                 << "0"
                                 << "";
        QTest::newRow("less than none") << humidity << german << "-1"
                                        << "-1"
                                        << "The relative humidity -1 % is outside 0–100 %.";
        QTest::newRow("no rest") << rest << english << "0"
                                 << "0"
                                 << "";
        QTest::newRow("four hours") << rest << english << "240"
                                    << "240"
                                    << "";
        QTest::newRow("longer") << rest << english << "241"
                                << "241"
                                << "The acclimatisation 241 min is outside 0–240 min.";
        // In German the point groups thousands, so 21.5 is not read as a fraction there. It is
        // refused rather than guessed at, and the value stays empty.
        QTest::newRow("a point in a German window") << room << german << "21.5"
                                                    << "" << no_number.arg("21.5");
        QTest::newRow("a comma in an English window") << room << english << "21,5"
                                                      << "" << no_number.arg("21,5");
        // Grouping is refused even where the locale allows it: English 1,000 does not become 1000.
        QTest::newRow("a thousands separator") << rest << english << "1,000"
                                               << ""
                                               << "The acclimatisation “1,000” is not a number "
                                                  "of at most 15 digits, and is not kept.";
        QTest::newRow("words") << humidity << english << "humid"
                               << ""
                               << "The relative humidity “humid” is not a number of at most 15 "
                                  "digits, and is not kept.";
        QTest::newRow("with its unit") << room << english << "21.5 °C"
                                       << "" << no_number.arg("21.5 °C");
        QTest::newRow("an exponent") << room << english << "2.15e1"
                                     << "" << no_number.arg("2.15e1");
        QTest::newRow("two points") << room << english << "21.5.1"
                                    << "" << no_number.arg("21.5.1");
        QTest::newRow("a point alone") << room << english << "."
                                       << "" << no_number.arg(".");
        QTest::newRow("a sign alone") << room << english << "-"
                                      << "" << no_number.arg("-");
        QTest::newRow("two signs") << room << english << "--5"
                                   << "" << no_number.arg("--5");
        // Only spaces around a number are dropped, as in " 21,5 " above; one inside makes the text
        // no number.
        QTest::newRow("a space inside") << room << english << "2 1"
                                        << "" << no_number.arg("2 1");
        // Arabic-Indic digits under an English locale; these are refused, not converted to 21.
        QTest::newRow("other digits") << room << english << "٢١"
                                      << "" << no_number.arg("٢١");
        // The point does not count towards the limit: 2 digits before it and 13 after make 15.
        QTest::newRow("15 digits") << room << english << "21.1234567890123"
                                   << "21.1234567890123"
                                   << "";
        // Leading zeros are not counted either. Twenty digits are typed, five of them zeros in
        // front, which leaves 15.
        QTest::newRow("15 digits after zeros") << room << english << "0000021.1234567890123"
                                               << "21.1234567890123"
                                               << "";
        // One digit more, 2 and 14, and the whole text is refused; it is neither rounded nor cut
        // to 15.
        QTest::newRow("16 digits") << room << english << "21.12345678901234"
                                   << "" << no_number.arg("21.12345678901234");
        // The digit limit comes before the range: the number is far beyond 240 minutes, yet the
        // warning is the one for a text that is not kept.
        QTest::newRow("a long whole number")
            << rest << english << "1234567890123456"
            << ""
            << "The acclimatisation “1234567890123456” is not a number of at most 15 digits, and "
               "is not kept.";
    }
    // Value and warning are both checked, because a warning alone does not tell whether the text
    // was kept: 45 °C is, 21.5.1 is not.
    void an_entry_keeps_a_number_with_a_point_and_warns_of_the_rest() {
        QFETCH(RoomQuantity, quantity);
        QFETCH(QLocale, locale);
        QFETCH(QString, typed);
        QFETCH(QString, value);
        QFETCH(QString, warning);
        const RoomEntry entry = room_entry(quantity, typed, locale);
        QCOMPARE(entry.value, value);
        QCOMPARE(entry.warning, warning);
    }
};

// room_entry needs no widgets, so a QCoreApplication is enough and the test runs without a
// display.
QTEST_GUILESS_MAIN(RoomConditionsTest)
#include "test_room_conditions.moc"
