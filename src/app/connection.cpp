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
    stop_reconnecting(LinkState::Reconnection::Stage::stopped_by_connect);
    loop->spawn(without_result(connect()));
}

void BLEApp::disconnect_device() {
    stop_reconnecting(std::nullopt);
    loop->spawn(disconnect());
}

ScanTarget BLEApp::scan_target() const {
    ScanTarget target{QString::fromLatin1(DEVICE_NAME), {}};
    // Readings of two sensors in one table could never be told apart afterwards.
    if (!data.empty() && link_.sensor) {
        target.address = link_.sensor->address;
    }
    return target;
}

bool BLEApp::ended(Attempt who, std::uint64_t generation) const {
    return who == Attempt::automatic && generation != reconnection_;
}

// The operations catch a failure and show its box after the catch block, never inside it: the
// box is modal and runs an event loop of its own, and no handler should stay active, holding its
// exception, for as long as the operator takes to read the box.
Task<std::optional<QString>> BLEApp::connect(Attempt who) {
    const bool by_operator = who == Attempt::by_operator;
    const std::uint64_t generation = reconnection_;
    std::shared_ptr<BLELink> link;
    DeviceInfo device;
    QString title = tr("Error");
    std::optional<QString> failed;
    std::exception_ptr failure;
    set_phase(LinkState::Phase::connecting);
    try {
        // The program's own attempt looks for the collection's sensor, whatever the table holds.
        ScanTarget target = by_operator ? scan_target()
                                        : ScanTarget{QString::fromLatin1(DEVICE_NAME),
                                                     link_.sensor ? link_.sensor->address : ""};
        const std::vector<DeviceInfo> devices = co_await ble_->scan(target);
        if (ended(who, generation)) {
            co_return std::nullopt;
        }
        if (by_operator && data.empty()) {
            target.address.clear();  // cleared while the scan ran: any sensor will do again
        }
        auto match =
            std::find_if(devices.begin(), devices.end(),
                         [&target](const DeviceInfo& seen) { return target.matches(seen); });
        // Another sensor is taken only when the operator says so.
        if (match == devices.end() && by_operator && !target.address.isEmpty()) {
            const ScanTarget any{target.name, {}};
            const auto other =
                std::find_if(devices.begin(), devices.end(),
                             [&any](const DeviceInfo& seen) { return any.matches(seen); });
            if (other != devices.end()) {
                take_in_new_readings();
                if (!dialogs_->ask_other_sensor(other_sensor_question(*link_.sensor, *other))) {
                    set_phase(LinkState::Phase::attempt_failed);  // nothing connected
                    co_return not_found_text(target);
                }
                match = other;
            }
        }
        if (match == devices.end()) {
            title = tr("Device Not Found");
            failed = not_found_text(target);
        } else {
            device = *match;
            link = ble_->create_link(device.address);
            replace_client(link);
        }
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        failed = failure_text(failure);
    }
    if (!failed) {
        try {
            co_await link->open();
            if (ended(who, generation)) {
                co_return std::nullopt;  // and closed by the one who ended it
            }
            // A second Connect may have replaced client while this one waited; from here on the
            // steps act on whichever handle client holds now.
            link_opened(client, device);
        } catch (...) {
            failure = std::current_exception();
        }
        if (failure) {
            title = tr("Connection Error");
            failed = failure_text(failure);
        }
    }
    if (!failed || ended(who, generation)) {
        co_return std::nullopt;
    }
    if (by_operator) {
        // A link that opened but could not be watched for losses stays as it is.
        if (!link_.connected()) {
            set_phase(LinkState::Phase::attempt_failed);
        }
        show_error(title, *failed);
    }
    co_return failed;
}

void BLEApp::replace_client(std::shared_ptr<BLELink> link) {
    if (client && client != link) {
        // Handles to one address share one connection: the handle replaced reports no loss, so
        // that one drop is handled once.
        client->on_link_lost(nullptr);
    }
    client = std::move(link);
}

void BLEApp::link_opened(const std::shared_ptr<BLELink>& link, const DeviceInfo& device) {
    LinkState next = link_;
    next.phase = LinkState::Phase::connected;
    if (link->address() == device.address) {
        next.sensor = CollectionSensor{device.address, data.size(), device.rssi};
        collection.use_sensor(device.address, device.rssi);
    }
    set_link(std::move(next));
    apply(control_states::connection_opened, start_button);
    link->on_link_lost(loss_handler());
}

BLELink::LinkLostCallback BLEApp::loss_handler() {
    return [this](const QString& address) { on_disconnect(address); };
}

Task<> BLEApp::close_link(std::shared_ptr<BLELink> link) {
    link->on_link_lost(nullptr);
    std::exception_ptr failure;
    try {
        co_await link->close();
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        if (link == client && link->is_connected()) {
            link->on_link_lost(loss_handler());
        }
        std::rethrow_exception(failure);
    }
}

Task<> BLEApp::disconnect() {
    if (!client || !client->is_connected()) {
        co_return;
    }
    std::exception_ptr failure;
    try {
        co_await close_link(client);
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

void BLEApp::set_link(LinkState next) {
    link_ = std::move(next);
    draw_link();
}

void BLEApp::set_phase(LinkState::Phase phase) {
    LinkState next = link_;
    next.phase = phase;
    set_link(std::move(next));
}

void BLEApp::set_reconnection(std::optional<LinkState::Reconnection> reconnection) {
    LinkState next = link_;
    next.reconnection = std::move(reconnection);
    set_link(std::move(next));
}

void BLEApp::draw_link() {
    switch (link_.phase) {
        case LinkState::Phase::down:
            show_status(status_lines::disconnected);
            break;
        case LinkState::Phase::connecting:
        case LinkState::Phase::attempt_failed:
            show_status(status_lines::connecting);
            break;
        case LinkState::Phase::connected:
            show_status(status_lines::connected);
            break;
    }
    QString sensor;
    if (link_.sensor && (link_.connected() || !data.empty())) {
        const QString state = !link_.connected()   ? tr("no longer connected")
                              : link_.sensor->rssi ? tr("signal %1 dBm").arg(*link_.sensor->rssi)
                                                   : tr("signal not known");
        sensor = tr("Sensor %1\n%2").arg(link_.sensor->address, state);
    }
    sensor_label->setText(sensor);
    const QString reconnection = reconnection_text();
    reconnect_label->setText(reconnection);
    reconnect_label->setVisible(!reconnection.isEmpty());
    enable_notes();
}

void BLEApp::show_link_down() {
    set_phase(LinkState::Phase::down);
    apply(control_states::link_down, connect_button);
}

void BLEApp::collection_lost_its_link() {
    show_link_down();
    if (!is_collecting) {
        return;
    }
    is_collecting = false;
    // Each stretch of the plot's line belongs to one link.
    collection.add_event(EventKind::link_lost, keeper_->clock().now());
    apply(control_states::lost_while_collecting, connect_button);
}

void BLEApp::handle_disconnect() {
    // Only losses the program did not ask for come here: its own closes let the callback go.
    const bool was_collecting = is_collecting;
    collection_lost_its_link();
    // The operator may be watching the patient, not the screen; no box, as a box would hold
    // every other step until it is dismissed.
    dialogs_->alert();
    if (was_collecting && reconnect_checkbox->isChecked()) {
        start_reconnecting();
    }
}
