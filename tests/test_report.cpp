// The printed report of a saved test on its own: what it says of a collection and its record,
// section by section, and the PDF it is laid out as, read back as text.
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include "collection/collection.h"
#include "collection/saved_record.h"
#include "files/whole_file.h"
#include "report/report_content.h"
#include "report/report_layout.h"
#include "report/report_pdf.h"
#include "report/study_report.h"
#include "support/file_permissions.h"
#include "support/pdf_text.h"
#include "support/small_disk.h"

// Lets a RoomConditions travel in a QVariant, which is how Qt Test keeps the values of a data
// column until QFETCH takes them out. It has to stand outside any namespace and ahead of the first
// use of the type in a column.
Q_DECLARE_METATYPE(RoomConditions)

namespace {

constexpr WallMillis start = 1'765'966'500'000;  // 2025-12-17, 10:15 UTC
// Never computed from a file here: the tests only follow this text from the record to the report.
const QString sha =
    QStringLiteral("9f86d081884c7d659a2feaa0c55ad015a3bf4f1b2b0b822cd15d6c15b0f00a08");

// Only the level and the capacitance vary, as the summary's figures rest on them. The capacitance
// is given outright, so it bears no relation to the fixed pressure and frequency fields beside it.
ReadingRecord reading(const char* level, double capacitance) {
    return {level, 120, 6700000, capacitance};
}

// Level 1 at 10, 12 and 14 pF, then Level 2 at 20 pF.
Collection four_readings() {
    Collection collection;
    // Named before the first reading, so the sensor counts from reading 1. The tests of the fields
    // and of the events both rely on that.
    collection.use_sensor(QStringLiteral("C0:FF:EE:00:12:34"), -52);
    const double values[] = {10, 12, 14};
    WallMillis at = start;
    for (const double value : values) {
        // The time is moved on before it is passed: the readings stand at start + 100, + 200 and +
        // 300, and the one of Level 2 at + 400. So the collection starts at start + 100, not at
        // start.
        collection.add_reading(reading("Level 1", value), at += 100);
    }
    collection.add_reading(reading("Level 2", 20), at += 100);
    // Each test here that adds readings or events of its own calls publish() again before it
    // builds a report; keep that order in new ones.
    collection.publish();
    return collection;
}

// Shares its name with the program's function and calls it: seven arguments choose that one, one
// or two choose this. The study is given without its room, so a test that wants room conditions
// sets them on the record afterwards. The saved time is a minute after start.
SavedRecord record_of(const Collection& collection, const QString& operator_name = {}) {
    return record_of(
        collection, collection.records().size(),
        {QStringLiteral("BLE Device Interface"), QStringLiteral("1.2.3"), QStringLiteral("6.4.2")},
        QStringLiteral("PAB_Lesional1_1015_17_12_2025.csv"), sha,
        {QStringLiteral("Volunteer"), QStringLiteral("00-AB-000-00"), QStringLiteral("Lesional"),
         QStringLiteral("1"), operator_name},
        QDateTime::fromMSecsSinceEpoch(start + 60'000));
}

// Gives the first field of that label. For a missing one it returns a text naming the label, so
// the comparison in the test fails and shows which field was not there.
QString field(const ReportContent& content, const QString& label) {
    for (const ReportContent::Field& each : content.fields) {
        if (each.label == label) {
            return each.value;
        }
    }
    return QStringLiteral("(no field %1)").arg(label);
}

// Puts one space between cells, so a row can be expected as a single string. The borders between
// cells are lost by it: "Level 1" and "3" read as "Level 1 3".
QString joined(const std::vector<QString>& cells) {
    return QStringList(cells.begin(), cells.end()).join(QLatin1Char(' '));
}

// Each summary row as one line of its cells.
QStringList summary_lines(const ReportContent& content) {
    QStringList lines;
    for (const std::vector<QString>& row : content.summary_rows) {
        lines << joined(row);
    }
    return lines;
}

// Three tests of a study under names as long as Save Data proposes: the room told, told at the
// ends of its entries' ranges, and not told.
StudyReportInput study_of_three_rooms() {
    StudyReportInput input;
    input.folder = QStringLiteral("/data/study");
    input.read_at = QDateTime::fromMSecsSinceEpoch(start);
    input.program = QStringLiteral("BLE Device Interface 1.2.3");
    // Everything but the name, the skin type and the room is the same for all the tests it makes,
    // their start and digest included. Tests that must tell rows apart by those need
    // study_of_long_names().
    const auto test = [](const char* name, const char* skin, RoomConditions room) {
        StudyTest test;
        test.name = QString::fromLatin1(name);
        test.path = QStringLiteral("/data/study/") + test.name;
        test.csv_sha256 = sha;
        test.readings = 1200;
        test.record_state = RecordState::ok;
        test.study = RecordStudy{QStringLiteral("Volunteer"), QStringLiteral("00-AB-000-00"),
                                 QString::fromLatin1(skin),   QStringLiteral("12"),
                                 QStringLiteral("A. B."),     std::move(room)};
        test.started = QDateTime::fromMSecsSinceEpoch(start);
        test.excluded = 10;
        return test;
    };
    input.tests = {
        test("VAB_Lesional12_1015_17_12_2025.csv", "Lesional", {"21.5", "45", "20"}),
        test("VAB_Non-Lesional12_1016_17_12_2025.csv", "Non-Lesional", {"-0.25", "100", "240"}),
        test("VAB_Non-Lesional12_1017_17_12_2025.csv", "Non-Lesional", {})};
    // The standings run parallel to the tests, one for each at the same index, here all left at
    // their default.
    input.standings.resize(input.tests.size());
    return input;
}

// Four tests of a study under names as Save Data writes them, 38 to 45 characters, one in a
// subfolder; their operators' whole names, distinct starts and digests, and the first superseded
// by the last.
StudyReportInput study_of_long_names() {
    StudyReportInput input = study_of_three_rooms();
    const char* names[] = {
        "P01_Non-Lesional12_1430_04_01_2027.csv", "P01_Non-Lesional12_1431_04_01_2027.csv",
        "Visit2/V12_Non-Lesional12_1432_04_01_2027.csv", "P01_Non-Lesional12_1433_04_01_2027.csv"};
    const char* operators[] = {"Maria Schneider-Hoffmann", "Alexandra Papadopoulou",
                               "Konstantin Wojciechowski", "Jean-Baptiste Delacroix"};
    const char* digests[] = {"0123456789abcdef", "fedcba9876543210", "13579bdf02468ace",
                             "a1b2c3d4e5f60718"};
    // Gathered apart from input.tests, because the loop still copies from the three tests there.
    std::vector<StudyTest> tests;
    for (int i = 0; i < 4; ++i) {
        // i % 3 gives 0, 1, 2, 0: the fourth test begins as a copy of the first, with its room and
        // skin type, and is then given a name, digest, operator and start of its own.
        StudyTest test = input.tests[std::size_t(i % 3)];
        test.name = QString::fromLatin1(names[i]);
        test.path = QStringLiteral("/data/study/") + test.name;
        // 16 digits of its own and the last 48 of sha make 64 again, the length of a SHA-256 in
        // hexadecimal. The difference lies in front, where a shortened digest still shows it.
        test.csv_sha256 = QString::fromLatin1(digests[i]) + sha.mid(16);
        test.study->operator_name = QString::fromLatin1(operators[i]);
        // 61 seconds apart, so that both the minute and the second differ from one test to the
        // next.
        test.started = QDateTime::fromMSecsSinceEpoch(start + i * 61'000);
        tests.push_back(std::move(test));
    }
    input.tests = std::move(tests);
    // Set only after the four tests are in place: it reads the name at index 3, which the three
    // tests of the starting input do not have.
    input.standings = {{TestStanding::Kind::superseded, input.tests[3].name},
                       {TestStanding::Kind::counted, {}},
                       {TestStanding::Kind::saved_twice, input.tests[0].name},
                       {TestStanding::Kind::counted, {}}};
    return input;
}

// The words of each page of a PDF as one text: a word that a line's end broke after an
// underscore, a hyphen, a point or a slash joined to the next, the break opportunities taken out.
QString joined_words(const std::vector<PdfPage>& pages) {
    QString text;
    for (const PdfPage& page : pages) {
        for (const PdfWord& word : page.words) {
            // Tested against the text gathered so far, not the word alone. "VAB_Non-" followed by
            // "Lesional12" becomes "VAB_Non-Lesional12", while a word with another ending is
            // parted from the next by a space. The hyphen comes first in the brackets so that it
            // stands for itself and not for a range.
            static const QRegularExpression broken(QStringLiteral("[-_./\u200B]$"));
            if (!text.isEmpty() && !broken.match(text).hasMatch()) {
                text += u' ';
            }
            text += word.text;
        }
    }
    // Zero-width spaces may also stand inside a word that was not broken. With them gone, a name
    // can be searched for as the tests spell it.
    return text.remove(QChar(0x200B));
}

// The words of pages that stand out of the text between A4's margins of 18 mm, a point either
// side for rounding, each with its page and box; empty when every word stands within.
QString words_off_the_text(const std::vector<PdfPage>& pages) {
    // PDF lengths are in points, 72 to the inch of 25.4 mm. 18 mm are about 51 pt, so on a page
    // 595 pt wide the words must lie between about 50 and 545 pt. Only the left and right edges
    // are looked at.
    constexpr double mm = 72 / 25.4;
    QStringList off;
    for (std::size_t page = 0; page < pages.size(); ++page) {
        for (const PdfWord& word : pages[page].words) {
            if (word.x_min < 18 * mm - 1 || word.x_max > pages[page].width - 18 * mm + 1) {
                off << QStringLiteral("page %1: \"%2\" from %3 to %4 pt of %5")
                           .arg(page + 1)
                           .arg(word.text)
                           .arg(word.x_min)
                           .arg(word.x_max)
                           .arg(pages[page].width);
            }
        }
    }
    return off.join(u'\n');
}

// The lines of the PDF at path as a reader copies them out of its layout, white space simplified.
QStringList pdf_lines(const QString& path) {
    QStringList lines;
    for (const QString& line : ::pdf_text(path, true).split(QLatin1Char('\n'))) {
        // Columns are set apart by runs of spaces in the text read back. Reduced to one each, a
        // row can be compared with its cells joined by single spaces.
        lines << line.simplified();
    }
    return lines;
}

}  // namespace

// Most tests go the same way: a Collection and its SavedRecord are made into a ReportContent,
// which is either compared directly or written as a PDF into a temporary folder and read back.
// Those that read a PDF's text are skipped where pdftotext is missing. Qt Test runs the private
// slots, each with the rows of its _data slot if it has one.
class TestReport : public QObject {
    Q_OBJECT

  private slots:
    void fields_data() {
        QTest::addColumn<QString>("operator_name");
        QTest::addColumn<bool>("times_known");
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("value");
        // The expected start is the first reading's time, start + 100. It is put into words with
        // the default locale, as is the saved time below, so these rows hold under whatever locale
        // the tests run.
        const QString started =
            QLocale().toString(QDateTime::fromMSecsSinceEpoch(start + 100), QLocale::LongFormat);
        QTest::newRow("person") << "A. B." << true << "Person"
                                << "Volunteer";
        QTest::newRow("study ID") << "A. B." << true << "Study ID"
                                  << "00-AB-000-00";
        QTest::newRow("skin type") << "A. B." << true << "Skin type"
                                   << "Lesional";
        QTest::newRow("test number") << "A. B." << true << "Test number"
                                     << "1";
        QTest::newRow("operator") << "A. B." << true << "Operator"
                                  << "A. B.";
        QTest::newRow("no operator") << "" << true << "Operator"
                                     << "not known";
        QTest::newRow("sensor") << "" << true << "Sensor"
                                << "C0:FF:EE:00:12:34 from reading 1, signal -52 dBm";
        QTest::newRow("started") << "" << true << "Started" << started;
        QTest::newRow("start not known") << "" << false << "Started"
                                         << "not known";
        QTest::newRow("saved") << "" << true << "Saved"
                               << QLocale().toString(QDateTime::fromMSecsSinceEpoch(start + 60'000),
                                                     QLocale::LongFormat);
        QTest::newRow("program") << "" << true << "Program"
                                 << "BLE Device Interface 1.2.3 (Qt 6.4.2)";
        QTest::newRow("CSV file") << "" << true << "CSV file"
                                  << "PAB_Lesional1_1015_17_12_2025.csv";
        QTest::newRow("SHA-256") << "" << true << "SHA-256" << sha;
        QTest::newRow("readings") << "" << true << "Readings"
                                  << "4";
    }
    void fields() {
        QFETCH(QString, operator_name);
        QFETCH(bool, times_known);
        QFETCH(QString, label);
        QFETCH(QString, value);
        const Collection collection = four_readings();
        SavedRecord record = record_of(collection, operator_name);
        if (!times_known) {
            // Stands for a record that does not tell when the test began; the field must then read
            // "not known" even though the collection's readings have times.
            record.started.reset();
        }
        const ReportContent content = report_content(collection, record);
        QCOMPARE(field(content, label), value);
        QCOMPARE(content.file_name, QStringLiteral("PAB_Lesional1_1015_17_12_2025.csv"));
        QVERIFY(content.title.contains(content.file_name));
    }

    // The room's conditions follow the operator among the fields, each with its unit, or "not
    // known" as the operator is where the record does not tell it: a record of format 2 tells
    // none. On paper each field reads on its line as "label value".
    void the_rooms_fields_data() {
        QTest::addColumn<RoomConditions>("room");
        QTest::addColumn<QStringList>("values");  // temperature, humidity, acclimatisation
        QTest::newRow("all three")
            << RoomConditions{"21.5", "45", "20"} << QStringList{"21.5 °C", "45 %", "20 min"};
        QTest::newRow("none, as in format 2")
            << RoomConditions{} << QStringList{"not known", "not known", "not known"};
        QTest::newRow("the humidity alone")
            << RoomConditions{"", "45", ""} << QStringList{"not known", "45 %", "not known"};
        // The humidity must come out digit for digit: passed through rounding or shortened to an
        // exponent, it would no longer match.
        QTest::newRow("below zero, a rest of hours")
            << RoomConditions{"-0.5", "12345678901234.5", "1000"}
            << QStringList{"-0.5 °C", "12345678901234.5 %", "1000 min"};
    }
    void the_rooms_fields() {
        QFETCH(RoomConditions, room);
        QFETCH(QStringList, values);
        if (!can_read_pdf_text()) {
            QSKIP("pdftotext (poppler-utils) is not installed");
        }
        // A default-constructed QLocale is the current default, kept here to be put back. The
        // default holds for the whole process. It is set to a fixed one while the content is
        // built, and no check stands between the two calls that could leave the function with it
        // still changed.
        const QLocale before;
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        const Collection collection = four_readings();
        SavedRecord record = record_of(collection, QStringLiteral("A. B."));
        record.study.room = room;
        const ReportContent content = report_content(collection, record);
        QLocale::setDefault(before);
        QStringList labels;
        for (const ReportContent::Field& each : content.fields) {
            labels << each.label;
        }
        const QStringList room_labels{"Room temperature", "Relative humidity", "Acclimatisation"};
        // If there were no "Operator", indexOf would give -1 and mid would take the first three
        // labels, which are not the room's: the comparison fails then too.
        QCOMPARE(labels.mid(labels.indexOf(QStringLiteral("Operator")) + 1, 3), room_labels);
        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("report.pdf"));
        QCOMPARE(write_report_pdf(path, content, QImage()), std::nullopt);
        QStringList lines;
        // The leading :: is needed inside this class, whose own test slot pdf_text would otherwise
        // be found first.
        for (const QString& line : ::pdf_text(path, true).split(QLatin1Char('\n'))) {
            lines << line.simplified();
        }
        for (qsizetype i = 0; i < room_labels.size(); ++i) {
            QCOMPARE(field(content, room_labels[i]), values[i]);
            const QString line = room_labels[i] + QLatin1Char(' ') + values[i];
            // Looks for a line equal to the whole text, not for a part of one. A value pushed onto
            // the next line, or followed by something else, does not pass.
            QVERIFY2(lines.contains(line), qPrintable(line));
        }
    }

    // The study report tells each test's room in a table of the file and the three, "—" where a
    // record tells none: each row whole on one line of the page, with names as long as Save Data
    // proposes (a cell the page has no room for is left off it).
    void the_study_report_tells_each_tests_room() {
        if (!can_read_pdf_text()) {
            QSKIP("pdftotext (poppler-utils) is not installed");
        }
        const QLocale before;
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        const StudyReportInput input = study_of_three_rooms();
        const StudyReportContent content = study_report_content(input);
        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("study.pdf"));
        QCOMPARE(write_whole_file(path, study_report_pdf(content, {})), std::nullopt);
        QLocale::setDefault(before);

        const auto room =
            std::find_if(content.tables.begin(), content.tables.end(),
                         [](const StudyReportContent::Table& table) {
                             return table.heading == "Tests: the room they were measured in";
                         });
        QVERIFY(room != content.tables.end());
        // The first row of the table is its heading row; the tests follow from the second on.
        QCOMPARE(QStringList(room->rows.front().begin(), room->rows.front().end()),
                 (QStringList{"File", "Room (°C)", "Humidity (%)", "Acclimatised (min)"}));
        const QStringList lines = pdf_lines(path);
        for (const QString& row : {QStringLiteral("VAB_Lesional12_1015_17_12_2025.csv 21.5 45 20"),
                                   QStringLiteral("VAB_Non-Lesional12_1016_17_12_2025.csv -0.25 "
                                                  "100 240"),
                                   QStringLiteral("VAB_Non-Lesional12_1017_17_12_2025.csv \u2014 "
                                                  "\u2014 \u2014")}) {
            QVERIFY2(lines.contains(row),
                     qPrintable(row + QStringLiteral("\n") + lines.join(u'\n')));
        }
    }

    // With names as long as Save Data writes them, every cell of every table of the tests stands
    // on the page: no column is left off the paper, nor any word past the text's edge.
    void the_study_report_holds_every_cell_of_its_tests() {
        if (!can_read_pdf_text()) {
            QSKIP("pdftotext (poppler-utils) is not installed");
        }
        const QLocale before;
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        const StudyReportInput input = study_of_long_names();
        const StudyReportContent content = study_report_content(input);
        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("study.pdf"));
        QCOMPARE(write_whole_file(path, study_report_pdf(content, {})), std::nullopt);
        QLocale::setDefault(before);

        const std::vector<PdfPage> pages = pdf_words(path);
        QVERIFY(!pages.empty());
        QVERIFY2(words_off_the_text(pages).isEmpty(), qPrintable(words_off_the_text(pages)));
        const QString text = joined_words(pages);
        const qsizetype files = text.indexOf("Tests: their readings, records and files");
        const qsizetype room = text.indexOf("Tests: the room they were measured in");
        const qsizetype comparison = text.indexOf("Study comparison");
        // Besides the order of the headings, this catches a missing one: indexOf gives -1 for it,
        // which breaks the chain wherever it stands. Only after this do the three slices below
        // have sensible ends.
        QVERIFY2(0 < files && files < room && room < comparison, qPrintable(text));
        // The text is cut at the headings so that each table is searched by itself. A file's name
        // stands in all three, and finding it in one must not make up for its loss in another.
        const QString first = text.left(files);
        const QString second = text.mid(files, room - files);
        const QString third = text.mid(room, comparison - room);
        // QVERIFY2 returns from the function it stands in, here the lambda. A missing cell marks
        // the test as failed, but the loop goes on and the other cells are still looked up.
        const auto holds = [&text](const QString& table, const QString& cell) {
            QVERIFY2(table.contains(cell), qPrintable(cell + QStringLiteral("\n") + text));
        };
        for (const StudyTest& test : input.tests) {
            holds(first, test.name);
            holds(first, test.study->operator_name);
            holds(first, test.started->toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
            holds(second, test.name);
            // The table shows a shortened digest, so only its first shown_digest_digits digits are
            // looked for.
            holds(second, test.csv_sha256.left(shown_digest_digits));
            holds(third, test.name);
        }
        // The two standings that name another test: the first is replaced by the fourth, the third
        // is the same test as the first. The names may be broken across lines in the cell, which
        // joined_words has undone.
        holds(second, "superseded by " + input.tests[3].name);
        holds(second, "saved twice: the same test as " + input.tests[0].name);
    }

    // A table whose longest words overrun the page at the body's size is set smaller, each of its
    // cells whole on the page.
    void a_table_too_wide_for_the_page_is_set_smaller() {
        if (!can_read_pdf_text()) {
            QSKIP("pdftotext (poppler-utils) is not installed");
        }
        // Six columns of single words, 13 to 15 letters each, with no hyphen, underscore or space
        // at which a line could be broken.
        const std::vector<QString> heads{"Acclimatisation", "Repeatability", "Concentration",
                                         "Humidification",  "Recalibration", "Thermalisation"};
        std::vector<std::vector<QString>> rows{heads};
        for (int row = 1; row <= 3; ++row) {
            std::vector<QString> cells;
            for (const QString& head : heads) {
                // The row's number makes each cell unlike any other, as in "repeatability2", so
                // finding one cell cannot stand for another.
                cells.push_back(head.toLower() + QString::number(row));
            }
            rows.push_back(std::move(cells));
        }
        // Calls the layout directly, without a report around it. The second function gives an
        // empty foot for each page, so the words read back are those of the table.
        const QByteArray bytes = paged_pdf(
            "wide", "test",
            [&rows](ReportLayout& layout, QSizeF) { layout.table(rows, true, false, false); },
            [](int, int) { return QString(); });
        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("wide.pdf"));
        QCOMPARE(write_whole_file(path, bytes), std::nullopt);

        const std::vector<PdfPage> pages = pdf_words(path);
        QVERIFY(!pages.empty());
        QVERIFY2(words_off_the_text(pages).isEmpty(), qPrintable(words_off_the_text(pages)));
        QStringList words;
        // Only the first page is searched, which means that the whole table must fit on it. Whole
        // words are compared: a cell that was cut or broken in two is not found.
        for (const PdfWord& word : pages.front().words) {
            words << word.text;
        }
        for (const std::vector<QString>& row : rows) {
            for (const QString& cell : row) {
                QVERIFY2(words.contains(cell),
                         qPrintable(cell + QStringLiteral("\n") + words.join(u' ')));
            }
        }
    }

    // The figures leave the readings set apart out, and count them, by level and in all.
    void summary_data() {
        // A flat list taken two by two: {0, 0, 2, 3} means the runs 0 to 0 and 2 to 3, both ends
        // included.
        QTest::addColumn<QList<int>>("excluded");  // first and last of each run, 0-based
        QTest::addColumn<QStringList>("rows");
        QTest::addColumn<QString>("note");
        // The SD divides by one less than the number of readings. For 10, 12, 14 and 20 the mean
        // is 56 / 4 = 14, the squared distances are 16 + 4 + 0 + 36 = 56, and the root of 56 / 3
        // is 4.320. Level 2 has a single reading and so no SD: a dash.
        QTest::newRow("none set apart")
            << QList<int>{}
            << QStringList{"Level 1 3 12.000 2.000 10.000 14.000 0",
                           "Level 2 1 20.000 \u2014 20.000 20.000 0",
                           "All readings 4 14.000 4.320 10.000 20.000 0"}
            << "";
        // Without the 12, Level 1 has 10 and 14: mean 12, squared distances 4 + 4, and the root of
        // 8 / 1 is 2.828. Over all, 10, 14 and 20 give 44 / 3 = 14.667.
        QTest::newRow("the middle of Level 1")
            << QList<int>{1, 1}
            << QStringList{"Level 1 2 12.000 2.828 10.000 14.000 1",
                           "Level 2 1 20.000 \u2014 20.000 20.000 0",
                           "All readings 3 14.667 5.033 10.000 20.000 1"}
            << "Readings excluded: 1 of 4, left out of every figure.";
        // A level with no reading left keeps its row: zero readings, dashes for the figures, and
        // the one set apart counted at the end.
        QTest::newRow("all of Level 2")
            << QList<int>{3, 3}
            << QStringList{"Level 1 3 12.000 2.000 10.000 14.000 0",
                           "Level 2 0 \u2014 \u2014 \u2014 \u2014 1",
                           "All readings 3 12.000 2.000 10.000 14.000 1"}
            << "Readings excluded: 1 of 4, left out of every figure.";
        // Of the four readings only the 12 at index 1 is left, so it is the mean, the least and
        // the greatest at once. Level 1 counts two set apart and Level 2 one.
        QTest::newRow("two runs") << QList<int>{0, 0, 2, 3}
                                  << QStringList{"Level 1 1 12.000 \u2014 12.000 12.000 2",
                                                 "Level 2 0 \u2014 \u2014 \u2014 \u2014 1",
                                                 "All readings 1 12.000 \u2014 12.000 12.000 3"}
                                  << "Readings excluded: 3 of 4, left out of every figure.";
    }
    void summary() {
        QFETCH(QList<int>, excluded);
        QFETCH(QStringList, rows);
        QFETCH(QString, note);
        Collection collection = four_readings();
        // Steps from pair to pair. The bound run + 1 leaves an empty list without any round and
        // never reads past the end.
        for (qsizetype run = 0; run + 1 < excluded.size(); run += 2) {
            collection.add_span_event(EventKind::excluded, std::size_t(excluded[run]),
                                      std::size_t(excluded[run + 1]), start + 1000,
                                      QStringLiteral("Sensor slipped"));
        }
        collection.publish();
        const ReportContent content = report_content(collection, record_of(collection));
        QCOMPARE(joined(content.summary_columns),
                 QStringLiteral("Pressure Level Readings Mean (pF) SD (pF) Min (pF) Max (pF) "
                                "Excluded"));
        QCOMPARE(summary_lines(content), rows);
        QCOMPARE(content.summary_note, note);
    }

    // The readings set apart as they stand now: the latest word on a reading wins.
    void exclusions_data() {
        // Positions in this column count from 0, as the collection does, while the report counts
        // from 1: "excluded 2 2" is listed as "Reading 3".
        QTest::addColumn<QStringList>("made");  // "excluded|included first last reason"
        QTest::addColumn<QStringList>("listed");
        QTest::newRow("none") << QStringList{} << QStringList{};
        QTest::newRow("one reading")
            << QStringList{"excluded 2 2 Patient moved"} << QStringList{"Reading 3: Patient moved"};
        QTest::newRow("a run") << QStringList{"excluded 0 2 Sensor slipped"}
                               << QStringList{"Readings 1 to 3: Sensor slipped"};
        QTest::newRow("two reasons")
            << QStringList{"excluded 0 1 Sensor slipped", "excluded 3 3 Other: cable pulled"}
            << QStringList{"Readings 1 to 2: Sensor slipped", "Reading 4: Other: cable pulled"};
        // Taking back the middle of a run splits it: 0 to 3 without 1 and 2 leaves readings 1 and
        // 4, each on a line of its own with the reason of the run.
        QTest::newRow("partly taken back")
            << QStringList{"excluded 0 3 Sensor slipped", "included 1 2 Sensor slipped"}
            << QStringList{"Reading 1: Sensor slipped", "Reading 4: Sensor slipped"};
        QTest::newRow("all taken back")
            << QStringList{"excluded 0 3 Sensor slipped", "included 0 3 Sensor slipped"}
            << QStringList{};
    }
    void exclusions() {
        QFETCH(QStringList, made);
        QFETCH(QStringList, listed);
        Collection collection = four_readings();
        for (const QString& each : made) {
            const QStringList parts = each.split(QLatin1Char(' '));
            // The first three words are the kind and the two positions. Everything after them is
            // the reason, joined again because it holds spaces itself. Any first word other than
            // "excluded" counts as included.
            collection.add_span_event(
                parts[0] == "excluded" ? EventKind::excluded : EventKind::included,
                parts[1].toULongLong(), parts[2].toULongLong(), start + 1000,
                parts.mid(3).join(QLatin1Char(' ')));
        }
        collection.publish();
        const ReportContent content = report_content(collection, record_of(collection));
        QStringList lines;
        for (const ReportContent::Exclusion& exclusion : content.exclusions) {
            lines << exclusion.readings + ": " + exclusion.reason;
        }
        QCOMPARE(lines, listed);
        // Checked in each row, also where readings are excluded: the content carries this sentence
        // regardless, and the list alone tells whether there are any.
        QCOMPARE(content.no_exclusions, QStringLiteral("No reading is excluded."));
    }

    // Every event in its place, each sensor where it took over: before what happens at its first
    // reading's place.
    void events() {
        Collection collection = four_readings();
        collection.add_event(EventKind::note, start + 450, QStringLiteral("patient moved"));
        // Called without a time. The report gives the new sensor the time of its first reading,
        // start + 500, and the place before that reading, "after reading 4".
        collection.use_sensor(QStringLiteral("C0:FF:EE:00:56:78"), std::nullopt);
        collection.add_reading(reading("Level 2", 21), start + 500);
        collection.add_event(EventKind::sensor_removal, start + 550);
        collection.publish();
        const ReportContent content = report_content(collection, record_of(collection));
        // Shows whole seconds only. start is a full second and all the events lie within the next
        // 550 ms, so the four expected times read the same: the lines are told apart by their
        // reading and their words, and their order is checked by their place in the list.
        const auto at = [](WallMillis time) {
            return QDateTime::fromMSecsSinceEpoch(time).toString(QStringLiteral("HH:mm:ss"));
        };
        QCOMPARE(QStringList(content.events.begin(), content.events.end()),
                 (QStringList{
                     "after reading 0, " + at(start + 100) + ": Sensor C0:FF:EE:00:12:34 from here",
                     "after reading 4, " + at(start + 500) + ": Sensor C0:FF:EE:00:56:78 from here",
                     "after reading 4, " + at(start + 450) + ": patient moved",
                     "after reading 5, " + at(start + 550) + ": Sensor removal notice"}));
    }
    void no_events() {
        // No sensor is named for this collection, as use_sensor would give the report an event and
        // "None." would not appear.
        Collection collection;
        collection.add_reading(reading("Level 1", 10), start);
        collection.publish();
        const ReportContent content = report_content(collection, record_of(collection));
        QCOMPARE(QStringList(content.events.begin(), content.events.end()), QStringList{"None."});
    }

    // A note of megabytes, which a record written by hand or by an earlier version may hold, is
    // set cut after 10 000 characters, saying how many more the record holds; the report is then
    // written in seconds.
    void a_long_note_is_set_cut_data() {
        QTest::addColumn<qsizetype>("length");
        QTest::addColumn<qsizetype>("set");  // of the note's characters
        // The two sides of the limit: 10 000 characters are set whole and nothing is added, while
        // 10 001 are cut and followed by "1 more". The last row holds 16 777 216 characters, of
        // which 16 767 216 are left out.
        QTest::newRow("10 000 characters") << qsizetype(10'000) << qsizetype(10'000);
        QTest::newRow("10 001 characters") << qsizetype(10'001) << qsizetype(10'000);
        QTest::newRow("16 MB") << qsizetype(16 << 20) << qsizetype(10'000);
    }
    void a_long_note_is_set_cut() {
        QFETCH(qsizetype, length);
        QFETCH(qsizetype, set);
        if (!can_read_pdf_text()) {
            QSKIP("pdftotext (poppler-utils) is not installed");
        }
        Collection collection = four_readings();
        // Ten characters repeated once more often than needed and then cut to measure: for 10 001
        // that is 1001 times, 10 010 characters, less the last nine.
        const QString note = QStringLiteral("abcdefghi ").repeated(length / 10 + 1).left(length);
        collection.add_event(EventKind::note, start + 500, note);
        collection.publish();
        QElapsedTimer clock;
        // The clock covers both building the content and writing the PDF, so a note carried whole
        // through either step would count.
        clock.start();
        const ReportContent content = report_content(collection, record_of(collection));
        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("report.pdf"));
        QCOMPARE(write_report_pdf(path, content, QImage()), std::nullopt);
        // Generous: a report of a short note takes a fraction of a second.
        QVERIFY2(clock.elapsed() < 5000, qPrintable(QString::number(clock.elapsed())));
        // The note is the last event: the only other one is the sensor's, at the first reading.
        const QString line = content.events.back();
        // The note follows the first ": " of its line. The colons within the time are not followed
        // by a space, so they do not end the search too early.
        const QString said = line.mid(line.indexOf(QStringLiteral(": ")) + 2);
        const QString more =
            length > set
                ? QStringLiteral("\u2026 (%1 more characters in the record)").arg(length - set)
                : QString();
        // Size, beginning and end together fix the whole text: the first characters of the note,
        // then the remark, and nothing between them. For a note that fits, the remark is empty and
        // the last check is met by any text.
        QCOMPARE(said.size(), set + more.size());
        QVERIFY(said.startsWith(note.left(set)));
        QVERIFY(said.endsWith(more));
        if (!more.isEmpty()) {
            QVERIFY(::pdf_text(path).contains(more));
        }
    }

    // The PDF's text is the report's own, copyable, with the page's number on every page.
    void pdf_text_data() {
        QTest::addColumn<int>("notes");
        // The fewest pages the row must take, not the exact number; that the footers give the
        // right total is checked against the pages read back.
        QTest::addColumn<int>("pages");
        // The plot takes the rest of the first page.
        QTest::newRow("a short report") << 0 << 2;
        QTest::newRow("300 notes") << 300 << 6;
    }
    void pdf_text() {
        QFETCH(int, notes);
        QFETCH(int, pages);
        if (!can_read_pdf_text()) {
            QSKIP("pdftotext (poppler-utils) is not installed");
        }
        Collection collection = four_readings();
        for (int note = 1; note <= notes; ++note) {
            collection.add_event(EventKind::note, start + 500, QStringLiteral("note %1").arg(note));
        }
        collection.add_span_event(EventKind::excluded, 1, 1, start + 1000,
                                  QStringLiteral("Sensor slipped"));
        collection.publish();
        // The name has letters outside ASCII, so finding it again shows that the PDF's text is
        // copied out as characters and not only drawn.
        const ReportContent content =
            report_content(collection, record_of(collection, QStringLiteral("Ärztin Müller")));
        // One plain colour without lettering: all text read back belongs to the report itself.
        QImage plot(400, 200, QImage::Format_RGB32);
        plot.fill(Qt::darkBlue);
        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("report.pdf"));
        QCOMPARE(write_report_pdf(path, content, plot), std::nullopt);
        const QString text = ::pdf_text(path);
        QVERIFY2(text.startsWith(content.title), qPrintable(text.left(200)));
        // 14.667 and 5.033 are the mean and SD of 10, 14 and 20, with the excluded 12 left out, so
        // the figures on paper are those of the content.
        for (const QString& expected :
             {sha, QStringLiteral("00-AB-000-00"), QStringLiteral("Ärztin Müller"),
              QStringLiteral("Volunteer"), QStringLiteral("14.667"), QStringLiteral("5.033"),
              QStringLiteral("Reading 2: Sensor slipped"),
              QStringLiteral("Readings excluded: 1 of 4, left out of every figure.")}) {
            QVERIFY2(text.contains(expected), qPrintable(expected));
        }
        if (notes > 0) {
            // The last of the notes: if the list were cut short at a page's end, this is the one
            // that would be missing.
            QVERIFY(text.contains(QStringLiteral(": note %1\n").arg(notes)));
        }
        // pdftotext ends each page with a form feed, so the split leaves an empty part after the
        // last page, which is skipped.
        const QStringList on_pages = text.split(QLatin1Char('\f'), Qt::SkipEmptyParts);
        QVERIFY2(on_pages.size() >= pages, qPrintable(QString::number(on_pages.size())));
        for (qsizetype page = 0; page < on_pages.size(); ++page) {
            const QString footer = QStringLiteral("%1 \u2014 page %2 of %3")
                                       .arg(content.file_name)
                                       .arg(page + 1)
                                       .arg(on_pages.size());
            QVERIFY2(on_pages[page].contains(footer), qPrintable(footer));
        }
    }

    // No heading stands last on a page, parted from what it heads, wherever the plot's height
    // leaves the headings after it (its picture, which follows its own heading, has no text).
    void headings_stay_with_their_sections() {
        if (!can_read_pdf_text()) {
            QSKIP("pdftotext (poppler-utils) is not installed");
        }
        Collection collection = four_readings();
        collection.add_span_event(EventKind::excluded, 1, 1, start + 1000,
                                  QStringLiteral("Sensor slipped"));
        collection.publish();
        const ReportContent content = report_content(collection, record_of(collection));
        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("report.pdf"));
        // 46 heights in steps of 8. Each one moves everything below the plot a little, so the
        // headings come to stand at many places on the page, its foot among them.
        for (int height = 200; height <= 560; height += 8) {
            QImage plot(400, height, QImage::Format_RGB32);
            plot.fill(Qt::darkBlue);
            QCOMPARE(write_report_pdf(path, content, plot), std::nullopt);
            for (const QString& page :
                 ::pdf_text(path).split(QLatin1Char('\f'), Qt::SkipEmptyParts)) {
                // Empty lines are dropped so that the last entry is the page's foot. Once that is
                // removed, the last entry is the last line of the report's own text on the page.
                QStringList lines = page.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
                // The foot of the page.
                lines.removeLast();
                for (const QString& heading : {content.summary_heading, content.exclusions_heading,
                                               content.events_heading}) {
                    QVERIFY2(
                        lines.isEmpty() || lines.last() != heading,
                        qPrintable(
                            QStringLiteral("%1 under a plot %2 high").arg(heading).arg(height)));
                }
            }
        }
    }

    // A summary that crosses a page stands on each page under its heading row, and leaves
    // neither that row nor fewer than three of its rows alone at a page's foot, wherever the
    // plot's height puts its start.
    void a_long_summary_keeps_its_rows_together() {
        if (!can_read_pdf_text()) {
            QSKIP("pdftotext (poppler-utils) is not installed");
        }
        Collection collection;
        // One reading for each of 80 levels gives 80 rows, and with "All readings" 81, more than
        // the plot leaves room for on the first page.
        for (int level = 1; level <= 80; ++level) {
            collection.add_reading(
                reading(QStringLiteral("Level %1").arg(level).toLatin1().constData(), level),
                start + level);
        }
        collection.publish();
        const ReportContent content = report_content(collection, record_of(collection));
        const QRegularExpression row(QStringLiteral("^\\s*(Level \\d+|All readings)\\s"));
        // Takes a line as the heading row only if two of its titles stand on it together, which
        // needs the text read back with its layout kept. The section's own heading does not match.
        const auto heading_row = [](const QString& line) {
            return line.contains(QStringLiteral("Pressure Level")) &&
                   line.contains(QStringLiteral("Mean (pF)"));
        };
        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("report.pdf"));
        // Counts the plots under which the table stood on more than one page.
        int crossings = 0;
        for (int height = 40; height <= 1000; height += 12) {
            QImage plot(2000, height, QImage::Format_RGB32);
            plot.fill(Qt::darkBlue);
            QCOMPARE(write_report_pdf(path, content, plot), std::nullopt);
            const QStringList pages =
                ::pdf_text(path, true).split(QLatin1Char('\f'), Qt::SkipEmptyParts);
            int pages_of_rows = 0;
            int rows_seen = 0;
            for (qsizetype page = 0; page < pages.size(); ++page) {
                const QString where =
                    QStringLiteral("page %1 under a plot %2 high").arg(page + 1).arg(height);
                // These three start afresh on each page, because the rules hold page by page: the
                // heading row first, then rows, and enough of them unless the table ends there.
                bool headed = false;
                int rows = 0;
                bool ends = false;
                for (const QString& line : pages[page].split(QLatin1Char('\n'))) {
                    if (heading_row(line)) {
                        // The heading row must come before every row of its page, so none may have
                        // been counted yet.
                        QVERIFY2(rows == 0, qPrintable(where));
                        headed = true;
                    } else if (row.match(line).hasMatch()) {
                        QVERIFY2(headed, qPrintable("a row before the heading row on " + where));
                        ++rows;
                        ends = ends || line.contains(QStringLiteral("All readings"));
                    }
                }
                QVERIFY2(!headed || rows > 0, qPrintable("the heading row alone on " + where));
                // Fewer than three rows are allowed only on the page where the table ends, which
                // "All readings" marks. A page without any row has nothing to check.
                QVERIFY2(rows == 0 || ends || rows >= 3,
                         qPrintable(QStringLiteral("%1 rows at the foot of ").arg(rows) + where));
                // The comparison adds 1 for a page with rows and 0 otherwise; crossings below is
                // counted in the same way.
                pages_of_rows += rows > 0;
                rows_seen += rows;
            }
            // Over all pages each row must appear once: a lost row would give fewer than 81, one
            // repeated after a page's end more.
            QCOMPARE(rows_seen, 81);
            crossings += pages_of_rows > 1;
        }
        // The summary did cross a page, under plots of most heights.
        QVERIFY2(crossings > 40, qPrintable(QString::number(crossings)));
    }

    // A report that cannot be written says why, and leaves nothing under its name, nor any piece
    // of itself beside it; an earlier file of the name stays as it was.
    void failed_writing_data() {
        QTest::addColumn<QString>("where");
        QTest::addColumn<bool>("earlier_file");
        QTest::newRow("folder not writable") << "read-only folder" << false;
        QTest::newRow("folder not writable, earlier report") << "read-only folder" << true;
        QTest::newRow("disk full") << "full disk" << false;
        QTest::newRow("disk full, earlier report") << "full disk" << true;
    }
    void failed_writing() {
        QFETCH(QString, where);
        QFETCH(bool, earlier_file);
        // Declared at the top so that the small disk stays in place until the last check has read
        // from it.
        std::optional<SmallDisk> disk;
        QTemporaryDir plain;
        QString folder = plain.path();
        if (where == "full disk") {
            disk.emplace(64 * 1024);
            // A disk of its own cannot be mounted everywhere; the row is then skipped with the
            // reason.
            if (!disk->mounted()) {
                QSKIP(qPrintable(disk->why_not()));
            }
            folder = disk->folder();
        }
        const QString path = QDir(folder).filePath(QStringLiteral("report.pdf"));
        const QByteArray earlier("an earlier report\n");
        // Written before the disk is filled or the folder locked, since afterwards it could not
        // be.
        if (earlier_file) {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly) && file.write(earlier) == earlier.size());
        }
        if (disk) {
            // Leaves 4096 bytes, so a file can be begun but the report does not fit.
            QVERIFY(disk->leave_free(4096));
        } else {
            // The folder can still be listed and its files read, but no file can be made, renamed
            // or removed in it.
            QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner);
        }
        // Listed after the preparations, with hidden files, so that a temporary file left behind
        // by the failed write shows up whatever its name.
        const QStringList before = QDir(folder).entryList(QDir::Files | QDir::Hidden);
        const Collection collection = four_readings();
        QImage plot(1200, 600, QImage::Format_RGB32);
        plot.fill(Qt::darkBlue);
        std::optional<QString> problem;
        {
            // Held for the write alone: root would otherwise write into the locked folder, and no
            // failure would come about. It ends with this block, before the permissions are given
            // back.
            WithoutFileOverride not_even_root;
            problem =
                write_report_pdf(path, report_content(collection, record_of(collection)), plot);
        }
        // Given back before the first check. A failed check leaves the function at once, and the
        // temporary folder could then not be emptied and removed.
        QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QVERIFY(problem);
        // The full disk is told by the system's own words for that error, the locked folder by its
        // path, so the user learns which place is meant.
        QVERIFY2(disk ? problem->contains(QStringLiteral("No space left on device"))
                      : problem->contains(QDir::toNativeSeparators(folder)),
                 qPrintable(*problem));
        QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden), before);
        if (earlier_file) {
            QFile file(path);
            QVERIFY(file.open(QIODevice::ReadOnly));
            // The names alone would not show a file that was emptied or half overwritten, hence
            // the comparison of its content.
            QCOMPARE(file.readAll(), earlier);
        }
    }
};

// Makes a main() with an application object, which laying out text in fonts needs. The moc output
// is included because the class with Q_OBJECT is defined in this source file.
QTEST_MAIN(TestReport)
#include "test_report.moc"
