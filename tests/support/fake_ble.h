// A BLE layer scripted per test case: what a scan finds, which operations fail and how, when the
// link drops and which payloads arrive. It keeps the contract written in link/ble_link.h, the
// same one the Qt layer keeps (test_link_contract runs the same cases against both): completions
// resume the awaiting task in a later pass, handles of one address share one connection, an open
// waits for a close under way, one handler per characteristic, requests queued, a handler live
// until the device confirmed a stop, unsubscribing a link that is down succeeds.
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
class FakeLink;

// The one connection to a device address that every handle made for it shares, as the Qt layer's
// handles share theirs: two handles see one link state, one set of subscriptions, one close.
class FakeConnection : public std::enable_shared_from_this<FakeConnection> {
  public:
    FakeConnection(FakeBLELayer& layer, QString address);

    const QString& address() const { return address_; }
    FakeBLELayer& layer() const { return layer_; }
    Pending<> open();
    Pending<> close();
    bool is_open() const { return state_ == State::open; }
    Pending<> request_notifications(const QString& uuid, bool enable,
                                    BLELink::PayloadHandler handler);

    void complete_open();
    void drop();
    void bluetooth_service_gone();
    void deliver(const QByteArray& payload);
    void answer_notify_request();
    bool has_handler(const QString& uuid) const;
    // The last opening the layer held back, finished or not.
    const std::optional<Pending<>>& held_open() const { return held_open_; }

    void attach(FakeLink* handle);
    void detach(FakeLink* handle);

  private:
    enum class State { fresh, opening, open, closing, closed, lost };

    Pending<> start_opening();
    void finish_opening(const std::exception_ptr& failure);
    void finish_close();
    void report_loss();
    // The device has the request: answered now, later, or when the test says.
    void send_request();
    void end_subscriptions();

    FakeBLELayer& layer_;
    QString address_;
    std::atomic<State> state_ = State::fresh;
    std::optional<Pending<>> held_open_;
    std::vector<Pending<>> opening_;           // every open that waits for the opening
    std::optional<Pending<>> closing_;         // the close under way
    std::vector<Pending<>> open_after_close_;  // opens asked for while it closed
    std::mutex handles_mutex_;                 // a loss may be reported from another thread
    std::vector<FakeLink*> handles_;
    std::map<QString, NotificationRequests> subscriptions_;
};

// A handle on the connection of its address; losses are reported per handle.
class FakeLink : public BLELink {
  public:
    explicit FakeLink(std::shared_ptr<FakeConnection> connection);
    ~FakeLink() override;
    FakeLink(const FakeLink&) = delete;
    FakeLink& operator=(const FakeLink&) = delete;

    QString address() const override { return connection_->address(); }
    Pending<> open() override;
    Pending<> close() override;
    bool is_connected() const override { return connection_->is_open(); }
    void on_link_lost(LinkLostCallback callback) override;
    Pending<> subscribe(const QString& uuid, PayloadHandler handler) override;
    Pending<> unsubscribe(const QString& uuid) override;

    // Completes an open that the layer held back.
    void complete_open() { connection_->complete_open(); }
    // The link goes down on the device's side; may be called from any thread, as a BLE stack's
    // own thread would report it.
    void drop() { connection_->drop(); }
    // The system's Bluetooth service went away: an open link is lost, an opening one fails.
    void bluetooth_service_gone() { connection_->bluetooth_service_gone(); }
    // The device sends a notification: it reaches the live handler through the event loop.
    void deliver(const QByteArray& payload) { connection_->deliver(payload); }
    // Answers the notification request that is with the device, if any; the layer's
    // hold_notify_requests keeps them there until a test does this.
    void answer_notify_request() { connection_->answer_notify_request(); }
    bool has_handler(const QString& uuid) const { return connection_->has_handler(uuid); }
    // The last opening the layer held back on this handle's connection, finished or not.
    const std::optional<Pending<>>& held_open() const { return connection_->held_open(); }
    // Whether a loss of this handle's link would be reported to the program.
    bool reports_losses() {
        std::lock_guard lock(lost_mutex_);
        return static_cast<bool>(link_lost_);
    }

    // Called by the connection when the open link went down; on any thread.
    void report_loss();

    int open_calls = 0;
    int close_calls = 0;
    std::vector<QString> subscribed_uuids;
    std::vector<QString> unsubscribed_uuids;
    std::vector<bool> connected_at_unsubscribe;

  private:
    std::shared_ptr<FakeConnection> connection_;
    std::mutex lost_mutex_;
    LinkLostCallback link_lost_;
    bool loss_unreported_ = false;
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
    int close_ms = 0;                   // a close is done this late, at the earliest a pass later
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

  private:
    // Handles to one address share its connection while any of them lives.
    std::map<QString, std::weak_ptr<FakeConnection>> connections_;
};

template <typename Error>
std::exception_ptr failure(const char* text) {
    return std::make_exception_ptr(Error(std::string(text)));
}
