/*
 * Keeps the request now with the device at the front of a queue: add() sends only into an empty
 * queue, and finish_first() sends the next. Both answered() and timed_out() end in finish_first(),
 * which takes the request out before settling it. Each timeout raises late_answers_due_, and
 * answered() drops that many answers.
 */
#include "link/notification_requests.h"

#include <utility>

void NotificationRequests::add(bool enable, BLELink::PayloadHandler handler, Pending<> done) {
    queue_.push_back({enable, std::move(handler), std::move(done)});
    if (queue_.size() == 1) {
        send_first();
    }
}

void NotificationRequests::send_first() {
    const bool enable = queue_.front().enable;
    if (enable) {
        handler_ = queue_.front().handler;
    }
    // May answer inside the call; nothing of the queue is held across it.
    send_(enable);
}

void NotificationRequests::answered(std::exception_ptr failure) {
    // After one timeout the count is 1: the next answer brings it to 0 and completes nothing,
    // though a newer request may be waiting.
    if (late_answers_due_ > 0) {
        --late_answers_due_;
        return;
    }
    if (!queue_.empty()) {
        finish_first(std::move(failure));
    }
}

void NotificationRequests::timed_out(std::exception_ptr failure) {
    if (queue_.empty()) {
        return;
    }
    ++late_answers_due_;
    finish_first(std::move(failure));
}

void NotificationRequests::finish_first(std::exception_ptr failure) {
    Request request = std::move(queue_.front());
    queue_.pop_front();
    if (!request.enable && !failure) {
        handler_ = nullptr;
    }
    request.done.settle(std::move(failure));
    if (!queue_.empty()) {
        send_first();
    }
}

void NotificationRequests::end(const std::exception_ptr& failure) {
    handler_ = nullptr;
    late_answers_due_ = 0;
    for (Request& request : std::exchange(queue_, {})) {
        if (request.enable) {
            request.done.reject(failure);
        } else {
            request.done.resolve();
        }
    }
}
