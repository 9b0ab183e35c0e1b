// The program killed with SIGKILL in the middle of its work, and started again. The program that
// dies runs in a child process of this test (the same executable, started with
// --collecting-program): the real window on the real Qt Bluetooth stack, against the simulated
// sensor that this test serves on its private bus. The program that starts again is a window in
// this process, on the same journal folder.
#include <QDir>
#include <QFile>
#include <QItemSelectionModel>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QListView>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <thread>

#include "export/csv_file.h"
#include "export/csv_writer.h"
#include "journal/reading_journal.h"
#include "link/qt_ble_link.h"
#include "measure/sensor_constants.h"
#include "private_bus.h"
#include "simulated_bluez.h"
#include "support/app_harness.h"
#include "support/event_places.h"
#include "support/file_bytes.h"
#include "support/model_lines.h"
#include "support/next_start.h"
#include "support/private_bus_main.h"
#include "ui/capacitance_plot.h"
#include "ui/exclusion_actions.h"
#include "ui/summary_table_model.h"
#include "ui/text_variable.h"

#ifdef __linux__
#include <sys/prctl.h>

#include <csignal>
#endif

namespace {

PrivateBus* bus = nullptr;

const QStringList selection_names{"person_var",      "study_part1_var", "study_part2_var",
                                  "study_part3_var", "study_part4_var", "skin_type_var",
                                  "test_number_var"};
const QStringList chosen{"Volunteer", "01", "AB", "123", "09", "Non-Lesional", "3"};

// What the window shows: the table row by row, the plot's points and markers, the summary, the
// count and the selections.
QStringList what_the_window_shows(const AppHarness& window) {
    QStringList lines = model_lines(*window.tree()->model(), u'|');
    for (const QPointF& point : window.app->window().capacitance_plot()->drawn_points()) {
        lines << QStringLiteral("point %1 %2").arg(point.x()).arg(point.y(), 0, 'g', 17);
    }
    for (const std::size_t marker : window.app->window().capacitance_plot()->removal_markers()) {
        lines << QStringLiteral("marker %1").arg(marker);
    }
    lines << model_lines(*window.app->window().summary_model(), u'|');
    lines << window.label("reading_count_label")->text();
    for (const QString& name : selection_names) {
        lines << window.app->findChild<TextVariable*>(name)->value();
    }
    return lines;
}

bool write_file(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// The child: collects at least `readings` readings, does what `ending` says, says "ready" on its
// standard output and goes on running until it is killed.
//   collecting: goes on collecting;
//   stopped:    stops, then writes what a save would write (expected.csv) and what the window
//               shows (window.txt) into the output folder;
//   cleared:    stops and clears;
//   saved:      stops and saves;
//   noted:      adds a note, collects 20 readings more, stops, and writes where the note went and
//               each reading's arrival (arrivals.txt) into the output folder;
//   stalled:    collects on a disk whose syncs never end, then stops;
//   excluded:   sets readings 5 to 9 apart ("Patient moved") and goes on collecting.
int run_collecting_program(const QString& journal_folder, const QString& ending, int readings,
                           const QString& output) {
    // "stalled": a disk whose every sync hangs, as a stuck network home folder's does.
    DiskSync sync;
    if (ending == "stalled") {
        sync = [](QFileDevice&) {
            std::this_thread::sleep_for(std::chrono::hours(1));
            return false;
        };
    }
    AppHarness window(std::make_shared<QtBLELayer>(EventLoop::current(),
                                                   QString::fromLatin1(CHARACTERISTIC_UUID)),
                      journal_folder, sync);
    for (int i = 0; i < selection_names.size(); ++i) {
        window.app->findChild<TextVariable*>(selection_names[i])->set_value(chosen[i]);
    }
    const auto fail = [](const char* why) {
        std::fprintf(stderr, "collecting program: %s\n", why);
        return 1;
    };
    window.click("connect_button");
    if (!QTest::qWaitFor([&] { return window.status() == "Status: Connected"; }, 15000)) {
        return fail("no connection");
    }
    window.click("start_button");
    if (!QTest::qWaitFor([&] { return window.rows() >= readings; }, 15000)) {
        return fail("too few readings");
    }
    if (ending == "noted") {
        window.app->window().note_entry()->setText("patient moved");
        window.click("note_button");
        const std::size_t noted_after = window.app->data.size();
        if (!QTest::qWaitFor([&] { return window.rows() >= readings + 20; }, 15000)) {
            return fail("too few readings after the note");
        }
        QStringList lines{QStringLiteral("note %1").arg(noted_after)};
        window.click("stop_button");
        if (!QTest::qWaitFor([&] { return window.button("start_button")->isEnabled(); }, 5000)) {
            return fail("the collection did not stop");
        }
        for (const WallMillis arrived : window.app->collection.arrivals()) {
            lines << QString::number(arrived);
        }
        if (!write_file(output + "/arrivals.txt", lines.join('\n').toUtf8())) {
            return fail("cannot write the output");
        }
    }
    if (ending == "excluded") {
        QAbstractItemModel* rows = window.tree()->model();
        window.tree()->selectionModel()->select(
            QItemSelection(rows->index(4, 0), rows->index(8, rows->columnCount() - 1)),
            QItemSelectionModel::ClearAndSelect);
        window.dialogs->exclusion_answer = QStringLiteral("Patient moved");
        window.app->window().exclusions()->exclude_action()->trigger();
        if (!QTest::qWaitFor([&] { return window.rows() >= readings + 10; }, 15000)) {
            return fail("too few readings after the exclusion");
        }
    }
    if (ending != "collecting" && ending != "noted" && ending != "excluded") {
        window.click("stop_button");
        if (!QTest::qWaitFor([&] { return window.button("start_button")->isEnabled(); }, 5000)) {
            return fail("the collection did not stop");
        }
    }
    if (ending == "stopped") {
        if (save_readings_csv(output + "/expected.csv", window.app->data) ||
            !write_file(output + "/window.txt",
                        what_the_window_shows(window).join('\n').toUtf8())) {
            return fail("cannot write the output");
        }
    } else if (ending == "cleared") {
        window.click("clear_button");
    } else if (ending == "saved") {
        window.dialogs->save_answer = output + "/saved.csv";
        window.click("save_button");
        if (window.dialogs->summary() != QStringList{"info: Save Data: Data saved successfully"}) {
            return fail("the save failed");
        }
    }
    // What the window handed its journal is with the system before the kill; on a stalled disk
    // the writes still are, though no sync ever ends.
    if (ending == "stalled") {
        window.click("stop_button");
        if (!QTest::qWaitFor([&] { return !window.app->is_collecting(); }, 5000) ||
            !QTest::qWaitFor(
                [&] { return window.app->journal().in_system() == window.app->data.size(); },
                5000)) {
            return fail("the readings did not reach the system");
        }
    } else if (!window.app->journal().written(std::chrono::seconds(5))) {
        return fail("the journal's writer did not finish");
    }
    std::printf("ready %d\n", window.rows());
    std::fflush(stdout);
    QTest::qWait(600000);
    return 0;
}

// Numbered readings whose number cells the table shows as sent (" 3", "+6700003").
SimulatorOptions numbered_sensor() {
    SimulatorOptions options;
    options.readings_per_second = 200;
    for (int i = 0; i < 20000; ++i) {
        options.replay << "R" + QByteArray::number(i) + ", " + QByteArray::number(i % 5) + ",+" +
                              QByteArray::number(6700000 + i);
        if (i % 50 == 49) {
            options.replay << "30 readings! Remove sensor";
        }
    }
    return options;
}

// The simulated sensor and the collecting program, killed at will.
struct DyingProgram {
    DyingProgram(const QString& journal_folder, const QString& ending, int readings = 200)
        : simulator(numbered_sensor()) {
        QString error;
        if (!simulator.start(bus->address(), &error)) {
            qWarning("simulator: %s", qPrintable(error));
            return;
        }
        process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
#ifdef __linux__
        process.setChildProcessModifier([] { prctl(PR_SET_PDEATHSIG, SIGKILL); });
#endif
        process.start(QCoreApplication::applicationFilePath(),
                      {"--collecting-program", journal_folder, ending, QString::number(readings),
                       output.path()});
        ready = QTest::qWaitFor([this] { return process.canReadLine(); }, 40000);
        if (ready) {
            rows = process.readLine().trimmed().split(' ').value(1).toInt();
        }
    }
    ~DyingProgram() {
        kill();
    }

    void kill() {
        if (process.state() != QProcess::NotRunning) {
            process.kill();  // SIGKILL: nothing runs on the way out
            process.waitForFinished(5000);
        }
    }

    QTemporaryDir output;
    SimulatorThread simulator;
    QProcess process;
    bool ready = false;
    int rows = 0;
};

// A line cut short at the end of a journal file, as a death in mid-write leaves it.
void tear(const QString& path, const QByteArray& part_of_a_line) {
    QFile file(path);
    QVERIFY(file.open(QIODevice::Append));
    QCOMPARE(file.write(part_of_a_line), part_of_a_line.size());
}

QString journal_csv(const QString& folder) {
    const QStringList names = QDir(folder).entryList({"journal-*.csv"}, QDir::Files);
    return names.size() == 1 ? QDir(folder).filePath(names[0]) : QString();
}

}  // namespace

class CrashRecoveryTest : public QObject {
    Q_OBJECT

  private slots:
    void killed_after_a_collection_data() {
        QTest::addColumn<bool>("torn");
        QTest::newRow("whole lines") << false;
        QTest::newRow("a torn last line") << true;
    }
    void killed_after_a_collection() {
        QFETCH(bool, torn);
        QTemporaryDir journal;
        DyingProgram program(journal.path(), "stopped");
        QVERIFY(program.ready);
        program.kill();
        const QString csv = journal_csv(journal.path());
        QVERIFY(!csv.isEmpty());
        if (torn) {
            tear(csv, "R99999, 1,+67");
            tear(QString(csv).replace(".csv", ".texts"), "\" 1\",99999,");
        }

        NextStart window(journal.path());
        QCOMPARE(window.dialogs->recover_questions.size(), 1);
        QVERIFY(window.dialogs->recover_questions[0].contains(
            QStringLiteral("Recover the %1 readings").arg(program.rows)));
        const QString before = QString::fromUtf8(file_bytes(program.output.filePath("window.txt")));
        QVERIFY(before.contains("\npoint "));
        QVERIFY(before.contains("\nmarker 50\n"));
        QCOMPARE(what_the_window_shows(window).join('\n'), before);
        QCOMPARE(window.buttons(), QStringLiteral("on off off off on on"));

        window.dialogs->save_answer = journal.filePath("after.csv");
        window.click("save_button");
        QCOMPARE(file_bytes(journal.filePath("after.csv")),
                 file_bytes(program.output.filePath("expected.csv")));
    }

    // Killed while collecting, or while every sync hangs (a stuck network home folder): every
    // reading the window took comes back, once each, in order.
    void killed_while_data() {
        QTest::addColumn<QString>("ending");
        QTest::newRow("collecting") << "collecting";
        QTest::newRow("the disk stalls") << "stalled";
    }
    void killed_while() {
        QFETCH(QString, ending);
        QTemporaryDir journal;
        DyingProgram program(journal.path(), ending);
        QVERIFY(program.ready);
        program.kill();
        NextStart window(journal.path());
        QCOMPARE(window.dialogs->recover_questions.size(), 1);
        // Everything the dead window showed; still collecting, also what its last passes wrote.
        if (ending == "collecting") {
            QVERIFY(window.rows() >= program.rows);
        } else {
            QCOMPARE(window.rows(), program.rows);
        }
        for (int row = 0; row < window.rows(); ++row) {
            QCOMPARE(window.cell(row, 0), QStringLiteral("R%1").arg(row));
            QCOMPARE(window.cell(row, 1), QStringLiteral(" %1").arg(row % 5));
        }
    }

    void nothing_is_offered_data() {
        QTest::addColumn<QString>("ending");
        QTest::addColumn<int>("answer");
        QTest::newRow("discarded at the next start") << "stopped" << 1;
        QTest::newRow("cleared before the kill") << "cleared" << 0;
        QTest::newRow("saved before the kill") << "saved" << 0;
    }
    void nothing_is_offered() {
        QFETCH(QString, ending);
        QFETCH(int, answer);
        QTemporaryDir journal;
        DyingProgram program(journal.path(), ending);
        QVERIFY(program.ready);
        program.kill();
        {
            NextStart window(journal.path(), answer == 1 ? Dialogs::RecoverAnswer::discard
                                                         : Dialogs::RecoverAnswer::recover);
            QCOMPARE(window.dialogs->recover_questions.size(), answer);
            QCOMPARE(window.rows(), 0);
        }
        NextStart later(journal.path());
        QCOMPARE(later.dialogs->recover_questions.size(), 0);
        QCOMPARE(QDir(journal.path()).entryList({"journal-*"}, QDir::Files), QStringList{});
    }

    // Killed after a note: the note and every reading's arrival come back, and the record of the
    // recovered collection's file holds both.
    void killed_after_a_note() {
        QTemporaryDir journal;
        DyingProgram program(journal.path(), "noted");
        QVERIFY(program.ready);
        program.kill();
        QStringList before =
            QString::fromUtf8(file_bytes(program.output.filePath("arrivals.txt"))).split('\n');
        QVERIFY(before.size() > 1);
        const QString note = before.takeFirst();
        NextStart window(journal.path());
        QCOMPARE(window.dialogs->recover_questions.size(), 1);
        const QAbstractItemModel* notes = window.app->window().notes_list()->model();
        QCOMPARE(notes->rowCount(), 1);
        QVERIFY2(notes->index(0, 0).data().toString().startsWith(
                     QStringLiteral("after reading %1, ").arg(note.mid(5))),
                 qPrintable(notes->index(0, 0).data().toString() + " / " + note));
        QStringList arrivals;
        for (const WallMillis arrived : window.app->collection.arrivals()) {
            arrivals << QString::number(arrived);
        }
        QCOMPARE(arrivals, before);

        window.dialogs->save_answer = journal.filePath("after.csv");
        window.click("save_button");
        const QJsonObject record =
            QJsonDocument::fromJson(file_bytes(journal.filePath("after.json"))).object();
        const QJsonArray arrival_ms = record.value("arrival_ms").toArray();
        QCOMPARE(arrival_ms.size(), before.size());
        for (qsizetype i = 0; i < arrival_ms.size(); ++i) {
            QCOMPARE(arrival_ms[i].toInteger() + arrivals.first().toLongLong(),
                     arrivals[i].toLongLong());
        }
        const QJsonArray events = record.value("events").toArray();
        const auto noted = std::find_if(events.begin(), events.end(), [](const QJsonValue& event) {
            return event.toObject().value("kind") == QStringLiteral("note");
        });
        QVERIFY(noted != events.end());
        QCOMPARE(noted->toObject().value("text").toString(), QStringLiteral("patient moved"));
        QCOMPARE(noted->toObject().value("after_reading").toInt(), note.mid(5).toInt());
        // Where the program died is told at the journal's end: after every reading it kept, at
        // the last time it held.
        const QJsonObject recovered = events.last().toObject();
        QCOMPARE(recovered.value("kind").toString(), QStringLiteral("recovered"));
        QCOMPARE(recovered.value("after_reading").toInt(), before.size());
        QVERIFY(recovered.value("at_ms").toInteger() >= arrival_ms.last().toInteger());
        QVERIFY(!recovered.value("text").toString().isEmpty());
        const QString misplaced = misplaced_event(record);
        QVERIFY2(misplaced.isEmpty(), qPrintable(misplaced));
    }

    // Killed after readings were set apart: they come back set apart, with their reason.
    void killed_after_an_exclusion() {
        QTemporaryDir journal;
        DyingProgram program(journal.path(), "excluded");
        QVERIFY(program.ready);
        program.kill();
        NextStart window(journal.path());
        QCOMPARE(window.dialogs->recover_questions.size(), 1);
        const std::vector<CollectionEvent>& events = window.app->collection.events();
        const auto excluded = std::find_if(events.begin(), events.end(), [](const auto& event) {
            return event.kind == EventKind::excluded;
        });
        QVERIFY(excluded != events.end());
        QCOMPARE(excluded->first_reading, std::size_t(4));
        QCOMPARE(excluded->last_reading, std::size_t(8));
        QCOMPARE(excluded->text, QStringLiteral("Patient moved"));
        const SummaryTableModel& summary = *window.app->window().summary_model();
        QCOMPARE(summary.cell_text(summary.rowCount() - 1, SummaryTableModel::excluded_column),
                 QStringLiteral("5"));
        QVERIFY(window.app->collection.excluded().reason_of(6) != nullptr);
    }

    void a_running_program_keeps_its_journal() {
        QTemporaryDir journal;
        DyingProgram program(journal.path(), "collecting");
        QVERIFY(program.ready);
        {
            NextStart second(journal.path());
            QCOMPARE(second.dialogs->recover_questions.size(), 0);
        }
        program.kill();
        NextStart after(journal.path());
        QCOMPARE(after.dialogs->recover_questions.size(), 1);
        QVERIFY(after.rows() >= program.rows);
    }
};

int main(int argc, char* argv[]) {
    if (argc == 6 && QByteArray(argv[1]) == "--collecting-program") {
        QApplication application(argc, argv);
        return run_collecting_program(QString::fromLocal8Bit(argv[2]),
                                      QString::fromLocal8Bit(argv[3]), std::atoi(argv[4]),
                                      QString::fromLocal8Bit(argv[5]));
    }
    return run_on_private_bus<CrashRecoveryTest>(argc, argv, bus);
}

#include "test_crash_recovery.moc"
