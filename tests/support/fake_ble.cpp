/*
 * Carries out the scripted layer as a state machine per device address. create_link gives handles
 * of one address a shared FakeConnection, and each FakeLink forwards opens, closes and
 * notification requests to it while keeping its own call records. Results are Pending objects
 * settled at once, by a later loop task or timer, or when a test says so. close only enters the
 * closing state; finish_close runs later, resolves the close and starts the opens that waited for
 * it. Losses run callbacks on the thread that reports them, while payloads and the end of
 * subscriptions after a drop go through the loop.
 */
#include "fake_ble.h"

#include <QTimer>
#include <algorithm>
#include <iterator>
#include <utility>

namespace {

// A null failure means success, so callers can pass a scripted exception_ptr straight through.
Pending<> finished(const std::weak_ptr<EventLoop>& loop, const std::exception_ptr& failure) {
    Pending<> result(loop);
    result.settle(failure);
    return result;
}

}  // namespace

FakeConnection::FakeConnection(FakeBLELayer& layer, QString address)
    : layer_(layer), address_(std::move(address)) {}

void FakeConnection::attach(FakeLink* handle) {
    std::lock_guard lock(handles_mutex_);
    handles_.push_back(handle);
}

// Waits for a loss report in progress, because report_loss holds the same mutex while it walks the
// raw pointers. A loss callback must therefore not destroy a handle of this connection.
void FakeConnection::detach(FakeLink* handle) {
    std::lock_guard lock(handles_mutex_);
    std::erase(handles_, handle);
}

Pending<> FakeConnection::open() {
    if (state_ == State::open) {
        return finished(layer_.loop, nullptr);  // another handle opened it already
    }
    if (state_ == State::opening) {
        Pending<> result(layer_.loop);
        opening_.push_back(result);
        return result;
    }
    // The device is still letting go, so this open is parked until finish_close starts it or
    // another close calls it off.
    if (state_ == State::closing) {
        Pending<> result(layer_.loop);
        open_after_close_.push_back(result);
        return result;
    }
    return start_opening();
}

// Expects opening_ to be empty, as finish_opening leaves it. Without hold_opens the outcome is
// settled before this returns.
Pending<> FakeConnection::start_opening() {
    Pending<> result(layer_.loop);
    if (layer_.hold_opens) {
        state_ = State::opening;
        held_open_.emplace(layer_.loop);
        // The test's held_open_ and the caller's result wait side by side, so complete_open
        // settles both.
        opening_ = {*held_open_, result};
        return result;
    }
    state_ = layer_.open_failure ? State::closed : State::open;
    result.settle(layer_.open_failure);
    return result;
}

void FakeConnection::finish_opening(const std::exception_ptr& failure) {
    // Taking the list out first leaves opening_ empty for the next opening and settles each waiter
    // once.
    for (Pending<>& waiter : std::exchange(opening_, {})) {
        waiter.settle(failure);
    }
}

void FakeConnection::complete_open() {
    if (state_ != State::opening) {
        return;
    }
    state_ = State::open;
    finish_opening(nullptr);
}

Pending<> FakeConnection::close() {
    // A scripted failure comes before any state change: the connection and its subscriptions stay
    // as they were.
    if (layer_.close_failure) {
        return finished(layer_.loop, layer_.close_failure);
    }
    if (state_ == State::closing) {
        // The opens asked for since are called off like an opening in flight.
        for (Pending<>& waiter : std::exchange(open_after_close_, {})) {
            waiter.reject(link_error(QStringLiteral("The connection was cancelled")));
        }
        return *closing_;
    }
    // Fresh, closed and lost connections have nothing to close, which counts as success.
    if (state_ != State::open && state_ != State::opening) {
        return finished(layer_.loop, nullptr);
    }
    state_ = State::closing;
    finish_opening(link_error(QStringLiteral("The connection was cancelled")));
    end_subscriptions();
    closing_.emplace(layer_.loop);
    const Pending<> result = *closing_;
    // A stack confirms a close at the earliest after a trip to the device.
    auto confirm = [weak = weak_from_this()] {
        // The confirmation may come after the last handle is gone; then there is nothing left to
        // finish.
        if (const auto self = weak.lock()) {
            self->finish_close();
        }
    };
    if (layer_.close_ms > 0) {
        QTimer::singleShot(layer_.close_ms, confirm);
    } else {
        layer_.loop->post(confirm);
    }
    return result;
}

void FakeConnection::finish_close() {
    if (state_ != State::closing) {
        return;
    }
    state_ = State::closed;
    // The handles hear of the loss before the close resolves, while the state is already closed.
    if (layer_.close_reports_link_lost) {
        report_loss();
    }
    std::exchange(closing_, std::nullopt)->resolve();
    if (open_after_close_.empty()) {
        return;
    }
    std::vector<Pending<>> waiting = std::exchange(open_after_close_, {});
    // start_opening fills opening_ with held_open_ and a result nobody awaits here; the waiting
    // opens are appended. Two waiting opens thus make a list of four, all settled by
    // complete_open.
    if (layer_.hold_opens) {
        start_opening();
        opening_.insert(opening_.end(), waiting.begin(), waiting.end());
        return;
    }
    start_opening();
    for (Pending<>& waiter : waiting) {
        // The same open_failure has just decided the state in start_opening, so state and answers
        // agree.
        waiter.settle(layer_.open_failure);
    }
}

void FakeConnection::report_loss() {
    std::lock_guard lock(handles_mutex_);
    for (FakeLink* handle : handles_) {
        handle->report_loss();
    }
}

// On a link that is down, enabling is refused and disabling normally succeeds and forgets the
// characteristic. On an open link the request joins its characteristic's queue, which settles
// result.
Pending<> FakeConnection::request_notifications(const QString& uuid, bool enable,
                                                BLELink::PayloadHandler handler) {
    Pending<> result(layer_.loop);
    if (!is_open()) {
        if (enable) {
            result.reject(link_error(
                QStringLiteral("Could not enable notifications: not connected to ") + address_));
        } else if (layer_.unsubscribe_fails_when_down && layer_.unsubscribe_failure) {
            result.reject(layer_.unsubscribe_failure);
        } else {
            subscriptions_.erase(uuid);
            result.resolve();
        }
        return result;
    }
    // Only the first request for a uuid creates the queue. Its callback can hold a plain this
    // because the connection owns the map.
    subscriptions_.try_emplace(uuid, [this](bool) { send_request(); })
        .first->second.add(enable, std::move(handler), result);
    return result;
}

void FakeConnection::send_request() {
    if (layer_.hold_notify_requests) {
        return;
    }
    if (layer_.notify_answer_delay_ms > 0) {
        QTimer::singleShot(layer_.notify_answer_delay_ms, [weak = weak_from_this()] {
            if (const auto self = weak.lock()) {
                self->answer_notify_request();
            }
        });
        return;
    }
    answer_notify_request();
}

// Answers one request per call: the first busy characteristic in uuid order, not the oldest. If
// "b" and then "a" are requested before a delayed answer is due, the first timer answers "a".
void FakeConnection::answer_notify_request() {
    for (auto& [uuid, requests] : subscriptions_) {
        if (!requests.idle()) {
            // A null script entry confirms the request; starts and stops fail independently.
            requests.answered(requests.sending_start() ? layer_.subscribe_failure
                                                       : layer_.unsubscribe_failure);
            return;
        }
    }
}

bool FakeConnection::has_handler(const QString& uuid) const {
    const auto found = subscriptions_.find(uuid);
    return found != subscriptions_.end() && found->second.handler();
}

// The map is emptied before the requests are told, so has_handler is already false by then.
void FakeConnection::end_subscriptions() {
    for (auto& [uuid, requests] : std::exchange(subscriptions_, {})) {
        requests.end(link_error(QStringLiteral("The link went down")));
    }
}

// The atomic exchange lets only an open link be lost, so repeated or concurrent drops report one
// loss per opening.
void FakeConnection::drop() {
    State expected = State::open;
    if (!state_.compare_exchange_strong(expected, State::lost)) {
        return;
    }
    report_loss();
    // What the link carried is the GUI thread's: it is wound up there.
    if (const auto& loop = layer_.loop) {
        loop->post([weak = weak_from_this()] {
            if (const auto self = weak.lock()) {
                self->end_subscriptions();
            }
        });
    }
}

// An opening in flight fails through its waiters and reports no loss, since the link was never up.
void FakeConnection::bluetooth_service_gone() {
    if (state_ == State::opening) {
        state_ = State::closed;
        finish_opening(link_error(bluetooth_service_gone_text() + QStringLiteral(" (") + address_ +
                                  QStringLiteral(": the Bluetooth service went away)")));
        return;
    }
    drop();
}

void FakeConnection::deliver(const QByteArray& payload) {
    if (!is_open()) {
        return;
    }
    for (const auto& [uuid, requests] : subscriptions_) {
        if (requests.handler()) {
            if (const auto& loop = layer_.loop) {
                // Handler and arrival time are captured now, so a late loop pass neither shifts
                // the timestamp nor loses the payload if the subscription ends meanwhile.
                loop->post([handler = requests.handler(), sender = address_, payload,
                            arrived = std::chrono::steady_clock::now()] {
                    handler(sender, payload, arrived);
                });
            }
        }
    }
}

FakeLink::FakeLink(std::shared_ptr<FakeConnection> connection)
    : connection_(std::move(connection)) {
    connection_->attach(this);
}

// The connection keeps raw pointers and may outlive this handle through another one.
FakeLink::~FakeLink() {
    connection_->detach(this);
}

Pending<> FakeLink::open() {
    ++open_calls;
    {
        std::lock_guard lock(lost_mutex_);
        // A new open starts afresh: an earlier loss must not reach a callback registered later.
        loss_unreported_ = false;
    }
    return connection_->open();
}

Pending<> FakeLink::close() {
    ++close_calls;
    return connection_->close();
}

void FakeLink::on_link_lost(LinkLostCallback callback) {
    // As in the Qt layer, letting a callback go never fails; only a registration can.
    if (callback && connection_->layer().registration_failure) {
        std::rethrow_exception(connection_->layer().registration_failure);
    }
    std::lock_guard lock(lost_mutex_);
    link_lost_ = std::move(callback);
    // A loss that came before registration is reported now, once, on the registering thread. The
    // callback runs under lost_mutex_, so it must not call on_link_lost on this handle.
    if (link_lost_ && std::exchange(loss_unreported_, false)) {
        link_lost_(address());
    }
}

void FakeLink::report_loss() {
    std::lock_guard lock(lost_mutex_);
    if (link_lost_) {
        link_lost_(address());
    } else {
        loss_unreported_ = true;
    }
}

Pending<> FakeLink::subscribe(const QString& uuid, PayloadHandler handler) {
    subscribed_uuids.push_back(uuid);
    return connection_->request_notifications(uuid, true, std::move(handler));
}

Pending<> FakeLink::unsubscribe(const QString& uuid) {
    unsubscribed_uuids.push_back(uuid);
    // Noted before the request goes out, so it shows the link state the program unsubscribed in.
    connected_at_unsubscribe.push_back(is_connected());
    return connection_->request_notifications(uuid, false, nullptr);
}

Pending<std::vector<DeviceInfo>> FakeBLELayer::scan(const ScanTarget& target) {
    ++scans;
    scan_targets.push_back(target);
    Pending<std::vector<DeviceInfo>> result(loop);
    // Holding takes precedence over scan_failure.
    if (hold_scans) {
        held_scans.push_back(result);
    } else if (scan_failure) {
        result.reject(scan_failure);
    } else {
        const auto match =
            std::find_if(devices.begin(), devices.end(),
                         [&target](const DeviceInfo& d) { return target.matches(d); });
        // With devices A, B, C and a target matching B the result is A, B; without a match it is
        // all three.
        result.resolve({devices.begin(), match == devices.end() ? match : std::next(match)});
    }
    return result;
}

void FakeBLELayer::bluetooth_service_goes_away() {
    for (const std::weak_ptr<FakeLink>& weak : created) {
        if (const auto link = weak.lock()) {
            // Handles sharing a connection repeat this call harmlessly: after the first, the state
            // is neither opening nor open.
            link->bluetooth_service_gone();
        }
    }
}

std::shared_ptr<BLELink> FakeBLELayer::create_link(const QString& address) {
    if (create_failure) {
        std::rethrow_exception(create_failure);
    }
    // An unknown address gets an empty entry here, whose lock() is null just like that of an
    // expired connection.
    std::shared_ptr<FakeConnection> connection = connections_[address].lock();
    if (!connection) {
        connection = std::make_shared<FakeConnection>(*this, address);
        connections_[address] = connection;
    }
    // The local shared_ptr keeps the current entry alive through this sweep.
    std::erase_if(connections_, [](const auto& entry) { return entry.second.expired(); });
    auto link = std::make_shared<FakeLink>(std::move(connection));
    if (retain_links) {
        links.push_back(link);
    }
    created.push_back(link);
    return link;
}
