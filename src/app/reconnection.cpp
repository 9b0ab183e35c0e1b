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
    stop_reconnecting(QString());
    if (!collection_sensor_) {
        return;
    }
    reconnecting_ = true;
    loop->spawn(reconnect(reconnection_, QDateTime::currentDateTime()));
}

void BLEApp::stop_reconnecting(const QString& line, bool operator_connects) {
    ++reconnection_;
    if (!std::exchange(reconnecting_, false)) {
        return;
    }
    // An attempt said "Connecting"; ended without a link, the link is down as it was before it.
    // Connect pressed goes on with the operator's own attempt and its statuses.
    if (!operator_connects && !(client && client->is_connected())) {
        show_status(status_lines::disconnected);
    }
    if (attempt_link_) {
        loop->spawn(close_attempt(std::exchange(attempt_link_, nullptr)));
    }
    reconnect_label->setText(line);
    reconnect_label->setVisible(!line.isEmpty());
}

Task<> BLEApp::close_attempt(std::shared_ptr<BLELink> link) {
    const bool shown = link == client && link->is_connected();
    std::exception_ptr failure;
    try {
        co_await link->close();
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        show_error(tr("Disconnection Error"), failure_text(failure));
        co_return;
    }
    if (shown && link == client) {
        is_collecting = false;
        show_link_down();
        apply(control_states::lost_while_collecting, connect_button);
    }
}

Task<> BLEApp::reconnect(std::uint64_t generation, QDateTime lost_at) {
    const auto lost = std::chrono::steady_clock::now();
    const QString when = lost_at.time().toString(QStringLiteral("HH:mm:ss"));
    const QString address = collection_sensor_->address;
    const auto say = [this](const QString& line) {
        reconnect_label->setText(line);
        reconnect_label->setVisible(true);
    };
    say(tr("The link to the sensor was lost at %1. Reconnecting to %2 by itself.")
            .arg(when, address));
    QString reason;
    int attempt = 0;
    while (true) {
        co_await after(reconnect_policy.retry_delay);
        if (generation != reconnection_ ||
            std::chrono::steady_clock::now() - lost >= reconnect_policy.give_up_after) {
            break;
        }
        ++attempt;
        say(tr("The link to the sensor was lost at %1. Reconnecting to %2: attempt %3.")
                .arg(when, address)
                .arg(attempt));
        const std::optional<QString> failed = co_await reconnect_attempt(generation);
        if (generation != reconnection_) {
            co_return;
        }
        if (!failed) {
            reconnecting_ = false;
            const auto gap = std::chrono::duration_cast<std::chrono::milliseconds>(
                std::chrono::steady_clock::now() - lost);
            say(tr("The link to the sensor was lost at %1 and was back %2 later; the "
                   "readings go on in the same table.")
                    .arg(when, duration_text(gap)));
            co_return;
        }
        reason = *failed;
    }
    if (generation != reconnection_) {
        co_return;
    }
    reconnecting_ = false;
    // The attempts were the program's own: they end where they began, with the link down.
    show_link_down();
    say(tr("The link to the sensor was lost at %1 and could not be made again.").arg(when));
    show_error(tr("Connection Error"),
               tr("The sensor %1 could not be reached again within %2 of the link's "
                  "loss at %3. %4")
                   .arg(address, duration_text(reconnect_policy.give_up_after), when,
                        reason.isEmpty() ? tr("No attempt could be made.") : reason));
}

Task<std::optional<QString>> BLEApp::reconnect_attempt(std::uint64_t generation) {
    show_status(status_lines::connecting);
    std::shared_ptr<BLELink> link;
    std::exception_ptr failure;
    try {
        const ScanTarget target{QString::fromLatin1(DEVICE_NAME), collection_sensor_->address};
        const std::vector<DeviceInfo> devices = co_await ble_->scan(target);
        if (generation != reconnection_) {
            co_return std::nullopt;
        }
        // Only the collection's own sensor; another one is never taken without the question.
        const auto match =
            std::find_if(devices.begin(), devices.end(),
                         [&target](const DeviceInfo& seen) { return target.matches(seen); });
        if (match == devices.end()) {
            co_return not_found_text(target);
        }
        const DeviceInfo device = *match;
        link = ble_->create_link(device.address);
        attempt_link_ = link;
        co_await link->open();
        if (generation != reconnection_) {
            co_return std::nullopt;  // ended meanwhile, and closed by the one who ended it
        }
        replace_client(link);
        link_opened(link, device);
        // The collection goes on: the states of a collection that begins, then the subscription.
        is_collecting = true;
        apply(control_states::collection_begins, stop_button);
        co_await link->subscribe(QString::fromLatin1(CHARACTERISTIC_UUID), readings_handler());
        collection.add_event(EventKind::link_back, arrival_clock_.now());
    } catch (...) {
        failure = std::current_exception();
    }
    if (generation != reconnection_) {
        co_return std::nullopt;
    }
    attempt_link_.reset();
    if (!failure) {
        co_return std::nullopt;
    }
    if (link && link == client) {
        // Subscribing failed: the attempt is closed, never left half open.
        is_collecting = false;
        if (link->is_connected()) {
            operator_disconnect_ = true;
            try {
                co_await link->close();
            } catch (...) {
                // Its deadline ends it in any case; the attempt's own failure is the one to tell.
            }
            if (generation != reconnection_) {
                co_return std::nullopt;
            }
        }
        show_link_down();
        apply(control_states::lost_while_collecting, connect_button);
    }
    co_return failure_text(failure);
}
