// Connecting, disconnecting, link loss, starting and stopping a collection, driven through the
// buttons against a scripted BLE layer.
#include <QCheckBox>
#include <QTest>
#include <functional>
#include <set>
#include <thread>

#include "app/control_states.h"

#include "link/qt_ble_link.h"
#include "support/app_harness.h"

using namespace std::chrono_literals;

namespace {

const QColor orange(QStringLiteral("orange"));
const QColor green(QStringLiteral("green"));
const QColor red(QStringLiteral("red"));

// These strings are compared whole with harness.buttons(), so the words, their order and the
// single spaces all count. In connected_buttons the second and fourth words are on, which stands
// for Start and Disconnect enabled and the other four disabled.
constexpr const char* initial_buttons = "on off off off off off";
constexpr const char* connected_buttons = "off on off on off off";
constexpr const char* collecting_buttons = "off off on on off on";

// Raises the loss on a thread other than the test's own. The join means drop() has returned before
// the caller goes on, but callers still run passes afterwards so that the program can take the
// loss in before anything is checked.
void drop_from_another_thread(FakeLink* link) {
    std::thread ble_thread([link] { link->drop(); });
    ble_thread.join();
}

// One operator step of the control-state walk.
void perform(AppHarness& harness, const QString& step) {
    if (step == "connect") {
        harness.connect_to_sensor();
    } else if (step == "press start") {
        // A bare click, with no passes after it, stops the walk between the press and the
        // beginning of the collection. The step "start" goes through both, so the two must stay
        // separate steps.
        harness.click("start_button");
    } else if (step == "start") {
        harness.click_and_settle("start_button");
    } else if (step == "stop") {
        harness.click_and_settle("stop_button");
    } else if (step == "disconnect") {
        harness.click_and_settle("disconnect_button");
    } else if (step == "drop") {
        drop_from_another_thread(harness.link());
        harness.pass(2);
    } else if (step == "clear") {
        harness.click("clear_button");
    } else {
        // QFAIL records the failure and returns from this function, not from the test that called
        // it. The walk goes on with its next step, and the test is still reported as failed.
        QFAIL(qPrintable("unknown step " + step));
    }
}

}  // namespace

// Qt Test runs each private slot as a test and fills a test's rows from the slot of the same name
// ending in _data. The tests that drive the program build an AppHarness of their own, once per
// row, so no link, box or button state carries over from one to the next.
class LinkOperationsTest : public QObject {
    Q_OBJECT

  private slots:
    // Advice that names where a system keeps its settings is given on that system only.
    void the_permission_advice_names_only_this_systems_settings() {
        const QString advice = permission_denied_text();
        QVERIFY(advice.startsWith(QStringLiteral("This program may not use Bluetooth.")));
#if defined(Q_OS_MACOS)
        QVERIFY(advice.contains(QStringLiteral("System Settings, Privacy & Security, Bluetooth")));
#else
        // The advice is passed as the failure message, so that a text with the wrong system's
        // wording can be read in the log.
        QVERIFY2(!advice.contains(QStringLiteral("System Settings")), qPrintable(advice));
        QVERIFY2(!advice.contains(QStringLiteral("Privacy & Security")), qPrintable(advice));
#endif
    }

    // Buttons: Connect Start Stop Disconnect Save Clear.
    void control_states_data() {
        QTest::addColumn<QString>("steps");
        QTest::addColumn<QString>("buttons");
        QTest::addColumn<QString>("status");
        QTest::addColumn<bool>("collecting");
        // The event text becomes the row's tag. The values must be streamed in the order the
        // columns were added, and a const char* streamed here is stored as a QString, which is
        // what QFETCH asks for.
        auto row = [](const char* event, const char* steps, const char* buttons, const char* status,
                      bool collecting) {
            QTest::newRow(event) << steps << buttons << status << collecting;
        };
        row("window built", "", initial_buttons, "Status: Disconnected", false);
        row("connection opened", "connect", connected_buttons, "Status: Connected", false);
        row("operator disconnect, link closed", "connect,disconnect", initial_buttons,
            "Status: Disconnected", false);
        // Two steps add up here. The link going down turns Connect on and Disconnect off; the end
        // of the collection, which comes after it, turns Start and Save on and Stop off, with
        // Clear on since Start was pressed. That gives "on on off off on on", with Start on
        // although there is no link.
        row("operator disconnect while collecting, then the stop step", "connect,start,disconnect",
            "on on off off on on", "Status: Disconnected", false);
        row("link lost", "connect,drop", initial_buttons, "Status: Disconnected", false);
        // Unlike the operator's disconnect above, the loss is itself the last step and no stop
        // step follows it, so Start ends off. Save and Clear are on, as readings may be in the
        // table.
        row("link lost while collecting", "connect,start,drop", "on off off off on on",
            "Status: Disconnected", false);
        // Against connected_buttons one word differs: Clear is on. Start stays on, Stop stays off
        // and the collecting flag stays false until the passes that begin the collection have run.
        row("start pressed", "connect,press start", "off on off on off on", "Status: Connected",
            false);
        row("collection begins", "connect,start", collecting_buttons, "Status: Connected", true);
        row("collection ends", "connect,start,stop", "off on off on on on", "Status: Connected",
            false);
        row("readings cleared", "connect,start,stop,clear", connected_buttons, "Status: Connected",
            false);
        // The loss leaves "on off off off on on". Opening the link again changes Connect, Start
        // and Disconnect and leaves Save and Clear alone, so the result is "off on off on on on"
        // and not connected_buttons.
        row("reconnect after link loss keeps Save and Clear", "connect,start,drop,connect",
            "off on off on on on", "Status: Connected", false);
    }
    void control_states() {
        QFETCH(QString, steps);
        QFETCH(QString, buttons);
        QFETCH(QString, status);
        QFETCH(bool, collecting);
        AppHarness harness;
        // The first row has an empty step string. Without SkipEmptyParts, splitting it would give
        // one empty step, which perform() would fail as unknown.
        for (const QString& step : steps.split(',', Qt::SkipEmptyParts)) {
            perform(harness, step);
        }
        QCOMPARE(harness.buttons(), buttons);
        QCOMPARE(harness.status(), status);
        QCOMPARE(harness.app->is_collecting(), collecting);
        QCOMPARE(harness.dialogs->summary(), QStringList{});
    }

    void status_colours_follow_the_link() {
        AppHarness harness;
        // A held scan stays unanswered until the test resolves it, which keeps the attempt in its
        // connecting state long enough for the text, the colour and the Connect button to be
        // looked at.
        harness.ble->hold_scans = true;
        harness.click_and_settle("connect_button", 1);
        QCOMPARE(harness.status(), QStringLiteral("Status: Connecting"));
        QCOMPARE(harness.status_colour(), orange);
        QVERIFY(harness.button("connect_button")->isEnabled());  // stays on during the attempt
        // Answering the held scan with a device of the sought name lets the attempt go on. The
        // passes that follow carry it through opening the link.
        harness.ble->held_scans[0].resolve(
            {{QStringLiteral("Vantrelo"), QStringLiteral("C0:FF:EE:00:12:34")}});
        harness.pass(3);
        QCOMPARE(harness.status_colour(), green);
        harness.click_and_settle("disconnect_button");
        QCOMPARE(harness.status_colour(), red);
    }

    void device_matches_by_name_or_address_and_only_the_first_is_tried_data() {
        QTest::addColumn<QString>("expected_address");
        QTest::addColumn<int>("links_created");
        QTest::newRow("by address") << "Vantrelo" << 1;
        QTest::newRow("first of two") << "AA:00:00:00:00:01" << 1;
    }
    // The expected address also chooses the devices in range. In the "Vantrelo" row the sought
    // text is found in a device's address while its name differs; in the other row it is found in
    // the name.
    void device_matches_by_name_or_address_and_only_the_first_is_tried() {
        QFETCH(QString, expected_address);
        QFETCH(int, links_created);
        AppHarness harness;
        if (expected_address == "Vantrelo") {
            // Both devices have a name that does not match, and the first has an address that does
            // not match either. Connecting to the second shows that the address is compared too
            // and that a device matching in neither is passed over.
            harness.ble->devices = {{QStringLiteral("Other sensor"), QStringLiteral("11:22")},
                                    {QStringLiteral("Other sensor"), QStringLiteral("Vantrelo")}};
        } else {
            // The first device has no name at all, so the match must cope with an absent one. The
            // third matches as well as the second does; one link created and one open call show
            // that it was left alone.
            harness.ble->devices = {
                {std::nullopt, QStringLiteral("99:99")},
                {QStringLiteral("Vantrelo"), QStringLiteral("AA:00:00:00:00:01")},
                {QStringLiteral("Vantrelo"), QStringLiteral("AA:00:00:00:00:02")}};
        }
        harness.click_and_settle("connect_button");
        QCOMPARE(int(harness.ble->links.size()), links_created);
        QCOMPARE(harness.app->client()->address(), expected_address);
        QCOMPARE(harness.link()->open_calls, 1);
        QCOMPARE(harness.status(), QStringLiteral("Status: Connected"));
    }

    // has_client tells how far the attempt came. A failure in the scan or in making the handle
    // leaves none; a failed open leaves a handle that is not connected; a failed registration
    // comes after the open, so the link is up and both status and buttons are those of a
    // connection.
    void connection_failures_data() {
        QTest::addColumn<QString>("scenario");
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("status");
        QTest::addColumn<QString>("buttons");
        QTest::addColumn<bool>("has_client");
        QTest::newRow("scan fails") << "scan"
                                    << "error: Error: Bluetooth is switched off"
                                    << "Status: Connecting" << initial_buttons << false;
        QTest::newRow("scan fails otherwise") << "scan other"
                                              << "error: Error: no memory"
                                              << "Status: Connecting" << initial_buttons << false;
        QTest::newRow("handle cannot be made") << "create"
                                               << "error: Error: bad address"
                                               << "Status: Connecting" << initial_buttons << false;
        QTest::newRow("no device matches")
            << "none"
            << "error: Device Not Found: Could not find device Vantrelo"
            << "Status: Connecting" << initial_buttons << false;
        QTest::newRow("open fails")
            << "open"
            << "error: Connection Error: Could not connect to C0:FF:EE:00:12:34"
            << "Status: Connecting" << initial_buttons << true;
        QTest::newRow("registration after opening fails")
            << "register"
            << "error: Connection Error: callback refused"
            << "Status: Connected" << connected_buttons << true;
    }
    void connection_failures() {
        QFETCH(QString, scenario);
        QFETCH(QString, box);
        QFETCH(QString, status);
        QFETCH(QString, buttons);
        QFETCH(bool, has_client);
        AppHarness harness;
        // The decoy is in range in every scenario, so "none" tests a scan that found a device but
        // no match, not a scan that found nothing.
        harness.ble->devices = {{QStringLiteral("Decoy"), QStringLiteral("00:00")}};
        if (scenario != "none") {
            harness.ble->devices.push_back(
                {QStringLiteral("Vantrelo"), QStringLiteral("C0:FF:EE:00:12:34")});
        }
        // "scan" and "scan other" fail at the same point with different exception types, a
        // BLELinkError and a plain std::runtime_error. Both must end in an error box with the
        // exception's own message.
        if (scenario == "scan") {
            harness.ble->scan_failure = failure<BLELinkError>("Bluetooth is switched off");
        } else if (scenario == "scan other") {
            harness.ble->scan_failure = failure<std::runtime_error>("no memory");
        } else if (scenario == "create") {
            harness.ble->create_failure = failure<BLELinkError>("bad address");
        } else if (scenario == "open") {
            harness.ble->open_failure =
                failure<BLELinkError>("Could not connect to C0:FF:EE:00:12:34");
        } else if (scenario == "register") {
            harness.ble->registration_failure = failure<std::runtime_error>("callback refused");
        }
        harness.click_and_settle("connect_button");
        QCOMPARE(harness.dialogs->summary(), QStringList{box});
        QVERIFY(harness.all_boxes_shown_inside_a_pass());
        QCOMPARE(harness.status(), status);
        QCOMPARE(harness.buttons(), buttons);
        QCOMPARE(bool(harness.app->client()), has_client);
        if (scenario == "open") {
            QVERIFY(!harness.app->client()->is_connected());
        }
        // The status still reads Connecting after a failed attempt, which marks the rows to be
        // tried again. The registration row is left out because its link is already open, and this
        // is why registration_failure is not reset below.
        if (status == "Status: Connecting") {
            QCOMPARE(harness.status_colour(), orange);
            // Connect stays available for another attempt, which can succeed.
            harness.ble->scan_failure = nullptr;
            harness.ble->create_failure = nullptr;
            harness.ble->open_failure = nullptr;
            // In the "none" scenario this is the first device that matches. In the others it
            // repeats the one already listed, which does no harm because the first match is the
            // one tried.
            harness.ble->devices.push_back(
                {QStringLiteral("Vantrelo"), QStringLiteral("C0:FF:EE:00:12:34")});
            harness.click_and_settle("connect_button");
            QCOMPARE(harness.status(), QStringLiteral("Status: Connected"));
        }
    }

    void close_failure_is_a_disconnection_error() {
        AppHarness harness;
        harness.connect_to_sensor();
        harness.ble->close_failure = failure<BLELinkError>("Disconnect refused");
        harness.click_and_settle("disconnect_button");
        QCOMPARE(harness.dialogs->summary(),
                 QStringList{"error: Disconnection Error: Disconnect refused"});
        // A close that fails must leave everything as it was: the status still says Connected and
        // Disconnect is still on, so the operator can press it again.
        QCOMPARE(harness.status(), QStringLiteral("Status: Connected"));
        QCOMPARE(harness.buttons(), QString(connected_buttons));
    }

    void disconnect_without_a_link_does_nothing() {
        AppHarness harness;
        harness.app->disconnect_device();  // no handle yet
        harness.pass(3);
        harness.connect_to_sensor();
        drop_from_another_thread(harness.link());
        harness.pass(2);
        harness.app->disconnect_device();  // handle, but no link
        harness.pass(3);
        // The count belongs to the link made by connect_to_sensor(), so it speaks for the second
        // call. The first call came before there was a link to count on, and is covered by the
        // absence of any box.
        QCOMPARE(harness.link()->close_calls, 0);
        QCOMPARE(harness.dialogs->summary(), QStringList{});
        QCOMPARE(harness.buttons(), QString(initial_buttons));
    }

    void link_loss_while_idle_keeps_save_and_clear() {
        AppHarness harness;
        harness.connect_and_start();
        harness.click_and_settle("stop_button");  // Save and Clear now on
        harness.click("clear_button");            // and off again
        QCOMPARE(harness.buttons(), QString(connected_buttons));
        harness.click_and_settle("start_button");
        harness.click_and_settle("stop_button");
        // The table of steps up to here matters: Clear turned Save and Clear off, and the second
        // stop turned them on again. The loss then has to leave them on while it turns Start and
        // Disconnect off.
        drop_from_another_thread(harness.link());
        harness.pass();
        QCOMPARE(harness.buttons(), QStringLiteral("on off off off on on"));
        QCOMPARE(harness.status(), QStringLiteral("Status: Disconnected"));
        QVERIFY(harness.app->client());                                       // the handle is kept
        QCOMPARE(harness.link()->unsubscribed_uuids.size(), std::size_t{2});  // none for the loss
    }

    void operator_disconnect_during_a_collection_stops_after_the_link_is_down() {
        AppHarness harness;
        harness.connect_and_start();
        harness.click_and_settle("disconnect_button");
        // The single false says two things: the unsubscribe was asked for once, and the link was
        // already down at that moment. The close therefore comes first and the stop step second.
        QCOMPARE(harness.link()->connected_at_unsubscribe, std::vector<bool>{false});
        QCOMPARE(harness.link()->unsubscribed_uuids,
                 std::vector<QString>{"ABCD1234-5678-1234-5678-1234567890CD"});
        QVERIFY(!harness.app->is_collecting());

        // Start is on again, but without a link it only warns (and turns on Clear Data).
        harness.click("clear_button");
        // Clearing first makes the effect of Start visible. The disconnect left "on on off off on
        // on", Clear Data makes it "on on off off off off", and the press of Start turns the last
        // word on again.
        harness.click_and_settle("start_button");
        QCOMPARE(harness.dialogs->summary(), QStringList{"warning: Warning: Device not connected"});
        QVERIFY(harness.all_boxes_shown_inside_a_pass());
        QCOMPARE(harness.buttons(), QStringLiteral("on on off off off on"));
        QVERIFY(!harness.app->is_collecting());
    }

    // The program's own close is no loss, whether or not the stack reports it as one: Disconnect
    // during a collection ends it as a stop, with no alert and no reconnection.
    void a_requested_close_is_no_loss_whatever_the_stack_says_data() {
        QTest::addColumn<bool>("close_reports_link_lost");
        QTest::newRow("a stack that reports nothing") << false;
        QTest::newRow("a stack that reports the close as a loss") << true;
    }
    void a_requested_close_is_no_loss_whatever_the_stack_says() {
        QFETCH(bool, close_reports_link_lost);
        AppHarness harness;
        harness.ble->close_reports_link_lost = close_reports_link_lost;
        // Reconnection is switched on so that its absence means something: a close wrongly taken
        // for a loss would start a new scan and show the reconnect label.
        harness.app->window().reconnect_checkbox()->setChecked(true);
        harness.connect_and_start();
        harness.click_and_settle("disconnect_button");
        QCOMPARE(harness.link()->unsubscribed_uuids.size(), std::size_t{1});
        QCOMPARE(harness.buttons(), QStringLiteral("on on off off on on"));
        QCOMPARE(harness.status(), QStringLiteral("Status: Disconnected"));
        QCOMPARE(harness.dialogs->summary(), QStringList{});
        QCOMPARE(harness.dialogs->alerts, 0);
        std::vector<EventKind> kinds;
        for (const CollectionEvent& event : harness.app->collection.events()) {
            kinds.push_back(event.kind);
        }
        // The whole list is compared, so a link loss recorded beside the stop would fail the test
        // as surely as a missing stop.
        QCOMPARE(kinds, (std::vector<EventKind>{EventKind::collection_started,
                                                EventKind::collection_stopped}));
        harness.pass(4);
        // The one scan is the one that found the sensor at the start. The extra passes before this
        // check give an attempt to reconnect the chance to show itself.
        QCOMPARE(harness.ble->scans, 1);  // no attempt to reconnect
        // isHidden() asks about the label's own state. !isVisible() would also be true when the
        // label was meant to show but its window was not on screen.
        QVERIFY(harness.label("reconnect_label")->isHidden());
    }

    void start_without_a_handle_warns() {
        AppHarness harness;
        // Called on the program directly, because the Start button is off in a window just built.
        // Clear Data is turned on within the call itself, while the warning box is looked for
        // after the passes.
        harness.app->start_collection();
        QVERIFY(harness.button("clear_button")->isEnabled());  // at once, before any pass
        harness.pass(2);
        QCOMPARE(harness.dialogs->summary(), QStringList{"warning: Warning: Device not connected"});
        QCOMPARE(harness.buttons(), QStringLiteral("on off off off off on"));
    }

    // A refused subscription is reported, yet the collection counts as begun. Stop is therefore
    // on, and pressing it still asks the link to unsubscribe once and ends the collection in the
    // usual way.
    void failed_subscribe_keeps_collecting_until_stop() {
        AppHarness harness;
        harness.connect_to_sensor();
        harness.ble->subscribe_failure = failure<BLELinkError>("Notify refused");
        harness.click_and_settle("start_button");
        QCOMPARE(harness.dialogs->summary(), QStringList{"error: Error: Notify refused"});
        QVERIFY(harness.app->is_collecting());
        QCOMPARE(harness.buttons(), QString(collecting_buttons));
        harness.click_and_settle("stop_button");
        QCOMPARE(harness.link()->unsubscribed_uuids.size(), std::size_t{1});
        QVERIFY(!harness.app->is_collecting());
        QCOMPARE(harness.buttons(), QStringLiteral("off on off on on on"));
    }

    // The type of the exception decides the outcome, not its text. A BLELinkError is shown in a
    // box and the collection ends; any other type leaves the stop unfinished, so that the buttons
    // stay those of collecting and the message goes to the error stream instead of a box.
    void unsubscribe_failures_data() {
        QTest::addColumn<bool>("link_error");
        QTest::addColumn<QStringList>("boxes");
        QTest::addColumn<bool>("collecting");
        QTest::addColumn<QString>("buttons");
        QTest::addColumn<QString>("stderr_text");
        QTest::newRow("BLE layer's own failure ends the collection")
            << true << QStringList{"error: Error: Not subscribed"} << false << "off on off on on on"
            << "";
        QTest::newRow("other failure leaves the collection running")
            << false << QStringList{} << true << collecting_buttons
            << "Task exception was never retrieved: Not subscribed\n";
    }
    void unsubscribe_failures() {
        QFETCH(bool, link_error);
        QFETCH(QStringList, boxes);
        QFETCH(bool, collecting);
        QFETCH(QString, buttons);
        QFETCH(QString, stderr_text);
        AppHarness harness;
        harness.connect_and_start();
        // Both failures carry the same message, so a difference between the two rows can come from
        // the exception type alone.
        harness.ble->unsubscribe_failure = link_error
                                               ? failure<BLELinkError>("Not subscribed")
                                               : failure<std::runtime_error>("Not subscribed");
        harness.click_and_settle("stop_button");
        QCOMPARE(harness.dialogs->summary(), boxes);
        QCOMPARE(harness.app->is_collecting(), collecting);
        QCOMPARE(harness.buttons(), buttons);
        QCOMPARE(QString::fromStdString(harness.err.str()), stderr_text);
    }

    void disconnect_reports_an_unsubscribe_that_fails_otherwise() {
        AppHarness harness;
        harness.connect_and_start();
        harness.ble->unsubscribe_failure = failure<std::runtime_error>("Characteristic gone");
        // On a disconnect the stop step unsubscribes after the link has closed, so the failure has
        // to apply to a link that is down as well.
        harness.ble->unsubscribe_fails_when_down = true;
        harness.click_and_settle("disconnect_button");
        // The same kind of exception that the Stop button leaves to the error stream is caught
        // here by the disconnect and shown as its own error, which is why the stream must be empty
        // at the end.
        QCOMPARE(harness.dialogs->summary(),
                 QStringList{"error: Disconnection Error: Characteristic gone"});
        QCOMPARE(harness.status(), QStringLiteral("Status: Disconnected"));
        QVERIFY(harness.app->is_collecting());  // the stop step did not finish
        // From collecting_buttons the closed link changes two words, Connect to on and Disconnect
        // to off. Start stays off, Stop stays on and Save stays off, because the end of the
        // collection was not reached.
        QCOMPARE(harness.buttons(), QStringLiteral("on off on off off on"));
        QVERIFY(harness.err.str().empty());
    }

    void stop_then_start_keeps_earlier_rows() {
        AppHarness harness;
        harness.connect_and_start();
        harness.link()->deliver("A,1,6700000");
        harness.link()->deliver("B,2,6700000");
        harness.pass();
        harness.click_and_settle("stop_button");
        harness.click_and_settle("start_button");
        harness.link()->deliver("C,3,6700000");
        harness.pass();
        QCOMPARE(harness.rows(), 3);
        // Joining the first cells checks order and completeness at once: a lost, repeated or moved
        // row would give something other than "ABC".
        QCOMPARE(harness.cell(0, 0) + harness.cell(1, 0) + harness.cell(2, 0),
                 QStringLiteral("ABC"));
        // One subscription for each press of Start, both on the same link, since stopping does not
        // close it.
        QCOMPARE(harness.link()->subscribed_uuids.size(), std::size_t{2});
    }

    // Two sensors of the name in range, an empty table, Connect pressed twice: the second press
    // joins the attempt under way (Connect stays on meanwhile), so that one scan finds one
    // sensor, its link is the one held, and Start collects from it.
    void a_second_connect_joins_the_attempt_under_way_data() {
        QTest::addColumn<QString>("pressed_again");
        QTest::newRow("before the scan began") << "before the scan";
        QTest::newRow("during the scan") << "during the scan";
        QTest::newRow("while the link opens") << "during the open";
    }
    void a_second_connect_joins_the_attempt_under_way() {
        QFETCH(QString, pressed_again);
        const DeviceInfo first{QStringLiteral("Vantrelo"), QStringLiteral("C0:FF:EE:00:12:34")};
        const DeviceInfo second{QStringLiteral("Vantrelo"), QStringLiteral("F0:FF:EE:00:12:35")};
        AppHarness harness;
        harness.ble->devices = {first, second};
        // At most one stage is held, the one in which the second press is to come. In the "before
        // the scan" row neither is held and the attempt runs through by itself.
        harness.ble->hold_scans = pressed_again == "during the scan";
        harness.ble->hold_opens = pressed_again == "during the open";
        // The layer then has weak references in its created list and does not keep the links alive
        // for the test, so a link dropped by the program would really be gone.
        harness.ble->retain_links = false;
        harness.click("connect_button");
        // With no pass at all, both presses come before the loop has run any of the attempt. Two
        // passes bring the attempt to the stage being held.
        harness.pass(pressed_again == "before the scan" ? 0 : 2);
        // A disabled button takes no click. Without this check the second press could do nothing
        // and the counts below would still come out right.
        QVERIFY(harness.button("connect_button")->isEnabled());
        harness.click("connect_button");
        harness.pass(2);
        if (pressed_again == "during the scan") {
            QCOMPARE(harness.ble->held_scans.size(), std::size_t{1});
            harness.ble->held_scans[0].resolve({first});
            harness.pass(2);
        } else if (pressed_again == "during the open") {
            const auto opening = harness.ble->created[0].lock();
            QVERIFY(opening);  // kept alive by the attempt that waits on it
            opening->complete_open();
            harness.pass(2);
        }
        harness.pass(3);
        QCOMPARE(harness.ble->scans, 1);
        QCOMPARE(harness.ble->created.size(), std::size_t{1});
        QCOMPARE(harness.status(), QStringLiteral("Status: Connected"));
        QVERIFY(harness.app->client()->is_connected());
        QCOMPARE(harness.app->client()->address(), first.address);
        QCOMPARE(harness.buttons(), QString(connected_buttons));
        QCOMPARE(harness.dialogs->summary(), QStringList{});

        // The link is taken from the client, not from the harness, so that the reading arrives on
        // the very link the program holds.
        auto* link = dynamic_cast<FakeLink*>(harness.app->client().get());
        QVERIFY(link);
        harness.click_and_settle("start_button");
        link->deliver("Level 1,100,6700000");
        harness.pass();
        QVERIFY(harness.app->is_collecting());
        QCOMPARE(harness.rows(), 1);
        QCOMPARE(harness.dialogs->summary(), QStringList{});
    }

    // Every state the link can be in, each reached as an operator (or the sensor) reaches it: the
    // buttons are the control-state table's row of the link's last step, and between them the
    // states take in every step and every phase there is.
    void the_buttons_are_the_row_of_every_state_of_the_link() {
        using Phase = LinkState::Phase;
        using Step = LinkState::Step;
        // One state of the link: a function that drives a fresh harness into it, then the phase,
        // collecting flag and step expected there. The name is used as the message when a check
        // fails.
        struct State {
            const char* name;
            std::function<void(AppHarness&)> reach;
            Phase phase;
            bool collecting;
            Step step;
        };
        const DeviceInfo sensor{QStringLiteral("Vantrelo"), QStringLiteral("C0:FF:EE:00:12:34")};
        auto lose = [](AppHarness& harness) { harness.lose_link(harness.link()); };
        // These helpers and the functions in the table capture one another by reference. That
        // holds because they are all run inside this test, while the locals they refer to still
        // exist.
        auto reconnecting = [&](AppHarness& harness) {
            // With no delay the first retry is due as soon as the event loop runs, and an hour to
            // give up is far longer than the test takes. Both are set before the loss, which
            // starts the reconnection.
            harness.app->link_control().reconnect_policy = {.retry_delay = 0ms,
                                                            .give_up_after = 1h};
            harness.app->window().reconnect_checkbox()->setChecked(true);
            harness.connect_and_start();
            lose(harness);
        };
        // The program's own attempt under way, held in its scan.
        auto attempting = [&](AppHarness& harness) {
            reconnecting(harness);
            // Scans are held from after the loss on. Set any earlier, this would also hold the
            // scan of connect_and_start(), and there would be no link to lose. QTRY_COMPARE runs
            // the event loop until the retry's scan appears.
            harness.ble->hold_scans = true;
            QTRY_COMPARE(harness.ble->held_scans.size(), std::size_t{1});
        };
        const std::vector<State> states{
            {"window built", [](AppHarness&) {}, Phase::down, false, Step::none},
            {"the operator's attempt under way",
             [](AppHarness& harness) {
                 // An attempt changes the phase but is not a step. While it runs, and after it
                 // fails, the step is still none, so the buttons are those of the window just
                 // built and Connect stays on.
                 harness.ble->hold_scans = true;
                 harness.click_and_settle("connect_button", 2);
             },
             Phase::connecting, false, Step::none},
            {"the operator's attempt failed",
             [](AppHarness& harness) {
                 harness.ble->devices.clear();
                 harness.click_and_settle("connect_button");
                 // The box of the failed attempt belongs to this state and is dropped here,
                 // because the loop below requires that no box is left over from any state.
                 harness.dialogs->boxes.clear();
             },
             Phase::attempt_failed, false, Step::none},
            {"connected", [](AppHarness& harness) { harness.connect_to_sensor(); },
             Phase::connected, false, Step::opened},
            {"Start pressed, the readings not asked for yet",
             [](AppHarness& harness) {
                 harness.connect_to_sensor();
                 harness.click("start_button");
             },
             Phase::connected, false, Step::start_asked},
            {"Start pressed without a link",
             [](AppHarness& harness) {
                 harness.app->start_collection();
                 harness.pass(2);
                 harness.dialogs->boxes.clear();
             },
             Phase::down, false, Step::start_asked},
            {"collecting", [](AppHarness& harness) { harness.connect_and_start(); },
             Phase::connected, true, Step::collection_began},
            {"stopped",
             [](AppHarness& harness) {
                 harness.connect_and_start();
                 harness.click_and_settle("stop_button");
             },
             Phase::connected, false, Step::collection_ended},
            {"disconnected",
             [](AppHarness& harness) {
                 harness.connect_to_sensor();
                 harness.click_and_settle("disconnect_button");
             },
             Phase::down, false, Step::went_down},
            {"disconnected while collecting",
             [](AppHarness& harness) {
                 harness.connect_and_start();
                 harness.click_and_settle("disconnect_button");
             },
             Phase::down, false, Step::collection_ended},
            {"lost while idle",
             [&](AppHarness& harness) {
                 harness.connect_to_sensor();
                 lose(harness);
             },
             Phase::down, false, Step::went_down},
            {"lost while collecting",
             [&](AppHarness& harness) {
                 harness.connect_and_start();
                 lose(harness);
             },
             Phase::down, false, Step::lost_while_collecting},
            {"reconnecting, waiting for the first attempt", reconnecting, Phase::down, false,
             Step::lost_while_collecting},
            {"reconnecting, an attempt under way", attempting, Phase::connecting, false,
             Step::lost_while_collecting},
            {"reconnecting, Connect pressed",
             [&](AppHarness& harness) {
                 // The operator presses Connect while the program's own attempt is held in its
                 // scan. The phase stays connecting and the step stays that of the loss, so the
                 // buttons do not change.
                 attempting(harness);
                 harness.click_and_settle("connect_button", 2);
             },
             Phase::connecting, false, Step::lost_while_collecting},
            {"reconnecting, unticked",
             [&](AppHarness& harness) {
                 reconnecting(harness);
                 harness.app->window().reconnect_checkbox()->setChecked(false);
                 harness.pass(2);
             },
             Phase::down, false, Step::lost_while_collecting},
            {"reconnecting, back",
             [&](AppHarness& harness) {
                 // The program opens the link and begins the collection again without a press of
                 // Start, so the last step is collection_began, as after an ordinary start.
                 reconnecting(harness);
                 QTRY_VERIFY(harness.app->link_state().reconnection->stage ==
                             LinkState::Reconnection::Stage::back);
             },
             Phase::connected, true, Step::collection_began},
            {"reconnecting, given up",
             [&](AppHarness& harness) {
                 harness.app->window().reconnect_checkbox()->setChecked(true);
                 harness.connect_and_start();
                 // A limit of zero makes the reconnection give up at once. Its box is the sign
                 // that this has happened, and giving up adds a step of its own, so went_down
                 // replaces lost_while_collecting.
                 harness.app->link_control().reconnect_policy = {.retry_delay = 0ms,
                                                                 .give_up_after = 0ms};
                 lose(harness);
                 QTRY_COMPARE(harness.dialogs->boxes.size(), std::size_t{1});
                 harness.dialogs->boxes.clear();
             },
             Phase::down, false, Step::went_down},
        };
        std::set<Phase> phases;
        std::set<Step> steps;
        for (const State& state : states) {
            AppHarness harness;
            // Set before reach() runs, so that a state can replace it, as the failed attempt does
            // by emptying the list.
            harness.ble->devices = {sensor};
            state.reach(harness);
            const LinkState& link = harness.app->link_state();
            QVERIFY2(link.phase == state.phase, state.name);
            QVERIFY2(link.collecting == state.collecting, state.name);
            QVERIFY2(link.step == state.step, state.name);
            QCOMPARE(harness.app->is_collecting(), state.collecting);
            // The slot control_states does not hide the namespace of that name here, because a
            // name before :: is looked up among namespaces and types and not among functions.
            const ButtonStates& row = control_states::buttons_at(link.step);
            const QStringList shown = harness.buttons().split(' ');
            for (std::size_t i = 0; i < button_count; ++i) {
                // A button the step keeps depends on the steps before it, so the row cannot say
                // what it should show. After the link opens, for example, Save and Clear are off
                // on a first connection and on when a loss during a collection came before it.
                if (row[i] != Change::keep) {
                    QVERIFY2(shown[static_cast<int>(i)] == (row[i] == Change::on ? "on" : "off"),
                             qPrintable(QStringLiteral("%1: button %2 of %3")
                                            .arg(QLatin1String(state.name))
                                            .arg(i)
                                            .arg(harness.buttons())));
                }
            }
            QVERIFY2(harness.dialogs->summary().isEmpty(), state.name);
            phases.insert(link.phase);
            steps.insert(link.step);
        }
        // The sets collect what the states above reached: down, connecting, attempt_failed and
        // connected, and seven steps counting none. The numbers are written by hand, so a new
        // phase or step needs a state in the table and a higher count here.
        QCOMPARE(phases.size(), std::size_t{4});
        QCOMPARE(steps.size(), std::size_t{7});
    }
};

// QTEST_MAIN creates the application object that widgets need before any window is built. The moc
// file is included after it because a Q_OBJECT class is defined in this source file and not in a
// header.
QTEST_MAIN(LinkOperationsTest)
#include "test_link_operations.moc"
