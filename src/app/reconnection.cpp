// Reaching the collection's sensor again by itself after the link was lost during a collection,
// so that a patient who turns away for a moment does not cost the set: attempts at a steady pace,
// each with the usual deadlines, and no box until they give up (a box would hold every pass).
#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <algorithm>
#include <exception>
#include <utility>

#include "app/ble_app.h"
#include "measure/sensor_constants.h"

namespace {

QString duration_text(std::chrono::milliseconds duration) {
    using std::chrono::duration_cast;
    using std::chrono::minutes;
    using std::chrono::seconds;
    if (duration >= minutes(1) && duration % minutes(1) == std::chrono::milliseconds(0)) {
        const auto count = duration_cast<minutes>(duration).count();
        return BLEApp::tr("%Ln minutes", nullptr, static_cast<int>(count));
    }
    return QStringLiteral("%1 s").arg(
        QString::number(static_cast<double>(duration.count()) / 1000.0, 'f', 1));
}

}  // namespace

Pending<> BLEApp::after(std::chrono::milliseconds delay) {
    Pending<> done(loop);
    QTimer::singleShot(delay, this, [done]() mutable { done.resolve(); });
    return done;
}

void BLEApp::start_reconnecting() {
    stop_reconnecting(std::nullopt);
    if (!link_.sensor) {
        return;
    }
    LinkState::Reconnection reconnection;
    reconnection.lost_at = QDateTime::currentDateTime();
    reconnection.address = link_.sensor->address;
    set_reconnection(reconnection);
    loop->spawn(reconnect(reconnection_));
}

void BLEApp::stop_reconnecting(std::optional<LinkState::Reconnection::Stage> stopped) {
    ++reconnection_;
    if (!link_.reconnecting()) {
        return;
    }
    LinkState next = link_;
    if (stopped) {
        next.reconnection->stage = *stopped;
    } else {
        next.reconnection.reset();
    }
    // An attempt said "Connecting"; ended without a link, the link is down as it was before it.
    // Connect pressed goes on with the operator's own attempt and its statuses.
    if (stopped != LinkState::Reconnection::Stage::stopped_by_connect && !next.connected()) {
        next.phase = LinkState::Phase::down;
    }
    set_link(std::move(next));
    // The handle of the attempt under way, or of the last one or the lost link, which have
    // nothing left to close.
    if (client) {
        loop->spawn(close_attempt(client));
    }
}

QString BLEApp::reconnection_text() const {
    if (!link_.reconnection) {
        return {};
    }
    using Stage = LinkState::Reconnection::Stage;
    const LinkState::Reconnection& reconnection = *link_.reconnection;
    const QString when = reconnection.lost_at.time().toString(QStringLiteral("HH:mm:ss"));
    switch (reconnection.stage) {
        case Stage::waiting:
            return tr("The link to the sensor was lost at %1. Reconnecting to %2 by itself.")
                .arg(when, reconnection.address);
        case Stage::attempting:
            return tr("The link to the sensor was lost at %1. Reconnecting to %2: attempt %3.")
                .arg(when, reconnection.address)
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
    return {};
}

Task<> BLEApp::close_attempt(std::shared_ptr<BLELink> link) {
    const bool shown = link == client && link->is_connected();
    std::exception_ptr failure;
    try {
        co_await close_link(link);
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        show_error(tr("Disconnection Error"), failure_text(failure));
        co_return;
    }
    if (shown && link == client) {
        collection_lost_its_link();
    }
}

Task<> BLEApp::reconnect(std::uint64_t generation) {
    const auto lost = std::chrono::steady_clock::now();
    LinkState::Reconnection reconnection = *link_.reconnection;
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
    show_error(tr("Connection Error"),
               tr("The sensor %1 could not be reached again within %2 of the link's "
                  "loss at %3. %4")
                   .arg(reconnection.address, duration_text(reconnect_policy.give_up_after),
                        reconnection.lost_at.time().toString(QStringLiteral("HH:mm:ss")),
                        reason.isEmpty() ? tr("No attempt could be made.") : reason));
}

Task<std::optional<QString>> BLEApp::reconnect_attempt(std::uint64_t generation) {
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
        co_await close_link(client);
    } catch (...) {
        // Its deadline ends it in any case; the attempt's own failure is the one to tell.
    }
    if (ended(Attempt::automatic, generation)) {
        co_return std::nullopt;
    }
    collection_lost_its_link();
    co_return failed;
}
