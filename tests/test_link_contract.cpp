// The contract of link/ble_link.h, case by case, against both BLE layers: the fake the operation
// tests use, and the Qt layer over the simulated BlueZ on a private bus. Every case runs once per
// layer, so the fake cannot drift from what the real stack does.
#include <QTest>
#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>

#include "async/task.h"
#include "link/qt_ble_link.h"
#include "private_bus.h"
#include "simulated_bluez.h"
#include "support/fake_ble.h"
#include "support/private_bus_main.h"

namespace {

// Plays each case through LinkRig, which hides whether the fake layer or the Qt layer over a
// simulator answers. A case builds a rig from the layer's name and a set of Faults, starts
// operations through watch, and runs passes until the shared Outcome and Received records show
// what happened. Requests are often issued back to back without waiting, because their order in
// the queue is what is being tested. QtRig reads the pointer below, so it can be built only once
// run_on_private_bus has set it.
PrivateBus* bus = nullptr;

// Both rigs create their link for this address. The second one belongs to a device of the same
// name, so only the address tells the two apart.
const QString sensor_address = QStringLiteral("C0:FF:EE:00:12:34");
const QString second_address = QStringLiteral("F0:FF:EE:00:12:35");
const QString characteristic = QStringLiteral("ABCD1234-5678-1234-5678-1234567890CD");

// What the device does wrong in a case; both rigs turn it into their own script.
struct Faults {
    // Holds back the answer to starting and to stopping notifications, which keeps a request in
    // flight long enough for a case to act meanwhile.
    int notify_answer_delay_ms = 0;
    bool refuse_connect = false;
    bool refuse_stop_notify = false;
    bool ignore_connect = false;     // an open stays in flight
    bool ignore_disconnect = false;  // a close ends only at its deadline
};

// How an operation completed, seen from a task awaiting it.
struct Outcome {
    // A count and not a flag, so that a case can prove an awaiter was resumed exactly once.
    int completions = 0;
    int finished_as = 0;  // the how-manieth of the rig's operations to complete
    // If both this and link_error are false after a completion, the operation threw something
    // other than a BLELinkError, and text holds its message.
    bool ok = false;
    bool link_error = false;  // failed with a BLELinkError
    QString text;
};

// What a handler received.
struct Received {
    // The three lists grow together: the same index in each describes one payload.
    QList<QByteArray> payloads;
    QStringList senders;
    std::vector<BLELink::Arrival> arrivals;
};

// What a case may do to a link and to the device behind it, together with the helpers for waiting.
// The derived rigs supply only the layer, the link and the device's side, so the waiting and
// recording are the same for both layers.
class LinkRig {
  public:
    // Rigs are held and deleted through a pointer to this base, which needs the destructor to be
    // virtual.
    virtual ~LinkRig() = default;

    // In range: a device of another name, the sensor, then a second sensor of its name.
    virtual BLELayer& layer() = 0;

    virtual BLELink& link() = 0;
    virtual void device_sends(const QByteArray& payload) = 0;
    virtual void device_drops_link() = 0;
    // The system's Bluetooth service goes away; for away_ms, then it is back.
    virtual void bluetooth_service_restarts(int away_ms) = 0;

    // Awaits the operation in a task of its own and returns at once with a record that the task
    // fills in later. A case can so have several operations under way and look at each one's
    // result when it chooses.
    std::shared_ptr<Outcome> watch(Pending<> pending) {
        auto outcome = std::make_shared<Outcome>();
        // The lambda captures nothing and gets everything as parameters. Parameters are kept in
        // the coroutine's frame, whereas captures would go with the temporary lambda while the
        // task is still suspended.
        loop->spawn([](Pending<> awaited, std::shared_ptr<Outcome> seen,
                       std::shared_ptr<int> finished) -> Task<> {
            try {
                co_await awaited;
                seen->ok = true;
            } catch (const BLELinkError& error) {
                // This handler must stand before the one for std::exception, which would otherwise
                // take link errors too and leave link_error false.
                seen->link_error = true;
                seen->text = QString::fromUtf8(error.what());
            } catch (const std::exception& error) {
                seen->text = QString::fromUtf8(error.what());
            }
            // Reached after success and failure alike, once the other fields are filled in, so a
            // case that sees a completion can read them.
            ++seen->completions;
            // The counter is shared by the rig's operations: the first to complete gets 1, the
            // next 2, whatever order they were started in.
            seen->finished_as = ++*finished;
        }(std::move(pending), outcome, finished_));
        return outcome;
    }

    BLELink::PayloadHandler handler(const std::shared_ptr<Received>& into) {
        // The record is captured as a shared pointer, so a payload that comes late still has
        // somewhere to go.
        return [into](const QString& sender, const QByteArray& payload, BLELink::Arrival arrived) {
            into->payloads << payload;
            into->senders << sender;
            into->arrivals.push_back(arrived);
        };
    }

    // Runs passes of the event loop, with Qt's own events between them, until the condition
    // holds or the time is up.
    bool settle_until(const std::function<bool()>& condition, int timeout_ms = 10000) {
        return QTest::qWaitFor(
            [&] {
                // The pass runs before the condition is looked at, so work that is already due
                // counts at the first check. Between checks qWaitFor processes Qt's events, which
                // the Qt layer needs to hear from the bus.
                loop->run_one_pass();
                return condition();
            },
            timeout_ms);
    }
    // For the cases where nothing more may happen: long enough for the real stack to deliver
    // what it would.
    void settle(int ms = 400) {
        // The condition never holds, so the whole time is used; running out of time is the
        // expected end and the result is dropped.
        settle_until([] { return false; }, ms);
    }
    bool completes(const std::shared_ptr<Outcome>& outcome) {
        return settle_until([&] { return outcome->completions > 0; });
    }
    // A refused open completes as well, so completion alone is not enough and the link's state is
    // asked too.
    bool open() { return completes(watch(link().open())) && link().is_connected(); }
    // Subscribes the characteristic with a handler that records into received; true once done.
    bool subscribed(const std::shared_ptr<Received>& received) {
        const auto outcome = watch(link().subscribe(characteristic, handler(received)));
        // The wait comes first: ok is false until the task has finished.
        return completes(outcome) && outcome->ok;
    }
    void device_sends_all(const QList<QByteArray>& payloads) {
        for (const QByteArray& payload : payloads) {
            device_sends(payload);
        }
    }

    // Set while the base is constructed, before any member of a derived rig, so QtRig can hand it
    // to its layer.
    std::shared_ptr<EventLoop> loop = EventLoop::current();

  private:
    // Tasks hold it too, so it stays valid for one that ends after the rig is gone.
    std::shared_ptr<int> finished_ = std::make_shared<int>(0);
};

class FakeRig : public LinkRig {
  public:
    // Turns the faults into switches on the fake layer before the link is created. A refusal is a
    // stored failure that the layer gives back when asked to open or unsubscribe.
    explicit FakeRig(const Faults& faults) {
        layer_.notify_answer_delay_ms = faults.notify_answer_delay_ms;
        if (faults.refuse_connect) {
            layer_.open_failure = failure<BLELinkError>("Connection refused");
        }
        if (faults.refuse_stop_notify) {
            layer_.unsubscribe_failure = failure<BLELinkError>("Stop notify failed");
        }
        layer_.hold_opens = faults.ignore_connect;
        // Names, addresses, signal strengths and order must match what the simulator offers, since
        // the scan case compares both layers with the same expected lists.
        layer_.devices = {{QStringLiteral("Thermo 7"), QStringLiteral("A0:DE:C0:00:00:01"), -60},
                          {QStringLiteral("Vantrelo"), sensor_address, -52},
                          {QStringLiteral("Vantrelo"), second_address, -71}};
        // The cast reaches deliver and drop, which belong to FakeLink and through which the rig
        // plays the device.
        link_ = std::static_pointer_cast<FakeLink>(layer_.create_link(sensor_address));
    }
    BLELayer& layer() override { return layer_; }
    BLELink& link() override { return *link_; }
    void device_sends(const QByteArray& payload) override { link_->deliver(payload); }
    void device_drops_link() override { link_->drop(); }
    // The time away is ignored: the fake loses its service at once, and from then on opens are no
    // longer held, as if it were already back.
    void bluetooth_service_restarts(int) override {
        layer_.bluetooth_service_goes_away();
        layer_.hold_opens = false;
    }

  private:
    FakeBLELayer layer_;
    std::shared_ptr<FakeLink> link_;
};

class QtRig : public LinkRig {
  public:
    // The simulator is started before the layer is made, so the service is on the bus when the
    // layer first looks for it. A failed start ends the program, because a constructor has no test
    // result to return.
    explicit QtRig(const Faults& faults) : simulator_(options(faults)) {
        QString error;
        if (!simulator_.start(bus->address(), &error)) {
            qFatal("simulator: %s", qPrintable(error));
        }
        BLEDeadlines deadlines;
        deadlines.open_ms = 10000;
        // The slowest answer is 2500 ms, in the case of the close past its deadline; a shorter
        // limit here would end that request for the wrong reason.
        deadlines.notify_ms = 3000;  // above the slowest answer of any case
        // Short, because a case with ignore_disconnect has to sit through it.
        deadlines.close_ms = 1000;
        deadlines.scan_ms = 1500;  // a scan that does not see its target lasts this long
        layer_ = std::make_shared<QtBLELayer>(loop, characteristic, deadlines);
        link_ = layer_->create_link(sensor_address);
    }
    BLELayer& layer() override { return *layer_; }
    ~QtRig() override {
        // Every Bluetooth object goes before the service it talks to.
        link_.reset();
        layer_.reset();
    }
    BLELink& link() override { return *link_; }
    void device_sends(const QByteArray& payload) override { simulator_.send_payload(payload); }
    void device_drops_link() override { simulator_.drop_link(); }
    void bluetooth_service_restarts(int away_ms) override { simulator_.restart_service(away_ms); }

  private:
    // Static, since it is called from the initializer list, before the rig's own members exist.
    static SimulatorOptions options(const Faults& faults) {
        SimulatorOptions options;
        options.readings_per_second = 0;  // the case sends every payload itself
        // These two switches give the simulator the extra devices that FakeRig writes out by hand.
        options.decoy = true;
        options.second_match = true;
        options.notify_answer_delay_ms = faults.notify_answer_delay_ms;
        options.refuse_connect = faults.refuse_connect;
        options.fail_stop_notify = faults.refuse_stop_notify;
        options.ignore_connect = faults.ignore_connect;
        options.ignore_disconnect = faults.ignore_disconnect;
        return options;
    }

    SimulatorThread simulator_;
    std::shared_ptr<QtBLELayer> layer_;
    std::shared_ptr<BLELink> link_;
};

// Any name but "fake" gives the Qt rig. Without faults the device behaves well.
std::unique_ptr<LinkRig> make_rig(const QString& layer, const Faults& faults = {}) {
    if (layer == "fake") {
        return std::make_unique<FakeRig>(faults);
    }
    return std::make_unique<QtRig>(faults);
}

// Fills the global data table. QtTest repeats the test functions for each of its rows, and
// QFETCH_GLOBAL reads the row in use.
void add_layers() {
    QTest::addColumn<QString>("layer");
    QTest::newRow("fake") << "fake";
    QTest::newRow("qt") << "qt";
}

// The number in each payload makes a lost, doubled or swapped one visible. For the prefix R and a
// count of 2 the payloads are "R0,1,6700000" and "R1,1,6700000".
QList<QByteArray> numbered(const char* prefix, int count) {
    QList<QByteArray> payloads;
    for (int i = 0; i < count; ++i) {
        payloads << QByteArray(prefix) + QByteArray::number(i) + ",1,6700000";
    }
    return payloads;
}

}  // namespace

class LinkContractTest : public QObject {
    Q_OBJECT

  private slots:
    // Every case runs once per layer.
    void initTestCase_data() { add_layers(); }

    void a_scan_ends_at_its_target_and_lists_what_it_saw_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("address");
        QTest::addColumn<QStringList>("listed");
        const QString decoy = QStringLiteral("A0:DE:C0:00:00:01 Thermo 7 -60");
        const QString first = sensor_address + " Vantrelo -52";
        const QString second = second_address + " Vantrelo -71";
        // The list ends with the sensor: the second device of that name comes later and must not
        // be there, which shows that the scan stopped at its target.
        QTest::newRow("a name: the first device of it") << "Vantrelo"
                                                        << "" << QStringList{decoy, first};
        // The first device of the name is listed but does not end the scan, because its address is
        // not the one asked for.
        QTest::newRow("an address past another of its name")
            << "Vantrelo" << second_address << QStringList{decoy, first, second};
        // With no target to stop at, the Qt layer's scan runs for its whole deadline of 1500 ms
        // and still succeeds with what it saw.
        QTest::newRow("an address no device has: all it saw")
            << "Vantrelo"
            << "12:34:56:78:9A:BC" << QStringList{decoy, first, second};
        QTest::newRow("a name no device has: all it saw")
            << "Vantrelo 2"
            << "" << QStringList{decoy, first, second};
    }
    void a_scan_ends_at_its_target_and_lists_what_it_saw() {
        QFETCH_GLOBAL(QString, layer);
        QFETCH(QString, name);
        QFETCH(QString, address);
        QFETCH(QStringList, listed);
        auto rig = make_rig(layer);
        // An optional tells a scan that has not answered from one that answered with an empty
        // list.
        std::optional<std::vector<DeviceInfo>> seen;
        int completions = 0;
        rig->loop->spawn([](Pending<std::vector<DeviceInfo>> scan,
                            std::optional<std::vector<DeviceInfo>>& into, int& count) -> Task<> {
            // The result is stored before the count grows, so once completions is above 0 the
            // optional holds a value and may be dereferenced.
            into = co_await scan;
            ++count;
        }(rig->layer().scan({name, address}), seen, completions));
        QVERIFY(rig->settle_until([&] { return completions > 0; }));
        QStringList devices;
        for (const DeviceInfo& device : *seen) {
            // A device without a name or a signal strength would show a dash in that place, not
            // fail the formatting.
            devices << QStringLiteral("%1 %2 %3")
                           .arg(device.address, device.name.value_or(QStringLiteral("-")))
                           .arg(device.rssi ? QString::number(*device.rssi) : QStringLiteral("-"));
        }
        QCOMPARE(devices, listed);
        // Leaves time for a second completion, which the count would then show.
        rig->settle(100);
        QCOMPARE(completions, 1);
    }

    void open_and_close_follow_the_link_states() {
        QFETCH_GLOBAL(QString, layer);
        auto rig = make_rig(layer);
        QVERIFY(!rig->link().is_connected());
        QVERIFY(rig->open());

        auto again = rig->watch(rig->link().open());  // the link is up: nothing to wait for
        QVERIFY(rig->completes(again));
        QVERIFY2(again->ok, qPrintable(again->text));
        QVERIFY(rig->link().is_connected());

        auto closed = rig->watch(rig->link().close());
        QVERIFY(rig->completes(closed));
        QVERIFY(closed->ok);
        QVERIFY(!rig->link().is_connected());

        // A closed link: closing and unsubscribing have nothing to undo, subscribing fails.
        auto second_close = rig->watch(rig->link().close());
        // Issued without waiting for the close before it, so the requests are pending together on
        // a link that is already down.
        auto unsubscribed = rig->watch(rig->link().unsubscribe(characteristic));
        auto received = std::make_shared<Received>();
        auto subscribed = rig->watch(rig->link().subscribe(characteristic, rig->handler(received)));
        QVERIFY(rig->completes(second_close) && rig->completes(unsubscribed) &&
                rig->completes(subscribed));
        QVERIFY(second_close->ok);
        QVERIFY(unsubscribed->ok);
        QVERIFY(subscribed->link_error);

        // And it opens again.
        QVERIFY(rig->open());
        rig->settle(100);
        // Each of the three has completed at least once by now, so a sum of 3 means exactly once
        // each.
        QCOMPARE(again->completions + closed->completions + second_close->completions, 3);
    }

    // Handles made for one address are one link: a second sees it open, and letting it go
    // leaves the link to the first.
    void handles_of_one_address_share_its_link() {
        QFETCH_GLOBAL(QString, layer);
        auto rig = make_rig(layer);
        QVERIFY(rig->open());
        // Created after the first handle opened the link, and expected to be connected without an
        // open of its own.
        std::shared_ptr<BLELink> second = rig->layer().create_link(sensor_address);
        QVERIFY(second->is_connected());
        auto opened = rig->watch(second->open());
        QVERIFY(rig->completes(opened));
        QVERIFY(opened->ok);
        second.reset();
        // Gives a disconnect set off by the dropped handle the time to show.
        rig->settle(100);
        QVERIFY(rig->link().is_connected());
        auto received = std::make_shared<Received>();
        // A working subscription proves more than the state flag: the link can still carry
        // requests.
        QVERIFY(rig->subscribed(received));
    }

    // An open asked for while the link to that address is closing (a new attempt on a handle of
    // its own while the last one's close is under way) waits for the close, then opens; a
    // close asked for meanwhile calls that open off, as it would an opening.
    void an_open_while_its_address_closes_opens_after_the_close_data() {
        QTest::addColumn<bool>("closed_again");
        QTest::newRow("opens after the close") << false;
        QTest::newRow("called off by another close") << true;
    }
    void an_open_while_its_address_closes_opens_after_the_close() {
        QFETCH_GLOBAL(QString, layer);
        QFETCH(bool, closed_again);
        auto rig = make_rig(layer);
        QVERIFY(rig->open());
        const std::shared_ptr<BLELink> next = rig->layer().create_link(sensor_address);
        auto closed = rig->watch(rig->link().close());
        // No pass has run since the close was asked for: the link counts as down from the request
        // on, not from its completion.
        QVERIFY(!next->is_connected());
        auto opened = rig->watch(next->open());
        // Without a second close this is the first one's record again, so the checks below hold
        // for both rows without a branch.
        auto closed_too = closed_again ? rig->watch(rig->link().close()) : closed;
        QVERIFY(rig->completes(closed) && rig->completes(opened) && rig->completes(closed_too));
        QVERIFY2(closed->ok && closed_too->ok, qPrintable(closed->text + closed_too->text));
        if (closed_again) {
            QVERIFY2(opened->link_error, qPrintable(opened->text));
            // The open has failed already; this waits to see that no connection comes up
            // afterwards all the same.
            rig->settle();
            QVERIFY(!next->is_connected());
        } else {
            QVERIFY2(opened->ok, qPrintable(opened->text));
            // Compares the order of completion: the close must come before the open, for example 1
            // before 2.
            QVERIFY(closed->finished_as < opened->finished_as);
            QVERIFY(next->is_connected() && rig->link().is_connected());
            auto received = std::make_shared<Received>();
            const auto subscribed =
                rig->watch(next->subscribe(characteristic, rig->handler(received)));
            QVERIFY(rig->completes(subscribed) && subscribed->ok);
            // The device is told to send through the rig, while the handler was subscribed through
            // the other handle, so the new handle has to carry payloads as well.
            rig->device_sends("R,1,6700000");
            QVERIFY(rig->settle_until([&] { return !received->payloads.isEmpty(); }));
        }
        rig->settle(100);
        QCOMPARE(closed->completions + opened->completions, 2);
    }

    void refused_connection_fails_the_open() {
        QFETCH_GLOBAL(QString, layer);
        Faults faults;
        faults.refuse_connect = true;
        auto rig = make_rig(layer, faults);
        auto opened = rig->watch(rig->link().open());
        QVERIFY(rig->completes(opened));
        // A refusal must arrive as a BLELinkError; any other exception would leave link_error
        // false and fail here with its text.
        QVERIFY2(opened->link_error, qPrintable(opened->text));
        QVERIFY(!rig->link().is_connected());
        rig->settle(100);
        QCOMPARE(opened->completions, 1);
    }

    void payloads_reach_the_handler_in_order_with_the_sender() {
        QFETCH_GLOBAL(QString, layer);
        auto rig = make_rig(layer);
        QVERIFY(rig->open());
        auto received = std::make_shared<Received>();
        QVERIFY(rig->subscribed(received));
        const QList<QByteArray> sent = numbered("R", 20);
        rig->device_sends_all(sent);
        // Waits for at least as many as were sent, so that a surplus ends the wait too and is
        // caught by the comparison of the lists.
        QVERIFY(rig->settle_until([&] { return received->payloads.size() >= sent.size(); }));
        QCOMPARE(received->payloads, sent);
        // The sender is the device's address, not the characteristic.
        QCOMPARE(received->senders.first(), sensor_address);
    }

    void a_payload_is_stamped_when_it_arrives_not_when_its_pass_runs() {
        QFETCH_GLOBAL(QString, layer);
        auto rig = make_rig(layer);
        QVERIFY(rig->open());
        auto received = std::make_shared<Received>();
        QVERIFY(rig->subscribed(received));
        const QList<QByteArray> sent = numbered("R", 5);
        rig->device_sends_all(sent);
        // No pass runs meanwhile, as while a box is open: the payloads wait on the loop.
        QTest::qWait(300);
        // Taken after the 300 ms wait and before the first pass, so a stamp made in a pass would
        // be later than this.
        const auto passes_resume = std::chrono::steady_clock::now();
        QVERIFY(rig->settle_until([&] { return received->payloads.size() >= sent.size(); }));
        QCOMPARE(received->arrivals.size(), std::size_t(sent.size()));
        QVERIFY(std::is_sorted(received->arrivals.begin(), received->arrivals.end()));
        // The last payload must have arrived more than 200 ms before passes resumed. Of the 300 ms
        // waited, that leaves nearly 100 ms for delivery.
        QVERIFY(received->arrivals.back() + std::chrono::milliseconds(200) < passes_resume);
    }

    void a_second_subscribe_replaces_the_handler() {
        QFETCH_GLOBAL(QString, layer);
        auto rig = make_rig(layer);
        QVERIFY(rig->open());
        auto first = std::make_shared<Received>();
        auto second = std::make_shared<Received>();
        auto one = rig->watch(rig->link().subscribe(characteristic, rig->handler(first)));
        // Asked for before the first subscribe has completed, so the replacement also has to work
        // when both are under way.
        auto two = rig->watch(rig->link().subscribe(characteristic, rig->handler(second)));
        QVERIFY(rig->completes(one) && rig->completes(two));
        QVERIFY(one->ok && two->ok);
        rig->device_sends("A,1,6700000");
        QVERIFY(rig->settle_until([&] { return !second->payloads.isEmpty(); }));
        // The second handler has its payload; the extra time is for a copy that might still reach
        // the first.
        rig->settle();
        QCOMPARE(second->payloads.size(), 1);
        QCOMPARE(first->payloads.size(), 0);
    }

    void payloads_during_an_unsubscribe_in_flight_are_handled() {
        QFETCH_GLOBAL(QString, layer);
        Faults faults;
        // The stop is answered only after 600 ms, so the payloads sent right after the request
        // arrive while it is pending.
        faults.notify_answer_delay_ms = 600;
        auto rig = make_rig(layer, faults);
        QVERIFY(rig->open());
        auto received = std::make_shared<Received>();
        QVERIFY(rig->subscribed(received));
        auto stopped = rig->watch(rig->link().unsubscribe(characteristic));
        const QList<QByteArray> sent = numbered("R", 3);
        rig->device_sends_all(sent);
        QVERIFY(rig->completes(stopped));
        QVERIFY(stopped->ok);
        // Compared with no further wait: the payloads must have been handled before the
        // unsubscribe completes.
        QCOMPARE(received->payloads, sent);
        // Confirmed: nothing reaches the handler any more.
        rig->device_sends("late,1,6700000");
        rig->settle();
        QCOMPARE(received->payloads, sent);
    }

    void a_refused_unsubscribe_keeps_the_handler() {
        QFETCH_GLOBAL(QString, layer);
        Faults faults;
        faults.refuse_stop_notify = true;
        auto rig = make_rig(layer, faults);
        QVERIFY(rig->open());
        auto received = std::make_shared<Received>();
        QVERIFY(rig->subscribed(received));
        auto stopped = rig->watch(rig->link().unsubscribe(characteristic));
        QVERIFY(rig->completes(stopped));
        // The failure has to reach the awaiter, so that a caller knows the notifications are still
        // on.
        QVERIFY2(stopped->link_error, qPrintable(stopped->text));
        const QList<QByteArray> sent = numbered("R", 5);
        rig->device_sends_all(sent);
        // Sent after the refusal, so their arrival shows that the handler was kept and not dropped
        // in advance.
        QVERIFY(rig->settle_until([&] { return received->payloads.size() >= sent.size(); }));
        QCOMPARE(received->payloads, sent);
    }

    void requests_queue_and_never_leave_two_handlers() {
        QFETCH_GLOBAL(QString, layer);
        Faults faults;
        faults.notify_answer_delay_ms = 300;
        auto rig = make_rig(layer, faults);
        QVERIFY(rig->open());
        auto first = std::make_shared<Received>();
        auto second = std::make_shared<Received>();
        // Start, then Stop while the start is with the device, then Start again.
        auto started = rig->watch(rig->link().subscribe(characteristic, rig->handler(first)));
        auto stopped = rig->watch(rig->link().unsubscribe(characteristic));
        // Only the stop is waited for. Requests are answered in the order they were made, so the
        // start must have completed by then as well, which the next line relies on.
        QVERIFY(rig->completes(stopped));
        QVERIFY2(started->ok, qPrintable(started->text));
        QVERIFY2(stopped->ok, qPrintable(stopped->text));
        auto restarted = rig->watch(rig->link().subscribe(characteristic, rig->handler(second)));
        QVERIFY(rig->completes(restarted));
        QVERIFY(restarted->ok);
        const QList<QByteArray> sent = numbered("R", 10);
        rig->device_sends_all(sent);
        QVERIFY(rig->settle_until([&] { return second->payloads.size() >= sent.size(); }));
        rig->settle();
        QCOMPARE(second->payloads, sent);
        // Nothing was sent while the first handler was in place, so anything found here would mean
        // that it survived the unsubscribe.
        QCOMPARE(first->payloads.size(), 0);
        QCOMPARE(started->completions + stopped->completions + restarted->completions, 3);
    }

    void a_lost_link_ends_its_requests() {
        QFETCH_GLOBAL(QString, layer);
        Faults faults;
        // Far longer than the 100 ms before the link drops, so the subscribe is still unanswered
        // and the unsubscribe still queued behind it.
        faults.notify_answer_delay_ms = 1500;
        auto rig = make_rig(layer, faults);
        QVERIFY(rig->open());
        auto received = std::make_shared<Received>();
        auto started = rig->watch(rig->link().subscribe(characteristic, rig->handler(received)));
        auto stopped = rig->watch(rig->link().unsubscribe(characteristic));
        rig->settle(100);
        rig->device_drops_link();
        QVERIFY(rig->completes(started) && rig->completes(stopped));
        QVERIFY(!rig->link().is_connected());
        // The same loss gives two results: a subscribe can no longer be fulfilled and fails, while
        // an unsubscribe has reached what it wanted.
        QVERIFY2(started->link_error, qPrintable(started->text));
        QVERIFY2(stopped->ok, qPrintable(stopped->text));  // nothing left to undo

        // Unsubscribing a lost link succeeds as well.
        auto again = rig->watch(rig->link().unsubscribe(characteristic));
        QVERIFY(rig->completes(again));
        QVERIFY(again->ok);
        rig->settle(1600);  // past the time the device would have answered
        QCOMPARE(started->completions + stopped->completions, 2);
    }

    void a_close_past_its_deadline_ends_the_queued_requests() {
        QFETCH_GLOBAL(QString, layer);
        Faults faults;
        // In the Qt rig the close gives up after 1000 ms, about 1100 ms into the case, well before
        // this answer and before the notify deadline of 3000 ms. It is therefore the close that
        // ends the requests.
        faults.notify_answer_delay_ms = 2500;
        faults.ignore_disconnect = true;
        auto rig = make_rig(layer, faults);
        QVERIFY(rig->open());
        auto received = std::make_shared<Received>();
        auto started = rig->watch(rig->link().subscribe(characteristic, rig->handler(received)));
        auto stopped = rig->watch(rig->link().unsubscribe(characteristic));  // queued
        rig->settle(100);
        auto closed = rig->watch(rig->link().close());
        QVERIFY(rig->completes(closed));
        // Running into the deadline is not a failure of the close: it still reports success.
        QVERIFY2(closed->ok, qPrintable(closed->text));
        QVERIFY(rig->settle_until(
            [&] { return started->completions > 0 && stopped->completions > 0; }, 3000));
        QVERIFY2(started->link_error, qPrintable(started->text));
        QVERIFY2(stopped->ok, qPrintable(stopped->text));
        rig->settle(2600);  // past the time the device would have answered
        QCOMPARE(started->completions + stopped->completions + closed->completions, 3);
    }

    void two_awaiters_of_one_close_both_resume() {
        QFETCH_GLOBAL(QString, layer);
        auto rig = make_rig(layer);
        QVERIFY(rig->open());
        auto first = rig->watch(rig->link().close());
        // Asked for while the first close is pending, so one disconnect has to resume both tasks.
        auto second = rig->watch(rig->link().close());
        QVERIFY(
            rig->settle_until([&] { return first->completions > 0 && second->completions > 0; }));
        QVERIFY(first->ok && second->ok);
        rig->settle(100);
        QCOMPARE(first->completions + second->completions, 2);
        QVERIFY(!rig->link().is_connected());
    }

    void each_loss_is_reported_once_and_a_close_is_not_a_loss() {
        QFETCH_GLOBAL(QString, layer);
        auto rig = make_rig(layer);
        QStringList losses;
        // Registered once, before the first open; the later loss must be reported although the
        // link was closed and opened again in between.
        rig->link().on_link_lost([&losses](const QString& address) { losses << address; });
        QVERIFY(rig->open());
        QVERIFY(rig->completes(rig->watch(rig->link().close())));
        // Waits the full time before the list is checked, as a report made late would otherwise go
        // unseen.
        rig->settle();
        QCOMPARE(losses, QStringList{});

        QVERIFY(rig->open());
        rig->device_drops_link();
        QVERIFY(rig->settle_until([&] { return !losses.isEmpty(); }));
        rig->settle();
        // Comparing the whole list proves both that the loss was reported once and that it named
        // the right address.
        QCOMPARE(losses, QStringList{sensor_address});
    }

    void losing_the_bluetooth_service_loses_the_link() {
        QFETCH_GLOBAL(QString, layer);
        Faults faults;
        // Keeps the subscribe unanswered when the service goes away 100 ms later.
        faults.notify_answer_delay_ms = 1500;
        auto rig = make_rig(layer, faults);
        QStringList losses;
        rig->link().on_link_lost([&losses](const QString& address) { losses << address; });
        QVERIFY(rig->open());
        auto received = std::make_shared<Received>();
        auto started = rig->watch(rig->link().subscribe(characteristic, rig->handler(received)));
        rig->settle(100);
        rig->bluetooth_service_restarts(500);
        QVERIFY(rig->settle_until([&] { return !losses.isEmpty(); }, 2000));
        QVERIFY(!rig->link().is_connected());
        QVERIFY(rig->completes(started));
        QVERIFY(started->link_error);
        // The service is away for 500 ms, so this wait covers its return and would show a second
        // report caused by it.
        rig->settle(1000);  // the service is back
        QCOMPARE(losses, QStringList{sensor_address});
        QVERIFY(rig->open());
        QVERIFY(rig->subscribed(received));
    }

    void losing_the_bluetooth_service_fails_an_opening() {
        QFETCH_GLOBAL(QString, layer);
        Faults faults;
        faults.ignore_connect = true;
        auto rig = make_rig(layer, faults);
        auto opened = rig->watch(rig->link().open());
        rig->settle(300);
        // Proves that the open is still in flight; had it ended already, the restart would have
        // nothing to fail.
        QCOMPARE(opened->completions, 0);
        rig->bluetooth_service_restarts(500);
        // The limit of 2000 ms lies far below the open deadline of 10000 ms, so an open that
        // merely timed out cannot pass.
        QVERIFY(rig->settle_until([&] { return opened->completions > 0; }, 2000));
        QVERIFY(opened->link_error);
        // Only the beginning is compared, which leaves room for details after it.
        QVERIFY2(opened->text.startsWith(bluetooth_service_gone_text()), qPrintable(opened->text));
        QVERIFY(!rig->link().is_connected());
        rig->settle(100);
        QCOMPARE(opened->completions, 1);
    }

    void a_loss_before_registration_is_reported_at_registration() {
        QFETCH_GLOBAL(QString, layer);
        auto rig = make_rig(layer);
        QVERIFY(rig->open());
        rig->device_drops_link();
        QVERIFY(rig->settle_until([&] { return !rig->link().is_connected(); }));
        int losses = 0;
        rig->link().on_link_lost([&losses](const QString&) { ++losses; });
        // Checked before another pass runs: the report is made within the registration itself. The
        // check after settling shows that it is not repeated.
        QCOMPARE(losses, 1);
        rig->settle();
        QCOMPARE(losses, 1);
    }
};

int main(int argc, char* argv[]) {
    // Takes the place of QTEST_MAIN, because the private bus has to be running, and bus set,
    // before the first Qt rig is built.
    return run_on_private_bus<LinkContractTest>(argc, argv, bus);
}

#include "test_link_contract.moc"
