// The link controller by itself, without a window: a host of the test's own answers what a scan
// looks for, takes the collection's events and records every state announced and every box.
#include <QTest>
#include <memory>
#include <vector>

#include "fake_ble.h"
#include "link_control/link_controller.h"

namespace {

const QString characteristic = QStringLiteral("ABCD1234-5678-1234-5678-1234567890CD");
const DeviceInfo sensor{QStringLiteral("Vantrelo"), QStringLiteral("C0:FF:EE:00:12:34"), -52};
const DeviceInfo other_sensor{QStringLiteral("Vantrelo"), QStringLiteral("F0:FF:EE:00:12:35"), -71};

struct TestHost : LinkHost {
    void link_changed(const LinkState& state) override { states.push_back(state); }
    ScanTarget scan_target() const override { return target; }
    // As a collection says it: the last sensor it was told of.
    QString collection_sensor() const override {
        return sensors.empty() ? QString() : sensors.back();
    }
    void record(Event event) override { events.push_back(event); }
    void use_sensor(const QString& address, std::optional<int>) override {
        sensors.push_back(address);
    }
    void take_notification(const QString&, const QByteArray& payload, BLELink::Arrival) override {
        payloads.push_back(payload);
    }
    bool reconnects_automatically() const override { return reconnect; }
    void show_error(const QString& title, const QString& message) override {
        boxes << QStringLiteral("error: %1: %2").arg(title, message);
    }
    void show_warning(const QString& title, const QString& message) override {
        boxes << QStringLiteral("warning: %1: %2").arg(title, message);
    }
    bool ask_other_sensor(const QString& question) override {
        questions << question;
        return other_sensor_answer;
    }
    void alert() override { ++alerts; }

    std::vector<LinkState::Step> steps() const {
        std::vector<LinkState::Step> taken;
        std::uint64_t seen = 0;
        for (const LinkState& state : states) {
            if (state.steps != seen) {
                seen = state.steps;
                taken.push_back(state.step);
            }
        }
        return taken;
    }

    ScanTarget target{QStringLiteral("Vantrelo"), {}};
    bool reconnect = false;
    bool other_sensor_answer = false;
    std::vector<LinkState> states;
    std::vector<Event> events;
    std::vector<QString> sensors;
    std::vector<QByteArray> payloads;
    QStringList boxes;
    QStringList questions;
    int alerts = 0;
};

struct Fixture {
    Fixture() : ble(std::make_shared<FakeBLELayer>()), link(ble->loop, ble, characteristic, host) {}
    void pass(int count = 4) {
        for (int i = 0; i < count; ++i) {
            ble->loop->run_one_pass();
        }
    }

    std::shared_ptr<FakeBLELayer> ble;
    TestHost host;
    LinkController link;
};

}  // namespace

class LinkControllerTest : public QObject {
    Q_OBJECT

  private slots:
    // Connect, Start, the sensor's loss: every step announced once, in order, each state the one
    // the controller holds; the collection hears of the start and the loss, the operator of the
    // loss without a box.
    void a_collection_and_its_loss_as_the_host_hears_them() {
        using Step = LinkState::Step;
        Fixture fixture;
        fixture.ble->devices = {sensor};
        fixture.link.connect_device();
        fixture.pass();
        QVERIFY(fixture.host.states.back().connected());
        // The link knows the sensor it is to as the scan saw it; the collection is told of it.
        QCOMPARE(fixture.host.states.back().device->address, sensor.address);
        QCOMPARE(fixture.host.states.back().device->rssi, sensor.rssi);
        QCOMPARE(fixture.host.sensors, std::vector<QString>{sensor.address});
        fixture.link.start_collection();
        fixture.pass();
        QVERIFY(fixture.link.is_collecting());
        fixture.ble->links[0]->deliver("Level 1,100,6700000");
        fixture.pass(1);
        QCOMPARE(fixture.host.payloads, std::vector<QByteArray>{"Level 1,100,6700000"});
        fixture.ble->links[0]->drop();
        fixture.pass();
        QCOMPARE(fixture.host.steps(),
                 (std::vector<Step>{Step::opened, Step::start_asked, Step::collection_began,
                                    Step::lost_while_collecting}));
        const LinkState& last = fixture.host.states.back();
        QCOMPARE(last.phase, LinkState::Phase::down);
        QVERIFY(!last.collecting);
        QVERIFY(!last.reconnection);  // the host does not reconnect by itself
        QVERIFY(!last.device);        // the link is to no sensor once it is down
        QCOMPARE(fixture.link.state().steps, last.steps);
        QCOMPARE(fixture.host.events,
                 (std::vector<LinkHost::Event>{LinkHost::Event::collection_started,
                                               LinkHost::Event::link_lost}));
        QCOMPARE(fixture.host.alerts, 1);
        QCOMPARE(fixture.host.boxes, QStringList{});
    }

    // The operator's scan looks for what the host says; another sensor of the name is taken only
    // when the host's answer to the question is yes.
    void the_scan_looks_for_what_the_host_says_data() {
        QTest::addColumn<bool>("take_the_other");
        QTest::addColumn<bool>("connected");
        QTest::newRow("the other sensor refused") << false << false;
        QTest::newRow("the other sensor taken") << true << true;
    }
    void the_scan_looks_for_what_the_host_says() {
        QFETCH(bool, take_the_other);
        QFETCH(bool, connected);
        Fixture fixture;
        fixture.ble->devices = {sensor};
        fixture.link.connect_device();
        fixture.pass();
        fixture.ble->links[0]->drop();
        fixture.pass();
        // The table holds the first sensor's readings, and it is out of range.
        fixture.host.target.address = sensor.address;
        fixture.host.other_sensor_answer = take_the_other;
        fixture.ble->devices = {other_sensor};
        fixture.link.connect_device();
        fixture.pass();
        QCOMPARE(fixture.ble->scan_targets.back().address, sensor.address);
        QCOMPARE(fixture.host.questions.size(), 1);
        QCOMPARE(fixture.host.states.back().connected(), connected);
        QCOMPARE(fixture.link.client()->is_connected(), connected);
        if (connected) {
            QCOMPARE(fixture.link.client()->address(), other_sensor.address);
            QCOMPARE(fixture.host.states.back().device->address, other_sensor.address);
            QCOMPARE(fixture.host.sensors,
                     (std::vector<QString>{sensor.address, other_sensor.address}));
            QCOMPARE(fixture.host.boxes, QStringList{});
        } else {
            QCOMPARE(fixture.host.states.back().phase, LinkState::Phase::attempt_failed);
        }
    }

    // Operations started together by the operator are one attempt: one scan, one handle, and
    // each completes with the attempt's outcome.
    void the_operators_attempts_under_way_are_one_data() {
        QTest::addColumn<bool>("found");
        QTest::newRow("it connects") << true;
        QTest::newRow("it finds nothing") << false;
    }
    void the_operators_attempts_under_way_are_one() {
        QFETCH(bool, found);
        Fixture fixture;
        fixture.ble->devices =
            found ? std::vector<DeviceInfo>{sensor, other_sensor} : std::vector<DeviceInfo>{};
        std::vector<std::optional<QString>> outcomes;
        auto attempt = [&]() -> Task<> { outcomes.push_back(co_await fixture.link.connect()); };
        fixture.ble->loop->spawn(attempt());
        fixture.ble->loop->spawn(attempt());
        fixture.pass(6);
        QCOMPARE(fixture.ble->scans, 1);
        QCOMPARE(outcomes.size(), std::size_t{2});
        QCOMPARE(outcomes[0], outcomes[1]);
        QCOMPARE(outcomes[0].has_value(), !found);
        QCOMPARE(fixture.ble->links.size(), found ? std::size_t{1} : std::size_t{0});
        QCOMPARE(fixture.host.states.back().connected(), found);
        QCOMPARE(fixture.host.boxes.size(), found ? 0 : 1);  // one attempt, one box
    }
};

QTEST_GUILESS_MAIN(LinkControllerTest)
#include "test_link_controller.moc"
