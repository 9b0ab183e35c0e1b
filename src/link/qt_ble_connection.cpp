#include "link/qt_ble_connection.h"

#include <QLowEnergyDescriptor>
#include <algorithm>
#include <utility>

#include "link/qt_ble_link.h"

namespace {

// What the operator reads: what happened and what to do next, then the detail for whoever
// looks into it.
std::exception_ptr operator_error(const QString& advice, const QString& detail) {
    return link_error(QStringLiteral("%1 (%2)").arg(advice, detail));
}

QString seconds(int ms) {
    return ms % 1000 == 0 ? QStringLiteral("%1 s").arg(ms / 1000)
                          : QStringLiteral("%1 s").arg(ms / 1000.0, 0, 'f', 1);
}

// Qt's own texts for controller errors; "Unknown Error" is what Qt says when a connection request
// failed without a reason, also when it simply got no answer.
QString controller_error_detail(QLowEnergyController::Error error, const QString& qt_text) {
    switch (error) {
        case QLowEnergyController::UnknownError:
            return QStringLiteral("the connection request failed or got no answer");
        case QLowEnergyController::UnknownRemoteDeviceError:
            return QStringLiteral("the system does not know the device; scan again");
        case QLowEnergyController::InvalidBluetoothAdapterError:
            return QStringLiteral("no usable Bluetooth adapter");
        case QLowEnergyController::RemoteHostClosedError:
            return QStringLiteral("the device closed the connection");
        case QLowEnergyController::MissingPermissionsError:
            return QStringLiteral("this program may not use Bluetooth");
        default:
            return qt_text;
    }
}

QString service_error_detail(QLowEnergyService::ServiceError error) {
    switch (error) {
        case QLowEnergyService::DescriptorWriteError:
            return QStringLiteral("the device refused the change");
        case QLowEnergyService::OperationError:
            return QStringLiteral("the service is not ready");
        default:
            return QStringLiteral("the request failed");
    }
}

QString uuid_text(const QBluetoothUuid& uuid) {
    return uuid.toString(QUuid::WithoutBraces).toUpper();
}

}  // namespace

QtBLEConnection::QtBLEConnection(std::weak_ptr<EventLoop> loop, QBluetoothDeviceInfo device,
                                 QBluetoothUuid wanted_characteristic, BLEDeadlines deadlines)
    : loop_(std::move(loop)),
      device_(std::move(device)),
      address_(device_key(device_)),
      wanted_characteristic_(wanted_characteristic),
      deadlines_(deadlines) {
    open_deadline_.setSingleShot(true);
    close_deadline_.setSingleShot(true);
    connect(&open_deadline_, &QTimer::timeout, this, &QtBLEConnection::on_open_deadline);
    connect(&close_deadline_, &QTimer::timeout, this, &QtBLEConnection::on_close_deadline);
}

QtBLEConnection::~QtBLEConnection() {
    release_controller();
}

void QtBLEConnection::release_controller() {
    if (controller_) {
        controller_->disconnect(this);
        for (QLowEnergyService* service : std::as_const(services_)) {
            service->disconnect(this);
        }
        // Deleting the controller also cancels whatever Qt still has in flight with the device.
        delete controller_;  // its services are its children
        controller_ = nullptr;
    }
    services_.clear();
    subscriptions_.clear();
}

Pending<> QtBLEConnection::open() {
    Pending<> result(loop_);
    if (state_ == State::open) {
        result.resolve();  // another handle opened it already
        return result;
    }
    if (state_ == State::opening) {
        opening_.push_back(result);
        return result;
    }
    if (state_ == State::closing) {
        result.reject(operator_error(
            QStringLiteral("The sensor is still disconnecting. Wait a moment, then press Connect "
                           "again."),
            address_ + QStringLiteral(": closing")));
        return result;
    }
    release_controller();
    controller_ = QLowEnergyController::createCentral(device_);
    if (!controller_) {
        result.reject(
            operator_error(QStringLiteral("This computer offers no Bluetooth the program can use."),
                           address_ + QStringLiteral(": no Bluetooth support")));
        return result;
    }
    state_ = State::opening;
    link_came_up_ = false;
    details_requested_ = false;
    opening_.push_back(result);
    connect(controller_, &QLowEnergyController::connected, this, &QtBLEConnection::on_connected);
    connect(controller_, &QLowEnergyController::discoveryFinished, this,
            &QtBLEConnection::on_services_discovered);
    connect(controller_, &QLowEnergyController::errorOccurred, this,
            &QtBLEConnection::on_controller_error);
    // Qt's BlueZ backend announces `disconnected` only for a link that was fully up; a link that
    // goes down while it is still connecting shows only as the unconnected state.
    connect(controller_, &QLowEnergyController::disconnected, this, &QtBLEConnection::on_link_down);
    connect(controller_, &QLowEnergyController::stateChanged, this,
            [this](QLowEnergyController::ControllerState state) {
                if (state == QLowEnergyController::UnconnectedState) {
                    on_link_down();
                }
            });
    open_deadline_.start(deadlines_.open_ms);
    controller_->connectToDevice();
    return result;
}

void QtBLEConnection::finish_open(std::exception_ptr failure) {
    open_deadline_.stop();
    for (Pending<>& waiter : std::exchange(opening_, {})) {
        if (failure) {
            waiter.reject(failure);
        } else {
            waiter.resolve();
        }
    }
}

void QtBLEConnection::on_connected() {
    if (state_ == State::opening) {
        link_came_up_ = true;
        controller_->discoverServices();
    }
}

void QtBLEConnection::on_services_discovered() {
    if (state_ != State::opening) {
        return;
    }
    for (const QBluetoothUuid& uuid : controller_->services()) {
        QLowEnergyService* service = controller_->createServiceObject(uuid, controller_);
        if (!service) {
            continue;
        }
        services_ << service;
        connect(service, &QLowEnergyService::stateChanged, this,
                [this, service](QLowEnergyService::ServiceState state) {
                    on_service_state(service, state);
                });
        connect(service, &QLowEnergyService::characteristicChanged, this,
                &QtBLEConnection::on_characteristic_changed);
        connect(service, &QLowEnergyService::descriptorWritten, this,
                [this](const QLowEnergyDescriptor& descriptor, const QByteArray&) {
                    on_descriptor_written(descriptor);
                });
        connect(service, &QLowEnergyService::errorOccurred, this,
                [this, service](QLowEnergyService::ServiceError error) {
                    on_service_error(service, error);
                });
    }
    // Qt may finish a service inside discoverDetails(), so every service is set up first. Values
    // are not needed, and discovering them for several services at once can stall.
    const QList<QLowEnergyService*> services = services_;
    for (QLowEnergyService* service : services) {
        if (state_ == State::opening) {
            service->discoverDetails(QLowEnergyService::SkipValueDiscovery);
        }
    }
    details_requested_ = true;
    on_service_state(nullptr, QLowEnergyService::RemoteService);
}

void QtBLEConnection::on_service_state(QLowEnergyService* changed,
                                       QLowEnergyService::ServiceState state) {
    if (state_ != State::opening) {
        return;
    }
    if (changed && state == QLowEnergyService::RemoteServiceDiscovered) {
        const QLowEnergyCharacteristic characteristic =
            changed->characteristic(wanted_characteristic_);
        if (characteristic.isValid()) {
            Subscription& entry = subscriptions_[wanted_characteristic_];
            entry.service = changed;
            entry.characteristic = characteristic;
            state_ = State::open;
            finish_open(nullptr);
            return;
        }
    }
    // Only the service that carries the readings matters; the others may fail or never finish.
    if (!details_requested_) {
        return;
    }
    const bool all_done = std::all_of(services_.begin(), services_.end(), [](auto* service) {
        const auto state = service->state();
        return state == QLowEnergyService::RemoteServiceDiscovered ||
               state == QLowEnergyService::InvalidService ||
               state == QLowEnergyService::RemoteService;
    });
    if (all_done && controller_->state() == QLowEnergyController::DiscoveredState) {
        finish_open(operator_error(
            QStringLiteral("This device does not send the sensor's readings. Check that it is the "
                           "sensor, then press Connect again."),
            QStringLiteral("%1: no characteristic %2")
                .arg(address_, uuid_text(wanted_characteristic_))));
        state_ = State::closing;
        close_deadline_.start(deadlines_.close_ms);
        controller_->disconnectFromDevice();
    }
}

void QtBLEConnection::on_controller_error(QLowEnergyController::Error error) {
    // Errors of an open or closing link end in the link going down, which says all there is.
    if (state_ == State::opening) {
        finish_open(operator_error(
            QStringLiteral("Could not connect to the sensor. Check that it is switched on and near "
                           "this computer, then press Connect again."),
            QStringLiteral("%1: %2").arg(
                address_, controller_error_detail(error, controller_->errorString()))));
    }
}

void QtBLEConnection::on_open_deadline() {
    if (state_ != State::opening) {
        return;
    }
    finish_open(link_came_up_
                    ? operator_error(QStringLiteral("The sensor connected but did not list its "
                                                    "services. Switch it off and on, then press "
                                                    "Connect again."),
                                     QStringLiteral("%1: services not resolved within %2")
                                         .arg(address_, seconds(deadlines_.open_ms)))
                    : operator_error(QStringLiteral("The sensor did not finish connecting. Check "
                                                    "that it is switched on and near this "
                                                    "computer, then press Connect again."),
                                     QStringLiteral("%1: connection not completed within %2")
                                         .arg(address_, seconds(deadlines_.open_ms))));
    release_controller();
    state_ = State::closed;
}

void QtBLEConnection::on_close_deadline() {
    if (state_ != State::closing) {
        return;
    }
    // The stack never confirmed; letting the controller go ends the connection on this side.
    release_controller();
    on_link_down();
}

void QtBLEConnection::on_bluetooth_service_gone() {
    if (state_ == State::opening) {
        finish_open(operator_error(bluetooth_service_gone_text(),
                                   address_ + QStringLiteral(": the Bluetooth service went away")));
    }
    on_link_down();
    // Its objects went with the service; a new opening starts from a new controller.
    release_controller();
}

void QtBLEConnection::on_link_down() {
    const State was = state_;
    if (was == State::fresh || was == State::closed || was == State::lost) {
        return;
    }
    state_ = was == State::open ? State::lost : State::closed;
    open_deadline_.stop();
    close_deadline_.stop();
    end_subscriptions();
    if (was == State::opening) {
        finish_open(operator_error(
            QStringLiteral("The sensor went away while connecting. Bring it near this computer, "
                           "then press Connect again."),
            address_ + QStringLiteral(": link lost while connecting")));
    }
    if (closing_) {
        std::exchange(closing_, std::nullopt)->resolve();
    }
    if (was == State::open) {
        const std::vector<QtBLELink*> listeners = links_;
        for (QtBLELink* link : listeners) {
            link->report_loss();
        }
    }
}

void QtBLEConnection::end_subscriptions() {
    // The subscriptions ended with the link: a stop has nothing left to undo, a start failed.
    auto ended = std::exchange(subscriptions_, {});
    for (auto& [uuid, subscription] : ended) {
        for (Request& request : subscription.requests) {
            if (request.enable) {
                request.done.reject(operator_error(
                    QStringLiteral("The link to the sensor went down. Press Connect again."),
                    address_ + QStringLiteral(": link lost")));
            } else {
                request.done.resolve();
            }
        }
    }
}

Pending<> QtBLEConnection::close() {
    if (state_ == State::closing && closing_) {
        return *closing_;
    }
    Pending<> result(loop_);
    if (state_ != State::opening && state_ != State::open) {
        result.resolve();
        return result;
    }
    finish_open(operator_error(QStringLiteral("The connection was cancelled."),
                               address_ + QStringLiteral(": closed while connecting")));
    state_ = State::closing;
    closing_ = result;
    close_deadline_.start(deadlines_.close_ms);
    controller_->disconnectFromDevice();
    return result;
}

Pending<> QtBLEConnection::subscribe(const QString& characteristic_uuid,
                                     BLELink::PayloadHandler handler) {
    return request_notifications(characteristic_uuid, true, std::move(handler));
}

Pending<> QtBLEConnection::unsubscribe(const QString& characteristic_uuid) {
    return request_notifications(characteristic_uuid, false, nullptr);
}

Pending<> QtBLEConnection::request_notifications(const QString& uuid_text, bool enable,
                                                 BLELink::PayloadHandler handler) {
    Pending<> result(loop_);
    if (state_ != State::open) {
        if (enable) {
            result.reject(
                operator_error(QStringLiteral("The sensor is not connected. Press Connect first."),
                               address_ + QStringLiteral(": not connected")));
        } else {
            result.resolve();  // the subscription ended with the link
        }
        return result;
    }
    const auto found = subscriptions_.find(QBluetoothUuid(uuid_text));
    if (found == subscriptions_.end()) {
        result.reject(
            operator_error(QStringLiteral("This device does not send the sensor's readings."),
                           QStringLiteral("%1: no characteristic %2").arg(address_, uuid_text)));
        return result;
    }
    Subscription& subscription = found->second;
    if (!subscription.characteristic
             .descriptor(QBluetoothUuid::DescriptorType::ClientCharacteristicConfiguration)
             .isValid()) {
        result.reject(operator_error(
            QStringLiteral("This device does not send the sensor's readings."),
            QStringLiteral("%1: characteristic %2 cannot notify").arg(address_, uuid_text)));
        return result;
    }
    subscription.requests.push_back({enable, std::move(handler), result});
    if (subscription.requests.size() == 1) {
        send_first_request(subscription);
    }
    return result;
}

void QtBLEConnection::send_first_request(Subscription& subscription) {
    Request& request = subscription.requests.front();
    if (request.enable) {
        subscription.handler = request.handler;
    }
    if (!subscription.deadline) {
        subscription.deadline = std::make_unique<QTimer>();
        subscription.deadline->setSingleShot(true);
        connect(subscription.deadline.get(), &QTimer::timeout, this, [this, &subscription] {
            const bool enable = subscription.requests.front().enable;
            ++subscription.late_answers_due;
            finish_first_request(
                subscription,
                operator_error(
                    enable ? QStringLiteral("The sensor did not answer the request to start "
                                            "sending readings. Press Stop, then Start again.")
                           : QStringLiteral("The sensor did not answer the request to stop "
                                            "sending readings; readings it still sends are "
                                            "kept. Disconnect to stop them."),
                    QStringLiteral("%1 on %2: no answer within %3")
                        .arg(uuid_text(subscription.characteristic.uuid()), address_,
                             seconds(deadlines_.notify_ms))));
        });
    }
    subscription.deadline->start(deadlines_.notify_ms);
    subscription.service->writeDescriptor(
        subscription.characteristic.clientCharacteristicConfiguration(),
        request.enable ? QLowEnergyCharacteristic::CCCDEnableNotification
                       : QLowEnergyCharacteristic::CCCDDisable);
}

void QtBLEConnection::finish_first_request(Subscription& subscription, std::exception_ptr failure) {
    subscription.deadline->stop();
    Request request = std::move(subscription.requests.front());
    subscription.requests.pop_front();
    if (!request.enable && !failure) {
        subscription.handler = nullptr;
    }
    if (failure) {
        request.done.reject(failure);
    } else {
        request.done.resolve();
    }
    if (!subscription.requests.empty()) {
        send_first_request(subscription);
    }
}

QtBLEConnection::Subscription* QtBLEConnection::subscription_for(
    const QLowEnergyDescriptor& descriptor) {
    for (auto& [uuid, subscription] : subscriptions_) {
        if (subscription.characteristic.clientCharacteristicConfiguration() == descriptor) {
            return &subscription;
        }
    }
    return nullptr;
}

void QtBLEConnection::on_descriptor_written(const QLowEnergyDescriptor& descriptor) {
    Subscription* subscription = subscription_for(descriptor);
    if (!subscription) {
        return;
    }
    if (subscription->late_answers_due > 0) {
        --subscription->late_answers_due;
    } else if (!subscription->requests.empty()) {
        finish_first_request(*subscription, nullptr);
    }
}

void QtBLEConnection::on_service_error(QLowEnergyService* service,
                                       QLowEnergyService::ServiceError error) {
    for (auto& [uuid, subscription] : subscriptions_) {
        if (subscription.service != service) {
            continue;
        }
        if (subscription.late_answers_due > 0) {
            --subscription.late_answers_due;
        } else if (!subscription.requests.empty()) {
            const bool enable = subscription.requests.front().enable;
            finish_first_request(
                subscription,
                operator_error(
                    enable ? QStringLiteral("The sensor refused to start sending readings. Press "
                                            "Stop, then Start again; if that fails too, switch "
                                            "the sensor off and on.")
                           : QStringLiteral("The sensor refused to stop sending readings; "
                                            "readings it still sends are kept. Disconnect to "
                                            "stop them."),
                    QStringLiteral("%1 on %2: %3")
                        .arg(uuid_text(uuid), address_, service_error_detail(error))));
        }
        return;
    }
}

void QtBLEConnection::on_characteristic_changed(const QLowEnergyCharacteristic& characteristic,
                                                const QByteArray& value) {
    const auto subscription = subscriptions_.find(characteristic.uuid());
    if (subscription == subscriptions_.end() || !subscription->second.handler) {
        return;
    }
    if (const auto loop = loop_.lock()) {
        loop->post([handler = subscription->second.handler, sender = address_, value] {
            handler(sender, value);
        });
    }
}
