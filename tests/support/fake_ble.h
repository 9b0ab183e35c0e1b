// A BLE layer scripted per test case: what a scan finds, which operations fail and how, when the
// link drops and which payloads arrive. It keeps the contract written in link/ble_link.h, the
// same one the Qt layer keeps (test_link_contract runs the same cases against both): completions
// resume the awaiting task in a later pass, one handler per characteristic, requests queued, a
// handler live until the device confirmed a stop, unsubscribing a link that is down succeeds.
#pragma once

#include <QByteArray>
#include <QString>
#include <atomic>
#include <exception>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

#include "link/ble_link.h"
#include "link/notification_requests.h"

class FakeBLELayer;

class FakeLink : public BLELink, public std::enable_shared_from_this<FakeLink> {
  public:
    FakeLink(FakeBLELayer& layer, QString address);

    QString address() const override { return address_; }
    Pending<> open() override;
    Pending<> close() override;
    bool is_connected() const override { return state_ == State::open; }
    void on_link_lost(LinkLostCallback callback) override;
    Pending<> subscribe(const QString& uuid, PayloadHandler handler) override;
    Pending<> unsubscribe(const QString& uuid) override;

    // Completes an open that the layer held back.
    void complete_open();
    // The link goes down on the device's side; may be called from any thread, as a BLE stack's
    // own thread would report it.
    void drop();
    // The system's Bluetooth service went away: an open link is lost, an opening one fails.
    void bluetooth_service_gone();
    // The device sends a notification: it reaches the live handler through the event loop.
    void deliver(const QByteArray& payload);
    // Answers the notification request that is with the device, if any; the layer's
    // hold_notify_requests keeps them there until a test does this.
    void answer_notify_request();

    bool has_handler(const QString& uuid) const;
    // Whether a loss of this handle's link would be reported to the program.
    bool reports_losses() {
        std::lock_guard lock(lost_mutex_);
        return static_cast<bool>(link_lost_);
    }

    int open_calls = 0;
    int close_calls = 0;
    std::vector<QString> subscribed_uuids;
    std::vector<QString> unsubscribed_uuids;
    std::vector<bool> connected_at_unsubscribe;
    std::optional<Pending<>> held_open;  // set when the layer holds opens back

  private:
    enum class State { fresh, opening, open, closed, lost };

    Pending<> request_notifications(const QString& uuid, bool enable, PayloadHandler handler);
    // The device has the request: answered now, later, or when the test says.
    void send_request();
    void end_subscriptions();

    FakeBLELayer& layer_;
    QString address_;
    std::atomic<State> state_ = State::fresh;
    std::mutex lost_mutex_;  // the loss may be reported from another thread
    LinkLostCallback link_lost_;
    bool loss_unreported_ = false;
    std::map<QString, NotificationRequests> subscriptions_;
};

class FakeBLELayer : public BLELayer {
  public:
    // The fake keeps the loop of the thread it was made on alive, so that it can be made before
    // the window that shares that loop.
    FakeBLELayer() : loop(EventLoop::current()) {}

    Pending<std::vector<DeviceInfo>> scan(const ScanTarget& target) override;
    std::shared_ptr<BLELink> create_link(const QString& address) override;

    // The system's Bluetooth service goes away under every link made so far.
    void bluetooth_service_goes_away();

    std::shared_ptr<EventLoop> loop;

    // Script. devices are the ones in range, in the order a scan sees them; a scan lists them up
    // to the first one its target matches, as a real scan ends there.
    std::vector<DeviceInfo> devices;
    std::exception_ptr scan_failure;
    std::exception_ptr create_failure;
    std::exception_ptr open_failure;
    std::exception_ptr close_failure;
    std::exception_ptr subscribe_failure;
    std::exception_ptr unsubscribe_failure;
    bool hold_scans = false;  // scans complete only when the test resolves them
    bool hold_opens = false;
    bool hold_notify_requests = false;  // answered by FakeLink::answer_notify_request
    int notify_answer_delay_ms = 0;     // the device answers notification requests this late
    // Harsher than the contract: a stack that also reports a requested close as a loss, which the
    // program must cope with as well.
    bool close_reports_link_lost = false;
    // Harsher than the contract: unsubscribing a link that is down fails with
    // unsubscribe_failure instead of succeeding, for the program's report of such a failure.
    bool unsubscribe_fails_when_down = false;
    std::exception_ptr registration_failure;  // on_link_lost throws
    bool retain_links = true;                 // false: only the program keeps links alive

    // What happened.
    int scans = 0;
    std::vector<ScanTarget> scan_targets;
    std::vector<Pending<std::vector<DeviceInfo>>> held_scans;
    std::vector<std::shared_ptr<FakeLink>> links;
    std::vector<std::weak_ptr<FakeLink>> created;
};

template <typename Error>
std::exception_ptr failure(const char* text) {
    return std::make_exception_ptr(Error(std::string(text)));
}
