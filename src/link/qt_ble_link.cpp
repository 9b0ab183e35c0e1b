/*
 * Finds devices and hands out link handles that share one connection per device key. scan()
 * settles the permission where Qt asks for one, then start_scan() fills seen_, from which
 * create_link() takes the device. connections_ holds weak pointers only, so it is the handles that
 * keep a connection alive. QtBLELink forwards its calls to that connection and adds one thing of
 * its own: a loss that finds no callback is remembered until one is set or the link is opened
 * again.
 */
#include "link/qt_ble_link.h"

#include <QBluetoothDeviceDiscoveryAgent>
#include <QBluetoothUuid>
#include <QCoreApplication>
#include <QTimer>
#if defined(Q_OS_LINUX)
#include <QDBusConnection>
#include <QDBusServiceWatcher>
#endif
#if QT_VERSION >= QT_VERSION_CHECK(6, 5, 0) && QT_CONFIG(permissions)
#include <QPermissions>
#include <utility>
#endif

namespace {

// Where the cause is certain the text names only the remedy; the other cases keep Qt's own text in
// brackets for whoever looks into it.
QString scan_failure_text(QBluetoothDeviceDiscoveryAgent::Error error, const QString& qt_text) {
    switch (error) {
        case QBluetoothDeviceDiscoveryAgent::PoweredOffError:
            return QCoreApplication::translate(
                "LinkMessages",
                "Bluetooth is switched off. Switch it on, then press Connect "
                "again.");
        case QBluetoothDeviceDiscoveryAgent::InvalidBluetoothAdapterError:
            return QCoreApplication::translate(
                "LinkMessages",
                "No Bluetooth adapter found. Plug one in or switch it on, then "
                "press Connect again.");
        case QBluetoothDeviceDiscoveryAgent::MissingPermissionsError:
            return QStringLiteral("%1 (%2)").arg(permission_denied_text(), qt_text);
        default:
            return QCoreApplication::translate(
                       "LinkMessages",
                       "Scanning for the sensor failed. Check that this computer's "
                       "Bluetooth is present and switched on, then press Connect "
                       "again. (%1)")
                .arg(qt_text);
    }
}

}  // namespace

// A value already in the environment wins. To have an effect this must run before Qt Bluetooth
// reads the variable.
void use_bluez_over_dbus() {
    constexpr char variable[] = "BLUETOOTH_FORCE_DBUS_LE_VERSION";
    if (qEnvironmentVariableIsEmpty(variable)) {
        qputenv(variable, "5.66");
    }
}

QString permission_denied_text() {
    // Where the permission is given is the system's own: only macOS has this path.
#if defined(Q_OS_MACOS)
    return QCoreApplication::translate(
        "LinkMessages",
        "This program may not use Bluetooth. Allow it in System Settings, Privacy & Security, "
        "Bluetooth, then press Connect again.");
#else
    return QCoreApplication::translate(
        "LinkMessages",
        "This program may not use Bluetooth. Allow it in this computer's Bluetooth or privacy "
        "settings, then press Connect again.");
#endif
}

// The result is the key of seen_ and connections_ and the address given out in DeviceInfo, so
// create_link() finds a scanned device only while all of them use this one form.
QString device_key(const QBluetoothDeviceInfo& info) {
    // Linux and Windows name a device by its address, macOS by an identifier.
    return info.address().isNull() ? info.deviceUuid().toString(QUuid::WithoutBraces).toUpper()
                                   : info.address().toString();
}

QtBLELayer::QtBLELayer(std::shared_ptr<EventLoop> loop, QString wanted_characteristic,
                       BLEDeadlines deadlines)
    : loop_(std::move(loop)),
      wanted_characteristic_(wanted_characteristic),
      deadlines_(deadlines),
      seen_(std::make_shared<QHash<QString, QBluetoothDeviceInfo>>()) {
#if defined(Q_OS_LINUX)
    auto* watch = new QDBusServiceWatcher(QStringLiteral("org.bluez"), QDBusConnection::systemBus(),
                                          QDBusServiceWatcher::WatchForUnregistration);
    // The watch lives and dies with the layer, so the layer outlives every call it makes.
    QObject::connect(watch, &QDBusServiceWatcher::serviceUnregistered, watch,
                     [this] { on_bluetooth_service_gone(); });
    service_watch_.reset(watch);
#endif
}

// The connections are collected before any is told, because a loss callback may call create_link()
// and change connections_ during the walk. The collected pointers also keep each connection alive
// through its own call.
void QtBLELayer::on_bluetooth_service_gone() {
    std::vector<std::shared_ptr<QtBLEConnection>> live;
    for (const auto& [key, weak] : connections_) {
        if (auto connection = weak.lock()) {
            live.push_back(std::move(connection));
        }
    }
    for (const auto& connection : live) {
        connection->on_bluetooth_service_gone();
    }
}

Pending<std::vector<DeviceInfo>> QtBLELayer::scan(const ScanTarget& target) {
    Pending<std::vector<DeviceInfo>> result(loop_);
#if QT_VERSION >= QT_VERSION_CHECK(6, 5, 0) && QT_CONFIG(permissions)
    // Since Qt 6.5 a program asks for Bluetooth itself; without the permission every scan fails.
    const QBluetoothPermission bluetooth;
    switch (qApp->checkPermission(bluetooth)) {
        case Qt::PermissionStatus::Granted:
            break;
        case Qt::PermissionStatus::Undetermined:
            // The answer comes later, perhaps after the layer is gone, hence the weak pointer. The
            // scan is then rejected, so its caller is not left waiting.
            qApp->requestPermission(
                bluetooth, qApp,
                [weak = weak_from_this(), result, target](const QPermission& answer) {
                    // The captured result is const inside this lambda, so a copy is what gets
                    // settled or passed on.
                    Pending<std::vector<DeviceInfo>> scanned = result;
                    const auto self = weak.lock();
                    if (self && answer.status() == Qt::PermissionStatus::Granted) {
                        self->start_scan(scanned, target);
                    } else {
                        scanned.reject(link_error(permission_denied_text()));
                    }
                });
            return result;
        case Qt::PermissionStatus::Denied:
            result.reject(link_error(permission_denied_text()));
            return result;
    }
#endif
    start_scan(result, target);
    return result;
}

// The agent has no parent and belongs to its own callbacks: finish or the error handler deletes
// it. Those callbacks hold seen_ by shared pointer and never the layer, so a scan can outlast the
// layer.
void QtBLELayer::start_scan(Pending<std::vector<DeviceInfo>> result, const ScanTarget& target) {
    // The stack's own errors say when there is no adapter or it is off; asking for the adapters
    // first would block the window on some systems.
    auto* agent = new QBluetoothDeviceDiscoveryAgent();
    agent->setLowEnergyDiscoveryTimeout(deadlines_.scan_ms);
    auto found = std::make_shared<std::vector<DeviceInfo>>();
    // Devices from an earlier scan are forgotten; create_link() then accepts them only by an
    // address it can parse.
    seen_->clear();
    // A match, the end of the scan, a cancel and the timer all lead here, and stop() may bring on
    // a second call. The first one settles result; asking for the deletion again does no harm.
    auto finish = [agent, found, result]() mutable {
        if (!result.done()) {
            result.resolve(*found);
        }
        agent->deleteLater();
    };
    QObject::connect(
        agent, &QBluetoothDeviceDiscoveryAgent::deviceDiscovered, agent,
        [agent, found, seen = seen_, target, finish](const QBluetoothDeviceInfo& info) mutable {
            const QString key = device_key(info);
            // A device may be reported several times, for instance first without a name and then
            // with one. The later report replaces the earlier in both seen_ and found, so the list
            // keeps one entry per key, and the target is tested each time.
            const bool known = seen->contains(key);
            seen->insert(key, info);
            // Qt gives 0 where the stack reported no strength.
            DeviceInfo device{info.name().isEmpty() ? std::nullopt : std::optional(info.name()),
                              key,
                              info.rssi() != 0 ? std::optional<int>(info.rssi()) : std::nullopt};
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
            if (target.matches(info.name(), key)) {
                agent->stop();
                finish();
            }
        });
    QObject::connect(agent, &QBluetoothDeviceDiscoveryAgent::finished, agent, finish);
    // Not every stack ends a scan on time by itself.
    QTimer::singleShot(deadlines_.scan_ms + scan_grace_ms, agent, [agent, finish]() mutable {
        agent->stop();
        finish();
    });
    QObject::connect(agent, &QBluetoothDeviceDiscoveryAgent::canceled, agent, finish);
    // An error after a match or a normal end changes nothing, as result is already done. Devices
    // found before an error are not returned.
    QObject::connect(
        agent, &QBluetoothDeviceDiscoveryAgent::errorOccurred, agent,
        [agent, result](QBluetoothDeviceDiscoveryAgent::Error error) mutable {
            if (!result.done()) {
                result.reject(link_error(scan_failure_text(error, agent->errorString())));
            }
            agent->deleteLater();
        });
    agent->start(QBluetoothDeviceDiscoveryAgent::LowEnergyMethod);
}

std::shared_ptr<BLELink> QtBLELayer::create_link(const QString& address) {
    // An unknown key gives a default device, which is not valid. An address then still serves
    // without a scan, but an identifier, as on macOS, does not parse as one and throws.
    QBluetoothDeviceInfo device = seen_->value(address);
    if (!device.isValid()) {
        const QBluetoothAddress parsed(address);
        if (parsed.isNull()) {
            throw BLELinkError(
                QCoreApplication::translate("LinkMessages", "Unknown device %1: scan for it first")
                    .arg(address));
        }
        device = QBluetoothDeviceInfo(parsed, QString(), 0);
        // A device built from an address alone does not say that it is Low Energy, so this is
        // added by hand.
        device.setCoreConfigurations(QBluetoothDeviceInfo::LowEnergyCoreConfiguration);
    }
    // Handles to one address share its connection while any of them lives.
    const QString key = device_key(device);
    // For a new key this adds an empty entry, whose lock() gives null like that of a connection
    // already gone.
    std::shared_ptr<QtBLEConnection> connection = connections_[key].lock();
    if (!connection) {
        connection =
            std::make_shared<QtBLEConnection>(loop_, device, wanted_characteristic_, deadlines_);
        connections_[key] = connection;
    }
    // Clears the entries of connections that have ended. The one just used stays, because the
    // local pointer still holds it.
    std::erase_if(connections_, [](const auto& entry) { return entry.second.expired(); });
    return std::make_shared<QtBLELink>(std::move(connection));
}

QtBLELink::QtBLELink(std::shared_ptr<QtBLEConnection> connection)
    : connection_(std::move(connection)) {
    connection_->attach(this);
}

// The connection keeps plain pointers to its handles, so each must leave before it goes.
// connection_ is released only after this body, so it is still there for the call.
QtBLELink::~QtBLELink() {
    connection_->detach(this);
}

QString QtBLELink::address() const {
    return connection_->address();
}

Pending<> QtBLELink::open() {
    // A loss of the previous link must not be reported as one of the link now being opened.
    loss_unreported_ = false;
    return connection_->open();
}

Pending<> QtBLELink::close() {
    return connection_->close();
}

bool QtBLELink::is_connected() const {
    return connection_->is_open();
}

// A loss that came before the callback was set is delivered here, once: the exchange clears the
// flag. An empty callback leaves the flag as it is for the next one.
void QtBLELink::on_link_lost(LinkLostCallback callback) {
    link_lost_ = std::move(callback);
    if (link_lost_ && std::exchange(loss_unreported_, false)) {
        link_lost_(address());
    }
}

void QtBLELink::report_loss() {
    if (link_lost_) {
        link_lost_(address());
    } else {
        loss_unreported_ = true;
    }
}

Pending<> QtBLELink::subscribe(const QString& characteristic_uuid, PayloadHandler handler) {
    return connection_->subscribe(characteristic_uuid, std::move(handler));
}

Pending<> QtBLELink::unsubscribe(const QString& characteristic_uuid) {
    return connection_->unsubscribe(characteristic_uuid);
}
