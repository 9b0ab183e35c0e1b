// Starting and stopping the stream of readings on the open link.
#include <QPushButton>
#include <exception>
#include <utility>

#include "app/ble_app.h"
#include "measure/sensor_constants.h"

void BLEApp::start_collection() {
    loop->spawn(start_notify());
    apply(control_states::start_pressed);
}

void BLEApp::stop_collection() {
    loop->spawn(stop_notify());
}

Task<> BLEApp::start_notify() {
    if (!client || !client->is_connected()) {
        show_warning(tr("Warning"), tr("Device not connected"));
        co_return;
    }
    is_collecting = true;
    collection.add_event(EventKind::collection_started, arrival_clock_.now());
    apply(control_states::collection_begins, stop_button);

    std::exception_ptr failure;
    try {
        const std::shared_ptr<BLELink> link = client;
        co_await link->subscribe(QString::fromLatin1(CHARACTERISTIC_UUID), readings_handler());
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        // The collecting state stays: the operator ends the failed collection with Stop.
        show_error(tr("Error"), failure_text(failure));
    }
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
        collection.add_event(EventKind::collection_stopped, arrival_clock_.now());
    }
    is_collecting = false;
    apply(control_states::collection_ends, start_button);
}
