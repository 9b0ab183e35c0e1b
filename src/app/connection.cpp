// Finding the sensor, opening and closing the link, and bringing the window back to the
// disconnected state when the link drops.
#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <algorithm>
#include <exception>
#include <utility>

#include "app/ble_app.h"
#include "journal/reading_journal.h"
#include "measure/sensor_constants.h"
#include "ui/capacitance_plot.h"
#include "ui/dialogs.h"

namespace {

QString other_sensor_question(const JournalSensor& kept, const DeviceInfo& other) {
    const QString signal = other.rssi ? QStringLiteral(" (%1 dBm)").arg(*other.rssi) : QString();
    return BLEApp::tr(
               "The sensor of the readings in the table, %1, did not answer, but another sensor "
               "named %2 did: %3%4.\n\nConnect to the other sensor? Its readings would join the "
               "same table, after those of %1.")
        .arg(kept.address, QString::fromLatin1(DEVICE_NAME), other.address, signal);
}

}  // namespace

QString not_found_text(const ScanTarget& target) {
    if (target.address.isEmpty()) {
        return BLEApp::tr("Could not find device %1").arg(target.name);
    }
    return BLEApp::tr(
               "Could not find device %1 at %2, the sensor of the readings in the table. Check "
               "that it is switched on and near this computer, then press Connect again.")
        .arg(target.name, target.address);
}

void BLEApp::connect_device() {
    stop_reconnecting(tr("Reconnecting stopped: Connect was pressed."), true);
    loop->spawn(connect());
}

void BLEApp::disconnect_device() {
    stop_reconnecting(QString());
    loop->spawn(disconnect());
}

ScanTarget BLEApp::scan_target() const {
    ScanTarget target{QString::fromLatin1(DEVICE_NAME), {}};
    // Readings of two sensors in one table could never be told apart afterwards.
    if (!data.empty() && collection_sensor_) {
        target.address = collection_sensor_->address;
    }
    return target;
}

// The operations catch a failure and show its box after the catch block, never inside it: the
// box is modal and runs an event loop of its own, and no handler should stay active, holding its
// exception, for as long as the operator takes to read the box.
Task<> BLEApp::connect() {
    std::shared_ptr<BLELink> link;
    DeviceInfo device;
    std::exception_ptr failure;
    try {
        show_status(status_lines::connecting);
        ScanTarget target = scan_target();
        const std::vector<DeviceInfo> devices = co_await ble_->scan(target);
        if (data.empty()) {
            target.address.clear();  // cleared while the scan ran: any sensor will do again
        }
        auto match =
            std::find_if(devices.begin(), devices.end(),
                         [&target](const DeviceInfo& seen) { return target.matches(seen); });
        if (match == devices.end() && !target.address.isEmpty()) {
            const ScanTarget any{target.name, {}};
            const auto other =
                std::find_if(devices.begin(), devices.end(),
                             [&any](const DeviceInfo& seen) { return any.matches(seen); });
            if (other != devices.end()) {
                take_in_new_readings();
                if (!dialogs_->ask_other_sensor(
                        other_sensor_question(*collection_sensor_, *other))) {
                    co_return;  // as after any failed attempt: nothing connected
                }
                match = other;
            }
        }
        if (match == devices.end()) {
            show_error(tr("Device Not Found"), not_found_text(target));
            co_return;
        }
        device = *match;
        link = ble_->create_link(device.address);
        replace_client(link);
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        show_error(tr("Error"), failure_text(failure));
        co_return;
    }

    try {
        co_await link->open();
        // A second Connect may have replaced client while this one waited; from here on the steps
        // act on whichever handle client holds now.
        link_opened(client, device);
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        show_error(tr("Connection Error"), failure_text(failure));
    }
}

void BLEApp::replace_client(std::shared_ptr<BLELink> link) {
    if (client && client != link) {
        // Handles to one address may share one connection: the handle replaced reports no loss,
        // so that one drop is handled once.
        client->on_link_lost(nullptr);
    }
    client = std::move(link);
}

void BLEApp::link_opened(const std::shared_ptr<BLELink>& link, const DeviceInfo& device) {
    show_status(status_lines::connected);
    operator_disconnect_ = false;
    apply(control_states::connection_opened, start_button);
    if (link->address() == device.address) {
        collection_sensor_ = JournalSensor{device.address, data.size(), device.rssi};
        collection.use_sensor(device.address, device.rssi);
    }
    show_sensor();
    link->on_link_lost([this](const QString& address) { on_disconnect(address); });
}

void BLEApp::show_sensor() {
    const bool connected = client && client->is_connected();
    QString text;
    if (collection_sensor_ && (connected || !data.empty())) {
        const QString state = !connected ? tr("no longer connected")
                              : collection_sensor_->rssi
                                  ? tr("signal %1 dBm").arg(*collection_sensor_->rssi)
                                  : tr("signal not known");
        text = tr("Sensor %1\n%2").arg(collection_sensor_->address, state);
    }
    sensor_label->setText(text);
    enable_notes();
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
        show_error(tr("Disconnection Error"), failure_text(failure));
    }
}

void BLEApp::on_disconnect(const QString&) {
    loop->post([this] { handle_disconnect(); });
}

void BLEApp::show_link_down() {
    show_status(status_lines::disconnected);
    apply(control_states::link_down, connect_button);
    show_sensor();
}

void BLEApp::handle_disconnect() {
    const bool was_collecting = is_collecting;
    show_link_down();
    if (is_collecting) {
        is_collecting = false;
        // Each stretch of the plot's line belongs to one link.
        collection.add_event(EventKind::link_lost, arrival_clock_.now());
        apply(control_states::lost_while_collecting, connect_button);
    }
    // The operator may be watching the patient, not the screen; no box, as a box would hold
    // every other step until it is dismissed.
    const bool asked = std::exchange(operator_disconnect_, false);
    if (!asked) {
        dialogs_->alert();
    }
    if (was_collecting && !asked && reconnect_checkbox->isChecked()) {
        start_reconnecting();
    }
}
