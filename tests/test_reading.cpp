// From the bytes of one notification to its outcome. Expected capacitances were worked out
// independently, in IEEE double arithmetic with correctly rounded decimal conversions, and are
// written here as literals.
#include <QDir>
#include <QTest>
#include <bit>
#include <cmath>
#include <cstring>
#include <limits>

#include "export/csv_reader.h"
#include "export/csv_writer.h"
#include "measure/capacitance_check.h"
#include "measure/number_form.h"
#include "measure/number_text.h"
#include "measure/reading.h"
#include "ui/readings_table_model.h"

namespace {

// The length is taken up to the first NUL, so a payload with a NUL inside cannot be built with
// this; the row for that case gives QByteArray its length instead.
QByteArray bytes(const char* text) {
    return QByteArray(text);
}

// The size is passed along with the pointer, so a NUL in the middle does not cut the text short.
QString text_of(const std::string& s) {
    return QString::fromUtf8(s.data(), qsizetype(s.size()));
}

// The names are the ones the rows of outcome_data use in their kind column; parse_failure is
// shortened to "failure" there and here alike. Rename one side and the comparison in outcome
// fails.
const char* kind_name(NotificationOutcome::Kind kind) {
    switch (kind) {
        case NotificationOutcome::Kind::dropped:
            return "dropped";
        case NotificationOutcome::Kind::notice:
            return "notice";
        case NotificationOutcome::Kind::parse_failure:
            return "failure";
        case NotificationOutcome::Kind::reading:
            return "reading";
    }
    // Reached only by a value outside the enumerators; no row expects "?", so such an outcome
    // fails its test.
    return "?";
}

// Compares bit patterns, because QCOMPARE treats nearly equal doubles as equal. Here the
// neighbouring double is a difference, and so is -0.0 against 0.0.
bool same_double(double a, double b) {
    return std::bit_cast<quint64>(a) == std::bit_cast<quint64>(b);
}

// The table's four cells of an accepted reading, encoded as UTF-8, are the text pieces it was
// sent as and the fields the CSV file holds for it: what a screen reader says, what the CSV
// keeps and what the sensor sent never differ by a character.
QString cells_differ_from_the_record(const NotificationOutcome& outcome) {
    Collection collection;
    // The two number fields go in as they were written as well as parsed, because the record's
    // integers alone could not give back a cell such as " 120 " or "+007".
    collection.add_reading(outcome.record, 0, outcome.value_text, outcome.raw_text);
    ReadingsTableModel model(collection);
    model.show_rows(1);
    std::array<std::string, 4> cells;
    for (int column = 0; column < 4; ++column) {
        const QByteArray cell = model.index(0, column).data().toString().toUtf8();
        cells[static_cast<std::size_t>(column)].assign(cell.constData(),
                                                       static_cast<std::size_t>(cell.size()));
    }
    // The level and the capacitance come from the record, the two middle texts from the outcome,
    // in the order of the table's columns.
    const std::array<std::string, 4> pieces{std::string(outcome.record.pressure_level.view()),
                                            outcome.value_text, outcome.raw_text,
                                            number_text(outcome.record.total_capacitance_pf)};
    if (cells != pieces) {
        // Only the level is spelled out, in hex so that unprintable bytes show. If both hex
        // strings are the same, the difference lies in one of the other three columns.
        return QStringLiteral("cells %1 are not the pieces %2")
            .arg(QString::fromLatin1(QByteArray::fromStdString(cells[0]).toHex()),
                 QString::fromLatin1(QByteArray::fromStdString(pieces[0]).toHex()));
    }
    // The CSV line made of the cells is the line the export writes for the record.
    std::string from_cells;
    // Only the level needs CSV quoting. The two counts are taken from the record, not from their
    // cells, because the file holds the parsed number: a cell " 120 " stands for 120 in the line.
    append_csv_field(from_cells, cells[0]);
    from_cells += ',' + std::to_string(outcome.record.pressure_value) + ',' +
                  std::to_string(outcome.record.sensor_data) + ',' + cells[3] + '\n';
    std::string exported;
    append_csv_record(exported, outcome.record, "\n");
    // An empty string means that nothing differs; callers test for that and print the text
    // otherwise.
    return from_cells == exported ? QString() : QStringLiteral("the CSV line differs");
}

}  // namespace

class ReadingTest : public QObject {
    Q_OBJECT

  private slots:
    void outcome_data() {
        QTest::addColumn<QByteArray>("payload");
        QTest::addColumn<QString>("kind");
        // failure: the standard-output line; reading: the four cells joined by '|'
        QTest::addColumn<QString>("shown");
        // These three columns are checked only for rows of kind "reading"; the failure, notice and
        // dropped rows fill them with zeros.
        QTest::addColumn<qint64>("pressure_value");
        QTest::addColumn<qint64>("raw");
        QTest::addColumn<double>("capacitance");

        // Payload and cells are QByteArray, not const char*, so that a row can give an explicit
        // length and carry a NUL.
        auto reading = [](const char* name, QByteArray payload, QByteArray cells, qint64 value,
                          qint64 raw, double capacitance) {
            QTest::newRow(name) << payload << "reading" << QString::fromUtf8(cells) << value << raw
                                << capacitance;
        };
        auto failure = [](const char* name, QByteArray payload, const char* line) {
            QTest::newRow(name) << payload << "failure" << QString::fromUtf8(line) << qint64(0)
                                << qint64(0) << 0.0;
        };
        auto other = [](const char* name, QByteArray payload, const char* kind) {
            QTest::newRow(name) << payload << kind << QString() << qint64(0) << qint64(0) << 0.0;
        };

        reading("typical", bytes("Level 1,120,6700000"), "Level 1|120|6700000|7.069528", 120,
                6700000, 7.069528);
        // White space is stripped from the ends of the whole message, not from each field: the two
        // spaces after 6700000 go, while those around 120 stay in the cell and are only ignored
        // when the number is read.
        reading("spaces around numbers kept in the cells", bytes("Level 1, 120 , 6700000  "),
                "Level 1| 120 | 6700000|7.069528", 120, 6700000, 7.069528);
        reading("no-break spaces around a number", bytes("L,\xc2\xa0-3\xc2\xa0,6300000"),
                "L|\xc2\xa0-3\xc2\xa0|6300000|14.153467", -3, 6300000, 14.153467);
        reading("empty level", bytes(",5,6300000"), "|5|6300000|14.153467", 5, 6300000, 14.153467);
        // The two leading spaces are at the edge of the message and go; the double space inside
        // and the one before the comma belong to the level and stay.
        reading("level with inner and trailing spaces", bytes("  Soft  press ,5,6300000"),
                "Soft  press |5|6300000|14.153467", 5, 6300000, 14.153467);
        // The record keeps the sign of the count, but the capacitance is that of its magnitude:
        // -6700000 gives 7.069528, just as 6700000 does.
        reading("negative raw count", bytes("L,1,-6700000"), "L|1|-6700000|7.069528", 1, -6700000,
                7.069528);
        reading("signed and zero-padded", bytes("L,+007,+6700000"), "L|+007|+6700000|7.069528", 7,
                6700000, 7.069528);
        reading("raw count of full scale", bytes("L,1,268435456"), "L|1|268435456|-46.966316", 1,
                268435456, -46.966316);
        // Doubles of this size are 0.5 apart, so there are no six decimals to round to; the
        // rounding has to leave the value as it is.
        reading("raw count 1, a 16-digit whole part", bytes("L,1,1"), "L|1|1|2427181089874261.5", 1,
                1, 2427181089874261.5);
        // The lowest 64-bit count has no positive counterpart in 64 bits, so its magnitude cannot
        // be had by negating it as a signed integer. The row also fixes that a whole capacitance
        // is written with ".0".
        reading("largest 64-bit counts", bytes("L,9223372036854775807,-9223372036854775808"),
                "L|9223372036854775807|-9223372036854775808|-47.0", INT64_MAX, INT64_MIN, -47.0);
        reading("small value in exponent notation", bytes("L,1,7186240"), "L|1|7186240|9.6e-05", 1,
                7186240, 9.6e-05);
        reading("small negative value", bytes("L,1,7186250"), "L|1|7186250|-3.5e-05", 1, 7186250,
                -3.5e-05);
        reading("naive rounding would give ...414", bytes("L,1,1003"), "L|1|1003|2412683229.068413",
                1, 1003, 2412683229.068413);
        reading("naive rounding would give ...582", bytes("L,1,1008"), "L|1|1008|2388807242.574583",
                1, 1008, 2388807242.574583);
        // White space of one to three UTF-8 bytes surrounds the fields, so the stripping has to go
        // by whole characters and not by single bytes.
        reading(
            "outer white space of the whole set",
            bytes("\x1c\x1d\x1e\x1f\xc2\x85\xc2\xa0\xe3\x80\x80 \t\r\n\x0b\x0c"
                  "L,1,6700000"
                  "\xe2\x80\xa8\xe2\x80\xa9\xe2\x80\x89\xe2\x80\xaf\xe2\x81\x9f\xe1\x9a\x80\x1f"),
            "L|1|6700000|7.069528", 1, 6700000, 7.069528);

        // The mark is neither white space nor dropped as a sign of the encoding: it is part of the
        // level and has to reach the cell and the CSV field.
        reading("level beginning with a byte-order mark", bytes("\xef\xbb\xbfL,1,6700000"),
                "\xef\xbb\xbfL|1|6700000|7.069528", 1, 6700000, 7.069528);
        // The lengths 13 and 22 count the NUL as one byte; without them both literals would end
        // after "L".
        reading("NUL inside the level", QByteArray("L\0x,1,6700000", 13),
                QByteArray("L\0x|1|6700000|7.069528", 22), 1, 6700000, 7.069528);

        other("notice", bytes("30 readings! Remove sensor"), "notice");
        // The notice is looked for anywhere in the message and before the split at commas. Split
        // first, this text would have four fields and be a failure.
        other("notice among other text with commas", bytes("Done, 30 readings! Remove sensor,1,2"),
              "notice");
        // A count of 0 gives no reading and no failure line either.
        other("raw count 0", bytes("L,1,0"), "dropped");
        // The raw count is judged before the pressure value: -0 is zero, so the message is dropped
        // although "abc" alone would make it a failure, as "high" does in a row further down.
        other("raw count -0 with a bad pressure value", bytes("L,abc,-0"), "dropped");
        // The literal is in two parts because a hex escape takes every hex digit after it, and
        // would swallow the digits of 6700000.
        other("invalid byte",
              bytes("L,1,\xff"
                    "6700000"),
              "dropped");
        // Here and in the next three rows, a lenient decoder would leave some odd character in a
        // number field and the outcome would be a failure. "dropped" shows that the encoding of
        // the whole payload is checked before any field is read.
        other("overlong encoding", bytes("L,1,\xc0\xaf"), "dropped");
        other("encoded surrogate", bytes("L,\xed\xa0\x80,6700000"), "dropped");
        other("beyond U+10FFFF", bytes("L,1,\xf4\x90\x80\x80"), "dropped");
        other("truncated sequence", bytes("L,1,6700000\xe2\x82"), "dropped");

        // Not recognised as the notice, the text goes on to be parsed and fails for want of three
        // fields.
        failure("notice text is case-sensitive", bytes("30 Readings! remove sensor"),
                "Error parsing data: 30 Readings! remove sensor");
        // The failure line quotes the message after its outer white space is gone, but otherwise
        // unchanged.
        failure("two fields", bytes("  L,120  "), "Error parsing data: L,120");
        failure("four fields", bytes("L,1,2,3"), "Error parsing data: L,1,2,3");
        // A number has to fill its field: 6700000 is not picked out of the front of "6700000.5",
        // nor out of "6700000a" below.
        failure("fraction", bytes("L,1,6700000.5"), "Error parsing data: L,1,6700000.5");
        failure("hexadecimal", bytes("L,1,0x66"), "Error parsing data: L,1,0x66");
        failure("trailing letters", bytes("L,1,6700000a"), "Error parsing data: L,1,6700000a");
        // An empty count is not read as 0, which would have dropped the message without a line.
        failure("empty raw count", bytes("L,1,"), "Error parsing data: L,1,");
        failure("empty pressure value", bytes("L,,6700000"), "Error parsing data: L,,6700000");
        // White space may stand around a number but not between the sign and its digits.
        failure("sign apart from its digits", bytes("L,- 5,6700000"),
                "Error parsing data: L,- 5,6700000");
        failure("underscores", bytes("L,1,6_700_000"), "Error parsing data: L,1,6_700_000");
        failure("non-ASCII digits", bytes("L,1,\xd9\xa6\xd9\xa7"),
                "Error parsing data: L,1,\xd9\xa6\xd9\xa7");
        // One more than the largest signed 64-bit value. The count is refused rather than wrapped
        // or clamped; the same digits with a minus sign are in range and accepted above.
        failure("beyond 64 bits", bytes("L,1,9223372036854775808"),
                "Error parsing data: L,1,9223372036854775808");
        failure("zero-width space is not white space", bytes("L,1,6700000\xe2\x80\x8b"),
                "Error parsing data: L,1,6700000\xe2\x80\x8b");
        failure("bad pressure value after a good count", bytes("L,high,6700000"),
                "Error parsing data: L,high,6700000");
        // White space alone is stripped to nothing and still reported, so the line ends with the
        // space after the colon.
        failure("empty message", bytes(" \t "), "Error parsing data: ");
        failure("a byte-order mark is not white space",
                bytes("L,1,\xef\xbb\xbf"
                      "6700000"),
                "Error parsing data: L,1,\xef\xbb\xbf"
                "6700000");
    }
    void outcome() {
        QFETCH(QByteArray, payload);
        QFETCH(QString, kind);
        QFETCH(QString, shown);
        QFETCH(qint64, pressure_value);
        QFETCH(qint64, raw);
        QFETCH(double, capacitance);

        // The view is given the payload's size, since the payload may hold a NUL and the view must
        // not stop there.
        const NotificationOutcome result =
            interpret_notification(std::string_view(payload.constData(), payload.size()));
        // The kind is compared first: the other members are looked at only for the kind they
        // belong to, and a failed QCOMPARE leaves the function.
        QCOMPARE(QString::fromLatin1(kind_name(result.kind)), kind);
        if (kind == "failure") {
            QCOMPARE(text_of(result.failure_line), shown);
        }
        if (kind == "reading") {
            QStringList cells;
            // The leading :: reaches the function under test; inside this class the plain name
            // means the test slot number_text.
            for (const std::string& cell :
                 {std::string(result.record.pressure_level.view()), result.value_text,
                  result.raw_text, ::number_text(result.record.total_capacitance_pf)}) {
                cells << text_of(cell);
            }
            QCOMPARE(cells.join('|'), shown);
            const QString differs = cells_differ_from_the_record(result);
            QVERIFY2(differs.isEmpty(), qPrintable(differs));
            QCOMPARE(text_of(std::string(result.record.pressure_level.view())), cells.first());
            QCOMPARE(result.record.pressure_value, pressure_value);
            QCOMPARE(result.record.sensor_data, raw);
            // Seventeen significant digits are enough to tell any two doubles apart, so the
            // message shows a difference in the last bit too.
            QVERIFY2(same_double(result.record.total_capacitance_pf, capacitance),
                     qPrintable(QString::number(result.record.total_capacitance_pf, 'g', 17)));
        }
    }

    // The same for every accepted payload of the fuzzer's seeds.
    void fuzz_seed_cells_are_the_record_texts() {
        const QDir seeds(QFINDTESTDATA("fuzz_seeds/notification"));
        QVERIFY(seeds.exists());
        // Counts the seeds that gave a reading. Were there none, the loop would check nothing and
        // pass, which the last line of this test rules out.
        int readings = 0;
        for (const QString& name : seeds.entryList(QDir::Files)) {
            QFile file(seeds.filePath(name));
            QVERIFY(file.open(QIODevice::ReadOnly));
            const QByteArray payload = file.readAll();
            const NotificationOutcome outcome =
                interpret_notification(std::string_view(payload.constData(), payload.size()));
            if (outcome.kind == NotificationOutcome::Kind::reading) {
                ++readings;
                const QString differs = cells_differ_from_the_record(outcome);
                QVERIFY2(differs.isEmpty(), qPrintable(name + ": " + differs));
            }
        }
        QVERIFY(readings > 0);
    }

    // A level is kept exactly as it came, however long or odd, by each reader of readings and by
    // a collection taking them in one by one; and the readings of one level hold its text once
    // between them, so that a million readings of a handful of levels cost no text each.
    void readings_of_a_level_keep_its_bytes_and_share_them_data() {
        QTest::addColumn<QByteArray>("level");
        QTest::addColumn<QString>("route");
        // Each level strains a different part of the way through CSV: no text at all, a field far
        // longer than the 7-byte pieces fed below, quotes with a comma and a line end, a leading
        // mark, and outer spaces.
        const std::vector<std::pair<const char*, QByteArray>> levels{
            {"the sensor's own", "Level 3"},
            {"empty", ""},
            {"long", QByteArray(3000, 'x') + "\xC3\xBC"},
            {"quoted, over two lines", "Say \"hi\",\ntwice"},
            {"a byte-order mark first", "\xEF\xBB\xBFL"},
            {"spaces kept", "  Level 1 "},
        };
        // Three routes with six levels each make 18 rows.
        for (const QString& route : {QStringLiteral("saved file"), QStringLiteral("journal"),
                                     QStringLiteral("collection")}) {
            for (const auto& [name, level] : levels) {
                QTest::addRow("%s, %s", qPrintable(route), name) << level << route;
            }
        }
    }
    void readings_of_a_level_keep_its_bytes_and_share_them() {
        QFETCH(QByteArray, level);
        QFETCH(QString, route);
        const std::string sent = level.toStdString();
        // Sets of ten of each level in turn, each reading made on its own.
        std::vector<ReadingRecord> records;
        // i / 10 is the set and % 3 picks the level: readings 0 to 9 carry the level under test,
        // 10 to 19 "Level 2", 20 to 29 "Level 5", and 30 to 39 the first again. Each level thus
        // returns after others came between, so sharing only with the reading just before would
        // not be enough.
        for (std::size_t i = 0; i < 60; ++i) {
            const std::string texts[] = {sent, "Level 2", "Level 5"};
            records.push_back({texts[(i / 10) % 3], static_cast<std::int64_t>(100 + i),
                               static_cast<std::int64_t>(6700000 + i), 2.5});
        }
        // Serves as the input of both readers and, for all three routes, as the text the kept
        // readings have to export again.
        const std::string csv = readings_csv(records);
        Collection collection;
        if (route == QLatin1String("saved file")) {
            collection.adopt(read_saved_readings(csv), {}, {}, {}, 0);
        } else if (route == QLatin1String("journal")) {
            // In pieces, as the journal's reader takes its file.
            ReadingsCsvReader reader(ReadingsCsvReader::Source::journal, "\n");
            std::vector<ReadingRecord> read;
            std::string pending;
            for (std::size_t at = 0; at < csv.size(); at += 7) {
                pending += csv.substr(at, 7);
                // feed returns how many bytes it has used up. Only those are removed, so an
                // unfinished line waits in pending and the next piece is appended to it.
                pending.erase(0, reader.feed(pending, read));
            }
            // The last line is complete, so nothing may be left waiting once the final piece is
            // in.
            QVERIFY(pending.empty());
            collection.adopt(std::move(read), {}, {}, {}, 0);
        } else {
            for (const ReadingRecord& record : records) {
                collection.add_reading(record, 0);
            }
        }
        const std::vector<ReadingRecord>& kept = collection.records();
        QVERIFY(kept == records);
        QCOMPARE(readings_csv(kept), csv);
        ReadingsTableModel model(collection);
        model.show_rows(static_cast<int>(kept.size()));
        for (std::size_t i = 0; i < kept.size(); ++i) {
            const std::string_view held(kept[i].pressure_level);
            // The first reading of the same level: for i = 37, 37 / 10 % 3 is 0 and the index 0;
            // for i = 45 it is 1 and the index 10.
            const std::string_view first(kept[(i / 10) % 3 * 10].pressure_level);
            QVERIFY2(held == std::string_view(records[i].pressure_level), qPrintable(route));
            QCOMPARE(model.index(static_cast<int>(i), 0).data().toString().toUtf8(),
                     QByteArray(held.data(), static_cast<qsizetype>(held.size())));
            // Compares addresses, not characters: equal text was checked above, and only the same
            // address shows that it is stored once.
            QVERIFY2(held.data() == first.data(),
                     qPrintable(QStringLiteral("reading %1 holds a text of its own").arg(i)));
        }
        // Three numbers and a pointer: a million readings take 32 MB.
        QVERIFY(sizeof(ReadingRecord) <= 32);
    }

    // A number field's form gives back its text exactly, whatever the sensor wrote around it.
    void number_forms_data() {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<qint64>("value");
        // True only where the text is exactly how the value is normally written in decimal. "-0"
        // and "000" both mean 0 but are not "0", so they are not plain.
        QTest::addColumn<bool>("plain");
        QTest::newRow("plain") << QByteArray("120") << qint64(120) << true;
        QTest::newRow("plain negative") << QByteArray("-3") << qint64(-3) << true;
        QTest::newRow("plain zero") << QByteArray("0") << qint64(0) << true;
        QTest::newRow("a space before") << QByteArray(" 120") << qint64(120) << false;
        QTest::newRow("spaces around") << QByteArray(" 120 ") << qint64(120) << false;
        // The value 123 says nothing of the space or the five zeros; the form has to carry both,
        // zeros counted.
        QTest::newRow("zero-padded") << QByteArray(" 00000123") << qint64(123) << false;
        QTest::newRow("plus") << QByteArray("+5") << qint64(5) << false;
        QTest::newRow("plus zero") << QByteArray("+0") << qint64(0) << false;
        // An integer 0 has no sign, so the minus can only come back from the form.
        QTest::newRow("minus zero") << QByteArray("-0") << qint64(0) << false;
        QTest::newRow("zeros of zero") << QByteArray("000") << qint64(0) << false;
        QTest::newRow("negative, padded") << QByteArray("-007") << qint64(-7) << false;
        QTest::newRow("no-break spaces") << QByteArray("\xc2\xa0-3\xc2\xa0") << qint64(-3) << false;
        QTest::newRow("tab and line end") << QByteArray("\t6700000\n") << qint64(6700000) << false;
        // The digits after the minus exceed the largest positive 64-bit value, so writing this
        // back cannot go by negating the value first.
        QTest::newRow("lowest") << QByteArray(" -9223372036854775808") << qint64(INT64_MIN)
                                << false;
    }
    void number_forms() {
        QFETCH(QByteArray, text);
        QFETCH(qint64, value);
        QFETCH(bool, plain);
        // The value is passed in already parsed; number_form only works out how the text differs
        // from its normal writing. The result may be empty, hence the check before it is used.
        const auto form = number_form(std::string_view(text.constData(), text.size()), value);
        QVERIFY(form);
        QCOMPARE(form->plain(), plain);
        // The text is rebuilt from the form and the value alone.
        QCOMPARE(QByteArray::fromStdString(written_as(*form, value)), text);
    }

    void rounding_to_6_decimals_data() {
        QTest::addColumn<double>("value");
        QTest::addColumn<double>("rounded");
        // Exact halves round to the even digit; everything else to the nearest.
        QTest::newRow("half, down to even") << 0.0078125 << 0.007812;
        // 0.0234375 is exactly 3/128, midway between 0.023437 and 0.023438, and goes up to the
        // even 8. The row above, 1/128, lies midway between 0.007812 and 0.007813 and goes down to
        // the even 2.
        QTest::newRow("half, up to even") << 0.0234375 << 0.023438;
        QTest::newRow("negative half") << -0.0078125 << -0.007812;
        // Times a million this is about 2412683229068413.26, but doubles there are 0.5 apart, so
        // the product would be stored as ...413.5 and round to ...414. The value itself is below
        // the half, so ...413 is right.
        QTest::newRow("just below a half") << 2412683229.0684133 << 2412683229.068413;
        // Far beyond any 64-bit integer, so the rounding cannot go through one; having no
        // decimals, the value comes back bit for bit.
        QTest::newRow("huge") << 1e300 << 1e300;
        QTest::newRow("tiny to zero") << 4e-7 << 0.0;
        QTest::newRow("tiny to one millionth") << 6e-7 << 1e-6;
    }
    void rounding_to_6_decimals() {
        QFETCH(double, value);
        QFETCH(double, rounded);
        QVERIFY2(same_double(round_to_6_decimals(value), rounded),
                 qPrintable(QString::number(round_to_6_decimals(value), 'g', 17)));
    }

    void number_text_data() {
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("text");
        QTest::newRow("2.5") << 2.5 << "2.5";
        QTest::newRow("whole") << 12.0 << "12.0";
        QTest::newRow("negative whole") << -47.0 << "-47.0";
        QTest::newRow("zero") << 0.0 << "0.0";
        QTest::newRow("negative zero") << -0.0 << "-0.0";
        // Together with the next row this fixes the lower switch of notation: 0.0001 is written
        // out, 5e-05 is not, and its exponent has two digits.
        QTest::newRow("exponent -4 positional") << 0.0001 << "0.0001";
        QTest::newRow("exponent -5") << 5e-05 << "5e-05";
        QTest::newRow("mantissa with digits") << 1.5e-07 << "1.5e-07";
        QTest::newRow("negative small") << -3.5e-05 << "-3.5e-05";
        // The upper switch lies between this row and 1e16: up to exponent 15 the digits are
        // written out and a whole number gets ".0".
        QTest::newRow("exponent 15 positional") << 1e15 << "1000000000000000.0";
        QTest::newRow("16 digits with a fraction") << 2427181089874261.5 << "2427181089874261.5";
        QTest::newRow("exponent 16") << 1e16 << "1e+16";
        QTest::newRow("three-digit exponent")
            << 1.7976931348623157e308 << "1.7976931348623157e+308";
        QTest::newRow("smallest subnormal") << 5e-324 << "5e-324";
        // The sum is not the double nearest to 0.3, so the text needs all its digits; the shorter
        // "0.3" would read back as another value.
        QTest::newRow("shortest round trip") << 0.1 + 0.2 << "0.30000000000000004";
        QTest::newRow("six decimals") << 7.069528 << "7.069528";
        QTest::newRow("digits on both sides") << 123456789.125 << "123456789.125";
    }
    void number_text() {
        QFETCH(double, value);
        QFETCH(QString, text);
        QCOMPARE(QString::fromStdString(::number_text(value)), text);
    }

    // A capacitance follows from its raw count when it is exactly the one the program gives it:
    // the same text in the CSV file, so the same double; a millionth, or the next double, off
    // does not, and neither does any capacitance beside a raw count of 0.
    void a_capacitance_follows_from_its_raw_count_only_exactly_data() {
        QTest::addColumn<qint64>("raw");
        QTest::addColumn<double>("capacitance");
        QTest::addColumn<bool>("follows");
        QTest::newRow("as the program gives it") << qint64(6700000) << 7.069528 << true;
        QTest::newRow("a negative count, as the sensor may send")
            << qint64(-6700000) << 7.069528 << true;
        QTest::newRow("a millionth off") << qint64(6700000) << 7.069529 << false;
        // The smallest possible step up from the right value; a comparison with a tolerance would
        // let it through.
        QTest::newRow("the next double")
            << qint64(6700000) << std::nextafter(7.069528, 8.0) << false;
        QTest::newRow("another count's") << qint64(6700001) << 7.069528 << false;
        QTest::newRow("not a number")
            << qint64(6700000) << std::numeric_limits<double>::quiet_NaN() << false;
        // A count of 0 has no capacitance at all, so no value can follow from it, neither 0.0 here
        // nor infinity below.
        QTest::newRow("a raw count of 0") << qint64(0) << 0.0 << false;
        QTest::newRow("a raw count of 0, infinite")
            << qint64(0) << std::numeric_limits<double>::infinity() << false;
    }
    void a_capacitance_follows_from_its_raw_count_only_exactly() {
        QFETCH(qint64, raw);
        QFETCH(double, capacitance);
        QFETCH(bool, follows);
        const ReadingRecord record{"Level 1", 100, raw, capacitance};
        QCOMPARE(capacitance_follows(record), follows);
        const auto given = capacitance_text_of(raw);
        QCOMPARE(given.has_value(), raw != 0);
        if (given) {
            // The two ways of judging have to agree: equal texts exactly when capacitance_follows
            // says so.
            QCOMPARE(*given == ::number_text(capacitance), follows);
        }
        // The record under test stands on both sides of a row that is right. When it is wrong, {0,
        // 2} shows that the search goes on past the first find, keeps the row order and leaves the
        // middle row out.
        const std::vector<ReadingRecord> rows{record, {"Level 1", 1, 6700000, 7.069528}, record};
        const std::vector<std::size_t> wrong =
            follows ? std::vector<std::size_t>{} : std::vector<std::size_t>{0, 2};
        QCOMPARE(rows_not_following(rows), wrong);
    }
};

// Runs the tests without creating an application object; nothing in them waits on an event loop or
// shows a window.
QTEST_APPLESS_MAIN(ReadingTest)
#include "test_reading.moc"
