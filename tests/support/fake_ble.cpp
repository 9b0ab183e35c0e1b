#include "fake_ble.h"

namespace {

Pending<> finished(const std::exception_ptr& failure) {
    Pending<> result;
    if (failure) {
        result.reject(failure);
    } else {
        result.resolve();
    }
    return result;
}

}  // namespace

Pending<> FakeLink::open() {
    ++open_calls;
    if (layer_.hold_opens) {
        held_open.emplace();
        return *held_open;
    }
    if (!layer_.open_failure) {
        connected_ = true;
    }
    return finished(layer_.open_failure);
}

Pending<> FakeLink::close() {
    ++close_calls;
    if (layer_.close_failure) {
        return finished(layer_.close_failure);
    }
    connected_ = false;
    if (layer_.close_reports_link_lost && link_lost_) {
        link_lost_(this);
    }
    return finished(nullptr);
}

void FakeLink::on_link_lost(LinkLostCallback callback) {
    if (layer_.registration_failure) {
        std::rethrow_exception(layer_.registration_failure);
    }
    link_lost_ = std::move(callback);
}

Pending<> FakeLink::subscribe(const QString& uuid, PayloadHandler handler) {
    subscribed_uuids.push_back(uuid);
    if (!layer_.subscribe_failure) {
        handlers.push_back(std::move(handler));
    }
    return finished(layer_.subscribe_failure);
}

Pending<> FakeLink::unsubscribe(const QString& uuid) {
    unsubscribed_uuids.push_back(uuid);
    connected_at_unsubscribe.push_back(connected_);
    if (!layer_.unsubscribe_failure) {
        handlers.clear();
    }
    return finished(layer_.unsubscribe_failure);
}

void FakeLink::drop() {
    connected_ = false;
    if (link_lost_) {
        link_lost_(this);
    }
}

void FakeLink::deliver(const QByteArray& payload) {
    const auto loop = EventLoop::current();
    for (const PayloadHandler& handler : handlers) {
        loop->post([handler, payload, this] { handler(this, payload); });
    }
}

Pending<std::vector<DeviceInfo>> FakeBLELayer::scan() {
    ++scans;
    Pending<std::vector<DeviceInfo>> result;
    if (hold_scans) {
        held_scans.push_back(result);
    } else if (scan_failure) {
        result.reject(scan_failure);
    } else {
        result.resolve(devices);
    }
    return result;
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
