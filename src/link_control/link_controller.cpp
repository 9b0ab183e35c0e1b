// Finding the sensor, opening and closing the link, starting and stopping the stream of
// readings, the link's loss, and reaching the collection's sensor again by itself after a loss,
// so that a patient who turns away for a moment does not cost the set: attempts at a steady
// pace, each with the usual deadlines, and no box until they give up (a box would hold every
// pass).
#include "link_control/link_controller.h"

#include <QLocale>
#include <QTimer>
#include <algorithm>
#include <exception>
#include <utility>

namespace {

QString other_sensor_question(const QString& kept, const QString& name, const DeviceInfo& other) {
    const QString signal = other.rssi ? QStringLiteral(" (%1 dBm)").arg(*other.rssi) : QString();
    return LinkController::tr(
               "The sensor of the readings in the table, %1, did not answer, but another sensor "
               "named %2 did: %3%4.\n\nConnect to the other sensor? Its readings would join the "
               "same table, after those of %1.")
        .arg(kept, name, other.address, signal);
}

}  // namespace

QString not_found_text(const ScanTarget& target) {
    if (target.address.isEmpty()) {
        return LinkController::tr("Could not find device %1").arg(target.name);
    }
    return LinkController::tr(
               "Could not find device %1 at %2, the sensor of the readings in the table. Check "
               "that it is switched on and near this computer, then press Connect again.")
        .arg(target.name, target.address);
}

QString duration_text(std::chrono::milliseconds duration) {
    using std::chrono::duration_cast;
    using std::chrono::minutes;
    if (duration >= minutes(1) && duration % minutes(1) == std::chrono::milliseconds(0)) {
        const auto count = duration_cast<minutes>(duration).count();
        return LinkController::tr("%Ln minutes", nullptr, static_cast<int>(count));
    }
    // The decimal sign is the operator's ("2,3 s" in German).
    return QStringLiteral("%1 s").arg(
        QLocale().toString(static_cast<double>(duration.count()) / 1000.0, 'f', 1));
}

LinkController::LinkController(std::shared_ptr<EventLoop> loop, std::shared_ptr<BLELayer> ble,
                               QString characteristic, LinkHost& host, QObject* parent)
    : QObject(parent),
      loop_(std::move(loop)),
      ble_(std::move(ble)),
      characteristic_(std::move(characteristic)),
      host_(host) {}

LinkController::~LinkController() {
    // A loss reported after the controller went must find nothing to call.
    if (client_) {
        client_->on_link_lost(nullptr);
    }
}

void LinkController::announce() {
    // The sensor is the open link's: with the link, however it went, goes the sensor.
    if (!state_.connected()) {
        state_.device.reset();
    }
    host_.link_changed(state_);
}

void LinkController::take_step(LinkState::Step step) {
    state_.step = step;
    ++state_.steps;
    announce();
}

void LinkController::set_phase(LinkState::Phase phase) {
    state_.phase = phase;
    announce();
}

void LinkController::set_reconnection(std::optional<LinkState::Reconnection> reconnection) {
    state_.reconnection = std::move(reconnection);
    announce();
}

void LinkController::hide_reconnection() {
    state_.reconnection.reset();
    announce();
}

void LinkController::connect_device() {
    // A second press while the operator's own attempt runs joins it, and ends nothing.
    if (!operator_attempt_) {
        stop_reconnecting(LinkState::Reconnection::Stage::stopped_by_connect);
    }
    loop_->spawn(without_result(connect()));
}

void LinkController::disconnect_device() {
    // Said at once: a loss already on its way to the loop is handled after this.
    disconnect_asked_ = true;
    stop_reconnecting(std::nullopt);
    loop_->spawn(disconnect());
}

void LinkController::start_collection() {
    loop_->spawn(without_result(start_notify()));
    take_step(LinkState::Step::start_asked);
}

void LinkController::stop_collection() {
    loop_->spawn(stop_notify());
}

bool LinkController::ended(Attempt who, std::uint64_t generation) const {
    return who == Attempt::automatic && generation != reconnection_;
}

Task<std::optional<QString>> LinkController::connect(Attempt who) {
    if (who == Attempt::automatic) {
        co_return co_await make_attempt(who);
    }
    // One operator's attempt at a time: two of them would scan twice, and the second would
    // replace the handle of the link the first opened.
    if (operator_attempt_) {
        const Pending<std::optional<QString>> joined = *operator_attempt_;
        co_return co_await joined;
    }
    const Pending<std::optional<QString>> attempt(loop_);
    operator_attempt_ = attempt;
    std::optional<QString> failed;
    std::exception_ptr failure;
    try {
        failed = co_await make_attempt(who);
    } catch (...) {
        failure = std::current_exception();
    }
    operator_attempt_.reset();
    Pending<std::optional<QString>> done = attempt;
    if (failure) {
        done.reject(failure);
        std::rethrow_exception(failure);
    }
    done.resolve(failed);
    co_return failed;
}

// The operations catch a failure and show its box after the catch block, never inside it: the
// box is modal and runs an event loop of its own, and no handler should stay active, holding its
// exception, for as long as the operator takes to read the box.
Task<std::optional<QString>> LinkController::make_attempt(Attempt who) {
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
        ScanTarget target = host_.scan_target();
        if (!by_operator) {
            target.address = host_.collection_sensor();
        }
        const std::vector<DeviceInfo> devices = co_await ble_->scan(target);
        if (ended(who, generation)) {
            co_return std::nullopt;
        }
        if (by_operator && host_.scan_target().address.isEmpty()) {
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
                if (!host_.ask_other_sensor(
                        other_sensor_question(target.address, target.name, *other))) {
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
            // An automatic attempt ended meanwhile by Connect may have left client to Connect's
            // own attempt; from here on the steps act on whichever handle client holds now.
            link_opened(client_, device);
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
        // "Connected" only while an open link is held: a link that opened but could not be
        // watched for losses stays as it is.
        if (!client_ || !client_->is_connected()) {
            set_phase(LinkState::Phase::attempt_failed);
        }
        host_.show_error(title, *failed);
    }
    co_return failed;
}

void LinkController::replace_client(std::shared_ptr<BLELink> link) {
    if (client_ && client_ != link) {
        // Handles to one address share one connection: the handle replaced reports no loss, so
        // that one drop is handled once.
        client_->on_link_lost(nullptr);
    }
    client_ = std::move(link);
}

void LinkController::link_opened(const std::shared_ptr<BLELink>& link, const DeviceInfo& device) {
    disconnect_asked_ = false;
    state_.phase = LinkState::Phase::connected;
    if (link->address() == device.address) {
        state_.device = device;
        host_.use_sensor(device.address, device.rssi);
    }
    take_step(LinkState::Step::opened);
    link->on_link_lost(loss_handler());
}

BLELink::LinkLostCallback LinkController::loss_handler() {
    return [this](const QString& address) { on_disconnect(address); };
}

Task<> LinkController::close_link(std::shared_ptr<BLELink> link) {
    link->on_link_lost(nullptr);
    std::exception_ptr failure;
    try {
        co_await link->close();
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        if (link == client_ && link->is_connected()) {
            link->on_link_lost(loss_handler());
        }
        std::rethrow_exception(failure);
    }
}

Task<> LinkController::disconnect() {
    disconnect_asked_ = true;
    if (!client_ || !client_->is_connected()) {
        co_return;
    }
    std::exception_ptr failure;
    try {
        co_await close_link(client_);
        show_link_down();
        if (state_.collecting) {
            co_await stop_notify();
        }
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        host_.show_error(tr("Disconnection Error"), failure_text(failure));
    }
}

void LinkController::on_disconnect(const QString&) {
    loop_->post([this] { handle_disconnect(); });
}

void LinkController::show_link_down() {
    state_.phase = LinkState::Phase::down;
    take_step(LinkState::Step::went_down);
}

void LinkController::collection_lost_its_link() {
    if (!state_.collecting) {
        show_link_down();
        return;
    }
    state_.phase = LinkState::Phase::down;
    state_.collecting = false;
    // Each stretch of the plot's line belongs to one link.
    host_.record(LinkHost::Event::link_lost);
    take_step(LinkState::Step::lost_while_collecting);
}

void LinkController::handle_disconnect() {
    // Only losses the program did not ask for come here: its own closes let the callback go.
    const bool was_collecting = state_.collecting;
    collection_lost_its_link();
    // The operator may be watching the patient, not the screen; no box, as a box would hold
    // every other step until it is dismissed.
    host_.alert();
    // A loss reported around a Disconnect the operator asked for: the link stays down.
    if (was_collecting && host_.reconnects_automatically() && !disconnect_asked_) {
        start_reconnecting();
    }
}

Task<std::optional<QString>> LinkController::start_notify(Attempt who) {
    const bool by_operator = who == Attempt::by_operator;
    if (!client_ || !client_->is_connected()) {
        const QString text = tr("Device not connected");
        if (by_operator) {
            host_.show_warning(tr("Warning"), text);
        }
        co_return text;
    }
    state_.collecting = true;
    // The collection's first stretch of readings begins. Marked before the request, as the
    // readings may come while it is with the device.
    if (by_operator) {
        host_.record(LinkHost::Event::collection_started);
    }
    take_step(LinkState::Step::collection_began);

    std::exception_ptr failure;
    try {
        const std::shared_ptr<BLELink> link = client_;
        co_await link->subscribe(characteristic_, readings_handler());
    } catch (...) {
        failure = std::current_exception();
    }
    if (!failure) {
        // The link is back for the collection only once its readings are asked for: an attempt
        // whose subscribe fails leaves the collection as the loss left it.
        if (!by_operator && state_.collecting) {
            host_.record(LinkHost::Event::link_back);
        }
        co_return std::nullopt;
    }
    const QString text = failure_text(failure);
    if (by_operator) {
        // The collecting state stays: the operator ends the failed collection with Stop.
        host_.show_error(tr("Error"), text);
    }
    co_return text;
}

BLELink::PayloadHandler LinkController::readings_handler() {
    return [this](const QString& sender, const QByteArray& payload, BLELink::Arrival arrived) {
        host_.take_notification(sender, payload, arrived);
    };
}

Task<> LinkController::stop_notify() {
    if (client_) {
        std::exception_ptr link_failure;
        try {
            const std::shared_ptr<BLELink> link = client_;
            co_await link->unsubscribe(characteristic_);
        } catch (const BLELinkError&) {
            link_failure = std::current_exception();
        }
        // Any other failure leaves this operation here, uncaught: the collection does not end, and
        // the caller (disconnect, or the task's own report) deals with it.
        if (link_failure) {
            host_.show_error(tr("Error"), failure_text(link_failure));
        }
    }
    if (state_.collecting) {
        host_.record(LinkHost::Event::collection_stopped);
    }
    state_.collecting = false;
    take_step(LinkState::Step::collection_ended);
}

Pending<> LinkController::after(std::chrono::milliseconds delay) {
    Pending<> done(loop_);
    QTimer::singleShot(delay, this, [done]() mutable { done.resolve(); });
    return done;
}

void LinkController::start_reconnecting() {
    stop_reconnecting(std::nullopt);
    const QString sensor = host_.collection_sensor();
    if (sensor.isEmpty()) {
        return;
    }
    LinkState::Reconnection reconnection;
    reconnection.lost_at = QDateTime::currentDateTime();
    reconnection.address = sensor;
    set_reconnection(reconnection);
    loop_->spawn(reconnect(reconnection_));
}

void LinkController::stop_reconnecting(std::optional<LinkState::Reconnection::Stage> stopped) {
    ++reconnection_;
    if (!state_.reconnecting()) {
        return;
    }
    if (stopped) {
        state_.reconnection->stage = *stopped;
    } else {
        state_.reconnection.reset();
    }
    // An attempt said "Connecting"; ended without a link, the link is down as it was before it.
    // Connect pressed goes on with the operator's own attempt and its statuses.
    if (stopped != LinkState::Reconnection::Stage::stopped_by_connect && !state_.connected()) {
        state_.phase = LinkState::Phase::down;
    }
    announce();
    // The handle of the attempt under way, or of the last one or the lost link, which have
    // nothing left to close.
    if (client_) {
        loop_->spawn(close_attempt(client_));
    }
}

Task<> LinkController::close_attempt(std::shared_ptr<BLELink> link) {
    const bool shown = link == client_ && link->is_connected();
    std::exception_ptr failure;
    try {
        co_await close_link(link);
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        host_.show_error(tr("Disconnection Error"), failure_text(failure));
        co_return;
    }
    if (shown && link == client_) {
        collection_lost_its_link();
    }
}

Task<> LinkController::reconnect(std::uint64_t generation) {
    const auto lost = std::chrono::steady_clock::now();
    LinkState::Reconnection reconnection = *state_.reconnection;
    QString reason;
    while (true) {
        co_await after(reconnect_policy.retry_delay);
        if (generation != reconnection_ ||
            std::chrono::steady_clock::now() - lost >= reconnect_policy.give_up_after) {
            break;
        }
        reconnection.stage = LinkState::Reconnection::Stage::attempting;
        ++reconnection.attempt;
        set_reconnection(reconnection);
        const std::optional<QString> failed = co_await reconnect_attempt(generation);
        if (generation != reconnection_) {
            co_return;
        }
        if (!failed) {
            reconnection.stage = LinkState::Reconnection::Stage::back;
            reconnection.gap = std::chrono::duration_cast<std::chrono::milliseconds>(
                std::chrono::steady_clock::now() - lost);
            set_reconnection(reconnection);
            co_return;
        }
        reason = *failed;
    }
    if (generation != reconnection_) {
        co_return;
    }
    // The attempts were the program's own: they end where they began, with the link down.
    reconnection.stage = LinkState::Reconnection::Stage::given_up;
    set_reconnection(reconnection);
    show_link_down();
    host_.show_error(tr("Connection Error"),
                     tr("The sensor %1 could not be reached again within %2 of the link's "
                        "loss at %3. %4")
                         .arg(reconnection.address, duration_text(reconnect_policy.give_up_after),
                              reconnection.lost_at.time().toString(QStringLiteral("HH:mm:ss")),
                              reason.isEmpty() ? tr("No attempt could be made.") : reason));
}

Task<std::optional<QString>> LinkController::reconnect_attempt(std::uint64_t generation) {
    std::optional<QString> failed = co_await connect(Attempt::automatic);
    if (ended(Attempt::automatic, generation) || failed) {
        co_return failed;
    }
    // The collection goes on, on the same operation as Start.
    failed = co_await start_notify(Attempt::automatic);
    if (ended(Attempt::automatic, generation) || !failed) {
        co_return std::nullopt;
    }
    // A failed subscribe is a failed attempt: the link is closed, never left half open, and the
    // next attempt follows.
    try {
        co_await close_link(client_);
    } catch (...) {
        // Its deadline ends it in any case; the attempt's own failure is the one to tell.
    }
    if (ended(Attempt::automatic, generation)) {
        co_return std::nullopt;
    }
    collection_lost_its_link();
    co_return failed;
}
