// Saved files opened again: the one reader of the readings CSV on its own, then review windows
// beside the live window as the operator uses them.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <QAccessible>
#include <QAction>
#include <QClipboard>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QItemSelectionModel>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QPointer>
#include <QProgressBar>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QUrl>
#include <QValueAxis>
#include <QWindow>
#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cmath>
#include <csignal>
#include <functional>
#include <thread>

#include <string>

#include "export/csv_reader.h"
#include "export/csv_writer.h"
#include "export/record_file.h"
#include "journal/reading_journal.h"
#include "review/readings_file_reader.h"
#include "review/review_window.h"
#include "support/app_harness.h"
#include "support/file_bytes.h"
#include "support/study_files.h"
#include "ui/capacitance_plot.h"
#include "ui/readings_view.h"
#include "ui/row_copying.h"
#include "ui/summary_table_model.h"
#include "ui/warning_line.h"

// Feeds the readings CSV reader with bytes built in memory, then opens the same kinds of file
// through a running program and looks at the review windows, boxes and records that come of it.
// The window tests share one path: a file is written or saved, open_review hands back a QPointer,
// and read_through runs the event loop until the file is read. Saving a record also goes on in the
// background, so saved_through must return before the JSON on disk is compared. Answers to dialogs
// are set in harness.dialogs before the action that asks for them, and failures are read from the
// boxes recorded there. The metatype lets RoomConditions travel through a test table's column.
Q_DECLARE_METATYPE(RoomConditions)

namespace {

const std::string header = "PressureLevel,PressureValue,SensorData,Total Capacitance (pF)\n";

// Readings whose fields the writer quotes, or writes in its shortest form.
std::vector<ReadingRecord> awkward_records() {
    // Other tests lean on this order. The first record needs no quotes and ends in 12.5, which the
    // mixed line-end case searches for; it is also the one repeated to make a large file, and the
    // first two make up a shorter file. The third holds a line feed inside its level, so one
    // reading spans two lines of the file.
    return {{"Level 1", 120, 6700000, 12.5},
            {"Say \"hi\", twice", -3, -6300000, 0.0001},
            {"two\nlines", 0, 1, 1e+16},
            {"Level 1", 7, 6800000, 13.25}};
}

// Returns the path written, or a null string when the file could not be opened or took fewer bytes
// than given. Opening with WriteOnly empties a file already there, so a test can replace a saved
// CSV by writing under its name. The file is closed by the time the caller has the path.
QString write_file(const QTemporaryDir& dir, const QString& name, const QByteArray& bytes) {
    const QString path = dir.filePath(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) {
        return {};
    }
    return path;
}

// The size is passed along because the bytes may hold zeros; built from the pointer alone, the
// array would end at the first of them. The array owns a copy, so the string may go away.
QByteArray bytes_of(const std::string& text) {
    return {text.data(), static_cast<qsizetype>(text.size())};
}

// The readings of bytes read as a saved file is, handed over in pieces of piece bytes.
std::vector<ReadingRecord> read_in_pieces(std::string_view bytes, std::size_t piece) {
    ReadingsCsvReader reader(ReadingsCsvReader::Source::saved_file);
    std::vector<ReadingRecord> records;
    std::string pending;
    // piece must be at least 1, or the loop would not advance. The last piece may be short: 10
    // bytes in pieces of 4 come in as 4, 4 and 2, since substr stops at the end.
    for (std::size_t at = 0; at < bytes.size(); at += piece) {
        pending.append(bytes.substr(at, piece));
        // feed returns how many bytes at the front it has used up. Those are dropped, and an
        // unfinished line stays in pending to be offered again with the next piece joined on, as a
        // reader of a real file would do between blocks.
        pending.erase(0, reader.feed(pending, records));
    }
    // What is still pending here has no line end. The call is needed for empty input too: the loop
    // above does not run then, so the refusal of an empty file comes from here.
    reader.finish(pending);
    return records;
}

// Waits, the window's passes running, until window has read its file (or closed).
bool read_through(const QPointer<ReviewWindow>& window) {
    // The QPointer is captured by reference, so it is seen to turn null if the window is deleted
    // while waiting. True can therefore mean a window that is gone, and a test that goes on to use
    // it checks the pointer first.
    return QTest::qWaitFor([&window] { return !window || !window->is_reading(); }, 10000);
}

// Connected and collecting, with a few readings in the table.
void collect(AppHarness& harness, int readings) {
    // Levels go round 1, 2, 3 while value and raw count climb: reading i = 4 is sent as "Level 2,
    // 104,+6704000". The blank and the plus sign are part of what the device sends; the live table
    // keeps the blank, the saved file does not. The final pass brings the delivered lines into the
    // table, and the harness is left collecting, so a test that saves clicks stop first.
    harness.connect_and_start();
    for (int i = 0; i < readings; ++i) {
        harness.link()->deliver(QByteArray("Level ") + QByteArray::number(1 + i % 3) + ", " +
                                QByteArray::number(100 + i) + ",+" +
                                QByteArray::number(6700000 + 1000 * i));
    }
    harness.pass();
}

// Flattens a model to one string per row, its cells as displayed, joined with bars. Two tables
// then compare as plain lists, and a failed comparison names the row that differs.
QStringList rows_of(const QAbstractItemModel& model) {
    QStringList rows;
    for (int row = 0; row < model.rowCount(); ++row) {
        QStringList cells;
        for (int column = 0; column < model.columnCount(); ++column) {
            cells << model.index(row, column).data().toString();
        }
        rows << cells.join(QLatin1Char('|'));
    }
    return rows;
}

// Waits, the window's passes running, until window's record is written, or its save refused.
bool saved_through(const QPointer<ReviewWindow>& window) {
    // Like read_through, true says only that the wait is over, not that the record was written.
    // Callers look at has_unsaved_exclusions, the boxes or the file itself to tell a save from a
    // refusal.
    return QTest::qWaitFor([&window] { return !window || !window->is_saving(); }, 10000);
}

// Twelve readings saved with their record by Save Data, at path.
void save_twelve(AppHarness& harness, const QString& path) {
    // Collecting is stopped before the save, and the dialog's answer is in place before the click
    // that asks for it. One box, Save Data's own, is recorded along the way, so tests that count
    // boxes start from there.
    collect(harness, 12);
    harness.click_and_settle("stop_button");
    harness.dialogs->save_answer = path;
    harness.click("save_button");
}

// Readings first to last (from 1, as the file counts them) set apart in window, for reason.
void exclude(AppHarness& harness, ReviewWindow& window, int first, int last,
             const QString& reason) {
    // Goes the operator's way: rows are selected in the table, then the window's own action is
    // triggered. The exclusion is held by the window as unsaved until save_record writes it beside
    // the file.
    ReadingsView* table = window.area().table();
    QAbstractItemModel* model = table->model();
    // The file counts readings from 1 and the model counts rows from 0, so readings 10 to 12
    // become rows 9 to 11. ClearAndSelect drops an earlier selection, which would otherwise be
    // excluded along with this one.
    table->selectionModel()->select(
        QItemSelection(model->index(first - 1, 0),
                       model->index(last - 1, model->columnCount() - 1)),
        QItemSelectionModel::ClearAndSelect);
    // NoUpdate moves the current cell and leaves the selection alone; the default for a plain
    // current-index change could replace the rows just selected.
    table->selectionModel()->setCurrentIndex(model->index(last - 1, 0),
                                             QItemSelectionModel::NoUpdate);
    // The action asks for a reason while it is being triggered, so the answer has to be there
    // first.
    harness.dialogs->exclusion_answer = reason;
    window.exclusions()->exclude_action()->trigger();
}

// Twelve readings saved at path, readings 1-3 set apart in a review of their own and its record
// saved, then the file opened again for review and read through; null where a step failed.
QPointer<ReviewWindow> reopened_with_an_exclusion(AppHarness& harness, const QString& path) {
    // Leaves two files at path's place, the CSV and a record that already holds the exclusion 1-3,
    // and a window that got that exclusion by reading it from disk and not from its own operator.
    save_twelve(harness, path);
    QPointer<ReviewWindow> first = harness.app->open_review(path);
    if (!read_through(first)) {
        return nullptr;
    }
    exclude(harness, *first, 1, 3, QStringLiteral("Sensor slipped"));
    if (!first->save_record() || !saved_through(first)) {
        return nullptr;
    }
    first->close();
    // A closed window is deleted later, from the event loop. Waiting for the pointer to turn null
    // makes sure that the second open_review works with a new window and the record on disk.
    if (!QTest::qWaitFor([&first] { return !first; }, 5000)) {
        return nullptr;
    }
    QPointer<ReviewWindow> window = harness.app->open_review(path);
    return read_through(window) ? window : nullptr;
}

// Text that does not parse as a JSON object gives an empty object, whose values are undefined and
// whose arrays are empty. A missing event list thus shows up as a failed comparison in the test
// and not as a crash.
QJsonObject record_object(const QString& csv) {
    return QJsonDocument::fromJson(file_bytes(record_path_for(csv))).object();
}

// The excluded runs in the record beside csv, as "first-last: reason", in the record's order.
QStringList excluded_in_record(const QString& csv) {
    // Events of other kinds are passed over. An event with kind "excluded", first_reading 1,
    // last_reading 3 and text "Sensor slipped" becomes "1-3: Sensor slipped". The order is kept
    // because tests use it to see which save came after which.
    QStringList runs;
    for (const QJsonValue& value : record_object(csv).value(QStringLiteral("events")).toArray()) {
        const QJsonObject event = value.toObject();
        if (event.value(QStringLiteral("kind")).toString() == QStringLiteral("excluded")) {
            runs << QStringLiteral("%1-%2: %3")
                        .arg(event.value(QStringLiteral("first_reading")).toInt())
                        .arg(event.value(QStringLiteral("last_reading")).toInt())
                        .arg(event.value(QStringLiteral("text")).toString());
        }
    }
    return runs;
}

// The record beside csv changed by hand, as an editor would save it.
bool edit_record(const QString& csv, const std::function<void(QJsonObject&)>& edit) {
    // The edit works on an object in memory, and the file is emptied and rewritten from it
    // afterwards. QJsonDocument lays out the text anew, so the record's bytes may change even
    // where its contents do not; a test that compares bytes must take its copy after this call.
    QJsonObject record = record_object(csv);
    edit(record);
    QFile file(record_path_for(csv));
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
           file.write(QJsonDocument(record).toJson()) > 0;
}

// The longest time the GUI thread went without taking a tick of a timer that asks every 5 ms:
// what the window made the operator wait at most, its passes included.
class LongestPass {
  public:
    LongestPass() {
        timer_.setInterval(5);
        // restart() returns the time since the previous tick and begins the next stretch. If the
        // GUI thread is held for 80 ms, no tick can be delivered meanwhile, and the first one
        // after it reports at least 80.
        QObject::connect(&timer_, &QTimer::timeout,
                         [this] { longest_ = std::max(longest_, since_.restart()); });
        since_.start();
        timer_.start();
    }
    // The time since the last tick is counted in as well, since a stall that has not yet let a
    // tick through would be missed by longest_ alone.
    qint64 ms() const { return std::max(longest_, since_.elapsed()); }

  private:
    QTimer timer_;
    QElapsedTimer since_;
    qint64 longest_ = 0;
};

// Makes a FIFO at path, removing what was there.
bool put_fifo(const QString& path) {
    // mkfifo fails when the name is taken, so the file goes first. The result of the removal is
    // ignored because there may be nothing to remove.
    QFile::remove(path);
    return ::mkfifo(QFile::encodeName(path).constData(), 0600) == 0;
}

// A writer that opens the FIFO at path now and then and closes it at once, until it is let go:
// a reader that waits for a writer is let go with an empty file, instead of holding the test for
// good. It never waits itself.
class FifoNudger {
  public:
    explicit FifoNudger(const QString& path) : path_(QFile::encodeName(path)) {
        // Started in the constructor's body, when path_ and done_ are already initialised; the
        // lambda uses both through this from the moment it runs.
        thread_ = std::thread([this] {
            while (!done_) {
                // The sleep comes before the first try, so no nudge is given in the first 300 ms.
                // The tests set their limits below that, 250 ms and 100 ms: a reader or window
                // that had to wait for the nudge is then seen as too slow.
                std::this_thread::sleep_for(std::chrono::milliseconds(300));
                // With O_NONBLOCK, opening a FIFO for writing fails at once while nobody reads it.
                // When a reader is waiting, the open succeeds and the close that follows gives it
                // end of file. On a regular file or a device the same pair opens and closes
                // without writing or truncating.
                const int fd = ::open(path_.constData(), O_WRONLY | O_NONBLOCK);
                if (fd >= 0) {
                    ::close(fd);
                }
            }
        });
    }
    ~FifoNudger() {
        // done_ must be set before join, or the loop would never end. The thread may be in its
        // sleep, so destruction can take up to about 300 ms.
        done_ = true;
        thread_.join();
    }
    // The thread holds the address of this object, so it must stay where it was built. Declaring
    // the copy operations deleted also keeps the compiler from providing moves.
    FifoNudger(const FifoNudger&) = delete;
    FifoNudger& operator=(const FifoNudger&) = delete;

  private:
    QByteArray path_;
    // Atomic because the destructor writes it on one thread while the loop reads it on another.
    std::atomic<bool> done_{false};
    std::thread thread_;
};

}  // namespace

// QTest runs the private slots as tests. Where a slot has a partner with _data added to its name,
// the partner fills a table first and the slot runs once per row of it. The class has no fields,
// so what could pass from one test to the next is process-wide state, such as the default locale
// or the clipboard. A failed QVERIFY or QCOMPARE returns from the function it stands in.
class ReviewTest : public QObject {
    Q_OBJECT

  private slots:
    void what_the_writer_writes_reads_back_exactly_data() {
        QTest::addColumn<QByteArray>("bytes");
        const std::string lf = readings_csv(awkward_records(), "\n");
        const std::string crlf = readings_csv(awkward_records(), "\r\n");
        QTest::newRow("line feeds") << bytes_of(lf);
        QTest::newRow("CR LF, as on Windows") << bytes_of(crlf);
        QTest::newRow("a byte-order mark first") << bytes_of("\xEF\xBB\xBF" + crlf);
        std::string mixed = lf;
        // Changes the end of the first reading alone: ",12.5\n" is 6 characters long and first
        // occurs there, and ",13.25\n" does not match it. The headings and the other readings keep
        // their plain line feeds.
        mixed.replace(mixed.find(",12.5\n"), 6, ",12.5\r\n");
        QTest::newRow("line ends of both kinds") << bytes_of(mixed);
    }
    void what_the_writer_writes_reads_back_exactly() {
        QFETCH(QByteArray, bytes);
        const std::string_view text(bytes.constData(), static_cast<std::size_t>(bytes.size()));
        // The comparison is for equal records, so the line feed inside the level "two\nlines" has
        // to come back unchanged whichever line end the file uses.
        QCOMPARE(read_saved_readings(text), awkward_records());
        // However the bytes come in, the same readings.
        for (const std::size_t piece : {1, 2, 3, 7, 64}) {
            // Small pieces split what belongs together. In pieces of 1 the byte-order mark arrives
            // in three parts, a CR and its LF in two, and a doubled quote in two; in pieces of 2,
            // 3 and 7 the cuts fall elsewhere.
            QCOMPARE(read_in_pieces(text, piece), awkward_records());
        }
    }

    // line is the number the reader must give, counted in lines of the file from 1, and reason
    // need only be a part of its message. The same reason is looked for again in the box the
    // operator sees, so a change of wording in the reader shows up twice.
    void a_file_that_is_not_a_readings_file_is_refused_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("line");
        QTest::addColumn<QString>("reason");
        const QByteArray head = bytes_of(header);
        QTest::newRow("empty") << QByteArray() << 1 << "the file is empty";
        QTest::newRow("a byte-order mark alone")
            << QByteArray("\xEF\xBB\xBF") << 1 << "the file is empty";
        QTest::newRow("another program's CSV")
            << QByteArray("Name,Age\nAnna,41\n") << 1
            << "line 1 is not the column headings of a readings file "
               "(PressureLevel,PressureValue,SensorData,Total Capacitance (pF))";
        QTest::newRow("headings in another order")
            << QByteArray("PressureValue,PressureLevel,SensorData,Total Capacitance (pF)\n") << 1
            << "line 1 is not the column headings";
        // The length is given because the bytes hold three zeros; without it the array would stop
        // at the first one. The 16 counts the bytes from \x89 to the final R.
        QTest::newRow("binary") << QByteArray("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16) << 1
                                << "line 1 is not the column headings";
        QTest::newRow("headings cut short") << QByteArray("PressureLevel,PressureVal") << 1
                                            << "line 1 is cut short: the file ends inside it";
        QTest::newRow("a reading cut short") << head + "Level 1,120,6700000,12.5" << 2
                                             << "line 2 is cut short: the file ends inside it";
        // The quote is still open at the line feed, which therefore counts as text of the level.
        // The input ends inside the field, so the line is cut short although its last byte is a
        // line end.
        QTest::newRow("a quoted level never closed") << head + "\"Level 1,120,6700000,12.5\n"
                                                     << 2 << "line 2 is cut short";
        QTest::newRow("too few fields") << head + "Level 1,120,12.5\n"
                                        << 2 << "line 2 has 3 fields, not the 4 of a reading";
        QTest::newRow("too many fields") << head + "Level 1,120,6700000,12.5,x\n"
                                         << 2 << "line 2 has 5 fields";
        QTest::newRow("one field") << head + "Level 1\n" << 2 << "line 2 has 1 field,";
        QTest::newRow("a pressure value that is not a number")
            << head + "Level 1,abc,6700000,12.5\n"
            << 2 << "line 2: its pressure value \"abc\" is not a whole number";
        QTest::newRow("a pressure value left empty")
            << head + "Level 1,,6700000,12.5\n"
            << 2 << "line 2: its pressure value \"\" is not a whole number";
        QTest::newRow("a raw count with a fraction")
            << head + "Level 1,120,6700000.5,12.5\n"
            << 2 << "line 2: its raw count \"6700000.5\" is not a whole number";
        // Twenty nines are made of digits alone but exceed 9223372036854775807, the largest signed
        // 64-bit number. The value must be refused, not wrapped or clipped.
        QTest::newRow("a raw count past 64 bits")
            << head + "Level 1,120,99999999999999999999,12.5\n"
            << 2 << "its raw count \"99999999999999999999\" is not a whole number";
        QTest::newRow("a capacitance that is not a number")
            << head + "Level 1,120,6700000,many\n"
            << 2 << "line 2: its capacitance \"many\" is not a number";
        // "0120" would parse as 120, but the writer gives "120". Only the writer's own form is
        // accepted, and the same holds for 12.50 against 12.5 in the next row.
        QTest::newRow("a number not as Save Data writes it")
            << head + "Level 1,0120,6700000,12.5\n"
            << 2 << "line 2: its pressure value \"0120\" is not written as Save Data writes it";
        QTest::newRow("a capacitance not as Save Data writes it")
            << head + "Level 1,120,6700000,12.50\n"
            << 2 << "line 2: its capacitance \"12.50\" is not written as Save Data writes it";
        // The message quotes the field as it stands in the file, with its own quotation marks,
        // which is why two marks stand on either side of the level.
        QTest::newRow("a level quoted that needs no quotes")
            << head + "\"Level 1\",120,6700000,12.5\n"
            << 2 << "line 2: its pressure level \"\"Level 1\"\" is not quoted";
        QTest::newRow("a level that is not UTF-8")
            << head + "Level \xff,120,6700000,12.5\n"
            << 2 << "line 2: its pressure level is not UTF-8 text";
        QTest::newRow("text after a closing quote")
            << head + "\"Level\" 1,120,6700000,12.5\n"
            << 2 << "line 2 has a quoted field that goes on after its closing quote";
        QTest::newRow("a fault after a level of two lines")
            << head + "\"two\nlines\",1,6700000,12.5\nLevel 1,x,6700000,12.5\n"
            << 4 << "line 4: its pressure value \"x\" is not a whole number";
        // 70000 bytes without a line end must be refused for their length. The reader thereby need
        // not hold a whole file that has no lines while it waits for one to end.
        QTest::newRow("a line with no end in sight")
            << head + QByteArray(70000, 'x') << 2 << "line 2 is longer than any line";
        // The two control bytes come out as one question mark each, so a damaged file cannot put
        // raw control characters into the box.
        QTest::newRow("a field of control bytes, shown safely")
            << head + "Level 1,\x01\x02,6700000,12.5\n"
            << 2 << "its pressure value \"??\" is not a whole number";
        // An old Mac file: each line ends with a carriage return alone.
        const QString carriage_returns = QStringLiteral(
            "ends with a carriage return alone, as in an old Mac file; the lines of a readings "
            "file end with a line feed, or a carriage return and a line feed");
        const std::vector<ReadingRecord> plain = {{"Level 1", 120, 6700000, 12.5},
                                                  {"Level 2", 145, 6912078, 13.25}};
        QTest::newRow("lines that end with a carriage return alone")
            << bytes_of(readings_csv(plain, "\r")) << 1 << "line 1 " + carriage_returns;
        QTest::newRow("headings alone, ended with a carriage return alone")
            << bytes_of(readings_csv({}, "\r")) << 1 << "line 1 " + carriage_returns;
        QTest::newRow("carriage returns alone, a level holding a line feed")
            << bytes_of(readings_csv(awkward_records(), "\r")) << 1 << "line 1 " + carriage_returns;
        // A row takes 25 bytes here, so 3000 of them make 75000, longer than the endless line
        // refused above. The carriage returns must be named as the cause all the same, not the
        // length.
        QTest::newRow("carriage returns alone, longer than any line")
            << bytes_of(readings_csv(std::vector<ReadingRecord>(3000, plain.front()), "\r")) << 1
            << "line 1 " + carriage_returns;
        QTest::newRow("carriage returns alone after the headings")
            << head + "Level 1,120,6700000,12.5\rLevel 2,145,6912078,13.25\r" << 2
            << "line 2 " + carriage_returns;
        // A carriage return inside quotes belongs to the level's text and is no line end. What is
        // wrong here is that the input stops in the middle of the raw count.
        QTest::newRow("a carriage return in a quoted level, cut short")
            << head + "\"a\rb\",120,67" << 2 << "line 2 is cut short: the file ends inside it";
    }
    void a_file_that_is_not_a_readings_file_is_refused() {
        QFETCH(QByteArray, bytes);
        QFETCH(int, line);
        QFETCH(QString, reason);
        const std::string_view text(bytes.constData(), static_cast<std::size_t>(bytes.size()));
        // Byte by byte only for short files: a line fed a byte at a time is scanned again with
        // each byte.
        const std::size_t smallest = text.size() > 4096 ? 4096 : 1;
        // The text is handed over whole, in the smallest pieces, and in pieces 4 larger, and the
        // outcome must not depend on which. Adding 1 to the size keeps the first piece from being
        // 0 for empty input, which would keep read_in_pieces from advancing.
        for (const std::size_t piece : {text.size() + 1, smallest, smallest + 4}) {
            try {
                // The records are not looked at; the call is expected to leave by throwing
                // CsvUnreadable, and the QFAIL after it is reached only when nothing was thrown.
                read_in_pieces(text, piece);
                QFAIL("read as readings");
            } catch (const CsvUnreadable& unreadable) {
                QCOMPARE(unreadable.line(), std::size_t(line));
                QVERIFY2(QString::fromUtf8(unreadable.what()).contains(reason), unreadable.what());
            }
        }

        // Through the window: a box that names the file, the line and what is wrong, shown
        // outside the passes, and no window left of it.
        AppHarness harness;
        QTemporaryDir dir;
        const QString path = write_file(dir, QStringLiteral("damaged.csv"), bytes);
        QPointer<ReviewWindow> window = harness.app->open_review(path);
        QVERIFY(read_through(window));
        // read_through returns when reading ends, and the box comes after that from the event
        // loop, so it is waited for. The same goes for the window's deletion further down.
        QTRY_COMPARE(harness.dialogs->boxes.size(), std::size_t(1));
        const RecordingDialogs::Box& box = harness.dialogs->boxes.front();
        QCOMPARE(box.kind, QStringLiteral("error"));
        QCOMPARE(box.title, QStringLiteral("Open"));
        QVERIFY2(box.message.startsWith(QStringLiteral("The file %1 cannot be opened: ")
                                            .arg(QDir::toNativeSeparators(path))),
                 qPrintable(box.message));
        QVERIFY2(box.message.contains(reason), qPrintable(box.message));
        QVERIFY(!box.inside_pass);
        QTRY_VERIFY(!window);
        QVERIFY(harness.app->review_windows().empty());
    }

    void a_file_that_cannot_be_read_is_reported() {
        AppHarness harness;
        QTemporaryDir dir;
        // No file of this name is made in the folder, so opening it fails in the reader. The box
        // must at least name the path the operator asked for.
        const QString path = dir.filePath(QStringLiteral("gone.csv"));
        QPointer<ReviewWindow> window = harness.app->open_review(path);
        QVERIFY(read_through(window));
        QTRY_COMPARE(harness.dialogs->boxes.size(), std::size_t(1));
        QVERIFY2(harness.dialogs->boxes.front().message.contains(QDir::toNativeSeparators(path)),
                 qPrintable(harness.dialogs->boxes.front().message));
        QTRY_VERIFY(!window);
    }

    void a_saved_file_reopens_with_its_rows_summary_and_plot() {
        AppHarness harness;
        collect(harness, 40);
        harness.click_and_settle("stop_button");
        QTemporaryDir dir;
        harness.dialogs->save_answer = dir.filePath(QStringLiteral("saved.csv"));
        harness.click("save_button");
        // Read before the review is opened, so the window is compared with what Save Data wrote
        // and not with a later state of the file.
        const QByteArray saved = file_bytes(*harness.dialogs->save_answer);

        harness.dialogs->open_answer = harness.dialogs->save_answer;
        harness.app->window().open_action()->trigger();
        QCOMPARE(harness.app->review_windows().size(), std::size_t(1));
        QPointer<ReviewWindow> window = harness.app->review_windows().front();
        QVERIFY(read_through(window));
        QVERIFY(window);
        QCOMPARE(window->windowTitle(), QStringLiteral("saved.csv"));
        QVERIFY(window->isVisible());
        QVERIFY(!window->progress_bar()->isVisible());

        // The rows are the file's lines, cell for cell: the numbers as the file holds them.
        QStringList file_rows;
        // mid(1) leaves out the headings, and the empty piece after the last line feed is skipped.
        // Turning commas into bars matches rows_of because the levels here, "Level 1" to "Level
        // 3", hold no commas or quotes.
        for (const QByteArray& line : saved.split('\n').mid(1)) {
            if (!line.isEmpty()) {
                file_rows << QString::fromUtf8(line).replace(QLatin1Char(','), QLatin1Char('|'));
            }
        }
        // After them, the record beside the file gives each reading's arrival.
        QStringList shown_rows;
        for (const QString& row : rows_of(*window->area().table_model())) {
            // The arrival is the last cell, so the row is cut at its last bar: the part after it
            // must be seconds with three decimals, such as 0.125, and the part before it must
            // equal the file's line.
            const qsizetype arrival = row.lastIndexOf(QLatin1Char('|'));
            QVERIFY2(row.mid(arrival + 1).contains(QRegularExpression(R"(^\d+\.\d{3}$)")),
                     qPrintable(row));
            shown_rows << row.left(arrival);
        }
        QCOMPARE(shown_rows, file_rows);
        // The live table shows the numbers as the sensor sent them.
        QCOMPARE(harness.cell(0, 1), QStringLiteral(" 100"));
        QCOMPARE(window->area().table_model()->index(0, 1).data().toString(),
                 QStringLiteral("100"));

        // The summary and the plot are the live window's.
        QCOMPARE(rows_of(*window->area().summary_model()),
                 rows_of(*harness.app->window().summary_model()));
        // The points drawn depend on the plot's size, so the review's plot is given the live
        // plot's size and the events that follow from it are processed before the two lists are
        // compared.
        window->area().plot()->resize(harness.app->window().capacitance_plot()->size());
        QCoreApplication::processEvents();
        QCOMPARE(window->area().plot()->drawn_points(),
                 harness.app->window().capacitance_plot()->drawn_points());
        QCOMPARE(window->findChild<QLabel*>(QStringLiteral("reading_count_label"))->text(),
                 QStringLiteral("40 readings"));

        // Announced as a window, its table as a table; its rows copy as the main window's do.
        QAccessibleInterface* announced = QAccessible::queryAccessibleInterface(window.data());
        QVERIFY(announced);
        QCOMPARE(announced->role(), QAccessible::Window);
        QCOMPARE(announced->text(QAccessible::Name), QStringLiteral("saved.csv"));
        QAccessibleInterface* table = QAccessible::queryAccessibleInterface(window->area().table());
        QCOMPARE(table->role(), QAccessible::Table);
        QCOMPARE(table->text(QAccessible::Name), QStringLiteral("Readings"));
        window->area().table()->selectAll();
        copy_selected_rows(*window->area().table());
        const QStringList copied = QGuiApplication::clipboard()->text().split(QLatin1Char('\n'));
        QCOMPARE(copied.size(), 1 + 40 + 1);  // the headings, the rows, the last line's end
        // replace() works in place, so file_rows[0] holds tabs from here on and no longer matches
        // the shown rows. The tab added at the end shows that the copied line goes on with a
        // further cell, the arrival, which the file's line does not have.
        QVERIFY2(copied[1].startsWith(file_rows[0].replace(QLatin1Char('|'), QLatin1Char('\t')) +
                                      QLatin1Char('\t')),
                 qPrintable(copied[1]));

        // Its plot is saved under the file's own name.
        harness.dialogs->save_answer = dir.filePath(QStringLiteral("saved.png"));
        // Sent from the test as the plot's own request to be saved. The answer set just before is
        // the path written to, while the name proposed must come from saved.csv with its ending
        // changed.
        emit window->area().plot()->save_requested();
        QCOMPARE(harness.dialogs->save_requests.back().proposed_name, QStringLiteral("saved.png"));
        QVERIFY(QImage(*harness.dialogs->save_answer).size() == window->area().plot()->size());
    }

    // The record's line tells the room's conditions after the operator, those the record tells
    // and only those, in the window's numbers; a record that tells none, or one of format 2,
    // which knew none, says no word of the room.
    // The plot of a review on a laptop's screen is short beside its summary: its capacitance axis
    // takes a step for that room and still labels at least two ticks, from a whole step to a
    // whole step, around every reading ("20" alone on an axis of 16 to 22 gave no scale).
    void a_short_plot_labels_two_ticks_or_more_data() {
        QTest::addColumn<QSize>("size");
        QTest::newRow("a laptop's screen") << QSize(1113, 580);
        QTest::newRow("smaller still") << QSize(1000, 520);
        QTest::newRow("large") << QSize(1600, 1000);
    }
    void a_short_plot_labels_two_ticks_or_more() {
        QFETCH(QSize, size);
        QTemporaryDir dir;
        SavedTest test{QStringLiteral("P_L1.csv"),
                       {QStringLiteral("Patient"),
                        QStringLiteral("01-AB-001-01"),
                        QStringLiteral("Lesional"),
                        QStringLiteral("1"),
                        QStringLiteral("Anna"),
                        {}},
                       level_readings({"Level 1", "Level 2", "Level 3"}, 8, 6'000'000)};
        QVERIFY(write_saved_test(dir.path(), test));
        AppHarness harness;
        QPointer<ReviewWindow> window = harness.app->open_review(dir.filePath(test.name));
        QVERIFY(read_through(window));
        window->resize(size);
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window));
        const QValueAxis* axis = window->area().plot()->capacitance_axis();
        const auto& readings = window->readings();
        // The result is a pair of iterators into the window's own readings, so the window must
        // stay open while lowest and highest are used.
        const auto [lowest, highest] = std::minmax_element(
            readings.begin(), readings.end(), [](const ReadingRecord& a, const ReadingRecord& b) {
                return a.total_capacitance_pf < b.total_capacitance_pf;
            });
        // Counts the whole multiples of the step that lie on the axis: the last is floor(max /
        // step), the first is ceil(min / step), and a difference of 1 means two ticks. From 16 to
        // 22 by 20 both are 1 and the check fails; by 2 they are 11 and 8, which gives four ticks.
        // The 1e-9 keeps a bound that is a multiple but for rounding from being lost. It is
        // retried because the axis follows the window's new size later.
        QTRY_VERIFY2(std::floor(axis->max() / axis->tickInterval() + 1e-9) -
                             std::ceil(axis->min() / axis->tickInterval() - 1e-9) >=
                         1,
                     qPrintable(QStringLiteral("%1 to %2 by %3")
                                    .arg(axis->min())
                                    .arg(axis->max())
                                    .arg(axis->tickInterval())));
        QVERIFY(axis->min() <= lowest->total_capacitance_pf);
        QVERIFY(axis->max() >= highest->total_capacitance_pf);
        // From a whole step to a whole step.
        const double steps = (axis->max() - axis->min()) / axis->tickInterval();
        QVERIFY2(std::abs(steps - std::round(steps)) < 1e-6, qPrintable(QString::number(steps)));
    }

    void the_record_line_tells_the_room_data() {
        QTest::addColumn<QString>("operator_name");
        QTest::addColumn<RoomConditions>("room");
        QTest::addColumn<bool>("format_2");
        QTest::addColumn<QString>("said");  // between the test's number and its start
        QTest::newRow("all three")
            << "Anna" << RoomConditions{"21.5", "45", "20"} << false
            << " Operator: Anna. Room: 21.5 °C, humidity 45 %, acclimatised 20 min.";
        // Empty strings stand for conditions that were not told. Their words and the comma before
        // them must vanish with them, so a lone temperature is followed directly by the full stop.
        QTest::newRow("the temperature alone") << "Anna" << RoomConditions{"21.5", "", ""} << false
                                               << " Operator: Anna. Room: 21.5 °C.";
        QTest::newRow("humidity and rest")
            << "Anna" << RoomConditions{"", "45", "20"} << false
            << " Operator: Anna. Room: humidity 45 %, acclimatised 20 min.";
        // With no operator the sentence about the operator goes altogether, and the room's
        // sentence follows the test number directly.
        QTest::newRow("nobody named") << "" << RoomConditions{"-0.5", "100", "1000"} << false
                                      << " Room: -0.5 °C, humidity 100 %, acclimatised 1000 min.";
        QTest::newRow("none told") << "Anna" << RoomConditions{} << false << " Operator: Anna.";
        // The name brings its own full stop, and no second one may be added before "Room".
        QTest::newRow("a name with its own stop") << "A. B." << RoomConditions{"21.5", "", ""}
                                                  << false << " Operator: A. B. Room: 21.5 °C.";
        // The conditions are given to the test but must not show: the file is rewritten as format
        // 2 before it is opened, and the record read from it has an empty RoomConditions.
        QTest::newRow("format 2") << "Anna" << RoomConditions{"21.5", "45", "20"} << true
                                  << " Operator: Anna.";
    }
    void the_record_line_tells_the_room() {
        QFETCH(QString, operator_name);
        QFETCH(RoomConditions, room);
        QFETCH(bool, format_2);
        QFETCH(QString, said);
        // A default-constructed QLocale is a copy of the current default, kept so that it can be
        // put back for the tests that follow.
        const QLocale before;
        // The expected texts are in English with a decimal point, so the default is set before the
        // harness and its windows are made.
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        QTemporaryDir dir;
        SavedTest test{QStringLiteral("V_L1.csv"),
                       {QStringLiteral("Volunteer"), QStringLiteral("02-CD-002-02"),
                        QStringLiteral("Lesional"), QStringLiteral("1"), operator_name, room},
                       level_readings({"Level 1", "Level 2"}, 3, 6'000'000)};
        QVERIFY(write_saved_test(dir.path(), test));
        const QString csv = dir.filePath(test.name);
        if (format_2) {
            QVERIFY(rewrite_as_format_2(csv));
        }
        AppHarness harness;
        QPointer<ReviewWindow> window = harness.app->open_review(csv);
        QVERIFY(read_through(window));
        QLocale::setDefault(before);
        QVERIFY(window->record());
        QCOMPARE(window->record()->study.room, format_2 ? RoomConditions{} : room);
        const QString line = window->record_label()->text();
        // The text expected is anchored on both sides, by the test number and by the start time,
        // so an extra sentence between them fails even when the right one is there.
        QVERIFY2(line.contains(". Test number: 1." + said + " Started: "), qPrintable(line));
        // Counting the word over the whole line also finds a mention of the room outside the part
        // compared above; where none is expected, the count must be 0.
        QCOMPARE(line.count(QStringLiteral("Room")), said.count(QStringLiteral("Room")));
    }

    // A review says what it finds the file to be beside its record: changed since it was saved,
    // holding capacitances that its raw counts do not give (each marked in the table, to the eye
    // and to assistive technology), or without a record at all.
    void a_review_says_what_it_finds_data() {
        QTest::addColumn<QList<int>>("edited");  // rows whose capacitance is changed, from 0
        QTest::addColumn<bool>("record_removed");
        QTest::addColumn<QString>("changed_line");
        QTest::addColumn<QString>("capacitance_line");
        QTest::addColumn<QString>("no_record_line");
        const QString changed =
            "This file was changed after it was saved: it is not the file its "
            "record saved.json describes. Its times, notes and sensor are not "
            "shown.";
        const QString one =
            "1 row holds a capacitance that does not follow from its raw count "
            "(reading 3).";
        const QString none = "No record beside this file: no times, notes or sensor.";
        QTest::newRow("as saved") << QList<int>{} << false << ""
                                  << ""
                                  << "";
        QTest::newRow("one capacitance changed") << QList<int>{2} << false << changed << one << "";
        // Rows in edited count from 0 and readings in the message from 1, so row 1 is announced as
        // reading 2. With several rows the message gives their number and the first of them.
        QTest::newRow("two changed")
            << QList<int>{1, 4} << false << changed
            << "2 rows hold a capacitance that does not follow from their raw count (first: "
               "reading 2)."
            << "";
        // Without a record there is nothing to compare the file with, so it is not called changed.
        // The capacitances are still checked, since that needs only the raw counts in the file
        // itself.
        QTest::newRow("one changed, its record removed")
            << QList<int>{2} << true << "" << one << none;
        QTest::newRow("its record removed") << QList<int>{} << true << ""
                                            << "" << none;
    }
    void a_review_says_what_it_finds() {
        QFETCH(QList<int>, edited);
        QFETCH(bool, record_removed);
        QFETCH(QString, changed_line);
        QFETCH(QString, capacitance_line);
        QFETCH(QString, no_record_line);
        AppHarness harness;
        collect(harness, 6);
        harness.click_and_settle("stop_button");
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("saved.csv"));
        harness.dialogs->save_answer = path;
        harness.click("save_button");
        // Edited as a text editor would: the capacitance cell of each row, nothing else.
        QList<QByteArray> lines = file_bytes(path).split('\n');
        // Kept before the edit, because these are the values the raw counts give. They serve later
        // both as the cell texts of untouched rows and as the figure in each warning.
        QStringList saved_capacitances;
        for (const QByteArray& line : lines.mid(1, 6)) {
            saved_capacitances << QString::fromLatin1(line.split(',').last());
        }
        for (const int row : edited) {
            QList<QByteArray> fields = lines[row + 1].split(',');
            fields.last() = "99.5";
            lines[row + 1] = fields.join(',');
        }
        // Joining restores the final line feed, since the split left an empty piece after it.
        // Writing under the old name changes the CSV while the record beside it still describes
        // the file as saved.
        QVERIFY(!write_file(dir, QStringLiteral("saved.csv"), lines.join('\n')).isEmpty());
        if (record_removed) {
            QVERIFY(QFile::remove(dir.filePath(QStringLiteral("saved.json"))));
        }

        QPointer<ReviewWindow> window = harness.app->open_review(path);
        QVERIFY(read_through(window));
        QVERIFY(window);
        QCOMPARE(window->readings().size(), std::size_t(6));
        // Both warnings are checked alike, shown or hidden. A hidden one must also have empty
        // text, so nothing stays behind in it.
        for (WarningLine* line : {window->changed_warning(), window->capacitance_warning()}) {
            const QString expected =
                line == window->changed_warning() ? changed_line : capacitance_line;
            QCOMPARE(line->isVisible(), !expected.isEmpty());
            QCOMPARE(line->text(), expected);
            if (!expected.isEmpty()) {
                QVERIFY(!line->icon_label()->pixmap().isNull());
                QCOMPARE(line->text_label()->palette().color(QPalette::WindowText).rgba(),
                         WarningLine::colour);
                QAccessibleInterface* said =
                    QAccessible::queryAccessibleInterface(line->text_label());
                QCOMPARE(said->text(QAccessible::Name), expected);
                QCOMPARE(said->text(QAccessible::Description), QStringLiteral("Warning"));
            }
        }
        QCOMPARE(window->no_record_label()->isVisible(), !no_record_line.isEmpty());
        QCOMPARE(window->no_record_label()->text(), no_record_line);
        // The line of a record not used is for a record that cannot be read: none here.
        QVERIFY(!window->record_problem_label()->isVisible());
        // The record's line belongs to a record that was found and matches the file. It is hidden
        // both when the file was changed and when the record is gone.
        QCOMPARE(window->record_label()->isVisible(), changed_line.isEmpty() && !record_removed);

        // Each row found wrong is marked in its capacitance cell, and says what its raw count
        // gives: the capacitance it was saved with.
        const QAbstractItemModel* table = window->area().table_model();
        QAccessibleTableInterface* cells =
            QAccessible::queryAccessibleInterface(window->area().table())->tableInterface();
        for (int row = 0; row < 6; ++row) {
            for (int column = 0; column < 4; ++column) {
                const bool marked = column == 3 && edited.contains(row);
                const QModelIndex cell = table->index(row, column);
                QCOMPARE(cell.data(Qt::DecorationRole).isValid(), marked);
                // Built for the unmarked cells as well: the comparison with marked then proves
                // that they do not carry it. For row 2 it begins "does not follow from the raw
                // count (6702000 gives " and ends with the capacitance saved for that row.
                const QString says = "does not follow from the raw count (" +
                                     table->index(row, 2).data().toString() + " gives " +
                                     saved_capacitances[row] + ")";
                QCOMPARE(cell.data(Qt::ToolTipRole).toString() == says, marked);
                QCOMPARE(cells->cellAt(row, column)->text(QAccessible::Description),
                         marked ? says : QString());
            }
            QCOMPARE(table->index(row, 3).data().toString(),
                     edited.contains(row) ? QStringLiteral("99.5") : saved_capacitances[row]);
        }
        window->close();
    }

    void a_review_closed_while_it_reads_stops_reading_and_shows_nothing() {
        QTemporaryDir dir;
        // Enough rows that the reader is still at work when the window is closed; the is_reading
        // check below makes the test fail if the file were ever read too quickly to show anything.
        std::vector<ReadingRecord> many(200000, awkward_records().front());
        const QString path =
            write_file(dir, QStringLiteral("large.csv"), bytes_of(readings_csv(many)));
        // Shared with the program and kept outside the block, so it can still be asked whether
        // work is running after the harness and its windows have been destroyed.
        std::shared_ptr<BackgroundWork> readers;
        {
            AppHarness harness;
            readers = harness.app->background_work();
            QPointer<ReviewWindow> window = harness.app->open_review(path);
            QVERIFY(window->is_reading());
            window->close();
            QTRY_VERIFY(!window);
            // A few more passes give a box from the abandoned read the chance to appear, so that
            // finding none means something.
            harness.pass(3);
            QCOMPARE(harness.dialogs->boxes.size(), std::size_t(0));
        }
        // The window went, then the program: its reader's thread is gone with them.
        QVERIFY(!readers->busy());
    }

    // What is not a regular file of a readings file's size is refused at once, with its reason:
    // the reader waits for no FIFO's writer and reads no device or giant to its end, and no
    // thread of it is left behind.
    void a_fifo_a_device_or_a_giant_is_refused_at_once_data() {
        QTest::addColumn<QString>("what");
        QTest::addColumn<QString>("reason");
        QTest::newRow("a FIFO") << "fifo"
                                << "it is not a regular file";
        QTest::newRow("a link to /dev/zero") << "zero"
                                             << "it is not a regular file";
        QTest::newRow("larger than any readings file") << "giant"
                                                       << "it is larger than any readings file";
    }
    void a_fifo_a_device_or_a_giant_is_refused_at_once() {
        QFETCH(QString, what);
        QFETCH(QString, reason);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("odd.csv"));
        if (what == QStringLiteral("fifo")) {
            QVERIFY(put_fifo(path));
        } else if (what == QStringLiteral("zero")) {
            // The link is at path and points to /dev/zero, which never ends. A reader that looked
            // at the name alone, or simply began to read, would not come back.
            QVERIFY(QFile::link(QStringLiteral("/dev/zero"), path));
        } else {
            // Sparse: no disk is taken, and its headings would be read as well as any.
            QFile giant(path);
            QVERIFY(giant.open(QIODevice::WriteOnly));
            giant.write(bytes_of(header));
            // One byte over the limit, so the size by itself must be the reason; the headings at
            // the front are good ones.
            QVERIFY(giant.resize(ReadingsFileReader::largest_file_bytes + 1));
        }
        // Declared ahead of the block with the harness, so it goes on nudging while the program is
        // taken down. A reader stuck on the FIFO is then released and the test fails on its checks
        // instead of hanging.
        const FifoNudger nudger(path);
        std::shared_ptr<BackgroundWork> readers;
        // A weak pointer does not keep the loop alive. When it has expired after the block,
        // nothing left behind, such as a reader's thread, still holds the loop.
        std::weak_ptr<EventLoop> program_loop;
        {
            AppHarness harness;
            readers = harness.app->background_work();
            program_loop = harness.app->loop;
            QElapsedTimer open_to_box;
            open_to_box.start();
            QPointer<ReviewWindow> window = harness.app->open_review(path);
            // The 2 seconds leave room for a nudge, so a reader that does wait still produces a
            // box; the check on the elapsed time is what then catches it.
            QTRY_COMPARE_WITH_TIMEOUT(harness.dialogs->boxes.size(), std::size_t(1), 2000);
            // Long before the writer comes, or a device ends.
            QVERIFY2(open_to_box.elapsed() < 250,
                     qPrintable(QString::number(open_to_box.elapsed())));
            QCOMPARE(harness.dialogs->boxes.front().message,
                     QStringLiteral("The file %1 cannot be opened: %2.")
                         .arg(QDir::toNativeSeparators(path), reason));
            QTRY_VERIFY(!window);
        }
        QVERIFY(program_loop.expired());
        QVERIFY(readers->wait(std::chrono::seconds(1)));
    }

    // Two reviews of one file: each appends its exclusions after those the record holds, and
    // the other's stay.
    void two_reviews_of_one_file_keep_each_others_exclusions() {
        AppHarness harness;
        QTemporaryDir dir;
        const QString csv = dir.filePath(QStringLiteral("shared.csv"));
        save_twelve(harness, csv);
        const QByteArray bytes = file_bytes(csv);
        // Both windows are open and have read the record before either saves, so b does not know
        // of a's exclusion when it writes its own. It has to find it in the record on disk.
        QPointer<ReviewWindow> a = harness.app->open_review(csv);
        QPointer<ReviewWindow> b = harness.app->open_review(csv);
        QVERIFY(read_through(a));
        QVERIFY(read_through(b));
        exclude(harness, *a, 1, 3, QStringLiteral("Sensor slipped"));
        exclude(harness, *b, 10, 12, QStringLiteral("Patient moved"));
        QVERIFY(a->save_record());
        QVERIFY(saved_through(a));
        QVERIFY(b->save_record());
        QVERIFY(saved_through(b));
        QVERIFY(!a->has_unsaved_exclusions());
        QVERIFY(!b->has_unsaved_exclusions());
        // The runs stand in the order in which they were saved, here a's before b's.
        QCOMPARE(excluded_in_record(csv),
                 QStringList({"1-3: Sensor slipped", "10-12: Patient moved"}));
        // Each saves again after the other did: its own last save is what it read.
        exclude(harness, *a, 5, 5, QStringLiteral("Cough"));
        QVERIFY(a->save_record());
        QVERIFY(saved_through(a));
        QCOMPARE(excluded_in_record(csv),
                 QStringList({"1-3: Sensor slipped", "10-12: Patient moved", "5-5: Cough"}));
        QCOMPARE(file_bytes(csv), bytes);
        QCOMPARE(harness.dialogs->boxes.size(), std::size_t(1));  // Save Data's alone
        QPointer<ReviewWindow> again = harness.app->open_review(csv);
        QVERIFY(read_through(again));
        // Readings, not runs, are counted: 3 from 1-3, 3 from 10-12 and 1 from 5-5 make 7. A fresh
        // window reads all three runs, whichever window saved them.
        QCOMPARE(again->collection().excluded().count(), std::size_t(7));
        for (ReviewWindow* window : {a.data(), b.data(), again.data()}) {
            window->close();
        }
        QTRY_VERIFY(!a && !b && !again);
    }

    // A review keeps its record's events and arrivals once, in its collection, as read and as
    // saved again: the record it keeps holds neither, not even room for them.
    void a_review_holds_its_records_events_once() {
        AppHarness harness;
        QTemporaryDir dir;
        const QString csv = dir.filePath(QStringLiteral("once.csv"));
        QPointer<ReviewWindow> window = reopened_with_an_exclusion(harness, csv);
        QVERIFY(window);
        // Those of the record on disk, as many as it holds.
        const auto held_once = [&window, &csv] {
            // QVERIFY and QCOMPARE return from this lambda and not from the test. After a failure
            // the test goes on, though it is marked as failed.
            QVERIFY(window->record());
            QCOMPARE(qsizetype(window->collection().events().size()),
                     record_object(csv).value(QStringLiteral("events")).toArray().size());
            QCOMPARE(window->collection().arrivals().size(), std::size_t(12));
            // Capacity is checked and not size, because a vector that was merely cleared would be
            // empty and still hold its memory. Zero means the storage itself was given up.
            QCOMPARE(window->record()->events.capacity(), std::size_t(0));
            QCOMPARE(window->record()->arrival_ms.capacity(), std::size_t(0));
        };
        held_once();
        // Taken whole from the record, with no room beyond them.
        QCOMPARE(window->collection().events().capacity(), window->collection().events().size());
        QCOMPARE(window->collection().excluded().count(), std::size_t(3));
        exclude(harness, *window, 10, 12, QStringLiteral("Patient moved"));
        QVERIFY(window->save_record());
        QVERIFY(saved_through(window));
        held_once();
        QVERIFY(!window->has_unsaved_exclusions());
        // Saved again from the collection's events alone, after those on disk.
        exclude(harness, *window, 5, 5, QStringLiteral("Cough"));
        QVERIFY(window->save_record());
        QVERIFY(saved_through(window));
        held_once();
        QCOMPARE(excluded_in_record(csv),
                 QStringList({"1-3: Sensor slipped", "10-12: Patient moved", "5-5: Cough"}));
        window->close();
        QTRY_VERIFY(!window);
    }

    // The record changed by hand while a review was open: a change that keeps every event the
    // window read is kept, the window's exclusions after it; any other is not written over.
    void a_record_changed_meanwhile_data() {
        QTest::addColumn<QString>("change");
        QTest::addColumn<bool>("kept");
        QTest::newRow("the study ID corrected") << "study" << true;
        QTest::newRow("an event added after the others") << "added" << true;
        QTest::newRow("an event removed") << "removed" << false;
        QTest::newRow("an event altered") << "altered" << false;
        QTest::newRow("of another file") << "digest" << false;
        QTest::newRow("removed") << "gone" << false;
    }
    void a_record_changed_meanwhile() {
        QFETCH(QString, change);
        QFETCH(bool, kept);
        AppHarness harness;
        QTemporaryDir dir;
        const QString csv = dir.filePath(QStringLiteral("edited.csv"));
        QPointer<ReviewWindow> window = reopened_with_an_exclusion(harness, csv);
        QVERIFY(window);
        exclude(harness, *window, 10, 12, QStringLiteral("Patient moved"));
        const QString study_id = QStringLiteral("P01-AB-03-4");
        QVERIFY(edit_record(csv, [&change, &study_id](QJsonObject& record) {
            // The array is a copy, changed here and put back into the record at the end. Without
            // that last assignment the edits to events would be lost.
            QJsonArray events = record.value(QStringLiteral("events")).toArray();
            const auto excluded = std::find_if(events.begin(), events.end(), [](const auto& e) {
                return e.toObject().value(QStringLiteral("kind")) == QStringLiteral("excluded");
            });
            // The index of the first exclusion, the 1-3 that reopened_with_an_exclusion saved. The
            // cases below change, copy or remove that event, which the open window has read.
            const qsizetype at = excluded - events.begin();
            if (change == QStringLiteral("study")) {
                QJsonObject study = record.value(QStringLiteral("study")).toObject();
                study[QStringLiteral("study_id")] = study_id;
                record[QStringLiteral("study")] = study;
            } else if (change == QStringLiteral("added")) {
                QJsonObject event = events[at].toObject();
                // The copy differs in its text alone, so the original stays where it was. After
                // the save the record holds three runs: 1-3, 1-3 again with the new text, and the
                // window's 10-12.
                event[QStringLiteral("text")] = QStringLiteral("Added by hand");
                events.append(event);
            } else if (change == QStringLiteral("removed")) {
                events.removeAt(at);
            } else if (change == QStringLiteral("altered")) {
                QJsonObject event = events[at].toObject();
                // The run 1-3 becomes 1-4, so the event the window read is no longer in the
                // record. Appending to that record would mix with a change the window has not
                // shown, and it is refused.
                event[QStringLiteral("last_reading")] = 4;
                events[at] = event;
            } else if (change == QStringLiteral("digest")) {
                // As long as a real digest but of no file here, so the record no longer describes
                // the CSV that is open.
                record[QStringLiteral("csv_sha256")] = QString(64, u'0');
            }
            record[QStringLiteral("events")] = events;
        }));
        if (change == QStringLiteral("gone")) {
            QVERIFY(QFile::remove(record_path_for(csv)));
        }
        // Taken after the edit, or after the removal, so that a refused save can be shown to have
        // left the record's place just as the hand edit did.
        const QByteArray before = file_bytes(record_path_for(csv));
        const std::size_t boxes = harness.dialogs->boxes.size();
        // True means the save was started. Whether the record was accepted is found out in the
        // background and comes back as a cleared unsaved state or as a box.
        QVERIFY(window->save_record());
        QVERIFY(saved_through(window));
        if (kept) {
            QCOMPARE(excluded_in_record(csv).last(), QStringLiteral("10-12: Patient moved"));
            QCOMPARE(excluded_in_record(csv).first(), QStringLiteral("1-3: Sensor slipped"));
            QCOMPARE(excluded_in_record(csv).size(), change == QStringLiteral("added") ? 3 : 2);
            const QString recorded = record_object(csv)
                                         .value(QStringLiteral("study"))
                                         .toObject()
                                         .value(QStringLiteral("study_id"))
                                         .toString();
            // The ID is compared in the one case that changes it; for the other kept case the
            // first half is true and the condition holds.
            QVERIFY(change != QStringLiteral("study") || recorded == study_id);
            QVERIFY(!window->has_unsaved_exclusions());
            QCOMPARE(harness.dialogs->boxes.size(), boxes);
        } else {
            QTRY_COMPARE(harness.dialogs->boxes.size(), boxes + 1);
            const RecordingDialogs::Box& box = harness.dialogs->boxes.back();
            QCOMPARE(box.kind, QStringLiteral("error"));
            QCOMPARE(box.title, QStringLiteral("Save Record"));
            QCOMPARE(box.message,
                     QStringLiteral("The record was not saved: it changed since this window read "
                                    "it. Close this window and open the file again."));
            QVERIFY(!box.inside_pass);
            QCOMPARE(file_bytes(record_path_for(csv)), before);
            // A refusal loses nothing: the exclusion is still held as unsaved, and the action
            // stays available.
            QVERIFY(window->has_unsaved_exclusions());
            QVERIFY(window->save_record_action()->isEnabled());
        }
        // A window with unsaved exclusions asks before it closes, so the answer to discard them is
        // set first. In the cases that were kept there is nothing left to ask.
        harness.dialogs->save_exclusions_answer = Dialogs::CloseAnswer::discard;
        window->close();
        QTRY_VERIFY(!window);
    }

    // The CSV file replaced by a FIFO or a device while its review is open: Save Record says why
    // it was not written, and the window goes on meanwhile.
    void save_record_refuses_a_fifo_or_a_device_in_the_files_place_data() {
        QTest::addColumn<bool>("fifo");
        QTest::newRow("a FIFO") << true;
        QTest::newRow("a link to /dev/zero") << false;
    }
    void save_record_refuses_a_fifo_or_a_device_in_the_files_place() {
        QFETCH(bool, fifo);
        AppHarness harness;
        QTemporaryDir dir;
        const QString csv = dir.filePath(QStringLiteral("replaced.csv"));
        save_twelve(harness, csv);
        QPointer<ReviewWindow> window = harness.app->open_review(csv);
        QVERIFY(read_through(window));
        exclude(harness, *window, 1, 3, QStringLiteral("Sensor slipped"));
        // Both the record and the unsaved exclusion are to be found unchanged after the refusal,
        // so its bytes are taken before the CSV is replaced.
        const QByteArray record = file_bytes(record_path_for(csv));
        if (fifo) {
            QVERIFY(put_fifo(csv));
        } else {
            QVERIFY(QFile::remove(csv));
            QVERIFY(QFile::link(QStringLiteral("/dev/zero"), csv));
        }
        // Made once the FIFO or link is in place. Should the save wait for a writer, the nudge
        // frees it after some 300 ms.
        const FifoNudger nudger(csv);
        const std::size_t boxes = harness.dialogs->boxes.size();
        // Measures from just before the save until its box is there. The limit of 100 ms is below
        // the first nudge, so a GUI thread held by the FIFO would exceed it.
        const LongestPass longest;
        QVERIFY(window->save_record());
        QVERIFY(saved_through(window));
        QTRY_COMPARE_WITH_TIMEOUT(harness.dialogs->boxes.size(), boxes + 1, 2000);
        QVERIFY2(longest.ms() < 100, qPrintable(QString::number(longest.ms())));
        const RecordingDialogs::Box& box = harness.dialogs->boxes.back();
        QCOMPARE(box.title, QStringLiteral("Save Record"));
        QCOMPARE(box.message,
                 QStringLiteral("The record was not saved: the file %1 cannot be read: it is not "
                                "a regular file.")
                     .arg(QDir::toNativeSeparators(csv)));
        QCOMPARE(file_bytes(record_path_for(csv)), record);
        QVERIFY(window->has_unsaved_exclusions());
        harness.dialogs->save_exclusions_answer = Dialogs::CloseAnswer::discard;
        window->close();
        QTRY_VERIFY(!window);
    }

    // A review window has its own File menu: Open (Ctrl+O) opens another review, Save Plot saves
    // its plot, Export Report prints it, Close (Ctrl+W) closes it.
    void a_review_window_has_the_keys_people_expect() {
        AppHarness harness;
        QTemporaryDir dir;
        const QString path = write_file(dir, QStringLiteral("keys.csv"), bytes_of(header));
        QPointer<ReviewWindow> window = harness.app->open_review(path);
        QVERIFY(read_through(window));
        // Shortcuts are delivered to the active window, so the window is activated and waited for
        // before keys are sent; a key sent earlier could be lost.
        window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(window));
        const auto* menu = window->findChild<QMenu*>(QStringLiteral("file_menu"));
        QVERIFY(menu);
        QStringList items;
        for (const QAction* action : menu->actions()) {
            if (!action->isSeparator()) {
                items << action->text();
            }
        }
        // Compared with the ampersands that mark the access keys and in menu order, separators
        // left out. An added or renamed item has to be entered here too.
        QCOMPARE(items, (QStringList{"&Open\u2026", "Save &Plot\u2026", "Save &Record",
                                     "&Export Report\u2026", "&Close"}));
        // Ctrl+S here is Save Record, never the main window's Save Data.
        QCOMPARE(window->save_record_action()->shortcut(), QKeySequence(QKeySequence::Save));
        // Ctrl+S with nothing excluded must not ask for a file name. A request recorded here would
        // mean that the key had reached Save Data.
        QTest::keyClick(window, Qt::Key_S, Qt::ControlModifier);
        QVERIFY(harness.dialogs->save_requests.empty());
        QVERIFY(window->findChild<QMenu*>(QStringLiteral("edit_menu")));

        harness.dialogs->open_answer = path;
        QTest::keyClick(window, Qt::Key_O, Qt::ControlModifier);
        QCOMPARE(harness.dialogs->open_requests.size(), std::size_t(1));
        // Opening a path that is already under review gives a second window; it does not bring the
        // first one forward.
        QCOMPARE(harness.app->review_windows().size(), std::size_t(2));

        harness.dialogs->save_answer = dir.filePath(QStringLiteral("plot.png"));
        window->findChild<QAction*>(QStringLiteral("save_plot_action"))->trigger();
        QCOMPARE(harness.dialogs->save_requests.back().proposed_name, QStringLiteral("keys.png"));
        QVERIFY(QFile::exists(*harness.dialogs->save_answer));

        // The second review may have become the active window when it opened, so the first is
        // activated again before Ctrl+W, which must close that one and leave the other.
        window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(window));
        QTest::keyClick(window, Qt::Key_W, Qt::ControlModifier);
        QTRY_VERIFY(!window);
        QCOMPARE(harness.app->review_windows().size(), std::size_t(1));
        harness.app->review_windows().front()->close();
    }

    void a_file_of_headings_alone_opens_as_an_empty_review() {
        AppHarness harness;
        QTemporaryDir dir;
        QPointer<ReviewWindow> window = harness.app->open_review(
            write_file(dir, QStringLiteral("empty.csv"), bytes_of(header)));
        QVERIFY(read_through(window));
        QVERIFY(window);
        QCOMPARE(window->area().table_model()->rowCount(), 0);
        QCOMPARE(window->area().summary_model()->rowCount(), 0);
        QVERIFY(window->area().plot()->drawn_points().isEmpty());
        // The empty plot's axes, as the main window shows them before its first reading.
        const CapacitancePlot* live = harness.app->window().capacitance_plot();
        // Compared with the live window's axis and not with a number, so the two may change
        // together. The live harness has no readings here either.
        QCOMPARE(window->area().plot()->reading_axis()->max(), live->reading_axis()->max());
        QCOMPARE(window->area().plot()->capacitance_axis()->min(), 0.0);
        QCOMPARE(window->area().plot()->capacitance_axis()->max(), 1.0);
        QCOMPARE(harness.dialogs->boxes.size(), std::size_t(0));
    }

    // A file will not grow: its plot's reading axis ends at the last reading, or the tick after.
    void a_review_plot_ends_at_the_files_last_reading() {
        AppHarness harness;
        QTemporaryDir dir;
        std::string text = header;
        for (int i = 0; i < 217; ++i) {
            // The rows are spelled out by hand in the form Save Data uses, since the reader takes
            // no other. Values run from 100 to 316, and the line count, 217, is what the axis must
            // follow.
            text += "Level 1," + std::to_string(100 + i) + ",6700000,7.069528\n";
        }
        QPointer<ReviewWindow> window =
            harness.app->open_review(write_file(dir, QStringLiteral("217.csv"), bytes_of(text)));
        QVERIFY(read_through(window));
        QVERIFY(window);
        const QValueAxis* axis = window->area().plot()->reading_axis();
        // The axis may end at 217 itself or at the next tick. With a step of 50 an end at 250
        // passes, being less than 267, while 300, a whole step further, does not.
        QVERIFY2(axis->max() >= 217 && axis->max() < 217 + axis->tickInterval(),
                 qPrintable(QString::number(axis->max())));
        QCOMPARE(axis->min(), 0.0);
    }

    void two_reviews_beside_a_live_collection() {
        AppHarness harness;
        QTemporaryDir dir;
        const std::vector<ReadingRecord> records = awkward_records();
        QPointer<ReviewWindow> first = harness.app->open_review(
            write_file(dir, QStringLiteral("first.csv"), bytes_of(readings_csv(records))));
        // A file with the first two records alone, so the two reviews differ in length and a
        // mix-up between them would show in their row counts.
        QPointer<ReviewWindow> second = harness.app->open_review(
            write_file(dir, QStringLiteral("second.csv"),
                       bytes_of(readings_csv(std::span(records).first(2)))));
        // Collecting begins without waiting for the reviews, so the files are read while live
        // readings arrive.
        collect(harness, 5);
        QVERIFY(read_through(first));
        QVERIFY(read_through(second));
        for (int i = 0; i < 5; ++i) {
            harness.link()->deliver("Level 9,1,6700000");
            harness.pass();
        }
        // The live window gains every reading; the reviews keep their files' readings.
        QCOMPARE(harness.rows(), 10);
        QCOMPARE(harness.app->data.size(), std::size_t(10));
        QCOMPARE(first->readings(), records);
        QCOMPARE(first->area().table_model()->rowCount(), 4);
        QCOMPARE(second->area().table_model()->rowCount(), 2);
        QCOMPARE(harness.app->review_windows().size(), std::size_t(2));
        // Closing a review window ends nothing else.
        first->close();
        QTRY_VERIFY(!first);
        QCOMPARE(harness.app->review_windows().size(), std::size_t(1));
        harness.link()->deliver("Level 9,1,6700000");
        harness.pass();
        QCOMPARE(harness.rows(), 11);
        QVERIFY(harness.app->is_collecting());
    }

    void closing_the_main_window_ends_the_program_and_its_reviews_data() {
        QTest::addColumn<bool>("unsaved");
        // The enumeration travels as an int, which QTest can hold in a column without
        // registration; it is turned back before it is handed to the dialogs.
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("ends");
        // The answer is cancel on purpose: with nothing unsaved the question must not be put, and
        // if it were, cancel would keep the window open and the row would fail.
        QTest::newRow("nothing unsaved") << false << int(Dialogs::CloseAnswer::cancel) << true;
        QTest::newRow("readings discarded") << true << int(Dialogs::CloseAnswer::discard) << true;
        QTest::newRow("closing cancelled") << true << int(Dialogs::CloseAnswer::cancel) << false;
    }
    void closing_the_main_window_ends_the_program_and_its_reviews() {
        QFETCH(bool, unsaved);
        QFETCH(int, answer);
        QFETCH(bool, ends);
        AppHarness harness;
        QTemporaryDir dir;
        const QString path =
            write_file(dir, QStringLiteral("file.csv"), bytes_of(readings_csv(awkward_records())));
        QPointer<ReviewWindow> first = harness.app->open_review(path);
        QPointer<ReviewWindow> second = harness.app->open_review(path);
        QVERIFY(read_through(first));
        QVERIFY(read_through(second));
        if (unsaved) {
            collect(harness, 3);
        }
        harness.dialogs->close_answer = Dialogs::CloseAnswer(answer);
        harness.app->window().quit_action()->trigger();
        QCOMPARE(harness.root.isVisible(), !ends);
        if (ends) {
            QTRY_VERIFY(!first && !second);
            // No window is left open: the program ends with its last window.
            QVERIFY(QGuiApplication::quitOnLastWindowClosed());
            // The program is meant to end with its last visible window, so all the top-level
            // windows are looked at, not just the two reviews.
            const QWindowList windows = QGuiApplication::topLevelWindows();
            QVERIFY(std::none_of(windows.begin(), windows.end(),
                                 [](const QWindow* window) { return window->isVisible(); }));
        } else {
            QVERIFY(first && first->isVisible());
            QVERIFY(second && second->isVisible());
        }
    }

    void the_menus_save_data_follows_the_button() {
        AppHarness harness;
        // Says only that the menu item and the button have the same state, which two wrong states
        // could also satisfy. The checks of the item alone pin the state down before collecting,
        // after stopping and after clearing.
        const auto agree = [&harness] {
            return harness.app->window().save_data_action()->isEnabled() ==
                   harness.button("save_button")->isEnabled();
        };
        QVERIFY(agree());
        QVERIFY(!harness.app->window().save_data_action()->isEnabled());
        collect(harness, 3);
        QVERIFY(agree());
        harness.click_and_settle("stop_button");
        QVERIFY(agree());
        QVERIFY(harness.app->window().save_data_action()->isEnabled());
        // It does what the button does.
        QTemporaryDir dir;
        harness.dialogs->save_answer = dir.filePath(QStringLiteral("menu.csv"));
        harness.app->window().save_data_action()->trigger();
        QCOMPARE(file_bytes(*harness.dialogs->save_answer),
                 bytes_of(readings_csv(harness.app->data)));
        harness.click_and_settle("clear_button");
        QVERIFY(agree());
        QVERIFY(!harness.app->window().save_data_action()->isEnabled());
    }

    void open_by_its_keys_and_by_dropping_a_file() {
        AppHarness harness;
        QTemporaryDir dir;
        const QString path =
            write_file(dir, QStringLiteral("file.csv"), bytes_of(readings_csv(awkward_records())));
        QApplication::setActiveWindow(&harness.root);
        QVERIFY(QTest::qWaitForWindowActive(&harness.root));
        QTest::keyClick(&harness.root, Qt::Key_O, Qt::ControlModifier);
        QCOMPARE(harness.dialogs->open_requests.size(), std::size_t(1));
        QCOMPARE(harness.dialogs->open_requests.front().filter_pattern, QStringLiteral("*.csv"));
        QVERIFY(harness.app->review_windows().empty());  // the dialog was cancelled

        QMimeData mime;
        mime.setUrls({QUrl::fromLocalFile(path)});
        // The event does not own the MIME data, which must outlive both events; it stands on the
        // stack above them. Entering comes before dropping, as in a real drag, and must be
        // accepted for a drop to follow.
        QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &mime, Qt::LeftButton,
                              Qt::NoModifier);
        QApplication::sendEvent(&harness.root, &enter);
        QVERIFY(enter.isAccepted());
        QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&harness.root, &drop);
        QCOMPARE(harness.app->review_windows().size(), std::size_t(1));
        QPointer<ReviewWindow> window = harness.app->review_windows().front();
        QVERIFY(read_through(window));
        QCOMPARE(window->readings(), awkward_records());

        // What is not a local file is not taken.
        QMimeData text;
        text.setText(QStringLiteral("Level 1,120,6700000,12.5"));
        QDragEnterEvent refused(QPoint(10, 10), Qt::CopyAction, &text, Qt::LeftButton,
                                Qt::NoModifier);
        // Begun as refused, so an accepted state afterwards could come only from the window's own
        // handling of the event.
        refused.setAccepted(false);
        QApplication::sendEvent(&harness.root, &refused);
        QVERIFY(!refused.isAccepted());
    }

    // Every box and dialog a review window opens is modal to it, so that when one closes the
    // review is the active window again; the main window's stay the main window's.
    void a_reviews_boxes_and_dialogs_are_its_own_data() {
        QTest::addColumn<QString>("action");
        // Which kind of dialog the action puts first, "open" or "save"; it picks the list of
        // requests to look at and the number expected in it.
        QTest::addColumn<QString>("asked");
        QTest::newRow("Open") << "open_action"
                              << "open";
        QTest::newRow("Save Plot") << "save_plot_action"
                                   << "save";
        QTest::newRow("Export Report") << "export_report_action"
                                       << "save";
    }
    void a_reviews_boxes_and_dialogs_are_its_own() {
        QFETCH(QString, action);
        QFETCH(QString, asked);
        AppHarness harness;
        QTemporaryDir dir;
        collect(harness, 4);
        harness.click_and_settle("stop_button");
        harness.dialogs->save_answer = dir.filePath(QStringLiteral("saved.csv"));
        // Settled before the boxes are counted, so that what Save Data shows is not taken for a
        // box of the review.
        harness.click_and_settle("save_button");
        QPointer<ReviewWindow> window = harness.app->open_review(*harness.dialogs->save_answer);
        QVERIFY(read_through(window));
        QVERIFY(window);
        const std::size_t boxes = harness.dialogs->boxes.size();
        // Opened, a file that is none; saved, a picture or report into a folder that is not there.
        harness.dialogs->open_answer =
            write_file(dir, QStringLiteral("notes.csv"), QByteArray("Name,Age\nAnna,31\n"));
        // The folder "gone" does not exist, so writing there fails for the picture and for the
        // report alike. Both answers are set for each row; the action uses the one it asks for.
        harness.dialogs->save_answer = dir.filePath(QStringLiteral("gone/out"));
        window->findChild<QAction*>(action)->trigger();
        const auto& over = asked == "open" ? harness.dialogs->open_requests_over
                                           : harness.dialogs->save_requests_over;
        // For the save dialogs there are 2 requests, Save Data's from the preparation and the
        // action's own; for Open there is 1, since the review was opened by open_review without a
        // dialog.
        QCOMPARE(over.size(), std::size_t(1) + (asked == "save"));
        QCOMPARE(over.back().data(), static_cast<QWidget*>(window.data()));
        // The report is written in the background, so its failure comes only when that work has
        // ended; the box itself is then awaited from the event loop.
        harness.app->background_work()->wait(std::chrono::seconds(30));
        QTRY_COMPARE(harness.dialogs->boxes.size(), boxes + 1);
        QCOMPARE(harness.dialogs->boxes.back().kind, QStringLiteral("error"));
        QCOMPARE(harness.dialogs->boxes.back().over.data(), static_cast<QWidget*>(window.data()));
        // The main window's own File > Open asks over the main window.
        harness.dialogs->open_answer.reset();
        harness.app->window().open_action()->trigger();
        // A null parent is how the main window's requests are recorded, which tells them apart
        // from a review's.
        QCOMPARE(harness.dialogs->open_requests_over.back().data(), nullptr);
    }

    // Save Plot in a review says on the window's status line where the picture landed.
    void save_plot_in_a_review_says_where_it_landed() {
        AppHarness harness;
        QTemporaryDir dir;
        const QPointer<ReviewWindow> window = harness.app->open_review(
            write_file(dir, QStringLiteral("file.csv"), bytes_of(readings_csv(awkward_records()))));
        QVERIFY(read_through(window));
        QVERIFY(window);
        harness.dialogs->save_answer = dir.filePath(QStringLiteral("plot.png"));
        window->findChild<QAction*>(QStringLiteral("save_plot_action"))->trigger();
        QVERIFY(QImage(*harness.dialogs->save_answer).width() > 0);
        // The path is given with the platform's separators, as in the boxes, and success shows on
        // this line alone: no box may be recorded.
        QCOMPARE(window->status_label()->text(),
                 "Plot saved to " + QDir::toNativeSeparators(*harness.dialogs->save_answer) + ".");
        QVERIFY(harness.dialogs->boxes.empty());
    }

    void about_names_the_program_its_qt_licence_and_journal() {
        AppHarness harness;
        harness.app->window().about_action()->trigger();
        QCOMPARE(harness.dialogs->abouts.size(), 1);
        const QString about = harness.dialogs->abouts.front();
        QVERIFY2(about.startsWith(QStringLiteral("About BLE Device Interface: ")),
                 qPrintable(about));
        // PROGRAM_VERSION must be a string literal, as it is joined to the text before it when the
        // file is compiled.
        QVERIFY2(about.contains(QStringLiteral("BLE Device Interface " PROGRAM_VERSION)),
                 qPrintable(about));
        // qVersion() gives the version of the Qt library the test runs with, so the text must name
        // that one, even where the headers it was built with differ.
        QVERIFY2(about.contains(QStringLiteral("Qt ") + QString::fromLatin1(qVersion())),
                 qPrintable(about));
        QVERIFY2(about.contains(QStringLiteral("MIT License")), qPrintable(about));
        QVERIFY2(about.contains(QDir::toNativeSeparators(harness.app->journal().folder())),
                 qPrintable(about));
        harness.app->window().about_qt_action()->trigger();
        QCOMPARE(harness.dialogs->about_qt, 1);
    }
};

QTEST_MAIN(ReviewTest)
#include "test_review.moc"
