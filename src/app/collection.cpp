// Starting and stopping the stream of readings on the open link.
#include <QPushButton>
#include <exception>
#include <utility>

#include "app/ble_app.h"
#include "measure/sensor_constants.h"

void BLEApp::start_collection() {
    loop->spawn(without_result(start_notify()));
    apply(control_states::start_pressed);
}

void BLEApp::stop_collection() {
    loop->spawn(stop_notify());
}

Task<std::optional<QString>> BLEApp::start_notify(Attempt who) {
    const bool by_operator = who == Attempt::by_operator;
    if (!client || !client->is_connected()) {
        const QString text = tr("Device not connected");
        if (by_operator) {
            show_warning(tr("Warning"), text);
        }
        co_return text;
    }
    is_collecting = true;
    // A stretch of readings begins: the collection's first, or the first after a loss. Marked
    // before the request, as the readings may come while it is with the device.
    collection.add_event(by_operator ? EventKind::collection_started : EventKind::link_back,
                         keeper_->clock().now());
    apply(control_states::collection_begins, stop_button);

    std::exception_ptr failure;
    try {
        const std::shared_ptr<BLELink> link = client;
        co_await link->subscribe(QString::fromLatin1(CHARACTERISTIC_UUID), readings_handler());
    } catch (...) {
        failure = std::current_exception();
    }
    if (!failure) {
        co_return std::nullopt;
    }
    const QString text = failure_text(failure);
    if (by_operator) {
        // The collecting state stays: the operator ends the failed collection with Stop.
        show_error(tr("Error"), text);
    }
    co_return text;
}

BLELink::PayloadHandler BLEApp::readings_handler() {
    return [this](const QString& sender, const QByteArray& payload, BLELink::Arrival arrived) {
        notification_handler(sender, payload, arrived);
    };
}

Task<> BLEApp::stop_notify() {
    if (client) {
        std::exception_ptr link_failure;
        try {
            const std::shared_ptr<BLELink> link = client;
            co_await link->unsubscribe(QString::fromLatin1(CHARACTERISTIC_UUID));
        } catch (const BLELinkError&) {
            link_failure = std::current_exception();
        }
        // Any other failure leaves this operation here, uncaught: the collection does not end, and
        // the caller (disconnect, or the task's own report) deals with it.
        if (link_failure) {
            show_error(tr("Error"), failure_text(link_failure));
        }
    }
    if (is_collecting) {
        collection.add_event(EventKind::collection_stopped, keeper_->clock().now());
    }
    is_collecting = false;
    apply(control_states::collection_ends, start_button);
}
