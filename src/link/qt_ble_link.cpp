#include "link/qt_ble_link.h"

#include <QBluetoothDeviceDiscoveryAgent>
#include <QBluetoothLocalDevice>
#include <QBluetoothUuid>
#include <QLowEnergyDescriptor>

#include "app/constants.h"

namespace {

std::exception_ptr link_error(const QString& text) {
    return std::make_exception_ptr(BLELinkError(text));
}
template <typename... Args>
std::exception_ptr link_error(const QString& pattern, Args&&... args) {
    return link_error(pattern.arg(std::forward<Args>(args)...));
}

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

std::shared_ptr<BLELayer> make_default_ble_layer() {
    return std::make_shared<QtBLELayer>(QString::fromLatin1(DEVICE_NAME));
}

QtBLELayer::QtBLELayer(QString wanted_device)
    : wanted_device_(std::move(wanted_device)),
      seen_(std::make_shared<QHash<QString, QBluetoothDeviceInfo>>()) {}

Pending<std::vector<DeviceInfo>> QtBLELayer::scan() {
    Pending<std::vector<DeviceInfo>> result;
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
    QObject::connect(agent, &QBluetoothDeviceDiscoveryAgent::errorOccurred, agent,
                     [agent, result](QBluetoothDeviceDiscoveryAgent::Error error) mutable {
                         if (!result.done()) {
                             result.reject(std::make_exception_ptr(
                                 BLELinkError(scan_failure_text(error, agent->errorString()))));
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
    return std::make_shared<QtBLELink>(device);
}

QtBLELink::QtBLELink(QBluetoothDeviceInfo device)
    : device_(std::move(device)), address_(device_key(device_)) {}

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
    connected_ = false;
}

bool QtBLELink::is_connected() const {
    return connected_;
}

void QtBLELink::on_link_lost(LinkLostCallback callback) {
    link_lost_ = std::move(callback);
}

Pending<> QtBLELink::open() {
    Pending<> result;
    if (connected_ || opening_) {
        result.reject(link_error(QStringLiteral("Already connected to %1"), address_));
        return result;
    }
    release_controller();
    controller_ = QLowEnergyController::createCentral(device_);
    if (!controller_) {
        result.reject(
            link_error(QStringLiteral("Could not connect to %1: no Bluetooth support"), address_));
        return result;
    }
    opening_ = result;
    connect(controller_, &QLowEnergyController::connected, this, &QtBLELink::on_connected);
    connect(controller_, &QLowEnergyController::discoveryFinished, this,
            &QtBLELink::on_services_discovered);
    connect(controller_, &QLowEnergyController::errorOccurred, this,
            &QtBLELink::on_controller_error);
    connect(controller_, &QLowEnergyController::disconnected, this, &QtBLELink::on_disconnected);
    controller_->connectToDevice();
    return result;
}

void QtBLELink::on_connected() {
    controller_->discoverServices();
}

void QtBLELink::on_services_discovered() {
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
                [this, service](const QLowEnergyDescriptor& descriptor, const QByteArray&) {
                    on_descriptor_written(service, descriptor);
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
    if (state == QLowEnergyService::RemoteServiceDiscovered && opening_) {
        --services_pending_;
        finish_open_if_discovered();
    }
}

void QtBLELink::finish_open_if_discovered() {
    if (services_pending_ == 0 && opening_) {
        connected_ = true;
        std::exchange(opening_, std::nullopt)->resolve();
    }
}

void QtBLELink::fail_open(const QString& reason) {
    if (opening_) {
        std::exchange(opening_, std::nullopt)
            ->reject(std::make_exception_ptr(BLELinkError(reason)));
    }
}

void QtBLELink::on_controller_error(QLowEnergyController::Error) {
    const QString text = controller_->errorString();
    if (opening_) {
        fail_open(QStringLiteral("Could not connect to %1: %2").arg(address_, text));
    } else if (closing_pending_) {
        std::exchange(closing_pending_, std::nullopt)
            ->reject(
                link_error(QStringLiteral("Could not disconnect from %1: %2"), address_, text));
    }
}

void QtBLELink::on_disconnected() {
    const bool was_connected = connected_;
    connected_ = false;
    for (auto& [uuid, subscription] : subscriptions_) {
        if (subscription.pending_write) {
            std::exchange(subscription.pending_write, std::nullopt)
                ->reject(link_error(QStringLiteral("The link to %1 went down"), address_));
        }
    }
    subscriptions_.clear();
    if (opening_) {
        fail_open(QStringLiteral("Could not connect to %1: the device went away").arg(address_));
        return;
    }
    if (closing_pending_) {
        std::exchange(closing_pending_, std::nullopt)->resolve();
        return;
    }
    if (was_connected && link_lost_) {
        link_lost_(this);
    }
}

Pending<> QtBLELink::close() {
    Pending<> result;
    if (!controller_ || controller_->state() == QLowEnergyController::UnconnectedState) {
        connected_ = false;
        result.resolve();
        return result;
    }
    closing_pending_ = result;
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
    return write_configuration(characteristic_uuid, true, std::move(handler));
}

Pending<> QtBLELink::unsubscribe(const QString& characteristic_uuid) {
    return write_configuration(characteristic_uuid, false, nullptr);
}

Pending<> QtBLELink::write_configuration(const QString& uuid_text, bool enable,
                                         PayloadHandler handler) {
    Pending<> result;
    const char* verb = enable ? "enable" : "disable";
    if (!connected_) {
        result.reject(link_error(QStringLiteral("Could not %1 notifications: not connected to %2"),
                                 QString::fromLatin1(verb), address_));
        return result;
    }
    const QBluetoothUuid uuid(uuid_text);
    Subscription* subscription = find_characteristic(uuid);
    if (!subscription) {
        result.reject(link_error(QStringLiteral("The device %1 has no characteristic %2"), address_,
                                 uuid_text));
        return result;
    }
    const QLowEnergyDescriptor configuration = subscription->characteristic.descriptor(
        QBluetoothUuid::DescriptorType::ClientCharacteristicConfiguration);
    if (!configuration.isValid()) {
        result.reject(link_error(QStringLiteral("The characteristic %1 of %2 cannot notify"),
                                 uuid_text, address_));
        return result;
    }
    if (subscription->pending_write) {
        result.reject(link_error(QStringLiteral("Could not %1 notifications of %2: busy"),
                                 QString::fromLatin1(verb), uuid_text));
        return result;
    }
    if (enable) {
        subscription->handlers.push_back(std::move(handler));
    } else {
        subscription->handlers.clear();
    }
    subscription->enabling = enable;
    subscription->pending_write = result;
    subscription->service->writeDescriptor(configuration,
                                           enable ? QLowEnergyCharacteristic::CCCDEnableNotification
                                                  : QLowEnergyCharacteristic::CCCDDisable);
    return result;
}

void QtBLELink::on_descriptor_written(QLowEnergyService*, const QLowEnergyDescriptor& descriptor) {
    for (auto& [uuid, subscription] : subscriptions_) {
        if (subscription.pending_write &&
            subscription.characteristic.clientCharacteristicConfiguration() == descriptor) {
            std::exchange(subscription.pending_write, std::nullopt)->resolve();
        }
    }
}

void QtBLELink::on_service_error(QLowEnergyService* service,
                                 QLowEnergyService::ServiceError error) {
    for (auto& [uuid, subscription] : subscriptions_) {
        if (subscription.service == service && subscription.pending_write) {
            if (subscription.enabling) {
                subscription.handlers.clear();
            }
            std::exchange(subscription.pending_write, std::nullopt)
                ->reject(
                    link_error(QStringLiteral("Could not %1 notifications of %2 on %3: %4"),
                               QString::fromLatin1(subscription.enabling ? "enable" : "disable"),
                               uuid.toString(QUuid::WithoutBraces).toUpper(), address_,
                               service_error_text(error)));
        }
    }
}

void QtBLELink::on_characteristic_changed(const QLowEnergyCharacteristic& characteristic,
                                          const QByteArray& value) {
    const auto subscription = subscriptions_.find(characteristic.uuid());
    if (subscription == subscriptions_.end() || subscription->second.handlers.empty()) {
        return;
    }
    const auto loop = EventLoop::current();
    for (const PayloadHandler& handler : subscription->second.handlers) {
        loop->post([handler, value, this] { handler(this, value); });
    }
}
