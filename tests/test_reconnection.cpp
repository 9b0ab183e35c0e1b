// "Reconnect automatically": after a loss during a collection the window reaches the collection's
// sensor again by itself and the collection goes on in the same table; it gives up with one box,
// and unticking, Connect, Disconnect or Clear Data end the attempts. Off, a loss is handled as
// always. Against a scripted BLE layer, with the attempts paced in milliseconds.
#include <QCheckBox>
#include <QTest>
#include <thread>

#include "journal/reading_journal.h"
#include "support/app_harness.h"
#include "support/line_breaks.h"
#include "support/written_story.h"

using namespace std::chrono_literals;

Q_DECLARE_METATYPE(std::vector<EventKind>)

namespace {

const QString sensor_address = QStringLiteral("C0:FF:EE:00:12:34");
const DeviceInfo sensor{QStringLiteral("Vantrelo"), sensor_address, -52};
const DeviceInfo other_sensor{QStringLiteral("Vantrelo"), QStringLiteral("F0:FF:EE:00:12:35"), -71};

constexpr const char* collecting_buttons = "off off on on on on";
constexpr const char* lost_buttons = "on off off off on on";

struct Reconnecting : AppHarness {
    // Each attempt takes a few passes of 100 ms: give up long after a few of them.
    explicit Reconnecting(bool on = true, std::chrono::milliseconds give_up_after = 5s) {
        app->link_control().reconnect_policy = {.retry_delay = 30ms,
                                                .give_up_after = give_up_after};
        app->window().reconnect_checkbox()->setChecked(on);
        ble->devices = {sensor};
        click_and_settle("connect_button");
        click_and_settle("start_button");
        link()->deliver("Level 1,100,6700000");
        pass();
    }
    void lose_the_link(std::size_t index = 0) { lose_link(link(index)); }
    QString line() const { return label("reconnect_label")->text(); }
};

}  // namespace

class ReconnectionTest : public QObject {
    Q_OBJECT

  private slots:
    void off_by_default_and_a_loss_is_handled_as_always() {
        Reconnecting harness(false);
        QVERIFY(!AppHarness().app->window().reconnect_checkbox()->isChecked());
        harness.lose_the_link();
        QTest::qWait(200);
        QCOMPARE(harness.ble->scans, 1);
        QCOMPARE(harness.buttons(), QString(lost_buttons));
        QCOMPARE(harness.status(), QStringLiteral("Status: Disconnected"));
        QVERIFY(harness.label("reconnect_label")->isHidden());
        QCOMPARE(harness.dialogs->summary(), QStringList{});
    }

    void the_collection_goes_on_in_the_same_table_without_the_operator() {
        Reconnecting harness;
        harness.ble->devices = {};  // out of range for the first attempts
        harness.lose_the_link();
        QCOMPARE(harness.status(), QStringLiteral("Status: Disconnected"));
        QVERIFY2(harness.line().startsWith("The link to the sensor was lost at "),
                 qPrintable(harness.line()));
        // The line wraps, and the address in it stays whole on one line at any width, the line's
        // own included; as composed, without its joiners, it would not.
        QLabel* line = harness.label("reconnect_label");
        QVERIFY2(line->wordWrap() && line->text().contains(unbroken_address(sensor_address)),
                 qPrintable(line->text()));
        QCOMPARE(widths_breaking(line->text(), sensor_address, line->font()), QList<int>{});
        QVERIFY2(wrapped_lines(line->text(), line->font(), line->contentsRect().width())
                         .filter(unbroken_address(sensor_address))
                         .size() == 1,
                 qPrintable(line->text()));
        QVERIFY(!widths_breaking(QString(line->text()).remove(word_joiner), sensor_address,
                                 line->font())
                     .isEmpty());
        QTRY_VERIFY(harness.ble->scans >= 3);
        QVERIFY2(harness.line().contains(": attempt "), qPrintable(harness.line()));
        QCOMPARE(harness.status(), QStringLiteral("Status: Connecting"));
        QCOMPARE(harness.dialogs->summary(), QStringList{});  // no box while it tries

        harness.ble->devices = {other_sensor, sensor};
        QTRY_COMPARE(harness.status(), QStringLiteral("Status: Connected"));
        QTRY_VERIFY(harness.app->is_collecting());
        QTRY_VERIFY(
            harness.link(1)->has_handler(QStringLiteral("ABCD1234-5678-1234-5678-1234567890CD")));
        QCOMPARE(harness.app->client()->address(), sensor_address);
        QCOMPARE(harness.ble->scan_targets.back().address, sensor_address);
        QCOMPARE(harness.buttons(), QString(collecting_buttons));
        QTRY_VERIFY2(harness.line().contains(" and was back ") &&
                         harness.line().endsWith("later; the readings go on in the same table."),
                     qPrintable(harness.line()));
        // One drop, one handling: the handle replaced reports no loss any more.
        QVERIFY(!harness.link(0)->reports_losses());
        QVERIFY(harness.link(1)->reports_losses());
        harness.link(1)->deliver("Level 1,102,6720000");
        harness.pass();
        QCOMPARE(harness.rows(), 2);
        QCOMPARE(harness.cell(1, 1), QStringLiteral("102"));
        QCOMPARE(harness.dialogs->other_sensor_questions.size(), 0);
        QCOMPARE(harness.dialogs->summary(), QStringList{});
        const int scans = harness.ble->scans;
        QTest::qWait(150);
        QCOMPARE(harness.ble->scans, scans);  // done: no more attempts
    }

    void it_gives_up_with_one_box_and_never_takes_another_sensor() {
        Reconnecting harness(true, 600ms);
        harness.ble->devices = {other_sensor};
        harness.lose_the_link();
        QTRY_COMPARE_WITH_TIMEOUT(harness.dialogs->boxes.size(), std::size_t{1}, 3000);
        const auto& box = harness.dialogs->boxes[0];
        QCOMPARE(box.title, QStringLiteral("Connection Error"));
        QVERIFY2(box.message.startsWith("The sensor " + sensor_address +
                                        " could not be reached again within 0.6 s of the link's "
                                        "loss at "),
                 qPrintable(box.message));
        QVERIFY2(box.message.endsWith("Could not find device Vantrelo at " + sensor_address +
                                      ", the sensor of the readings in the table. Check that it "
                                      "is switched on and near this computer, then press Connect "
                                      "again."),
                 qPrintable(box.message));
        QVERIFY(box.inside_pass);
        QCOMPARE(harness.ble->links.size(), std::size_t{1});
        QCOMPARE(harness.dialogs->other_sensor_questions.size(), 0);
        // The attempts were the program's own: they end as they began, with the link down.
        QCOMPARE(harness.status(), QStringLiteral("Status: Disconnected"));
        QCOMPARE(harness.status_colour(), QColor(Qt::red));
        QCOMPARE(harness.buttons(), QString(lost_buttons));
        QCOMPARE(harness.rows(), 1);
        const int scans = harness.ble->scans;
        QTest::qWait(150);
        QCOMPARE(harness.ble->scans, scans);
        QCOMPARE(harness.dialogs->boxes.size(), std::size_t{1});
    }

    void an_attempt_that_cannot_subscribe_is_closed_and_counts_as_failed() {
        Reconnecting harness;
        harness.ble->subscribe_failure = failure<BLELinkError>("Notify not permitted");
        harness.lose_the_link();
        QTRY_VERIFY(harness.ble->links.size() >= 3);
        // Each attempt's handle closed the link it opened (the next attempt opens it again).
        FakeLink* failed = harness.link(1);
        QCOMPARE(failed->close_calls, 1);
        QCOMPARE(harness.dialogs->summary(), QStringList{});
        harness.ble->subscribe_failure = nullptr;
        QTRY_VERIFY(harness.app->is_collecting() && harness.status() == "Status: Connected");
        QCOMPARE(harness.buttons(), QString(collecting_buttons));
        QCOMPARE(harness.dialogs->boxes.size(), std::size_t{0});
    }

    // However the link goes down under a collection (lost, an attempt that cannot subscribe, an
    // attempt ended while it subscribes), the collection ends alike: the loss is its event, kept
    // by the journal, and the buttons are those of a link lost while collecting.
    void every_way_the_link_goes_down_ends_the_collection_alike_data() {
        QTest::addColumn<QString>("way");
        QTest::addColumn<std::vector<EventKind>>("events");
        using enum EventKind;
        QTest::newRow("lost") << "lost" << std::vector<EventKind>{collection_started, link_lost};
        // The attempt's link was never back for the collection: it gave a reading while it
        // subscribed, then went down again.
        QTest::newRow("an attempt that cannot subscribe")
            << "subscribe refused"
            << std::vector<EventKind>{collection_started, link_lost, link_lost};
        QTest::newRow("an attempt ended while it subscribes")
            << "ended while subscribing"
            << std::vector<EventKind>{collection_started, link_lost, link_lost};
    }
    void every_way_the_link_goes_down_ends_the_collection_alike() {
        QFETCH(QString, way);
        QFETCH(std::vector<EventKind>, events);
        Reconnecting harness(way != "lost");
        // The attempt's subscribe stays with the sensor, which streams meanwhile, as it may.
        harness.ble->hold_notify_requests = true;
        harness.ble->subscribe_failure =
            way == "subscribe refused" ? failure<BLELinkError>("Notify not permitted") : nullptr;
        harness.lose_the_link();
        if (way != "lost") {
            QTRY_VERIFY(harness.app->is_collecting());
            FakeLink* attempt = harness.link(harness.ble->links.size() - 1);
            attempt->deliver("Level 1,101,6700000");
            harness.pass();
            QCOMPARE(harness.rows(), 2);
            if (way == "subscribe refused") {
                attempt->answer_notify_request();
                QTRY_VERIFY(!harness.app->is_collecting());
            }
            harness.app->window().reconnect_checkbox()->setChecked(false);
        }
        QTRY_VERIFY(!harness.app->is_collecting());
        harness.pass(3);
        std::vector<EventKind> kinds;
        for (const CollectionEvent& event : harness.app->collection.events()) {
            kinds.push_back(event.kind);
        }
        QStringList names;
        for (EventKind kind : kinds) {
            names << QString::number(static_cast<int>(kind));
        }
        QVERIFY2(kinds == events, qPrintable(names.join(' ')));
        QCOMPARE(written_events(harness.app->journal()).size(), events.size());
        QCOMPARE(written_events(harness.app->journal()).back().kind, EventKind::link_lost);
        QCOMPARE(harness.buttons(), QString(lost_buttons));
        QCOMPARE(harness.status(), QStringLiteral("Status: Disconnected"));
        QCOMPARE(harness.dialogs->summary(), QStringList{});
    }

    // The link is back for the collection only once its readings are asked for: attempts that
    // connect but cannot subscribe, until they give up, leave the collection and its journal as
    // the loss left them, the loss the last word.
    void an_attempt_that_cannot_subscribe_leaves_no_return_of_the_link() {
        Reconnecting harness(true, 600ms);
        harness.ble->subscribe_failure = failure<BLELinkError>("Notify not permitted");
        harness.lose_the_link();
        QTRY_COMPARE_WITH_TIMEOUT(harness.dialogs->boxes.size(), std::size_t{1}, 3000);
        QVERIFY(harness.ble->links.size() >= 2);  // an attempt connected
        QVERIFY2(harness.dialogs->boxes[0].message.endsWith("Notify not permitted"),
                 qPrintable(harness.dialogs->boxes[0].message));
        harness.pass(2);
        using enum EventKind;
        const std::vector<EventKind> events{collection_started, link_lost};
        std::vector<EventKind> kinds;
        for (const CollectionEvent& event : harness.app->collection.events()) {
            kinds.push_back(event.kind);
        }
        QVERIFY(kinds == events);
        std::vector<EventKind> kept;
        for (const CollectionEvent& event : written_events(harness.app->journal())) {
            kept.push_back(event.kind);
        }
        QVERIFY(kept == events);
        QCOMPARE(harness.status(), QStringLiteral("Status: Disconnected"));
    }

    // A Disconnect the operator asked for is never followed by an automatic attempt, whichever
    // the window hears first: the sensor's loss of the link, or the Disconnect and its close.
    void no_attempt_follows_a_disconnect_whatever_order_the_loss_comes_in_data() {
        QTest::addColumn<bool>("loss_first");
        QTest::newRow("the loss, then Disconnect") << true;
        QTest::newRow("Disconnect, then the loss before the close") << false;
    }
    void no_attempt_follows_a_disconnect_whatever_order_the_loss_comes_in() {
        QFETCH(bool, loss_first);
        Reconnecting harness;
        FakeLink* link = harness.link();
        auto drop = [link] {
            std::thread ble_thread([link] { link->drop(); });
            ble_thread.join();
        };
        if (loss_first) {
            drop();
            harness.click("disconnect_button");
        } else {
            harness.click("disconnect_button");
            drop();
        }
        harness.pass(4);
        QVERIFY(!harness.app->link_state().reconnection);
        QVERIFY(harness.label("reconnect_label")->isHidden());
        QCOMPARE(harness.status(), QStringLiteral("Status: Disconnected"));
        QVERIFY(!harness.app->is_collecting());
        QCOMPARE(harness.dialogs->summary(), QStringList{});
        harness.pass(4);
        QCOMPARE(harness.ble->scans, 1);
        QCOMPARE(harness.ble->links.size(), std::size_t{1});
    }

    void ending_the_attempts_closes_the_one_under_way_data() {
        QTest::addColumn<QString>("ended_by");
        QTest::newRow("unticking the box") << "untick";
        QTest::newRow("Connect") << "connect";
        QTest::newRow("Clear Data") << "clear";
    }
    void ending_the_attempts_closes_the_one_under_way() {
        QFETCH(QString, ended_by);
        Reconnecting harness;
        harness.ble->hold_opens = true;
        // The attempt's close takes a while, as a stack's does: Connect's own attempt, on a
        // handle of its own for the same sensor, opens once it is done.
        harness.ble->close_ms = 200;
        harness.lose_the_link();
        QTRY_COMPARE(harness.ble->links.size(), std::size_t{2});
        FakeLink* opening = harness.link(1);
        QVERIFY(opening->held_open() && !opening->held_open()->done());
        if (ended_by == "untick") {
            harness.app->window().reconnect_checkbox()->setChecked(false);
        } else if (ended_by == "connect") {
            harness.ble->hold_opens = false;
            harness.click("connect_button");
        } else {
            harness.click("clear_button");
        }
        QTRY_COMPARE(opening->close_calls, 1);
        QVERIFY(opening->held_open()->done());  // the opening in flight failed
        QTest::qWait(300);
        if (ended_by == "connect") {
            // Connect connected as usual, and no attempt followed.
            QTRY_COMPARE(harness.status(), QStringLiteral("Status: Connected"));
            QCOMPARE(harness.ble->links.size(), std::size_t{3});
            QVERIFY(!harness.app->is_collecting());
            QCOMPARE(harness.buttons(), QStringLiteral("off on off on on on"));
        } else {
            QCOMPARE(harness.ble->links.size(), std::size_t{2});
            QCOMPARE(harness.dialogs->summary(), QStringList{});
            // No attempt is under way any more: the link is down, as it was before them.
            QCOMPARE(harness.status(), QStringLiteral("Status: Disconnected"));
            QCOMPARE(harness.status_colour(), QColor(Qt::red));
        }
        if (ended_by == "clear") {
            QVERIFY(harness.label("reconnect_label")->isHidden());
        }
    }

    void no_attempt_follows_a_disconnect_or_a_loss_while_idle_data() {
        QTest::addColumn<QString>("how");
        QTest::newRow("operator's Disconnect") << "disconnect";
        QTest::newRow("a loss after Stop") << "stop";
    }
    void no_attempt_follows_a_disconnect_or_a_loss_while_idle() {
        QFETCH(QString, how);
        Reconnecting harness;
        harness.ble->close_reports_link_lost = true;  // the harshest stack
        if (how == "disconnect") {
            harness.click_and_settle("disconnect_button");
        } else {
            harness.click_and_settle("stop_button");
            harness.lose_the_link();
        }
        QTest::qWait(200);
        QCOMPARE(harness.ble->scans, 1);
        QCOMPARE(harness.status(), QStringLiteral("Status: Disconnected"));
        QVERIFY(harness.label("reconnect_label")->isHidden());
    }
};

QTEST_MAIN(ReconnectionTest)
#include "test_reconnection.moc"
