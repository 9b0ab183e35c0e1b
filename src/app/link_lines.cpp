/*
 * Joins the link controller to the window and the collection, in both directions. The controller
 * calls in through the LinkHost overrides to learn what to scan for, to record events, to pass on
 * notifications and to raise boxes. Each state it announces reaches link_changed(), which redraws
 * the lines and lets the buttons follow new steps only. The lines are drawn from the controller's
 * and the collection's present state, so drawing can be repeated freely. readings_cleared() comes
 * from the other side, once the table's readings are gone.
 */
#include "app/link_lines.h"

#include <QCheckBox>
#include <QColor>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QPushButton>
#include <utility>

#include "app/control_states.h"
#include "app/main_window.h"
#include "collection/arrival_clock.h"
#include "collection/collection.h"
#include "measure/sensor_constants.h"
#include "ui/dialogs.h"
#include "ui/unbroken_address.h"

// The window must be built already, since its checkbox and labels are used here. The cast to
// LinkHost is made inside the class because the base is private: make_unique could not convert the
// reference itself.
LinkLines::LinkLines(MainWindow& window, Collection& collection, ArrivalClock& clock,
                     std::shared_ptr<Dialogs> dialogs, std::shared_ptr<EventLoop> loop,
                     std::shared_ptr<BLELayer> ble, Notification notification)
    : window_(window),
      collection_(collection),
      clock_(clock),
      dialogs_(std::move(dialogs)),
      notification_(std::move(notification)),
      controller_(std::make_unique<LinkController>(std::move(loop), std::move(ble),
                                                   QString::fromLatin1(CHARACTERISTIC_UUID),
                                                   static_cast<LinkHost&>(*this))) {
    // With the controller as context object, the connection ends when the controller is destroyed,
    // so no later toggle reaches it. Only unticking acts at once; a tick is seen when the
    // controller next asks reconnects_automatically().
    QObject::connect(
        window_.reconnect_checkbox(), &QCheckBox::toggled, controller_.get(), [this](bool on) {
            if (!on) {
                controller_->stop_reconnecting(LinkState::Reconnection::Stage::stopped);
            }
        });
    // No announcement has come yet, so the lines are drawn by hand. The buttons keep the row the
    // window was built with.
    draw_link();
}

LinkLines::~LinkLines() = default;

void LinkLines::readings_cleared() {
    // No closing stage is given, as there is none to show: the line is hidden below.
    controller_->stop_reconnecting(std::nullopt);
    if (const LinkState& link = controller_->state(); link.connected() && link.device) {
        // The readings that follow still come from the sensor connected now.
        collection_.use_sensor(link.device->address, link.device->rssi);
    }
    // Follows use_sensor(), so that the sensor named again is part of what is published.
    collection_.publish();
    // The line spoke of a loss among the readings that are gone.
    controller_->hide_reconnection();
    // Only Save and Clear go off, so a running link or collection keeps its buttons. No next
    // button is named, so apply() searches: with the link up and no collection running, the focus
    // leaves Clear at index 5, passes Save (off), Disconnect (skipped) and Stop (off), and lands
    // on Start at index 1.
    window_.apply(control_states::readings_cleared);
}

// Worked out anew at each call, so once the table is cleared the next scan is no longer bound to
// the earlier sensor.
ScanTarget LinkLines::scan_target() const {
    ScanTarget target{QString::fromLatin1(DEVICE_NAME), {}};
    // Readings of two sensors in one table could never be told apart afterwards.
    if (!collection_.records().empty()) {
        target.address = collection_sensor();
    }
    return target;
}

QString LinkLines::collection_sensor() const {
    return collection_.sensors().empty() ? QString() : collection_.sensors().back().address;
}

void LinkLines::record(Event event) {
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
    // The time is taken at this call, since Event carries none of its own.
    collection_.add_event(kind, clock_.now());
}

void LinkLines::use_sensor(const QString& address, std::optional<int> rssi) {
    collection_.use_sensor(address, rssi);
}

void LinkLines::take_notification(const QString& sender, const QByteArray& payload,
                                  BLELink::Arrival arrived) {
    // The function given at construction must not be empty: calling an empty std::function throws.
    notification_(sender, payload, arrived);
}

bool LinkLines::reconnects_automatically() const {
    return window_.reconnect_checkbox()->isChecked();
}

void LinkLines::show_error(const QString& title, const QString& message) {
    collection_.publish();
    dialogs_->show_error(title, message);
}

void LinkLines::show_warning(const QString& title, const QString& message) {
    collection_.publish();
    dialogs_->show_warning(title, message);
}

bool LinkLines::ask_other_sensor(const QString& question) {
    collection_.publish();
    return dialogs_->ask_other_sensor(question);
}

void LinkLines::alert() {
    dialogs_->alert();
}

void LinkLines::link_changed(const LinkState& state) {
    // Draws from controller_->state(), not from the argument, so the controller has to hold the
    // new state before it announces it.
    draw_link();
    // The count drawn starts at 0, so an announcement that still counts no steps leaves the
    // buttons alone.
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
            next = window_.start_button();
            break;
        // Both losses send the focus to Connect but have different rows: of the two, only the one
        // that ends a collection turns Stop off and Save and Clear on.
        case LinkState::Step::went_down:
        case LinkState::Step::lost_while_collecting:
            next = window_.connect_button();
            break;
        case LinkState::Step::collection_began:
            next = window_.stop_button();
            break;
    }
    window_.apply(control_states::buttons_at(state.step), next);
}

void LinkLines::draw_link() {
    switch (controller_->state().phase) {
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
    window_.reconnect_label()->setText(reconnection);
    window_.reconnect_label()->setVisible(!reconnection.isEmpty());
    // The note field depends on the connection as well as on the table, so it is settled with each
    // redraw of the link.
    enable_notes();
}

void LinkLines::show_status(const StatusLine& line) {
    QLabel* status = window_.status_label();
    // The text is looked up in the table's own context; tr() would search that of BLEApp.
    status->setText(QCoreApplication::translate("StatusLine", line.text));
    // Changed on a copy of the label's palette, so its other colours stay. WindowText is the role
    // a label draws its text in.
    QPalette palette = status->palette();
    palette.setColor(QPalette::WindowText, QColor(QLatin1String(line.colour)));
    status->setPalette(palette);
}

// The branch for a link that is down also depends on the records, so this line can go out of date
// without any change of the link.
void LinkLines::draw_sensor_line() {
    const LinkState& link = controller_->state();
    QString sensor;
    if (link.connected() && link.device) {
        const QString signal = link.device->rssi ? tr("signal %1 dBm").arg(*link.device->rssi)
                                                 : tr("signal not known");
        // One arg() call puts in both strings, so a percent sign within the address is not taken
        // for the second marker.
        sensor = tr("Sensor %1\n%2").arg(link.device->address, signal);
    } else if (!link.connected() && !collection_.records().empty() &&
               !collection_.sensors().empty()) {
        sensor = tr("Sensor %1\n%2")
                     .arg(collection_.sensors().back().address, tr("no longer connected"));
    }
    window_.sensor_label()->setText(sensor);
}

void LinkLines::enable_notes() {
    const bool on = controller_->state().connected() || !collection_.records().empty();
    window_.note_entry()->setEnabled(on);
    window_.note_button()->setEnabled(on);
}

QString LinkLines::reconnection_text() const {
    const LinkState& link = controller_->state();
    if (!link.reconnection) {
        return {};
    }
    using Stage = LinkState::Reconnection::Stage;
    const LinkState::Reconnection& reconnection = *link.reconnection;
    // The time of day on a 24-hour clock, without the date: a loss at five past two in the
    // afternoon reads 14:05:00.
    const QString when = reconnection.lost_at.time().toString(QStringLiteral("HH:mm:ss"));
    // The line wraps: the address stays whole, to be read against the sensor's label.
    const QString address = unbroken_address(reconnection.address);
    switch (reconnection.stage) {
        case Stage::waiting:
            return tr("The link to the sensor was lost at %1. Reconnecting to %2 by itself.")
                .arg(when, address);
        case Stage::attempting:
            // The arg() that takes several values accepts strings only, so the attempt number
            // follows in a call of its own and fills %3.
            return tr("The link to the sensor was lost at %1. Reconnecting to %2: attempt %3.")
                .arg(when, address)
                .arg(reconnection.attempt);
        case Stage::back:
            return tr("The link to the sensor was lost at %1 and was back %2 later; the "
                      "readings go on in the same table.")
                .arg(when, duration_text(reconnection.gap));
        case Stage::given_up:
            return tr("The link to the sensor was lost at %1 and could not be made again.")
                .arg(when);
        case Stage::stopped:
            return tr("Reconnecting stopped.");
        case Stage::stopped_by_connect:
            return tr("Reconnecting stopped: Connect was pressed.");
    }
    // Each stage has returned above; a value outside the enumeration ends here and hides the line.
    return {};
}
