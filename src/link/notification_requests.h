// The requests to switch one characteristic's notifications on or off, and the handler they
// leave live; every BLE layer keeps its subscriptions with it, so that they all keep the same
// rules (link/ble_link.h):
// - requests go to the device one at a time, in call order; the first is with the device, and
//   each completes exactly once;
// - a handler is live from the moment its start request is sent until the device confirms a
//   stop, or the link ends: a reading that arrived is never dropped, nor given to two handlers;
// - an answer that comes after its request's deadline belongs to no request waiting now.
#pragma once

#include <deque>
#include <exception>
#include <functional>

#include "async/pending.h"
#include "link/ble_link.h"

class NotificationRequests {
  public:
    // Sends a request to the device: notifications on (true) or off.
    using Send = std::function<void(bool enable)>;

    explicit NotificationRequests(Send send) : send_(std::move(send)) {}

    // The request is sent at once when none is with the device, otherwise after those before it.
    void add(bool enable, BLELink::PayloadHandler handler, Pending<> done);
    // The device answered; failure when it refused.
    void answered(std::exception_ptr failure);
    // The request with the device got no answer in time and fails with failure.
    void timed_out(std::exception_ptr failure);
    // The link went down: starts fail with failure, stops have nothing left to undo, and the
    // handler goes.
    void end(const std::exception_ptr& failure);

    const BLELink::PayloadHandler& handler() const { return handler_; }
    // No request is with the device.
    bool idle() const { return queue_.empty(); }
    // The request with the device switches notifications on.
    bool sending_start() const { return !queue_.empty() && queue_.front().enable; }

  private:
    struct Request {
        bool enable = false;
        BLELink::PayloadHandler handler;
        Pending<> done;
    };

    void send_first();
    void finish_first(std::exception_ptr failure);

    Send send_;
    BLELink::PayloadHandler handler_;
    std::deque<Request> queue_;
    int late_answers_due_ = 0;
};
