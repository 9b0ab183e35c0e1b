// The link as the window shows it: the operator's buttons and operations handed to the link
// controller, what the controller asks of the window and the collection, and the status, sensor
// and reconnection lines and the buttons drawn from the state it announces.
#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <utility>

#include "app/ble_app.h"
#include "app/main_window.h"
#include "measure/sensor_constants.h"
#include "ui/dialogs.h"

void BLEApp::connect_device() {
    link_control_->connect_device();
}

void BLEApp::disconnect_device() {
    link_control_->disconnect_device();
}

// A plain function, not a coroutine: the controller's own task is returned as it is, and whoever
// awaits it gets the controller's result directly.
Task<std::optional<QString>> BLEApp::connect(Attempt who) {
    return link_control_->connect(who);
}

Task<> BLEApp::disconnect() {
    return link_control_->disconnect();
}

void BLEApp::on_disconnect(const QString& address) {
    link_control_->on_disconnect(address);
}

void BLEApp::handle_disconnect() {
    link_control_->handle_disconnect();
}

void BLEApp::stop_reconnecting(std::optional<LinkState::Reconnection::Stage> stopped) {
    link_control_->stop_reconnecting(stopped);
}

// With no readings only the name is set. With readings the address is added, and it is still empty
// when the collection knows no sensor.
ScanTarget BLEApp::scan_target() const {
    ScanTarget target{QString::fromLatin1(DEVICE_NAME), {}};
    // Readings of two sensors in one table could never be told apart afterwards.
    if (!data.empty()) {
        target.address = collection_sensor();
    }
    return target;
}

// Of several sensors the last counts, the same one draw_sensor_line() names once the link is down.
// An empty string means that none is known.
QString BLEApp::collection_sensor() const {
    return collection.sensors().empty() ? QString() : collection.sensors().back().address;
}

void BLEApp::record(Event event) {
    // link_back leaves the switch by its break and meets the return below, so each path gives a
    // value. There is no default label, which lets a compiler warn of an enumerator added without
    // a case.
    const EventKind kind = [event] {
        switch (event) {
            case Event::collection_started:
                return EventKind::collection_started;
            case Event::collection_stopped:
                return EventKind::collection_stopped;
            case Event::link_lost:
                return EventKind::link_lost;
            case Event::link_back:
                break;
        }
        return EventKind::link_back;
    }();
    collection.add_event(kind, keeper_->clock().now());
}

void BLEApp::use_sensor(const QString& address, std::optional<int> rssi) {
    collection.use_sensor(address, rssi);
}

void BLEApp::take_notification(const QString& sender, const QByteArray& payload,
                               BLELink::Arrival arrived) {
    notification_handler(sender, payload, arrived);
}

bool BLEApp::reconnects_automatically() const {
    // Read from the box at each question, so a tick changed in the meantime counts from the next
    // one on.
    return window_->reconnect_checkbox()->isChecked();
}

bool BLEApp::ask_other_sensor(const QString& question) {
    // Has to come before the question, which holds this call until the operator has answered.
    take_in_new_readings();
    return dialogs_->ask_other_sensor(question);
}

void BLEApp::alert() {
    dialogs_->alert();
}

// The lines are redrawn at each announcement, the buttons only when the step count has moved. With
// 3 steps drawn, another announcement at 3 ends early, and Save and Clear keep what other rows of
// the table gave them since; one at 4 applies its row once.
void BLEApp::link_changed(const LinkState& state) {
    draw_link();
    if (state.steps == drawn_steps_) {
        return;
    }
    drawn_steps_ = state.steps;
    // Where the keyboard goes on when the step takes its button away: the button needed next.
    QPushButton* next = nullptr;
    switch (state.step) {
        case LinkState::Step::none:
        case LinkState::Step::start_asked:
            break;
        case LinkState::Step::opened:
        case LinkState::Step::collection_ended:
            next = window_->start_button();
            break;
        case LinkState::Step::went_down:
        case LinkState::Step::lost_while_collecting:
            next = window_->connect_button();
            break;
        case LinkState::Step::collection_began:
            next = window_->stop_button();
            break;
    }
    // The row is applied before the focus moves, so next is already enabled by then. When the link
    // opens with the focus on Connect, Connect goes off, Start comes on and the focus lands there.
    // If the focused button stays enabled, next is not used.
    window_->apply(control_states::buttons_at(state.step), next);
}

void BLEApp::draw_link() {
    switch (link_state().phase) {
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
    draw_sensor_line();
    const QString reconnection = reconnection_text();
    window_->reconnect_label()->setText(reconnection);
    // Hidden and not merely emptied, because a layout gives a hidden label no height.
    window_->reconnect_label()->setVisible(!reconnection.isEmpty());
    enable_notes();
}

// There are three outcomes: the connected device with its signal, the last sensor of the readings
// once the link is down, or a blank line. A link that is up without a known device gives the blank
// line, not the earlier sensor.
void BLEApp::draw_sensor_line() {
    const LinkState& link = link_state();
    QString sensor;
    if (link.connected() && link.device) {
        // Tests whether a strength was reported, not whether it is nonzero: -61 reads "signal -61
        // dBm", and a reported 0 would be shown as well.
        const QString signal = link.device->rssi ? tr("signal %1 dBm").arg(*link.device->rssi)
                                                 : tr("signal not known");
        sensor = tr("Sensor %1\n%2").arg(link.device->address, signal);
    } else if (!link.connected() && !data.empty() && !collection.sensors().empty()) {
        sensor =
            tr("Sensor %1\n%2").arg(collection.sensors().back().address, tr("no longer connected"));
    }
    window_->sensor_label()->setText(sensor);
}
