// Finding the sensor, opening and closing the link, and bringing the window back to the
// disconnected state when the link drops.
#include <QLabel>
#include <QPushButton>
#include <algorithm>
#include <exception>
#include <utility>

#include "app/ble_app.h"
#include "journal/reading_journal.h"
#include "measure/sensor_constants.h"
#include "ui/dialogs.h"

namespace {

bool matches_device(const DeviceInfo& device) {
    const QString wanted = QString::fromLatin1(DEVICE_NAME);
    return (device.name && *device.name == wanted) || device.address == wanted;
}

}  // namespace

void BLEApp::connect_device() {
    loop->spawn(connect());
}

void BLEApp::disconnect_device() {
    loop->spawn(disconnect());
}

// The operations catch a failure and show its box after the catch block, never inside it: the
// box is modal and runs an event loop of its own, and no handler should stay active, holding its
// exception, for as long as the operator takes to read the box.
Task<> BLEApp::connect() {
    std::shared_ptr<BLELink> link;
    std::exception_ptr failure;
    try {
        set_status(QStringLiteral("Status: Connecting"), QColor(QStringLiteral("orange")));
        const std::vector<DeviceInfo> devices = co_await ble_->scan();
        const auto match = std::find_if(devices.begin(), devices.end(), matches_device);
        if (match == devices.end()) {
            show_error(QStringLiteral("Device Not Found"),
                       QStringLiteral("Could not find device ") + QString::fromLatin1(DEVICE_NAME));
            co_return;
        }
        link = ble_->create_link(match->address);
        client = link;
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        show_error(QStringLiteral("Error"), failure_text(failure));
        co_return;
    }

    try {
        co_await link->open();
        // A second Connect may have replaced client while this one waited; from here on the steps
        // act on whichever handle client holds now.
        const std::shared_ptr<BLELink> current = client;
        set_status(QStringLiteral("Status: Connected"), QColor(QStringLiteral("green")));
        operator_disconnect_ = false;
        apply(control_states::connection_opened, start_button);
        current->on_link_lost([this](const QString& address) { on_disconnect(address); });
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        show_error(QStringLiteral("Connection Error"), failure_text(failure));
    }
}

Task<> BLEApp::disconnect() {
    if (!client || !client->is_connected()) {
        co_return;
    }
    std::exception_ptr failure;
    try {
        const std::shared_ptr<BLELink> link = client;
        operator_disconnect_ = true;
        co_await link->close();
        show_link_down();
        if (is_collecting) {
            co_await stop_notify();
        }
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        show_error(QStringLiteral("Disconnection Error"), failure_text(failure));
    }
}

void BLEApp::on_disconnect(const QString&) {
    loop->post([this] { handle_disconnect(); });
}

void BLEApp::show_link_down() {
    set_status(QStringLiteral("Status: Disconnected"), QColor(QStringLiteral("red")));
    apply(control_states::link_down, connect_button);
}

void BLEApp::handle_disconnect() {
    show_link_down();
    if (is_collecting) {
        is_collecting = false;
        journal_->sync_soon();
        apply(control_states::lost_while_collecting, connect_button);
    }
    // The operator may be watching the patient, not the screen; no box, as a box would hold
    // every other step until it is dismissed.
    if (!std::exchange(operator_disconnect_, false)) {
        dialogs_->alert();
    }
}
