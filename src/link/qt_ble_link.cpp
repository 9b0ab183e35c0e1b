#include "link/qt_ble_link.h"

#include <QBluetoothDeviceDiscoveryAgent>
#include <QBluetoothLocalDevice>
#include <QBluetoothUuid>
#include <QLowEnergyDescriptor>

#include "app/constants.h"

namespace {

QString device_key(const QBluetoothDeviceInfo& info) {
    // Linux and Windows name a device by its address, macOS by an identifier.
    return info.address().isNull() ? info.deviceUuid().toString(QUuid::WithoutBraces).toUpper()
                                   : info.address().toString();
}

QString scan_failure_text(QBluetoothDeviceDiscoveryAgent::Error error, const QString& qt_text) {
    switch (error) {
        case QBluetoothDeviceDiscoveryAgent::PoweredOffError:
            return QStringLiteral("Bluetooth is switched off");
        case QBluetoothDeviceDiscoveryAgent::InvalidBluetoothAdapterError:
            return QStringLiteral("No Bluetooth adapter found");
        case QBluetoothDeviceDiscoveryAgent::MissingPermissionsError:
            return QStringLiteral("This program may not use Bluetooth: %1").arg(qt_text);
        default:
            return QStringLiteral("Scanning for devices failed: %1").arg(qt_text);
    }
}

QString service_error_text(QLowEnergyService::ServiceError error) {
    switch (error) {
        case QLowEnergyService::DescriptorWriteError:
            return QStringLiteral("the device refused the change");
        case QLowEnergyService::OperationError:
            return QStringLiteral("the service is not ready");
        case QLowEnergyService::CharacteristicReadError:
        case QLowEnergyService::DescriptorReadError:
            return QStringLiteral("a read failed");
        case QLowEnergyService::CharacteristicWriteError:
            return QStringLiteral("a write failed");
        default:
            return QStringLiteral("unknown error");
    }
}

}  // namespace

std::shared_ptr<BLELayer> make_default_ble_layer(const std::shared_ptr<EventLoop>& loop) {
    return std::make_shared<QtBLELayer>(loop, QString::fromLatin1(DEVICE_NAME));
}

QtBLELayer::QtBLELayer(std::weak_ptr<EventLoop> loop, QString wanted_device)
    : loop_(std::move(loop)),
      wanted_device_(std::move(wanted_device)),
      seen_(std::make_shared<QHash<QString, QBluetoothDeviceInfo>>()) {}

Pending<std::vector<DeviceInfo>> QtBLELayer::scan() {
    Pending<std::vector<DeviceInfo>> result(loop_);
    if (QBluetoothLocalDevice::allDevices().isEmpty()) {
        result.reject(link_error(QStringLiteral("No Bluetooth adapter found")));
        return result;
    }
    auto* agent = new QBluetoothDeviceDiscoveryAgent();
    agent->setLowEnergyDiscoveryTimeout(scan_timeout_ms);
    auto found = std::make_shared<std::vector<DeviceInfo>>();
    seen_->clear();
    auto finish = [agent, found, result]() mutable {
        if (!result.done()) {
            result.resolve(*found);
        }
        agent->deleteLater();
    };
    QObject::connect(agent, &QBluetoothDeviceDiscoveryAgent::deviceDiscovered, agent,
                     [agent, found, seen = seen_, wanted = wanted_device_,
                      finish](const QBluetoothDeviceInfo& info) mutable {
                         const QString key = device_key(info);
                         const bool known = seen->contains(key);
                         seen->insert(key, info);
                         DeviceInfo device{
                             info.name().isEmpty() ? std::nullopt : std::optional(info.name()),
                             key};
                         if (!known) {
                             found->push_back(device);
                         } else {
                             for (DeviceInfo& earlier : *found) {
                                 if (earlier.address == key) {
                                     earlier = device;
                                 }
                             }
                         }
                         // The first match is all the program uses; nothing later can change it.
                         if (info.name() == wanted || key == wanted) {
                             agent->stop();
                             finish();
                         }
                     });
    QObject::connect(agent, &QBluetoothDeviceDiscoveryAgent::finished, agent, finish);
    QObject::connect(agent, &QBluetoothDeviceDiscoveryAgent::canceled, agent, finish);
    QObject::connect(
        agent, &QBluetoothDeviceDiscoveryAgent::errorOccurred, agent,
        [agent, result](QBluetoothDeviceDiscoveryAgent::Error error) mutable {
            if (!result.done()) {
                result.reject(link_error(scan_failure_text(error, agent->errorString())));
            }
            agent->deleteLater();
        });
    agent->start(QBluetoothDeviceDiscoveryAgent::LowEnergyMethod);
    return result;
}

std::shared_ptr<BLELink> QtBLELayer::create_link(const QString& address) {
    QBluetoothDeviceInfo device = seen_->value(address);
    if (!device.isValid()) {
        const QBluetoothAddress parsed(address);
        if (parsed.isNull()) {
            throw BLELinkError(QStringLiteral("Unknown device %1: scan for it first").arg(address));
        }
        device = QBluetoothDeviceInfo(parsed, QString(), 0);
        device.setCoreConfigurations(QBluetoothDeviceInfo::LowEnergyCoreConfiguration);
    }
    return std::make_shared<QtBLELink>(loop_, device);
}

QtBLELink::QtBLELink(std::weak_ptr<EventLoop> loop, QBluetoothDeviceInfo device)
    : loop_(std::move(loop)), device_(std::move(device)), address_(device_key(device_)) {}

QtBLELink::~QtBLELink() {
    release_controller();
}

void QtBLELink::release_controller() {
    if (controller_) {
        controller_->disconnect(this);
        for (QLowEnergyService* service : std::as_const(services_)) {
            service->disconnect(this);
        }
        delete controller_;  // its services are its children
        controller_ = nullptr;
    }
    services_.clear();
    subscriptions_.clear();
}

void QtBLELink::on_link_lost(LinkLostCallback callback) {
    link_lost_ = std::move(callback);
    if (link_lost_ && std::exchange(loss_unreported_, false)) {
        link_lost_(address_);
    }
}

Pending<> QtBLELink::open() {
    Pending<> result(loop_);
    if (state_ == State::opening || state_ == State::open) {
        result.reject(link_error(QStringLiteral("Already connected to %1").arg(address_)));
        return result;
    }
    release_controller();
    controller_ = QLowEnergyController::createCentral(device_);
    if (!controller_) {
        result.reject(link_error(
            QStringLiteral("Could not connect to %1: no Bluetooth support").arg(address_)));
        return result;
    }
    state_ = State::opening;
    loss_unreported_ = false;
    opening_ = result;
    connect(controller_, &QLowEnergyController::connected, this, &QtBLELink::on_connected);
    connect(controller_, &QLowEnergyController::discoveryFinished, this,
            &QtBLELink::on_services_discovered);
    connect(controller_, &QLowEnergyController::errorOccurred, this,
            &QtBLELink::on_controller_error);
    // Qt's BlueZ backend announces `disconnected` only for a link that was fully up; a link that
    // goes down while it is still connecting shows only as the unconnected state.
    connect(controller_, &QLowEnergyController::disconnected, this, &QtBLELink::on_link_down);
    connect(controller_, &QLowEnergyController::stateChanged, this,
            [this](QLowEnergyController::ControllerState state) {
                if (state == QLowEnergyController::UnconnectedState) {
                    on_link_down();
                }
            });
    controller_->connectToDevice();
    return result;
}

void QtBLELink::on_connected() {
    if (state_ == State::opening) {
        controller_->discoverServices();
    }
}

void QtBLELink::on_services_discovered() {
    if (state_ != State::opening) {
        return;
    }
    const QList<QBluetoothUuid> uuids = controller_->services();
    services_pending_ = static_cast<int>(uuids.size());
    for (const QBluetoothUuid& uuid : uuids) {
        QLowEnergyService* service = controller_->createServiceObject(uuid, controller_);
        if (!service) {
            --services_pending_;
            continue;
        }
        services_ << service;
        connect(service, &QLowEnergyService::stateChanged, this,
                [this, service](QLowEnergyService::ServiceState state) {
                    on_service_state(service, state);
                });
        connect(service, &QLowEnergyService::characteristicChanged, this,
                &QtBLELink::on_characteristic_changed);
        connect(service, &QLowEnergyService::descriptorWritten, this,
                [this](const QLowEnergyDescriptor& descriptor, const QByteArray&) {
                    on_descriptor_written(descriptor);
                });
        connect(service, &QLowEnergyService::errorOccurred, this,
                [this, service](QLowEnergyService::ServiceError error) {
                    on_service_error(service, error);
                });
        // Values are not needed, and discovering them for several services at once can stall.
        service->discoverDetails(QLowEnergyService::SkipValueDiscovery);
    }
    // Qt may have finished every service inside discoverDetails() already.
    finish_open_if_discovered();
}

void QtBLELink::on_service_state(QLowEnergyService*, QLowEnergyService::ServiceState state) {
    if (state == QLowEnergyService::RemoteServiceDiscovered && state_ == State::opening) {
        --services_pending_;
        finish_open_if_discovered();
    }
}

void QtBLELink::finish_open_if_discovered() {
    if (services_pending_ == 0 && state_ == State::opening) {
        state_ = State::open;
        std::exchange(opening_, std::nullopt)->resolve();
    }
}

void QtBLELink::fail_open(const QString& reason) {
    if (opening_) {
        std::exchange(opening_, std::nullopt)->reject(link_error(reason));
    }
}

void QtBLELink::on_controller_error(QLowEnergyController::Error) {
    // Errors of an open or closing link end in the link going down, which says all there is.
    if (state_ == State::opening) {
        fail_open(QStringLiteral("Could not connect to %1: %2")
                      .arg(address_, controller_->errorString()));
    }
}

void QtBLELink::on_link_down() {
    const State was = state_;
    if (was == State::fresh || was == State::closed || was == State::lost) {
        return;
    }
    state_ = was == State::open ? State::lost : State::closed;
    // The subscriptions ended with the link: a stop has nothing left to undo, a start failed.
    auto ended = std::exchange(subscriptions_, {});
    for (auto& [uuid, subscription] : ended) {
        for (Request& request : subscription.requests) {
            if (request.enable) {
                request.done.reject(
                    link_error(QStringLiteral("The link to %1 went down").arg(address_)));
            } else {
                request.done.resolve();
            }
        }
    }
    if (was == State::opening) {
        fail_open(QStringLiteral("Could not connect to %1: the device went away").arg(address_));
    }
    if (closing_) {
        std::exchange(closing_, std::nullopt)->resolve();
    }
    if (was == State::open) {
        if (link_lost_) {
            link_lost_(address_);
        } else {
            loss_unreported_ = true;
        }
    }
}

Pending<> QtBLELink::close() {
    Pending<> result(loop_);
    if (state_ == State::closing) {
        return *closing_;
    }
    if (state_ != State::opening && state_ != State::open) {
        result.resolve();
        return result;
    }
    state_ = State::closing;
    closing_ = result;
    fail_open(
        QStringLiteral("Could not connect to %1: the connection was cancelled").arg(address_));
    controller_->disconnectFromDevice();
    return result;
}

QtBLELink::Subscription* QtBLELink::find_characteristic(const QBluetoothUuid& uuid) {
    auto known = subscriptions_.find(uuid);
    if (known != subscriptions_.end()) {
        return &known->second;
    }
    for (QLowEnergyService* service : std::as_const(services_)) {
        const QLowEnergyCharacteristic characteristic = service->characteristic(uuid);
        if (characteristic.isValid()) {
            Subscription& entry = subscriptions_[uuid];
            entry.service = service;
            entry.characteristic = characteristic;
            return &entry;
        }
    }
    return nullptr;
}

Pending<> QtBLELink::subscribe(const QString& characteristic_uuid, PayloadHandler handler) {
    return request_notifications(characteristic_uuid, true, std::move(handler));
}

Pending<> QtBLELink::unsubscribe(const QString& characteristic_uuid) {
    return request_notifications(characteristic_uuid, false, nullptr);
}

Pending<> QtBLELink::request_notifications(const QString& uuid_text, bool enable,
                                           PayloadHandler handler) {
    Pending<> result(loop_);
    if (state_ != State::open) {
        if (enable) {
            result.reject(
                link_error(QStringLiteral("Could not enable notifications: not connected to %1")
                               .arg(address_)));
        } else {
            result.resolve();  // the subscription ended with the link
        }
        return result;
    }
    Subscription* subscription = find_characteristic(QBluetoothUuid(uuid_text));
    if (!subscription) {
        result.reject(link_error(
            QStringLiteral("The device %1 has no characteristic %2").arg(address_, uuid_text)));
        return result;
    }
    if (!subscription->characteristic
             .descriptor(QBluetoothUuid::DescriptorType::ClientCharacteristicConfiguration)
             .isValid()) {
        result.reject(link_error(
            QStringLiteral("The characteristic %1 of %2 cannot notify").arg(uuid_text, address_)));
        return result;
    }
    subscription->requests.push_back({enable, std::move(handler), result});
    if (subscription->requests.size() == 1) {
        send_first_request(*subscription);
    }
    return result;
}

void QtBLELink::send_first_request(Subscription& subscription) {
    Request& request = subscription.requests.front();
    if (request.enable) {
        subscription.handler = request.handler;
    }
    subscription.service->writeDescriptor(
        subscription.characteristic.clientCharacteristicConfiguration(),
        request.enable ? QLowEnergyCharacteristic::CCCDEnableNotification
                       : QLowEnergyCharacteristic::CCCDDisable);
}

void QtBLELink::finish_first_request(Subscription& subscription, std::exception_ptr failure) {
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

void QtBLELink::on_descriptor_written(const QLowEnergyDescriptor& descriptor) {
    for (auto& [uuid, subscription] : subscriptions_) {
        if (!subscription.requests.empty() &&
            subscription.characteristic.clientCharacteristicConfiguration() == descriptor) {
            finish_first_request(subscription, nullptr);
            return;
        }
    }
}

void QtBLELink::on_service_error(QLowEnergyService* service,
                                 QLowEnergyService::ServiceError error) {
    for (auto& [uuid, subscription] : subscriptions_) {
        if (subscription.service == service && !subscription.requests.empty()) {
            const bool enable = subscription.requests.front().enable;
            finish_first_request(
                subscription,
                link_error(QStringLiteral("Could not %1 notifications of %2 on %3: %4")
                               .arg(QString::fromLatin1(enable ? "enable" : "disable"),
                                    uuid.toString(QUuid::WithoutBraces).toUpper(), address_,
                                    service_error_text(error))));
            return;
        }
    }
}

void QtBLELink::on_characteristic_changed(const QLowEnergyCharacteristic& characteristic,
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
