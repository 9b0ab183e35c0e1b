#include "fake_ble.h"

#include <QTimer>
#include <algorithm>
#include <iterator>

namespace {

Pending<> finished(const std::weak_ptr<EventLoop>& loop, const std::exception_ptr& failure) {
    Pending<> result(loop);
    result.settle(failure);
    return result;
}

}  // namespace

FakeLink::FakeLink(FakeBLELayer& layer, QString address)
    : layer_(layer), address_(std::move(address)) {}

Pending<> FakeLink::open() {
    ++open_calls;
    if (state_ == State::open) {
        return finished(layer_.loop, nullptr);
    }
    if (state_ == State::opening && held_open) {
        return *held_open;
    }
    {
        std::lock_guard lock(lost_mutex_);
        loss_unreported_ = false;
    }
    if (layer_.hold_opens) {
        state_ = State::opening;
        held_open.emplace(layer_.loop);
        return *held_open;
    }
    state_ = layer_.open_failure ? State::closed : State::open;
    return finished(layer_.loop, layer_.open_failure);
}

void FakeLink::complete_open() {
    state_ = State::open;
    held_open->resolve();
}

Pending<> FakeLink::close() {
    ++close_calls;
    if (layer_.close_failure) {
        return finished(layer_.loop, layer_.close_failure);
    }
    const bool was_up = state_ == State::open || state_ == State::opening;
    if (!was_up) {
        return finished(layer_.loop, nullptr);
    }
    state_ = State::closed;
    if (held_open && !held_open->done()) {
        held_open->reject(link_error(QStringLiteral("The connection was cancelled")));
    }
    end_subscriptions();
    if (layer_.close_reports_link_lost) {
        std::lock_guard lock(lost_mutex_);
        if (link_lost_) {
            link_lost_(address_);
        }
    }
    return finished(layer_.loop, nullptr);
}

void FakeLink::on_link_lost(LinkLostCallback callback) {
    // As in the Qt layer, letting a callback go never fails; only a registration can.
    if (callback && layer_.registration_failure) {
        std::rethrow_exception(layer_.registration_failure);
    }
    std::lock_guard lock(lost_mutex_);
    link_lost_ = std::move(callback);
    if (link_lost_ && std::exchange(loss_unreported_, false)) {
        link_lost_(address_);
    }
}

Pending<> FakeLink::subscribe(const QString& uuid, PayloadHandler handler) {
    subscribed_uuids.push_back(uuid);
    return request_notifications(uuid, true, std::move(handler));
}

Pending<> FakeLink::unsubscribe(const QString& uuid) {
    unsubscribed_uuids.push_back(uuid);
    connected_at_unsubscribe.push_back(is_connected());
    return request_notifications(uuid, false, nullptr);
}

Pending<> FakeLink::request_notifications(const QString& uuid, bool enable,
                                          PayloadHandler handler) {
    Pending<> result(layer_.loop);
    if (!is_connected()) {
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
    subscriptions_.try_emplace(uuid, [this](bool) { send_request(); })
        .first->second.add(enable, std::move(handler), result);
    return result;
}

void FakeLink::send_request() {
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

void FakeLink::answer_notify_request() {
    for (auto& [uuid, requests] : subscriptions_) {
        if (!requests.idle()) {
            requests.answered(requests.sending_start() ? layer_.subscribe_failure
                                                       : layer_.unsubscribe_failure);
            return;
        }
    }
}

bool FakeLink::has_handler(const QString& uuid) const {
    const auto found = subscriptions_.find(uuid);
    return found != subscriptions_.end() && found->second.handler();
}

void FakeLink::end_subscriptions() {
    for (auto& [uuid, requests] : std::exchange(subscriptions_, {})) {
        requests.end(link_error(QStringLiteral("The link went down")));
    }
}

void FakeLink::drop() {
    State expected = State::open;
    if (!state_.compare_exchange_strong(expected, State::lost)) {
        return;
    }
    {
        std::lock_guard lock(lost_mutex_);
        if (link_lost_) {
            link_lost_(address_);
        } else {
            loss_unreported_ = true;
        }
    }
    // What the link carried is the GUI thread's: it is wound up there.
    if (const auto& loop = layer_.loop) {
        loop->post([weak = weak_from_this()] {
            if (const auto self = weak.lock()) {
                self->end_subscriptions();
            }
        });
    }
}

void FakeLink::bluetooth_service_gone() {
    if (state_ == State::opening && held_open) {
        state_ = State::closed;
        held_open->reject(link_error(bluetooth_service_gone_text() + QStringLiteral(" (") +
                                     address_ +
                                     QStringLiteral(": the Bluetooth service went away)")));
        return;
    }
    drop();
}

void FakeLink::deliver(const QByteArray& payload) {
    if (!is_connected()) {
        return;
    }
    for (const auto& [uuid, requests] : subscriptions_) {
        if (requests.handler()) {
            if (const auto& loop = layer_.loop) {
                loop->post([handler = requests.handler(), sender = address_, payload,
                            arrived = std::chrono::steady_clock::now()] {
                    handler(sender, payload, arrived);
                });
            }
        }
    }
}

Pending<std::vector<DeviceInfo>> FakeBLELayer::scan(const ScanTarget& target) {
    ++scans;
    scan_targets.push_back(target);
    Pending<std::vector<DeviceInfo>> result(loop);
    if (hold_scans) {
        held_scans.push_back(result);
    } else if (scan_failure) {
        result.reject(scan_failure);
    } else {
        const auto match =
            std::find_if(devices.begin(), devices.end(),
                         [&target](const DeviceInfo& d) { return target.matches(d); });
        result.resolve({devices.begin(), match == devices.end() ? match : std::next(match)});
    }
    return result;
}

void FakeBLELayer::bluetooth_service_goes_away() {
    for (const std::weak_ptr<FakeLink>& weak : created) {
        if (const auto link = weak.lock()) {
            link->bluetooth_service_gone();
        }
    }
}

std::shared_ptr<BLELink> FakeBLELayer::create_link(const QString& address) {
    if (create_failure) {
        std::rethrow_exception(create_failure);
    }
    auto link = std::make_shared<FakeLink>(*this, address);
    if (retain_links) {
        links.push_back(link);
    }
    created.push_back(link);
    return link;
}
