// One sensor per collection: the window says which sensor it is, Connect keeps to the sensor of the
// readings in the table and asks before another one's readings join them, Clear Data lets any
// sensor be used again, and a recovered collection is kept to its sensor. Against a scripted BLE
// layer with two sensors of one name in range.
#include <QTemporaryDir>
#include <QTest>

#include "journal/reading_journal.h"
#include "support/app_harness.h"
#include "support/next_start.h"
#include "support/written_story.h"
#include "ui/capacitance_plot.h"

namespace {

const QString first_address = QStringLiteral("C0:FF:EE:00:12:34");
const QString second_address = QStringLiteral("F0:FF:EE:00:12:35");
// Both sensors carry one name, so only the address can tell them apart. Their signals, -52 and
// -71, come back in the texts the tests expect. The decoy has another name, so a search by name
// has something to pass over.
const DeviceInfo first_sensor{QStringLiteral("Vantrelo"), first_address, -52};
const DeviceInfo second_sensor{QStringLiteral("Vantrelo"), second_address, -71};
const DeviceInfo decoy{QStringLiteral("Thermo 7"), QStringLiteral("A0:DE:C0:00:00:01"), -60};

// Two lines joined by a newline: the address, then either the signal or the words for a lost
// connection. Comparing the whole text checks both at once.
QString sensor_line(const AppHarness& harness) {
    return harness.label("sensor_label")->text();
}

// Connects to the first sensor, collects two readings and loses the link, as a sensor carried out
// of range does; the table keeps the readings.
void collect_then_lose_the_link(AppHarness& harness) {
    // The first sensor is listed first, so an empty table leads Connect to it. Call this with an
    // empty table: with readings of another sensor in it, Connect would look for that one.
    harness.ble->devices = {first_sensor, second_sensor};
    harness.click_and_settle("connect_button");
    harness.click_and_settle("start_button");
    // The newest link is the one in use, since links of earlier connections stay in the list. The
    // list keeps ownership; this is only a borrowed pointer.
    FakeLink* const link = harness.ble->links.back().get();
    link->deliver("Level 1,100,6700000");
    link->deliver("Level 1,101,6710000");
    // The readings have to reach the table before the link goes. That order is why the tests find
    // two rows and the loss marked after reading 2.
    harness.pass(2);
    harness.lose_link(link);
}

// Writes each sensor the journal holds as address@from, where from is the number of readings that
// were there before it joined. A sensor that takes over after two readings ends in @2.
std::vector<QString> sensor_addresses(const ReadingJournal& journal) {
    std::vector<QString> addresses;
    for (const JournalSensor& sensor : written_sensors(journal)) {
        addresses.push_back(QStringLiteral("%1@%2").arg(sensor.address).arg(sensor.from));
    }
    return addresses;
}

}  // namespace

// Qt Test runs each private slot that returns nothing and takes no arguments, and a slot ending in
// _data supplies the rows for its namesake. Every test builds its own harness, so no state passes
// from one to the next.
class CollectionSensorTest : public QObject {
    Q_OBJECT

  private slots:
    void the_window_says_which_sensor_it_is() {
        AppHarness harness;
        QCOMPARE(sensor_line(harness), QString());
        // The decoy comes first, so simply taking the first device found would give the wrong
        // address and fail the next check.
        harness.ble->devices = {decoy, first_sensor, second_sensor};
        harness.click_and_settle("connect_button");
        QCOMPARE(sensor_line(harness), "Sensor " + first_address + "\nsignal -52 dBm");
        // With nothing in the table, the line goes with the link.
        harness.click_and_settle("disconnect_button");
        QCOMPARE(sensor_line(harness), QString());

        // The disconnect left the table empty, which the helper needs. This time there are
        // readings, so the line outlives the link until Clear Data removes them.
        collect_then_lose_the_link(harness);
        QCOMPARE(sensor_line(harness), "Sensor " + first_address + "\nno longer connected");
        harness.click("clear_button");
        QCOMPARE(sensor_line(harness), QString());
    }

    // in_range lists the devices in the order they are found. An empty connected_to stands for an
    // attempt that connects to nothing, and an empty box for no message shown.
    void connect_keeps_to_the_sensor_of_the_readings_data() {
        QTest::addColumn<QString>("in_range");
        QTest::addColumn<bool>("answer");
        QTest::addColumn<QString>("connected_to");
        QTest::addColumn<QString>("box");
        QTest::addColumn<int>("questions");
        // The order matters here: a search by name alone would stop at the second sensor, so
        // reaching the first shows that the address decides.
        QTest::newRow("its sensor is back, behind the other one")
            << "second,first" << false << first_address << "" << 0;
        QTest::newRow("only another answers, cancelled") << "second" << false << ""
                                                         << "" << 1;
        QTest::newRow("only another answers, chosen")
            << "second" << true << second_address << "" << 1;
        // The decoy has another name, so there is no other sensor to offer: an error is shown and
        // no question is asked.
        QTest::newRow("none answers")
            << "decoy" << false << ""
            << "error: Device Not Found: Could not find device Vantrelo at C0:FF:EE:00:12:34, the "
               "sensor of the readings in the table. Check that it is switched on and near this "
               "computer, then press Connect again."
            << 0;
    }
    void connect_keeps_to_the_sensor_of_the_readings() {
        QFETCH(QString, in_range);
        QFETCH(bool, answer);
        QFETCH(QString, connected_to);
        QFETCH(QString, box);
        QFETCH(int, questions);
        AppHarness harness;
        collect_then_lose_the_link(harness);
        const QString buttons_before = harness.buttons();
        // The helper left both sensors in range, so the list is emptied before the row's own
        // devices go in.
        harness.ble->devices.clear();
        for (const QString& name : in_range.split(',')) {
            harness.ble->devices.push_back(name == "first"    ? first_sensor
                                           : name == "second" ? second_sensor
                                                              : decoy);
        }
        // The question comes up while Connect is being handled, so the answer must be in place
        // before the click.
        harness.dialogs->other_sensor_answer = answer;
        harness.click_and_settle("connect_button");

        // This holds in every row, also where the first sensor is out of range: the scan asks for
        // the address of the readings, whatever then answers.
        QCOMPARE(harness.ble->scan_targets.back().address, first_address);
        QCOMPARE(harness.dialogs->other_sensor_questions.size(), questions);
        if (questions > 0) {
            QCOMPARE(
                harness.dialogs->other_sensor_questions[0],
                "The sensor of the readings in the table, " + first_address +
                    ", did not answer, but another sensor named Vantrelo did: " + second_address +
                    " (-71 dBm).\n\nConnect to the other sensor? Its readings would join the "
                    "same table, after those of " +
                    first_address + ".");
            QVERIFY(harness.dialogs->other_sensor_inside_pass[0]);
        }
        // The question is not part of this summary: the row that chooses the other sensor has one
        // question and still expects an empty list.
        QCOMPARE(harness.dialogs->summary(), box.isEmpty() ? QStringList{} : QStringList{box});
        QCOMPARE(harness.rows(), 2);
        // The single link is the one the helper lost. A second would mean that the failed or
        // cancelled attempt had connected after all.
        if (connected_to.isEmpty()) {
            // As after any failed attempt: nothing connected, the table and the buttons as they
            // were.
            QCOMPARE(harness.ble->links.size(), std::size_t{1});
            QCOMPARE(harness.status(), QStringLiteral("Status: Connecting"));
            QCOMPARE(harness.buttons(), buttons_before);
            QCOMPARE(sensor_line(harness), "Sensor " + first_address + "\nno longer connected");
            return;
        }
        QCOMPARE(harness.app->client()->address(), connected_to);
        QCOMPARE(harness.status(), QStringLiteral("Status: Connected"));
        // Only the start is compared, because the signal depends on the row: -52 for the first
        // sensor, -71 for the second.
        QVERIFY(sensor_line(harness).startsWith("Sensor " + connected_to + "\nsignal "));
        if (connected_to == second_address) {
            // The other sensor is the collection's from now on: kept by the journal, looked for
            // next.
            QCOMPARE(sensor_addresses(harness.app->journal()),
                     (std::vector<QString>{first_address + "@0", second_address + "@2"}));
            // Link 0 is the first sensor's lost one, so the other sensor's link is number 1. It
            // gave no readings, yet the journal already lists it from reading 2, and that is
            // enough for the next Connect to look for it.
            harness.lose_link(harness.link(1));
            harness.ble->devices = {first_sensor, second_sensor};
            harness.click_and_settle("connect_button");
            QCOMPARE(harness.ble->scan_targets.back().address, second_address);
            QCOMPARE(harness.app->client()->address(), second_address);
            // Still the one question from before: going back to the collection's present sensor
            // needs no new consent.
            QCOMPARE(harness.dialogs->other_sensor_questions.size(), 1);
        }
    }

    void an_empty_table_takes_the_first_sensor_of_the_name_data() {
        QTest::addColumn<QString>("emptied_by");
        QTest::newRow("never filled") << "";
        QTest::newRow("Clear Data") << "clear";
    }
    void an_empty_table_takes_the_first_sensor_of_the_name() {
        QFETCH(QString, emptied_by);
        AppHarness harness;
        if (emptied_by == "clear") {
            collect_then_lose_the_link(harness);
            harness.click("clear_button");
        }
        // The second sensor is listed first on purpose. After Clear Data, a remembered address
        // would lead to the first sensor instead and fail the checks below.
        harness.ble->devices = {second_sensor, first_sensor};
        harness.click_and_settle("connect_button");
        QCOMPARE(harness.ble->scan_targets.back().address, QString());
        QCOMPARE(harness.app->client()->address(), second_address);
        QCOMPARE(harness.dialogs->other_sensor_questions.size(), 0);
        QCOMPARE(harness.dialogs->summary(), QStringList{});
    }

    void clear_data_while_connected_keeps_the_connected_sensor_in_the_journal() {
        AppHarness harness;
        harness.connect_and_start();
        harness.link()->deliver("Level 1,100,6700000");
        harness.pass();
        harness.click("clear_button");
        // The link stays up through Clear Data, so this reading arrives without a new Connect. The
        // sensor must then be listed once, counted from 0 again, not from the reading that was
        // cleared.
        harness.link()->deliver("Level 1,100,6700000");
        harness.pass();
        QCOMPARE(sensor_addresses(harness.app->journal()),
                 std::vector<QString>{first_address + "@0"});
        QVERIFY(sensor_line(harness).startsWith("Sensor " + first_address));
    }

    void a_recovered_collection_shows_and_keeps_its_sensor() {
        QTemporaryDir dir;
        {
            // The inner block destroys this program before the next one opens the same directory,
            // where the recovered collection comes from.
            NextStart dying(dir.path());
            dying.ble->devices = {first_sensor};
            dying.click_and_settle("connect_button");
            dying.click_and_settle("start_button");
            dying.link()->deliver("Level 1,100,6700000");
            dying.pass();
            dying.lose_link(dying.link());
        }  // ends without a close, as a killed program does
        NextStart window(dir.path());
        QCOMPARE(window.rows(), 1);
        QCOMPARE(sensor_line(window), "Sensor " + first_address + "\nno longer connected");
        // The plot shows where the link was lost, as it did.
        QCOMPARE(window.app->window().capacitance_plot()->link_losses(),
                 std::vector<std::size_t>{1});
        // Again the wrong sensor is listed first, so the right address can only come from the
        // recovered collection.
        window.ble->devices = {second_sensor, first_sensor};
        window.click_and_settle("connect_button");
        QCOMPARE(window.ble->scan_targets.back().address, first_address);
        QCOMPARE(window.app->client()->address(), first_address);
    }

    // The sensor line of a recovered collection names the last sensor that gave its readings, as
    // the collection holds it, and Connect looks for that one.
    void a_recovered_collection_names_its_last_sensor() {
        QTemporaryDir dir;
        {
            NextStart dying(dir.path());
            collect_then_lose_the_link(dying);
            // With only the second sensor in range, Connect has to ask, and the answer set next
            // lets its readings join the two already in the table.
            dying.ble->devices = {second_sensor};
            dying.dialogs->other_sensor_answer = true;
            dying.click_and_settle("connect_button");
            dying.click_and_settle("start_button");
            dying.link(1)->deliver("Level 1,102,6720000");
            dying.pass();
            dying.lose_link(dying.link(1));
            QCOMPARE(sensor_line(dying), "Sensor " + second_address + "\nno longer connected");
        }  // ends without a close, as a killed program does
        NextStart window(dir.path());
        // Two readings of the first sensor and one of the second, all recovered into one table.
        QCOMPARE(window.rows(), 3);
        QCOMPARE(sensor_line(window), "Sensor " + second_address + "\nno longer connected");
        window.ble->devices = {first_sensor, second_sensor};
        window.click_and_settle("connect_button");
        QCOMPARE(window.ble->scan_targets.back().address, second_address);
        QCOMPARE(window.app->client()->address(), second_address);
        // The signal comes back with the new scan; until then the recovered line could only say
        // that the sensor was no longer connected.
        QCOMPARE(sensor_line(window), "Sensor " + second_address + "\nsignal -71 dBm");
    }

    // While the link is up the line gives the signal the scan that made it saw, also when the
    // collection's sensor comes back weaker; the collection keeps the sensor as it first gave
    // readings.
    void the_sensor_line_gives_the_signal_of_the_link_held_now() {
        AppHarness harness;
        collect_then_lose_the_link(harness);
        // A copy with the same address and a weaker signal, so it counts as the same sensor and no
        // question is needed.
        DeviceInfo farther = first_sensor;
        farther.rssi = -80;
        harness.ble->devices = {farther};
        harness.click_and_settle("connect_button");
        QCOMPARE(sensor_line(harness), "Sensor " + first_address + "\nsignal -80 dBm");
        // Still one entry, from reading 0 with the first signal: coming back at -80 neither adds a
        // sensor nor rewrites -52.
        QCOMPARE(harness.app->collection.sensors(),
                 (std::vector<CollectionSensor>{{first_address, 0, -52}}));
        harness.click_and_settle("disconnect_button");
        // The table holds readings, so the line stays after a disconnect, unlike with an empty
        // table.
        QCOMPARE(sensor_line(harness), "Sensor " + first_address + "\nno longer connected");
    }

    // Where the journal keeps the link's losses, for a recovery.
    static std::vector<std::size_t> journal_losses(const AppHarness& harness) {
        // Taking an argument and returning a value keeps this helper from being run as a test.
        // Each number is how many readings came before the loss, in the order the journal gives
        // them.
        std::vector<std::size_t> losses;
        for (const CollectionEvent& event : written_events(harness.app->journal())) {
            if (event.kind == EventKind::link_lost) {
                losses.push_back(event.after_reading);
            }
        }
        return losses;
    }

    void a_loss_during_a_collection_marks_the_plot_until_the_readings_are_cleared() {
        AppHarness harness;
        collect_then_lose_the_link(harness);
        QCOMPARE(harness.app->window().capacitance_plot()->link_losses(),
                 std::vector<std::size_t>{2});
        QCOMPARE(journal_losses(harness), std::vector<std::size_t>{2});
        // A lost link is kept apart from the markers for removed readings, so it must not show up
        // among them.
        QCOMPARE(harness.app->window().capacitance_plot()->removal_markers(),
                 std::vector<std::size_t>{});
        harness.click("clear_button");
        QCOMPARE(harness.app->window().capacitance_plot()->link_losses(),
                 std::vector<std::size_t>{});
        // Clearing has to reach the journal too, not just the plot, as a recovery draws the losses
        // again.
        QCOMPARE(journal_losses(harness), std::vector<std::size_t>{});
    }

    void a_loss_while_idle_marks_nothing() {
        AppHarness harness;
        harness.connect_to_sensor();
        // The link goes before any reading was delivered, so there is no collection for a mark to
        // belong to.
        harness.lose_link(harness.link());
        QCOMPARE(harness.app->window().capacitance_plot()->link_losses(),
                 std::vector<std::size_t>{});
    }
};

// Supplies main with the application object the window needs. The moc file has to be included
// below because the Q_OBJECT class is defined in this source file, not in a header.
QTEST_MAIN(CollectionSensorTest)
#include "test_collection_sensor.moc"
