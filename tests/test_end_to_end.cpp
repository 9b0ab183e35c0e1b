// The program through the real Qt Bluetooth stack, against the simulated sensor served as BlueZ on
// a private D-Bus bus that this test starts itself.
#include <QCheckBox>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QItemSelectionModel>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QListView>
#include <QPointer>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "export/csv_writer.h"
#include "journal/reading_journal.h"
#include "link/qt_ble_link.h"
#include "measure/sensor_constants.h"
#include "private_bus.h"
#include "review/review_window.h"
#include "simulated_bluez.h"
#include "support/app_harness.h"
#include "support/event_places.h"
#include "support/file_bytes.h"
#include "support/next_start.h"
#include "support/private_bus_main.h"
#include "support/small_disk.h"
#include "ui/capacitance_plot.h"
#include "ui/exclusion_actions.h"
#include "ui/readings_table_model.h"
#include "ui/summary_table_model.h"
#include "ui/warning_line.h"

namespace {

// Null until main hands it to run_on_private_bus. The RealStack constructor reads the bus address
// through it without a null check, so a RealStack may be built only once it points at a bus.
PrivateBus* bus = nullptr;

// Milliseconds, and an upper bound rather than a delay: the waits that use it end as soon as their
// condition holds. It has to cover a scan and the open that follows. With short_deadlines and a
// scan of 1500 ms that is at most 1500 + 2000 = 3500 ms.
constexpr int connect_timeout = 15000;

// A window on the real BLE layer, with the simulated sensor serving in its own thread.
struct RealStack : AppHarness {
    // The harness base is built first and the simulator started last, in the body. A failed start
    // does not throw: it prints the reason and leaves started false, so a test has to check
    // started, or fail at connected(). Deadlines left out keep the defaults of BLEDeadlines.
    explicit RealStack(SimulatorOptions options, BLEDeadlines deadlines = {},
                       const QString& journal_folder = {})
        : AppHarness(std::make_shared<QtBLELayer>(
                         EventLoop::current(), QString::fromLatin1(CHARACTERISTIC_UUID), deadlines),
                     journal_folder),
          simulator(std::move(options)) {
        QString error;
        started = simulator.start(bus->address(), &error);
        if (!started) {
            qWarning("simulator: %s", qPrintable(error));
        }
    }

    // Presses Connect and waits for the window to say it is connected.
    bool connected() {
        // The wait runs the event loop, which lets the window's passes and the Bluetooth answers
        // go on. On a timeout the result is false and the test does not fail by itself, so callers
        // wrap the call in QVERIFY2 and print the status or the boxes shown. Calling it again
        // presses Connect again.
        click("connect_button");
        return QTest::qWaitFor([this] { return status() == QStringLiteral("Status: Connected"); },
                               connect_timeout);
    }

    // The window, and with it every Bluetooth object, goes before the service it talks to.
    ~RealStack() { app.reset(); }

    // A member of the derived struct, so C++ would destroy it before the members of AppHarness,
    // app among them. That is why the destructor resets app by hand: without it the service would
    // stop while the window still held its Bluetooth objects.
    SimulatorThread simulator;
    bool started = false;
};

// The rate is in readings a second: the default of 50 sends one every 20 ms. All other options
// keep their defaults, and a test then switches on just the behaviour it is about.
SimulatorOptions sensor(double rate = 50) {
    SimulatorOptions options;
    options.readings_per_second = rate;
    return options;
}

// A sensor that sends numbered readings only ("R0,1,6700000", "R1,...", no notices), so that
// every reading can be checked to have arrived once and in order.
SimulatorOptions numbered_sensor(double rate, int count = 20000) {
    // The default count outlasts the waits of the tests that use it: 20000 readings last 200 s at
    // 100 a second and 1000 s at 20 a second. A test with a higher rate has to pass its own count.
    SimulatorOptions options = sensor(rate);
    for (int i = 0; i < count; ++i) {
        options.replay << "R" + QByteArray::number(i) + ",1,6700000";
    }
    return options;
}

// Empty when data starts with R0, R1, ... in order, each once (up to limit readings); otherwise
// the first reading out of place.
QString first_misplaced_reading(const std::vector<ReadingRecord>& data,
                                std::size_t limit = SIZE_MAX) {
    // The number in each reading is compared with its index. If R7 is lost, index 7 holds R8 and
    // the result is "reading 7 is R8"; if R7 comes twice, it is "reading 8 is R7". Empty data and
    // readings lost at the very end give an empty result too, so callers also check how many rows
    // there are.
    std::string expected;
    for (std::size_t i = 0; i < std::min(limit, data.size()); ++i) {
        // Appended, not "R" + number: GCC 12 at -O3 warns falsely about that form (-Wrestrict
        // on the inlined string insert, GCC bug 105329).
        expected.assign(1, 'R').append(std::to_string(i));
        if (data[i].pressure_level.view() != expected) {
            // The search ends at the first mismatch, since one lost or doubled reading shifts all
            // those after it and only the first place tells where it happened.
            return QStringLiteral("reading %1 is %2")
                .arg(i)
                .arg(QString::fromStdString(std::string(data[i].pressure_level.view())));
        }
    }
    return {};
}

// Deadlines short enough for a test to wait them out.
BLEDeadlines short_deadlines() {
    // Two of these values appear in texts the tests compare: open_ms as "within 2 s" and notify_ms
    // as "within 1.5 s". Change them together. scan_ms keeps its default, and tests in which a
    // scan has to run out set it themselves.
    BLEDeadlines deadlines;
    deadlines.open_ms = 2000;
    deadlines.notify_ms = 1500;
    deadlines.close_ms = 1000;
    return deadlines;
}

}  // namespace

// Qt Test runs each private slot as a test, and a slot whose name ends in _data fills the rows for
// the slot named before that ending. Each test builds its own RealStack, so only the bus is shared
// between them. A failed QVERIFY, QCOMPARE or QTRY check returns from the slot at once, and the
// local stack is then taken down by its destructor.
class EndToEndTest : public QObject {
    Q_OBJECT

  private slots:
    // Walks the normal path once, Connect, Start, Stop, Disconnect, and checks after each step
    // what the operator sees. The other tests each change one condition of this path.
    void connect_collect_stop_disconnect() {
        SimulatorOptions options = sensor(100);
        options.decoy = true;
        RealStack stack(options);
        QVERIFY(stack.started);
        QVERIFY2(stack.connected(), qPrintable(stack.status()));
        QCOMPARE(stack.app->client()->address(), QStringLiteral("C0:FF:EE:00:12:34"));
        // The operator can check the sensor in hand against the window.
        QCOMPARE(stack.label("sensor_label")->text(),
                 QStringLiteral("Sensor C0:FF:EE:00:12:34\nsignal -52 dBm"));
        stack.click("start_button");
        // 35 is past the 30 readings at which the window asks for the sensor to be removed, so by
        // now both the notice and the first removal marker, at 30, must be there. At 100 readings
        // a second this takes about 0.35 s.
        QTRY_VERIFY_WITH_TIMEOUT(stack.rows() >= 35, 10000);
        QCOMPARE(stack.app->window().notification_label()->text(),
                 QStringLiteral("30 readings received! Please remove sensor."));
        QVERIFY(stack.app->data[0].pressure_level.view().starts_with("Level "));
        QVERIFY(stack.app->data[0].total_capacitance_pf > 0.0);
        QVERIFY(stack.app->data[0].total_capacitance_pf < 16.0);
        // The plot marks where the sensor came off, the summary counts what the table holds.
        QCOMPARE(stack.app->window().capacitance_plot()->removal_markers().front(),
                 std::size_t(30));
        // The last row of the summary is the total, with the count in column 1. Nothing runs the
        // event loop between the two sides of the comparison, so a reading on its way cannot make
        // them differ.
        const QAbstractItemModel* summary = stack.app->window().summary_model();
        QCOMPARE(summary->index(summary->rowCount() - 1, 1).data().toString(),
                 QString::number(stack.rows()));

        stack.click("stop_button");
        // Start becoming available again is the sign that the stop has gone through; the click
        // alone does not wait for the sensor's answer.
        QTRY_VERIFY_WITH_TIMEOUT(stack.button("start_button")->isEnabled(), 5000);
        QVERIFY(!stack.app->is_collecting());
        QVERIFY(stack.button("save_button")->isEnabled());
        const int rows_after_stop = stack.rows();
        // Half a second at 100 readings a second would bring about 50 more rows if the sensor were
        // still streaming, so a gain of at most one shows that the stop reached it.
        QTest::qWait(500);
        QVERIFY(stack.rows() <= rows_after_stop + 1);  // at most one already on its way

        stack.click("disconnect_button");
        QTRY_COMPARE_WITH_TIMEOUT(stack.status(), QStringLiteral("Status: Disconnected"), 5000);
        QVERIFY(stack.button("connect_button")->isEnabled());
        QCOMPARE(stack.dialogs->summary(), QStringList{});
    }

    void only_a_decoy_means_device_not_found() {
        SimulatorOptions options = sensor();
        // The simulated sensor is served under another name, so the scan runs to its end without a
        // match for Vantrelo.
        options.device_name = QStringLiteral("Thermo 9");
        RealStack stack(options);
        stack.click("connect_button");
        QTRY_COMPARE_WITH_TIMEOUT(
            stack.dialogs->summary(),
            QStringList{"error: Device Not Found: Could not find device Vantrelo"},
            connect_timeout);
        // After a failed attempt the status text stays as it was set when Connect was pressed.
        // Other tests of failed attempts expect the same, so a change here concerns them as well.
        QCOMPARE(stack.status(), QStringLiteral("Status: Connecting"));
    }

    void faults_are_reported_data() {
        QTest::addColumn<QString>("fault");
        // The start of the expected box, compared with startsWith. The "no adapter" text stops at
        // its opening bracket, because the detail that follows is not checked by this test.
        QTest::addColumn<QString>("box");
        QTest::newRow("no adapter")
            << "no adapter"
            << "error: Error: Scanning for the sensor failed. Check that this computer's "
               "Bluetooth is present and switched on, then press Connect again. (";
        QTest::newRow("adapter off")
            << "adapter off"
            << "error: Error: Bluetooth is switched off. Switch it on, then press Connect again.";
        QTest::newRow("refused connection")
            << "refuse"
            << "error: Connection Error: Could not connect to the sensor. Check that it is "
               "switched on and near this computer, then press Connect again. "
               "(C0:FF:EE:00:12:34: the connection request failed or got no answer)";
    }
    void faults_are_reported() {
        QFETCH(QString, fault);
        QFETCH(QString, box);
        SimulatorOptions options = sensor();
        // Each fault name sets exactly one flag. A row whose name matches none of these strings
        // would serve a healthy sensor, and the test would then wait in vain for a box.
        options.no_adapter = fault == "no adapter";
        options.adapter_off = fault == "adapter off";
        options.refuse_connect = fault == "refuse";
        RealStack stack(options);
        stack.click("connect_button");
        // This stack runs with the default deadlines, hence the long limit. The check of the size
        // also has to come before constFirst() below, which must not be called on an empty list.
        QTRY_COMPARE_WITH_TIMEOUT(stack.dialogs->boxes.size(), std::size_t{1}, 40000);
        QVERIFY2(stack.dialogs->summary().constFirst().startsWith(box),
                 qPrintable(stack.dialogs->summary().constFirst()));
        QCOMPARE(stack.status(), QStringLiteral("Status: Connecting"));
        QVERIFY(stack.button("connect_button")->isEnabled());
    }

    // bluetoothd restarting mid-collection (a crash, an upgrade): Qt Bluetooth is told nothing,
    // yet the window must not go on showing a live link that records nothing.
    void the_bluetooth_service_restarting_while_collecting() {
        RealStack stack(numbered_sensor(100));
        QVERIFY2(stack.connected(), qPrintable(stack.status()));
        stack.click("start_button");
        QTRY_VERIFY_WITH_TIMEOUT(stack.rows() >= 20, 10000);
        // The argument is the time in milliseconds the service stays away. The window has to
        // notice the loss within 2 s, and the wait of 1700 ms further down is chosen to outlast
        // these 1500 ms before Connect is pressed again.
        stack.simulator.restart_service(1500);
        QTRY_COMPARE_WITH_TIMEOUT(stack.status(), QStringLiteral("Status: Disconnected"), 2000);
        QCOMPARE(stack.buttons(), QStringLiteral("on off off off on on"));
        QVERIFY(!stack.app->is_collecting());
        QCOMPARE(stack.dialogs->summary(), QStringList{});
        // No box is shown, yet one alert is counted: the operator is told of the loss without
        // having to close anything.
        QCOMPARE(stack.dialogs->alerts, 1);
        const int kept = stack.rows();
        QCOMPARE(first_misplaced_reading(stack.app->data), QString());

        // The service is back: Connect and Start carry on below the readings kept.
        QTest::qWait(1700);
        QVERIFY2(stack.connected(), qPrintable(stack.dialogs->summary().join('\n')));
        stack.click("start_button");
        QTRY_VERIFY_WITH_TIMEOUT(stack.rows() >= kept + 20, 10000);
        // Rows count from 0, so with 25 readings kept, row 24 must still be R24. This shows that
        // the second collection was added below the first and neither replaced it nor was put
        // above it.
        QCOMPARE(stack.cell(kept - 1, 0), QStringLiteral("R%1").arg(kept - 1));
        QCOMPARE(stack.dialogs->summary(), QStringList{});
    }

    void the_bluetooth_service_going_away_while_connecting() {
        SimulatorOptions options = sensor();
        // With the connection request left unanswered, the attempt stays open long enough for the
        // service to be taken away in the middle of it.
        options.ignore_connect = true;
        RealStack stack(options);
        stack.click("connect_button");
        // A client exists once the scan has found the sensor, so from here the attempt is in its
        // opening phase.
        QTRY_VERIFY_WITH_TIMEOUT(stack.app->client() != nullptr, connect_timeout);
        QTest::qWait(300);  // the connection request is with the service
        stack.simulator.restart_service(1000);
        QTRY_COMPARE_WITH_TIMEOUT(stack.dialogs->boxes.size(), std::size_t{1}, 2000);
        // The text matters as much as the box: an open that merely ran into its deadline would say
        // that the sensor did not finish connecting.
        QVERIFY2(stack.dialogs->summary().constFirst().startsWith("error: Connection Error: " +
                                                                  bluetooth_service_gone_text()),
                 qPrintable(stack.dialogs->summary().constFirst()));
        QVERIFY(stack.button("connect_button")->isEnabled());
    }

    void link_loss_during_a_collection() {
        SimulatorOptions options = sensor(100);
        options.drop_link_after = 12;
        RealStack stack(options);
        QVERIFY2(stack.connected(), qPrintable(stack.status()));
        stack.click("start_button");
        QTRY_COMPARE_WITH_TIMEOUT(stack.status(), QStringLiteral("Status: Disconnected"), 10000);
        QVERIFY(!stack.app->is_collecting());
        // Compared exactly and without a further wait: the twelve readings sent before the loss
        // must be in the table by the time the window says Disconnected, or they would be lost to
        // the operator.
        QCOMPARE(stack.rows(), 12);
        QVERIFY(stack.button("save_button")->isEnabled());
        QVERIFY(stack.button("connect_button")->isEnabled());
        QVERIFY(!stack.button("start_button")->isEnabled());
        QVERIFY(!stack.button("stop_button")->isEnabled());
    }

    // Two measuring places in one room: after a loss, the readings of the other place's sensor
    // never join the table unasked.
    void two_sensors_of_one_name_and_the_first_gone() {
        SimulatorOptions options = sensor();
        options.second_match = true;
        BLEDeadlines deadlines = short_deadlines();
        // Looking for the first sensor has to run out before the other one is offered, so a short
        // scan keeps the test short.
        deadlines.scan_ms = 1500;
        RealStack stack(options, deadlines);
        QVERIFY2(stack.connected(), qPrintable(stack.status()));
        QCOMPARE(stack.app->client()->address(), QStringLiteral("C0:FF:EE:00:12:34"));
        stack.click("start_button");
        QTRY_VERIFY_WITH_TIMEOUT(stack.rows() >= 5, 10000);
        // A time of -1 means the sensor does not come back, so the next Connect can find only the
        // second one.
        stack.simulator.leave_range(QStringLiteral("C0:FF:EE:00:12:34"), -1);
        QTRY_COMPARE_WITH_TIMEOUT(stack.status(), QStringLiteral("Status: Disconnected"), 5000);
        QTest::qWait(300);  // what was on its way is in
        // The row count and the button states are noted here so that the declined question below
        // can be shown to have changed neither.
        const int rows = stack.rows();
        const QString buttons = stack.buttons();
        QCOMPARE(buttons, QStringLiteral("on off off off on on"));

        stack.dialogs->other_sensor_answer = false;
        stack.click("connect_button");
        QTRY_COMPARE_WITH_TIMEOUT(stack.dialogs->other_sensor_questions.size(), 1, connect_timeout);
        QVERIFY2(stack.dialogs->other_sensor_questions[0].contains(
                     "C0:FF:EE:00:12:34, did not answer, but another sensor named Vantrelo did: "
                     "F0:FF:EE:00:12:35 (-71 dBm)"),
                 qPrintable(stack.dialogs->other_sensor_questions[0]));
        // Gives a connection made in spite of the refusal time to show itself, as a changed
        // status, more rows or a connected client.
        QTest::qWait(500);
        QCOMPARE(stack.status(), QStringLiteral("Status: Connecting"));
        QCOMPARE(stack.buttons(), buttons);
        QCOMPARE(stack.rows(), rows);
        QVERIFY(!stack.app->client()->is_connected());
        QCOMPARE(stack.label("sensor_label")->text(),
                 QStringLiteral("Sensor C0:FF:EE:00:12:34\nno longer connected"));
        QCOMPARE(stack.dialogs->summary(), QStringList{});

        // The next subject: any sensor of the name will do again.
        stack.click("clear_button");
        QVERIFY2(stack.connected(), qPrintable(stack.dialogs->summary().join('\n')));
        QCOMPARE(stack.app->client()->address(), QStringLiteral("F0:FF:EE:00:12:35"));
        QCOMPARE(stack.dialogs->other_sensor_questions.size(), 1);
        QCOMPARE(stack.label("sensor_label")->text(),
                 QStringLiteral("Sensor F0:FF:EE:00:12:35\nsignal -71 dBm"));
    }

    // A patient who turns away: the sensor is out of range for 5 s, and the collection goes on in
    // the same table without the operator, each reading once and in order.
    void reconnecting_by_itself_after_a_drop_of_five_seconds() {
        constexpr int before_drop = 40;
        SimulatorOptions options = numbered_sensor(50);
        options.drop_link_after = before_drop;
        // Longer than one scan of 1500 ms, so a scan begun right after the loss ends without the
        // sensor. The program has to try again by itself to get it back.
        options.out_of_range_ms = 5000;
        options.second_match = true;  // in range all along, and never taken
        BLEDeadlines deadlines = short_deadlines();
        deadlines.scan_ms = 1500;
        RealStack stack(options, deadlines);
        stack.app->window().reconnect_checkbox()->setChecked(true);
        QVERIFY2(stack.connected(), qPrintable(stack.status()));
        stack.click("start_button");
        // The loss has to be seen first. Without this wait the checks below could not tell a link
        // that was made again from one that never dropped.
        QTRY_COMPARE_WITH_TIMEOUT(stack.status(), QStringLiteral("Status: Disconnected"), 10000);
        // The sensor drops the link after 40 readings, so 60 rows can be reached only if the
        // collection was taken up again without a click on Start.
        QTRY_VERIFY_WITH_TIMEOUT(stack.rows() >= before_drop + 20, 30000);
        QCOMPARE(stack.status(), QStringLiteral("Status: Connected"));
        QCOMPARE(stack.app->client()->address(), QStringLiteral("C0:FF:EE:00:12:34"));
        QVERIFY(stack.app->is_collecting());
        QCOMPARE(stack.buttons(), QStringLiteral("off off on on on on"));
        // One loss, marked after 40 readings: the plot shows where the gap lies, and the attempts
        // that failed in between add no marks of their own.
        QCOMPARE(stack.app->window().capacitance_plot()->link_losses(),
                 std::vector<std::size_t>{std::size_t{before_drop}});
        QVERIFY2(stack.label("reconnect_label")->text().contains(" and was back "),
                 qPrintable(stack.label("reconnect_label")->text()));
        stack.click("stop_button");
        QTRY_VERIFY_WITH_TIMEOUT(!stack.app->is_collecting(), 5000);
        // Lets readings still on their way come in, so that the table no longer changes between
        // the order check, the save and the count of lines.
        QTest::qWait(300);
        QCOMPARE(first_misplaced_reading(stack.app->data), QString());
        QCOMPARE(stack.dialogs->summary(), QStringList{});
        QCOMPARE(stack.dialogs->other_sensor_questions.size(), 0);

        // Save Data writes them all.
        QTemporaryDir folder;
        stack.dialogs->save_answer = folder.filePath(QStringLiteral("readings.csv"));
        stack.click("save_button");
        QFile saved(*stack.dialogs->save_answer);
        QVERIFY(saved.open(QIODevice::ReadOnly));
        // trimmed() removes the newline at the end, which would otherwise give an empty last
        // element. What is left is the header and one line for each reading: 60 readings make 61
        // lines, the last beginning with "R59,".
        const QList<QByteArray> lines = saved.readAll().trimmed().split('\n');
        QCOMPARE(lines.size(), stack.rows() + 1);
        QVERIFY(lines.last().startsWith("R" + QByteArray::number(stack.rows() - 1) + ","));
    }

    void a_saved_file_opened_for_review_while_the_collection_goes_on() {
        RealStack stack(numbered_sensor(50));
        QVERIFY(stack.started);
        QVERIFY2(stack.connected(), qPrintable(stack.status()));
        stack.click("start_button");
        QTRY_VERIFY_WITH_TIMEOUT(stack.rows() >= 40, 10000);
        stack.click("stop_button");
        QTRY_VERIFY_WITH_TIMEOUT(!stack.app->is_collecting(), 5000);
        QTemporaryDir folder;
        stack.dialogs->save_answer = folder.filePath(QStringLiteral("readings.csv"));
        stack.click("save_button");
        QCOMPARE(stack.dialogs->summary(), QStringList{"info: Save Data: Data saved successfully"});
        // The next set goes on in the same table while the saved one is looked at.
        stack.click("start_button");
        // The collection has to be running before the file is opened, as the test is about the two
        // going on side by side.
        QTRY_VERIFY_WITH_TIMEOUT(stack.app->is_collecting(), 5000);
        QFile saved(*stack.dialogs->save_answer);
        QVERIFY(saved.open(QIODevice::ReadOnly));
        const QList<QByteArray> lines = saved.readAll().trimmed().split('\n');
        // Less one for the header line. This number is taken from the file and not from the table,
        // which is growing again by now.
        const qsizetype saved_readings = lines.size() - 1;

        stack.dialogs->open_answer = stack.dialogs->save_answer;
        stack.app->window().open_action()->trigger();
        QCOMPARE(stack.app->review_windows().size(), std::size_t(1));
        // A QPointer turns null when its window is deleted, so the wait below can test it each
        // time and never reaches into a window that is gone. The file is read while the event loop
        // runs, which is why is_reading() has to become false before the rows are counted.
        QPointer<ReviewWindow> review = stack.app->review_windows().front();
        QTRY_VERIFY_WITH_TIMEOUT(review && !review->is_reading(), 10000);
        const QAbstractItemModel& rows = *review->area().table_model();
        QCOMPARE(rows.rowCount(), saved_readings);
        // The file's four columns, then each reading's arrival from the record beside it.
        QCOMPARE(rows.columnCount(), 5);
        for (int row = 0; row < rows.rowCount(); ++row) {
            QStringList cells;
            for (int column = 0; column < 4; ++column) {
                cells << rows.index(row, column).data().toString();
            }
            // The cell texts joined by commas must give back the bytes of the line in the file, so
            // the table may not round or reformat a value. Row 0 belongs to lines[1], because
            // lines[0] is the header.
            QCOMPARE(cells.join(QLatin1Char(',')).toUtf8(), lines[row + 1]);
        }

        // The main window gains every reading as before, the review keeps the file's.
        const int rows_at_open = stack.rows();
        // Fifty more rows take about a second at this rate, and the review window is open all that
        // time, so a wrong link between the two tables would show in the counts below.
        QTRY_VERIFY_WITH_TIMEOUT(stack.rows() >= rows_at_open + 50, 10000);
        stack.click("stop_button");
        QTRY_VERIFY_WITH_TIMEOUT(!stack.app->is_collecting(), 5000);
        QTest::qWait(300);
        QCOMPARE(first_misplaced_reading(stack.app->data), QString());
        QCOMPARE(review->area().table_model()->rowCount(), saved_readings);
        // The one box is that of the save: opening the file showed none.
        QCOMPARE(stack.dialogs->boxes.size(), std::size_t(1));
    }

    // A note added mid-collection, the file saved with its record, the record checked against
    // what was sent and when, and the file opened again with its story; then edited.
    void a_saved_test_tells_its_story() {
        // The rate sets the spacing checked further down: 20 readings a second are 50 ms apart.
        RealStack stack(sensor(20));
        QVERIFY(stack.started);
        QVERIFY2(stack.connected(), qPrintable(stack.status()));
        // The spaces at both ends are there on purpose: the record must hold the name without
        // them.
        stack.app->window().operator_entry()->setText(QStringLiteral(" A. B. "));
        stack.click("start_button");
        QTRY_VERIFY_WITH_TIMEOUT(stack.rows() >= 12, 10000);
        stack.app->window().note_entry()->setText(QStringLiteral("patient moved"));
        QTest::keyClick(stack.app->window().note_entry(), Qt::Key_Return);
        // Read right after the key press with no wait between. A reading taken in between would
        // make this count differ from the one stored with the note.
        const int noted_after = stack.rows();
        // A second while readings stream in, with no pass waited for.
        QTest::qWait(130);
        stack.app->window().note_entry()->setText(QStringLiteral("cuff slipped"));
        QTest::keyClick(stack.app->window().note_entry(), Qt::Key_Return);
        const QAbstractItemModel* notes = stack.app->window().notes_list()->model();
        QCOMPARE(notes->rowCount(), 2);
        QVERIFY2(notes->index(0, 0).data().toString().startsWith(
                     QStringLiteral("after reading %1, ").arg(noted_after)),
                 qPrintable(notes->index(0, 0).data().toString()));
        QCOMPARE(stack.app->window().capacitance_plot()->note_markers().front(),
                 std::size_t(noted_after));
        QTRY_VERIFY_WITH_TIMEOUT(stack.rows() >= 45, 10000);
        stack.click("stop_button");
        QTRY_VERIFY_WITH_TIMEOUT(!stack.app->is_collecting(), 5000);
        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("story.csv"));
        stack.dialogs->save_answer = path;
        stack.click("save_button");
        QCOMPARE(stack.dialogs->summary(), QStringList{"info: Save Data: Data saved successfully"});

        QFile saved(path);
        QVERIFY(saved.open(QIODevice::ReadOnly));
        const QByteArray csv = saved.readAll();
        saved.close();
        QCOMPARE(csv.toStdString(), readings_csv(stack.app->data));
        const QByteArray record_text = file_bytes(folder.filePath(QStringLiteral("story.json")));
        const QJsonObject record = QJsonDocument::fromJson(record_text).object();
        // QJsonObject returns its keys in sorted order, so this list is alphabetical and says
        // nothing about the order in the file. The order in the file is checked on the raw text
        // below.
        QCOMPARE(record.keys(),
                 (QStringList{"arrival_ms", "csv_file", "csv_sha256", "events", "format", "program",
                              "readings", "saved", "sensors", "started", "study"}));
        // Read by a person: indented, the arrivals last and on one line.
        QVERIFY(record_text.startsWith("{\n  \"format\": 3,\n  \"program\": {\n"));
        const QList<QByteArray> lines = record_text.split('\n');
        // The text ends with a newline, so the last element of the split is empty and the one
        // before it is the closing brace; the arrivals are therefore third from the end. The first
        // arrival is 0, as the times count from the first reading.
        QVERIFY(lines.at(lines.size() - 3).startsWith("  \"arrival_ms\": [0, "));
        QCOMPARE(record.value("study").toObject().value("operator").toString(),
                 QStringLiteral("A. B."));
        const QString misplaced = misplaced_event(record);
        QVERIFY2(misplaced.isEmpty(), qPrintable(misplaced));
        // The hash is taken over the very bytes of the file. That ties the record to this one
        // content, and the edited file at the end of the test no longer matches it.
        QCOMPARE(
            record.value("csv_sha256").toString(),
            QString::fromLatin1(QCryptographicHash::hash(csv, QCryptographicHash::Sha256).toHex()));
        QCOMPARE(record.value("csv_file").toString(), QStringLiteral("story.csv"));
        const QJsonArray arrivals = record.value("arrival_ms").toArray();
        // The file has one newline for the header and one for each reading, so 46 newlines go with
        // 45 arrivals.
        QCOMPARE(arrivals.size(), csv.count('\n') - 1);
        QCOMPARE(record.value("readings").toInt(), arrivals.size());
        // Spaced as the sensor sent them: 50 ms apart at 20 a second.
        std::vector<qint64> gaps;
        for (qsizetype i = 1; i < arrivals.size(); ++i) {
            gaps.push_back(arrivals[i].toInteger() - arrivals[i - 1].toInteger());
            // Two readings taken in together may have equal times, so a gap of 0 is allowed; a
            // time that goes back is not.
            QVERIFY2(gaps.back() >= 0, qPrintable(QString::number(i)));
        }
        std::sort(gaps.begin(), gaps.end());
        // The median is hardly moved by a few readings held up on a busy machine, so it can be
        // held to 45 to 55 ms. At least 45 readings were collected, so the list of gaps is never
        // empty here.
        const qint64 median = gaps[gaps.size() / 2];
        QVERIFY2(median >= 45 && median <= 55, qPrintable(QString::number(median)));
        // The first arrival is 0, so the last one is the whole span, and n readings have n - 1
        // gaps: 45 readings with the last at 2200 ms give 2200 / 44 = 50 ms. Unlike the median,
        // the mean shows a steady drift.
        const double mean = double(arrivals.last().toInteger()) / double(arrivals.size() - 1);
        QVERIFY2(mean >= 47 && mean <= 53, qPrintable(QString::number(mean)));
        const QJsonArray sensors = record.value("sensors").toArray();
        QCOMPARE(sensors.size(), 1);
        QCOMPARE(sensors[0].toObject().value("address").toString(),
                 QStringLiteral("C0:FF:EE:00:12:34"));
        QCOMPARE(sensors[0].toObject().value("rssi").toInt(), -52);
        QStringList noted;
        for (const QJsonValue& event : record.value("events").toArray()) {
            const QJsonObject fact = event.toObject();
            if (fact.value("kind") == QStringLiteral("note")) {
                noted << fact.value("text").toString();
                // Only the first note has a known place. The second was added with readings
                // streaming in, and just its text and its order are checked.
                if (noted.size() == 1) {
                    QCOMPARE(fact.value("after_reading").toInt(), noted_after);
                }
            }
        }
        QCOMPARE(noted, (QStringList{"patient moved", "cuff slipped"}));

        // Opened again: the note, the markers and the arrival times.
        stack.dialogs->open_answer = path;
        stack.app->window().open_action()->trigger();
        QPointer<ReviewWindow> review = stack.app->review_windows().back();
        QTRY_VERIFY_WITH_TIMEOUT(review && !review->is_reading(), 10000);
        QCOMPARE(review->notes_list()->model()->rowCount(), 2);
        // The main window still holds the same stopped collection, so its markers serve as the
        // expected values for those read back from the record.
        QCOMPARE(review->area().plot()->note_markers(),
                 stack.app->window().capacitance_plot()->note_markers());
        QCOMPARE(review->area().plot()->removal_markers(),
                 stack.app->window().capacitance_plot()->removal_markers());
        QVERIFY(!review->record_problem_label()->isVisible());
        review->close();

        // Edited after saving, the file opens as it is, under a warning that it was changed.
        QVERIFY(saved.open(QIODevice::Append));
        // A well-formed line whose capacitance agrees with its raw count. The file can still be
        // read in full and raises no capacitance warning, and only its hash gives the change away.
        saved.write("Level 9,1,6700000,7.069528\n");
        saved.close();
        stack.app->window().open_action()->trigger();
        // The open action adds the new window at the end, so back() is the one just opened. The
        // same path is used, since open_answer has not been changed.
        review = stack.app->review_windows().back();
        QTRY_VERIFY_WITH_TIMEOUT(review && !review->is_reading(), 10000);
        QCOMPARE(review->changed_warning()->text(),
                 QStringLiteral("This file was changed after it was saved: it is not the file its "
                                "record story.json describes. Its times, notes and sensor are not "
                                "shown."));
        QVERIFY(!review->record_problem_label()->isVisible());
        // Every row of it, the one added too, is a reading the sensor's raw count gives.
        QVERIFY(!review->capacitance_warning()->isVisible());
        QCOMPARE(review->area().table_model()->rowCount(), arrivals.size() + 1);
        // The notes are left out because the record describes other bytes: their places could be
        // wrong in a file that has been edited.
        QVERIFY(review->area().plot()->note_markers().empty());
    }

    // Readings set apart while the sensor streams: the summary leaves them out, the file holds
    // every reading as measured, and the record says what was set apart, why, and taken back.
    void readings_excluded_while_the_sensor_streams() {
        RealStack stack(sensor(20));
        QVERIFY(stack.started);
        QVERIFY2(stack.connected(), qPrintable(stack.status()));
        stack.click("start_button");
        QTRY_VERIFY_WITH_TIMEOUT(stack.rows() >= 12, 10000);
        QAbstractItemModel* rows = stack.tree()->model();
        // Model rows count from 0 and readings from 1: rows 4 to 8 are readings 5 to 9, five in
        // all. Whole rows are selected, from the first column to the last.
        stack.tree()->selectionModel()->select(
            QItemSelection(rows->index(4, 0), rows->index(8, rows->columnCount() - 1)),
            QItemSelectionModel::ClearAndSelect);
        stack.dialogs->exclusion_answer = QStringLiteral("Sensor slipped");
        stack.app->window().exclusions()->exclude_action()->trigger();
        // The table grows well past the excluded rows, to show that new readings disturb neither
        // the exclusion nor the counts.
        QTRY_VERIFY_WITH_TIMEOUT(stack.rows() >= 30, 10000);
        stack.click("stop_button");
        QTRY_VERIFY_WITH_TIMEOUT(!stack.app->is_collecting(), 5000);
        const SummaryTableModel& summary = *stack.app->window().summary_model();
        const int all = summary.rowCount() - 1;
        QCOMPARE(summary.cell_text(all, 0), QStringLiteral("All readings"));
        // The total counts what is left: with 32 rows in the table and 5 set apart it must say 27,
        // and the excluded column 5.
        QCOMPARE(summary.cell_text(all, 1), QString::number(stack.rows() - 5));
        QCOMPARE(summary.cell_text(all, SummaryTableModel::excluded_column), QStringLiteral("5"));

        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("excluded.csv"));
        stack.dialogs->save_answer = path;
        stack.click("save_button");
        QCOMPARE(stack.dialogs->summary(), QStringList{"info: Save Data: Data saved successfully"});
        // The bytes a save of the same readings writes with nothing set apart.
        QCOMPARE(file_bytes(path).toStdString(), readings_csv(stack.app->data));
        const QJsonObject record =
            QJsonDocument::fromJson(file_bytes(folder.filePath(QStringLiteral("excluded.json"))))
                .object();
        // Returns the last event of the given kind, or an empty object if there is none. An empty
        // object gives 0 for each number, so the comparisons below then fail instead of passing
        // unnoticed.
        const auto last_of = [](const QJsonObject& saved, const QString& kind) {
            QJsonObject found;
            for (const QJsonValue& event : saved.value("events").toArray()) {
                if (event.toObject().value("kind").toString() == kind) {
                    found = event.toObject();
                }
            }
            return found;
        };
        const QJsonObject excluded = last_of(record, QStringLiteral("excluded"));
        QCOMPARE(excluded.value("first_reading").toInt(), 5);
        QCOMPARE(excluded.value("last_reading").toInt(), 9);
        QCOMPARE(excluded.value("text").toString(), QStringLiteral("Sensor slipped"));
        // The exclusion was made with at least 12 rows in the table, and its event must be placed
        // there, not at the readings it names.
        QVERIFY(excluded.value("after_reading").toInt() >= 12);

        // Reading 7 taken back: appended, never rewritten, and counted again.
        stack.tree()->selectionModel()->select(
            QItemSelection(rows->index(6, 0), rows->index(6, rows->columnCount() - 1)),
            QItemSelectionModel::ClearAndSelect);
        stack.app->window().exclusions()->include_action()->trigger();
        QCOMPARE(summary.cell_text(all, SummaryTableModel::excluded_column), QStringLiteral("4"));
        stack.click("save_button");
        const QJsonObject again =
            QJsonDocument::fromJson(file_bytes(folder.filePath(QStringLiteral("excluded.json"))))
                .object();
        const QJsonObject included = last_of(again, QStringLiteral("included"));
        QCOMPARE(included.value("first_reading").toInt(), 7);
        QCOMPARE(included.value("last_reading").toInt(), 7);
        // The first event must still say 5 to 9 although reading 7 counts again: the record keeps
        // both decisions, and the present state follows from reading them in order.
        QCOMPARE(last_of(again, QStringLiteral("excluded")), excluded);
        const QString misplaced = misplaced_event(again);
        QVERIFY2(misplaced.isEmpty(), qPrintable(misplaced));
    }

    // Closed with Save while the sensor goes on at 20 readings a second, the saved box open for
    // 3 s: every reading the window showed is in the file or offered back at the next start.
    void a_close_with_save_while_readings_arrive_loses_none() {
        // The folders are declared outside the block so that they outlast the first program; the
        // second start below reads the same journal.
        QTemporaryDir journal;
        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("closing.csv"));
        std::size_t shown = 0;
        {
            RealStack stack(numbered_sensor(20), {}, journal.path());
            QVERIFY(stack.started);
            QVERIFY2(stack.connected(), qPrintable(stack.status()));
            stack.click("start_button");
            QTRY_VERIFY_WITH_TIMEOUT(stack.rows() >= 20, 10000);
            stack.dialogs->close_answer = Dialogs::CloseAnswer::save;
            stack.dialogs->save_answer = path;
            // These two hooks keep the event loop running while the close is held up by a dialog:
            // one second in the save dialog, three in the box shown after the save. Readings that
            // come during the second wait are too late for the file.
            stack.dialogs->while_save_dialog_open = [] { QTest::qWait(1000); };
            stack.dialogs->while_box_open = [] { QTest::qWait(3000); };
            QVERIFY(stack.root.close());
            // Taken after the close has returned, so it counts the readings that came while the
            // dialogs were open.
            shown = stack.app->data.size();
            QCOMPARE(first_misplaced_reading(stack.app->data), QString());
        }
        const int in_file = static_cast<int>(file_bytes(path).count('\n')) - 1;
        // Makes sure the test met its case. Three seconds at 20 readings a second bring about 60
        // readings after the save, and asking for 40 leaves room for a slow machine.
        QVERIFY2(shown >= std::size_t(in_file) + 40, qPrintable(QString::number(shown)));
        NextStart next(journal.path());
        QCOMPARE(next.dialogs->recover_questions.size(), 1);
        // The question must name the exact difference: with 105 readings shown and 45 in the file
        // it says that 60 of them were not saved. All 105 come back into the table, not just those
        // 60.
        QVERIFY2(next.dialogs->recover_questions[0].contains(
                     QStringLiteral(" %1 of them were not saved.").arg(int(shown) - in_file)),
                 qPrintable(next.dialogs->recover_questions[0]));
        QCOMPARE(next.rows(), int(shown));
        QCOMPARE(first_misplaced_reading(next.app->data), QString());
    }

    // A save onto a disk with a few kilobytes left, and onto a record name that is a link to
    // another record elsewhere, while the sensor goes on sending: the first fails and says so,
    // and the close then asks; the second saves the readings, warns, and the file the link
    // points to is as it was, byte for byte. On the next start both offer the notes back.
    void a_save_that_does_not_land_whole_is_not_saved_data() {
        QTest::addColumn<QString>("onto");
        QTest::newRow("a full disk") << "full disk";
        QTest::newRow("a record name that is a link") << "link";
        QTest::newRow("a folder in the record's place") << "folder";
    }
    void a_save_that_does_not_land_whole_is_not_saved() {
        QFETCH(QString, onto);
        // Made only for the "full disk" row, and declared before the stack so that it outlasts the
        // window that saves onto it.
        std::optional<SmallDisk> disk;
        QTemporaryDir folder;
        QTemporaryDir elsewhere;
        QString path = folder.filePath(QStringLiteral("story.csv"));
        const QString linked = elsewhere.filePath(QStringLiteral("another.json"));
        if (onto == "full disk") {
            disk.emplace(64 * 1024);
            if (!disk->mounted()) {
                // Only this row is skipped where the small disk cannot be mounted; the other two
                // need no such disk.
                QSKIP(qPrintable(disk->why_not()));
            }
            // Too little for the readings collected below: a line such as "Level
            // 9,1,6700000,7.069528" takes 27 bytes with its newline, so 300 of them need about
            // 8100 bytes.
            QVERIFY(disk->leave_free(4096));
            path = disk->path(QStringLiteral("story.csv"));
        } else if (onto == "folder") {
            QVERIFY(QDir().mkdir(folder.filePath(QStringLiteral("story.json"))));
        } else {
            // A well-formed record that belongs to other data. It has to be readable, so that a
            // write through the link would show as changed bytes.
            QFile other(linked);
            QVERIFY(other.open(QIODevice::WriteOnly));
            other.write(R"({"format":1,"program":{"name":"BLE Device Interface"}})");
            other.close();
            QVERIFY(QFile::link(linked, folder.filePath(QStringLiteral("story.json"))));
        }
        const QByteArray linked_before = file_bytes(linked);
        QTemporaryDir journal;
        {
            RealStack stack(sensor(100), {}, journal.path());
            QVERIFY(stack.started);
            QVERIFY2(stack.connected(), qPrintable(stack.status()));
            stack.click("start_button");
            QTRY_VERIFY_WITH_TIMEOUT(stack.rows() >= 20, 10000);
            stack.app->window().note_entry()->setText(QStringLiteral("patient moved"));
            QTest::keyClick(stack.app->window().note_entry(), Qt::Key_Return);
            // More than a page of readings, which the last flush of a buffered file would lose.
            QTRY_VERIFY_WITH_TIMEOUT(stack.rows() >= 300, 20000);
            stack.click("stop_button");
            QTRY_VERIFY_WITH_TIMEOUT(!stack.app->is_collecting(), 5000);
            stack.dialogs->save_answer = path;
            stack.click("save_button");
            if (onto == "full disk") {
                QCOMPARE(stack.dialogs->summary(),
                         QStringList{"error: Save Data: The readings could not be saved to " +
                                     path + ": No space left on device"});
                // A save that fails must leave nothing under the chosen name; a file holding only
                // part of the readings could be taken for a whole one.
                QVERIFY(!QFile::exists(path));
            } else {
                QCOMPARE(
                    stack.dialogs->summary(),
                    (QStringList{
                        "info: Save Data: Data saved successfully",
                        "warning: Save Data: The readings were saved, but their "
                        "record " +
                            folder.filePath(QStringLiteral("story.json")) + " was not: " +
                            (onto == "link" ? "it is a link." : "it is not a regular file.")}));
                QCOMPARE(file_bytes(linked), linked_before);
            }
            stack.dialogs->close_answer = Dialogs::CloseAnswer::cancel;
            // Even where the readings themselves were saved, the note was not, as it is kept in
            // the record. The close therefore still asks, and Cancel makes close() return false
            // and keeps the window.
            QVERIFY(!stack.root.close());
            QCOMPARE(stack.dialogs->close_questions.size(), 1);
        }
        // The first program is gone by now, as its block has ended. The one note typed above must
        // come back from the journal.
        NextStart next(journal.path());
        QCOMPARE(next.dialogs->recover_questions.size(), 1);
        QCOMPARE(next.app->window().notes_list()->model()->rowCount(), 1);
    }

    // Discard is final on the real stack too, with the link up or after it was lost: three
    // closes each, and the next start finds nothing to offer back.
    void a_discard_is_final_data() {
        QTest::addColumn<bool>("link_lost");
        QTest::newRow("the link up") << false;
        QTest::newRow("after a loss of the link") << true;
    }
    void a_discard_is_final() {
        QFETCH(bool, link_lost);
        QTemporaryDir journal;
        // The same journal folder serves all three rounds, so anything a discard left behind would
        // be met by the next round or by the start after the loop.
        for (int close = 0; close < 3; ++close) {
            SimulatorOptions options = numbered_sensor(20);
            if (link_lost) {
                // The sensor leaves after exactly the ten readings the test waits for and does not
                // come back, so the close happens with the link down.
                options.drop_link_after = 10;
                options.out_of_range_ms = -1;
            }
            RealStack stack(options, short_deadlines(), journal.path());
            QVERIFY(stack.started);
            QVERIFY2(stack.connected(), qPrintable(stack.status()));
            stack.click("start_button");
            QTRY_VERIFY_WITH_TIMEOUT(stack.rows() >= 10, 10000);
            if (link_lost) {
                QTRY_COMPARE_WITH_TIMEOUT(stack.status(), QStringLiteral("Status: Disconnected"),
                                          10000);
            }
            stack.dialogs->close_answer = Dialogs::CloseAnswer::discard;
            QVERIFY(stack.root.close());
            QTest::qWait(300);  // what the stack still hands over, and any pass that would run
            // The journal has to report its writing done within 2 s before the folder is listed; a
            // listing taken earlier could miss a file still to come.
            QVERIFY(stack.app->journal().written(std::chrono::seconds(2)));
            QCOMPARE(journal_files(journal.path()), QStringList{});
        }
        NextStart next(journal.path());
        QCOMPARE(next.dialogs->recover_questions.size(), 0);
    }

    // Clear Data with unsaved readings asks while the readings stream in: Cancel keeps them,
    // Clear clears every reading in the table at that moment, and the collection goes on.
    void clear_data_asks_while_readings_stream_in() {
        RealStack stack(numbered_sensor(20));
        QVERIFY(stack.started);
        QVERIFY2(stack.connected(), qPrintable(stack.status()));
        stack.click("start_button");
        QTRY_VERIFY_WITH_TIMEOUT(stack.rows() >= 10, 10000);
        stack.dialogs->clear_answer = false;
        // About ten readings arrive during these 500 ms, so the table changes under the open
        // question. The hook stays set for the second question as well.
        stack.dialogs->while_clear_question_open = [] { QTest::qWait(500); };
        stack.click("clear_button");
        QCOMPARE(stack.dialogs->clear_questions.size(), 1);
        QVERIFY2(stack.dialogs->clear_questions[0].startsWith(QStringLiteral("Clear all ")),
                 qPrintable(stack.dialogs->clear_questions[0]));
        // The row count alone would not prove that Cancel kept the readings, as a cleared table
        // would also reach 20 rows in time. The order check does: after a clear the table would no
        // longer begin with R0.
        QTRY_VERIFY_WITH_TIMEOUT(stack.rows() >= 20, 10000);
        QCOMPARE(first_misplaced_reading(stack.app->data), QString());

        stack.dialogs->clear_answer = true;
        stack.click("clear_button");
        QCOMPARE(stack.dialogs->clear_questions.size(), 2);
        // Also empty of the readings that came in while the question was open: the clear applies
        // to the table as it is when the answer is given.
        QVERIFY(stack.app->data.empty());
        QVERIFY(stack.app->is_collecting());
        // No order check follows, because the table now begins at a later number than R0.
        QTRY_VERIFY_WITH_TIMEOUT(stack.rows() >= 5, 10000);  // the readings that follow
    }

    // Reconnecting by itself gives up when the sensor stays away: one box, and the window says
    // the link is down, in red, with the buttons of a link lost during a collection.
    void reconnecting_that_gives_up_ends_disconnected() {
        SimulatorOptions options = numbered_sensor(50);
        options.drop_link_after = 20;
        options.out_of_range_ms = -1;
        BLEDeadlines deadlines = short_deadlines();
        deadlines.scan_ms = 1000;
        RealStack stack(options, deadlines);
        // Set before connecting, so that it is in force when the link is lost. A scan of 1 s and a
        // pause of 300 ms make about two rounds in the 3 s before the program gives up.
        stack.app->link_control().reconnect_policy = {.retry_delay = std::chrono::milliseconds(300),
                                                      .give_up_after = std::chrono::seconds(3)};
        stack.app->window().reconnect_checkbox()->setChecked(true);
        QVERIFY2(stack.connected(), qPrintable(stack.status()));
        stack.click("start_button");
        QTRY_VERIFY_WITH_TIMEOUT(!stack.dialogs->boxes.empty(), 20000);
        // One box for the whole effort: the single attempts that failed before it must stay
        // silent.
        QCOMPARE(stack.dialogs->boxes.size(), std::size_t{1});
        QCOMPARE(stack.dialogs->boxes[0].title, QStringLiteral("Connection Error"));
        QCOMPARE(stack.status(), QStringLiteral("Status: Disconnected"));
        QCOMPARE(stack.status_colour(), QColor(Qt::red));
        QCOMPARE(stack.buttons(), QStringLiteral("on off off off on on"));
        QVERIFY2(stack.label("reconnect_label")->text().endsWith("could not be made again."),
                 qPrintable(stack.label("reconnect_label")->text()));
        // The 20 readings sent before the loss are still there after giving up.
        QCOMPARE(stack.rows(), 20);
    }

    void failing_subscribe_and_unsubscribe_data() {
        QTest::addColumn<bool>("fail_start");
        QTest::newRow("subscribe") << true;
        QTest::newRow("unsubscribe") << false;
    }
    void failing_subscribe_and_unsubscribe() {
        QFETCH(bool, fail_start);
        SimulatorOptions options = sensor();
        // Exactly one of the two requests is refused in each row, so the box can be traced to the
        // request that caused it.
        options.fail_start_notify = fail_start;
        options.fail_stop_notify = !fail_start;
        RealStack stack(options);
        QVERIFY2(stack.connected(), qPrintable(stack.status()));
        stack.click("start_button");
        if (fail_start) {
            QTRY_COMPARE_WITH_TIMEOUT(stack.dialogs->boxes.size(), std::size_t{1}, 10000);
            QVERIFY(stack.app->is_collecting());  // Stop ends the failed collection
        } else {
            QTRY_VERIFY_WITH_TIMEOUT(stack.rows() > 0, 10000);
        }
        stack.click("stop_button");
        QTRY_VERIFY_WITH_TIMEOUT(!stack.app->is_collecting(), 10000);
        // One box in both rows. When the start was refused, it is the box already seen, and
        // pressing Stop afterwards must not add another; when the stop is refused, it appears only
        // now.
        QTRY_COMPARE_WITH_TIMEOUT(stack.dialogs->boxes.size(), std::size_t{1}, 10000);
        const auto& box = stack.dialogs->boxes[0];
        QCOMPARE(box.title, QStringLiteral("Error"));
        QVERIFY2(
            box.message.startsWith(fail_start ? "The sensor refused to start sending readings."
                                              : "The sensor refused to stop sending readings;"),
            qPrintable(box.message));
        QVERIFY(stack.button("save_button")->isEnabled());
    }

    void readings_after_a_refused_stop_are_still_added() {
        SimulatorOptions options = numbered_sensor(50);
        options.fail_stop_notify = true;
        RealStack stack(options);
        QVERIFY2(stack.connected(), qPrintable(stack.status()));
        stack.click("start_button");
        QTRY_VERIFY_WITH_TIMEOUT(stack.rows() >= 5, 10000);
        stack.click("stop_button");
        QTRY_COMPARE_WITH_TIMEOUT(stack.dialogs->boxes.size(), std::size_t{1}, 10000);
        QCOMPARE(stack.dialogs->boxes[0].title, QStringLiteral("Error"));
        // The refused stop ends the collection in the window although the sensor keeps its
        // notifications on. Readings that still arrive therefore have to be accepted outside a
        // collection too.
        QTRY_VERIFY_WITH_TIMEOUT(!stack.app->is_collecting(), 5000);
        QVERIFY(stack.button("save_button")->isEnabled());
        // The sensor goes on streaming, and every reading it sends is kept.
        const int rows_at_stop = stack.rows();
        QTRY_VERIFY_WITH_TIMEOUT(stack.rows() >= rows_at_stop + 10, 10000);
        QCOMPARE(first_misplaced_reading(stack.app->data), QString());
    }

    void stop_during_a_slow_start_then_start_adds_each_reading_once() {
        SimulatorOptions options = numbered_sensor(50);
        options.notify_answer_delay_ms = 500;
        RealStack stack(options);
        QVERIFY2(stack.connected(), qPrintable(stack.status()));
        stack.click("start_button");
        // Stop has to be available before the sensor's answer, which comes after 500 ms, since the
        // test presses it in that gap.
        QTRY_VERIFY_WITH_TIMEOUT(stack.button("stop_button")->isEnabled(), 2000);
        stack.click("stop_button");  // the sensor has not answered the start yet
        QTRY_VERIFY_WITH_TIMEOUT(stack.button("start_button")->isEnabled(), 5000);
        QCOMPARE(stack.dialogs->summary(), QStringList{});
        stack.click("start_button");
        QTRY_VERIFY_WITH_TIMEOUT(stack.rows() >= 20, 10000);
        stack.click("stop_button");
        QTRY_VERIFY_WITH_TIMEOUT(!stack.app->is_collecting(), 5000);
        // The table must hold as many rows as the sensor sent notifications. If the first start
        // were still in force next to the second, each reading would come in twice and the rows
        // would outnumber them. The retry allows for the last ones still on their way.
        QTRY_COMPARE_WITH_TIMEOUT(stack.rows(), stack.simulator.notifications_sent(), 2000);
        QCOMPARE(first_misplaced_reading(stack.app->data), QString());
        QCOMPARE(stack.dialogs->summary(), QStringList{});
    }

    void link_lost_before_the_first_pass_after_opening_is_reported() {
        SimulatorOptions options = sensor();
        // Long after the open has completed, even under the sanitizers.
        options.drop_link_after_connect_ms = 1500;
        RealStack stack(options);
        // Passes run only when this test says so, so that the loss lands between the open and
        // the pass that goes on with the connection.
        auto* pump = stack.app->findChild<QTimer*>(QStringLiteral("pump_timer"));
        pump->stop();
        // Runs a single pass and then stops the timer again, so that no further pass follows by
        // itself even if this one started it.
        const auto manual_pass = [&] {
            stack.app->process_async_events();
            pump->stop();
        };
        stack.click("connect_button");
        QVERIFY(QTest::qWaitFor(
            [&] {
                manual_pass();
                return stack.app->client() != nullptr;  // scanned; the open is under way
            },
            connect_timeout));
        // From here on no pass runs. The client's own state still changes, because the Bluetooth
        // events are handled by the event loop that qWaitFor keeps going.
        QVERIFY(QTest::qWaitFor([&] { return stack.app->client()->is_connected(); }, 5000));
        QVERIFY(QTest::qWaitFor([&] { return !stack.app->client()->is_connected(); }, 5000));
        // Back to normal passes. The first of them finds a client that was connected and has
        // already lost its link, and it must end as Disconnected, not as Connected.
        pump->start(BLEApp::pump_interval_ms);
        QTRY_COMPARE_WITH_TIMEOUT(stack.status(), QStringLiteral("Status: Disconnected"), 2000);
        QCOMPARE(stack.buttons(), QStringLiteral("on off off off off off"));
        QCOMPARE(stack.dialogs->summary(), QStringList{});
    }

    void operator_disconnect_during_a_collection_shows_no_box() {
        RealStack stack(sensor());
        QVERIFY2(stack.connected(), qPrintable(stack.status()));
        stack.click("start_button");
        QTRY_VERIFY_WITH_TIMEOUT(stack.rows() >= 3, 10000);
        stack.click("disconnect_button");
        QTRY_COMPARE_WITH_TIMEOUT(stack.status(), QStringLiteral("Status: Disconnected"), 5000);
        // The collection has to end by the disconnect alone, as Stop is not pressed.
        QTRY_VERIFY_WITH_TIMEOUT(!stack.app->is_collecting(), 5000);
        // Time for a late failure of the stop or the disconnect to show up as a box, before the
        // list is checked to be empty.
        QTest::qWait(300);
        QCOMPARE(stack.dialogs->summary(), QStringList{});
        QVERIFY(stack.button("save_button")->isEnabled());
        QVERIFY(stack.button("connect_button")->isEnabled());
    }

    void a_connection_that_never_completes_ends_at_its_deadline_data() {
        QTest::addColumn<QString>("fault");
        QTest::newRow("Connect never answered") << "ignore connect";
        QTest::newRow("services never resolved") << "unresolved";
    }
    void a_connection_that_never_completes_ends_at_its_deadline() {
        QFETCH(QString, fault);
        SimulatorOptions options = sensor();
        // In one row the connection request gets no answer, in the other the link comes up but its
        // services are never reported as ready. The open deadline covers both, so the expected
        // text is the same.
        options.ignore_connect = fault == "ignore connect";
        options.services_never_resolve = fault == "unresolved";
        RealStack stack(options, short_deadlines());
        stack.click("connect_button");
        QTRY_COMPARE_WITH_TIMEOUT(stack.dialogs->boxes.size(), std::size_t{1}, connect_timeout);
        QCOMPARE(stack.dialogs->summary(),
                 QStringList{"error: Connection Error: The sensor did not finish connecting. "
                             "Check that it is switched on and near this computer, then press "
                             "Connect again. (C0:FF:EE:00:12:34: connection not completed "
                             "within 2 s)"});
        QCOMPARE(stack.status(), QStringLiteral("Status: Connecting"));
        QCOMPARE(stack.buttons(), QStringLiteral("on off off off off off"));
        // The window is usable: another attempt runs, and ends at its deadline too.
        stack.click("connect_button");
        QTRY_COMPARE_WITH_TIMEOUT(stack.dialogs->boxes.size(), std::size_t{2}, connect_timeout);
        QCOMPARE(stack.dialogs->boxes[1].title, QStringLiteral("Connection Error"));
    }

    void notification_requests_without_an_answer_end_at_their_deadline() {
        SimulatorOptions options = sensor();
        // A delay of -1 means that neither the start nor the stop request is ever answered, so
        // notify_ms ends them both.
        options.notify_answer_delay_ms = -1;
        RealStack stack(options, short_deadlines());
        QVERIFY2(stack.connected(), qPrintable(stack.status()));
        stack.click("start_button");
        QTRY_COMPARE_WITH_TIMEOUT(stack.dialogs->boxes.size(), std::size_t{1}, 5000);
        QCOMPARE(stack.dialogs->summary().constFirst(),
                 QStringLiteral("error: Error: The sensor did not answer the request to start "
                                "sending readings. Press Stop, then Start again. "
                                "(ABCD1234-5678-1234-5678-1234567890CD on C0:FF:EE:00:12:34: no "
                                "answer within 1.5 s)"));
        QVERIFY(stack.app->is_collecting());  // Stop ends the failed collection
        stack.click("stop_button");
        QTRY_COMPARE_WITH_TIMEOUT(stack.dialogs->boxes.size(), std::size_t{2}, 5000);
        QVERIFY2(stack.dialogs->boxes[1].message.startsWith(
                     "The sensor did not answer the request to stop sending readings;"),
                 qPrintable(stack.dialogs->boxes[1].message));
        QTRY_VERIFY_WITH_TIMEOUT(!stack.app->is_collecting(), 2000);
        // The link itself is still up, so only the collection has ended: the window offers what it
        // offers after a normal stop.
        QCOMPARE(stack.buttons(), QStringLiteral("off on off on on on"));
        stack.click("disconnect_button");
        QTRY_COMPARE_WITH_TIMEOUT(stack.status(), QStringLiteral("Status: Disconnected"), 5000);
        // Still the two boxes from before: the disconnect adds none.
        QCOMPARE(stack.dialogs->boxes.size(), std::size_t{2});
    }

    void a_disconnect_without_an_answer_ends_at_its_deadline() {
        SimulatorOptions options = sensor();
        // The request to disconnect gets no answer, so close_ms, 1000 ms here, has to end the
        // wait. The operator sees a plain Disconnected and no box.
        options.ignore_disconnect = true;
        RealStack stack(options, short_deadlines());
        QVERIFY2(stack.connected(), qPrintable(stack.status()));
        stack.click("disconnect_button");
        QTRY_COMPARE_WITH_TIMEOUT(stack.status(), QStringLiteral("Status: Disconnected"), 5000);
        QCOMPARE(stack.buttons(), QStringLiteral("on off off off off off"));
        QCOMPARE(stack.dialogs->summary(), QStringList{});
        // A second connection shows that the unanswered disconnect left nothing behind that blocks
        // the next one.
        QVERIFY2(stack.connected(), qPrintable(stack.status()));
        QCOMPARE(stack.dialogs->summary(), QStringList{});
    }

    void a_name_that_comes_late_is_found_by_the_next_scan() {
        SimulatorOptions options = sensor();
        // Later than the 1500 ms of the scan, so the first scan sees a device without the name it
        // looks for and reports that none was found.
        options.name_delay_ms = 2500;
        BLEDeadlines deadlines = short_deadlines();
        deadlines.scan_ms = 1500;
        RealStack stack(options, deadlines);
        stack.click("connect_button");
        QTRY_COMPARE_WITH_TIMEOUT(
            stack.dialogs->summary(),
            QStringList{"error: Device Not Found: Could not find device Vantrelo"},
            connect_timeout);
        // Scan and wait together make 1500 + 1500 = 3000 ms, which is past the 2500 ms after which
        // the name is given.
        QTest::qWait(1500);  // the name has come by now
        QVERIFY2(stack.connected(), qPrintable(stack.status()));
        // Still only the box of the first scan.
        QCOMPARE(stack.dialogs->boxes.size(), std::size_t{1});
    }

    void connect_pressed_twice_ends_connected() {
        RealStack stack(sensor());
        stack.click("connect_button");
        // Short enough for the first attempt to be still under way when connected() presses
        // Connect a second time.
        QTest::qWait(120);
        QVERIFY2(stack.connected(), qPrintable(stack.status()));
        QTest::qWait(1500);  // both attempts are over, the first handle released
        QCOMPARE(stack.status(), QStringLiteral("Status: Connected"));
        // The last two words are off because nothing has been collected on this stack; in tests
        // that have collected they are on.
        QCOMPARE(stack.buttons(), QStringLiteral("off on off on off off"));
        QCOMPARE(stack.dialogs->summary(), QStringList{});
        // The status could be right while the link in use had been released along with the first
        // attempt, so the test also asks for readings.
        stack.click("start_button");
        QTRY_VERIFY_WITH_TIMEOUT(stack.rows() >= 3, 10000);
    }

    void flood_of_notifications_arrives_complete_and_in_order() {
        // At 20000 readings a second the whole flood takes 5 s to send; the 60 s allowed below are
        // for taking it in.
        constexpr int count = 100000;
        RealStack stack(numbered_sensor(20000, count));
        QVERIFY2(stack.connected(), qPrintable(stack.status()));
        stack.click("start_button");
        QTRY_VERIFY_WITH_TIMEOUT(stack.app->data.size() >= std::size_t{count}, 60000);
        stack.click("stop_button");
        QTRY_VERIFY_WITH_TIMEOUT(!stack.app->is_collecting(), 10000);
        // Limited to the numbered readings of this replay, so whatever the table may hold beyond
        // them does not count.
        QCOMPARE(first_misplaced_reading(stack.app->data, count), QString());
        QVERIFY(stack.out.str().empty());
    }
};

// The tests must be started through run_on_private_bus: it is given the pointer that every
// RealStack reads. The .moc file is included below because a class with Q_OBJECT is defined in
// this source file and not in a header.
int main(int argc, char* argv[]) {
    return run_on_private_bus<EndToEndTest>(argc, argv, bus);
}

#include "test_end_to_end.moc"
