/*
 * Plays bluetoothd on a D-Bus bus: a map from object path to interfaces and properties holds what
 * clients can see, and incoming calls are answered from it or change it. A client typically goes
 * from StartDiscovery over Connect to StartNotify, which starts the sensor's timer; its ticks take
 * payloads from the SensorScript and publish them as changes of the characteristic's Value. The
 * faults chosen in the options act inside these steps. The tree is built before it is served, and
 * a restart repeats both. SimulatorThread runs the same object in another thread: its start waits
 * for the result, its other calls are queued.
 */
#include "simulated_bluez.h"

#include <QDBusArgument>
#include <QDBusError>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QDebug>
#include <cmath>

using InterfaceList = QMap<QString, QVariantMap>;
using ManagedObjectList = QMap<QDBusObjectPath, InterfaceList>;

namespace {

// Clients look these names up by their exact spelling in BlueZ's D-Bus interface. The adapter's
// path is also the prefix of the device paths.
const QString adapter_path = QStringLiteral("/org/bluez/hci0");
const QString adapter_iface = QStringLiteral("org.bluez.Adapter1");
const QString device_iface = QStringLiteral("org.bluez.Device1");
const QString service_iface = QStringLiteral("org.bluez.GattService1");
const QString characteristic_iface = QStringLiteral("org.bluez.GattCharacteristic1");
const QString descriptor_iface = QStringLiteral("org.bluez.GattDescriptor1");
const QString properties_iface = QStringLiteral("org.freedesktop.DBus.Properties");
const QString object_manager_iface = QStringLiteral("org.freedesktop.DBus.ObjectManager");

const QString sensor_service_uuid = QStringLiteral("abcd1234-5678-1234-5678-1234567890ab");
const QString sensor_characteristic_uuid = QStringLiteral("abcd1234-5678-1234-5678-1234567890cd");
// The battery and descriptor UUIDs are the standard 16-bit numbers 180F, 2A19 and 2902 in their
// 128-bit form.
const QString battery_service_uuid = QStringLiteral("0000180f-0000-1000-8000-00805f9b34fb");
const QString battery_level_uuid = QStringLiteral("00002a19-0000-1000-8000-00805f9b34fb");
const QString configuration_descriptor_uuid =
    QStringLiteral("00002902-0000-1000-8000-00805f9b34fb");

// C0:FF:EE:00:12:34 becomes /org/bluez/hci0/dev_C0_FF_EE_00_12_34; D-Bus allows no colon in an
// object path. The address is copied because replace() changes the string it is called on.
QString device_path_for(const QString& address) {
    return adapter_path + QStringLiteral("/dev_") + QString(address).replace(':', '_');
}

// Without this QtDBus cannot write the nested maps into a message, and GetManagedObjects and
// InterfacesAdded would fail. The static's initialiser runs once per process, and C++ makes a
// second thread wait for it.
void register_types() {
    static const bool registered = [] {
        qDBusRegisterMetaType<InterfaceList>();
        qDBusRegisterMetaType<ManagedObjectList>();
        return true;
    }();
    Q_UNUSED(registered);
}

}  // namespace

// Builds the tree but stays off the bus until serve is called. The connection starts under a name
// that nothing has connected, so leave_bus has nothing to undo if serve never ran.
SimulatedBluez::SimulatedBluez(SimulatorOptions options, QObject* parent)
    : QDBusVirtualObject(parent),
      options_(std::move(options)),
      connection_(QStringLiteral("unconnected")) {
    register_types();
    build_tree();
}

SimulatedBluez::~SimulatedBluez() {
    leave_bus();
}

// A second call does nothing, since connection_ is the unconnected one by then. The destructor
// needs this when it runs while a restart has the service off the bus.
void SimulatedBluez::leave_bus() {
    // Leaving the bus releases org.bluez at once, for the next simulator to take.
    if (connection_.isConnected()) {
        connection_.unregisterService(QStringLiteral("org.bluez"));
        connection_.unregisterObject(QStringLiteral("/"), QDBusConnection::UnregisterTree);
        // Qt closes a connection only when no QDBusConnection refers to it any more, so the name
        // is saved and the member replaced before disconnecting.
        const QString name = connection_.name();
        connection_ = QDBusConnection(QStringLiteral("unconnected"));
        QDBusConnection::disconnectFromBus(name);
    }
}

// Fills objects_ from the options, at construction and again after a restart. Sensors are created
// the first time only, so after a restart their scripts go on where they stopped, and one that is
// out of range stays out of the tree.
void SimulatedBluez::build_tree() {
    // Neither objects nor sensors exist then: GetManagedObjects answers with an empty map, and
    // sensor_with finds nothing.
    if (options_.no_adapter) {
        return;
    }
    objects_[adapter_path].interfaces[adapter_iface] = {
        {"Address", QStringLiteral("00:1A:7D:DA:71:13")},
        {"AddressType", QStringLiteral("public")},
        {"Name", QStringLiteral("simulated")},
        {"Alias", QStringLiteral("simulated")},
        {"Class", quint32(0)},
        {"Powered", !options_.adapter_off},
        {"Discoverable", false},
        {"Pairable", false},
        {"Discovering", false},
        {"UUIDs", QStringList()},
    };
    // Discovery reports devices in path order; the decoy's address sorts first on purpose.
    if (options_.decoy) {
        add_device(QStringLiteral("Thermo 7"), QStringLiteral("A0:DE:C0:00:00:01"), -60, nullptr);
    }
    if (sensors_.empty()) {
        add_sensor(options_.device_name, options_.device_address, -52);
        if (options_.second_match) {
            add_sensor(options_.device_name, second_sensor_address(), -71);
        }
    }
    for (const auto& sensor : sensors_) {
        if (sensor->in_range) {
            // The name delay concerns the first sensor alone; a second one shows its name from the
            // start.
            add_device(options_.name_delay_ms >= 0 && sensor == sensors_.front() ? QString()
                                                                                 : sensor->name,
                       sensor->address, sensor->rssi, sensor.get());
        }
    }
}

// Creates a sensor with its own script and a timer that is not yet running. The returned pointer,
// which the timer's handler also captures, stays valid while sensors_ grows, because the Sensor
// itself lives on the heap.
SimulatedBluez::Sensor* SimulatedBluez::add_sensor(const QString& name, const QString& address,
                                                   int rssi) {
    auto sensor = std::make_unique<Sensor>();
    sensor->name = name;
    sensor->address = address;
    sensor->rssi = rssi;
    sensor->path = device_path_for(address);
    sensor->script.set_replay(options_.replay);
    sensor->script.set_spaced(options_.spaced);
    sensor->stream_timer = new QTimer(this);
    sensor->burst_left = options_.burst;
    Sensor* const raw = sensor.get();
    connect(sensor->stream_timer, &QTimer::timeout, this, [this, raw] {
        // A burst of 1200 goes out as 500, 500 and 200 on three ticks; the tick after that sends
        // at the normal rate.
        if (raw->burst_left > 0) {
            // In slices, so that the bus never holds more than a few hundred at a time.
            const int slice = std::min(raw->burst_left, 500);
            raw->burst_left -= slice;
            // A payload can trigger a lost link or a restart, which stops the timer; checking it
            // before each send ends the slice there.
            for (int i = 0; i < slice && raw->stream_timer->isActive(); ++i) {
                send_next(*raw);
            }
            return;
        }
        // The timer ticks at most once a millisecond, so higher rates send several payloads per
        // tick: 3000 per second gives 3000 * 1 / 1000 = 3. At 10 per second the interval is 100 ms
        // and one is sent.
        const double per_tick =
            options_.readings_per_second * raw->stream_timer->interval() / 1000.0;
        const int count = std::max(1, static_cast<int>(std::lround(per_tick)));
        for (int i = 0; i < count && raw->stream_timer->isActive(); ++i) {
            send_next(*raw);
        }
    });
    sensors_.push_back(std::move(sensor));
    return raw;
}

// Accepts a device path or a characteristic path, since Connect arrives on the one and StartNotify
// on the other. The decoy is no Sensor, so its paths give null.
SimulatedBluez::Sensor* SimulatedBluez::sensor_at(const QString& path) {
    for (const auto& sensor : sensors_) {
        if (sensor->path == path || sensor->characteristic_path == path) {
            return sensor.get();
        }
    }
    return nullptr;
}

// An empty address means the first sensor, so that a caller with just one need not name it. An
// unknown address gives null.
SimulatedBluez::Sensor* SimulatedBluez::sensor_with(const QString& address) {
    if (address.isEmpty()) {
        return sensors_.empty() ? nullptr : sensors_.front().get();
    }
    for (const auto& sensor : sensors_) {
        if (sensor->address == address) {
            return sensor.get();
        }
    }
    return nullptr;
}

// Enters a device with its battery service and, when a sensor is given, the reading service, whose
// characteristic path is noted in the sensor. It only fills the map; announce_device sends the
// signal. Null stands for the decoy, which advertises the same service UUID but has no such
// service, so a client cannot tell it apart by the advertisement.
void SimulatedBluez::add_device(const QString& name, const QString& address, int rssi,
                                Sensor* sensor) {
    const QString path = device_path_for(address);
    objects_[path].interfaces[device_iface] = {
        {"Address", address},
        {"AddressType", QStringLiteral("public")},
        // BlueZ makes the alias of a nameless device from its address.
        {"Alias", name.isEmpty() ? QString(address).replace(':', '-') : name},
        {"Adapter", QVariant::fromValue(QDBusObjectPath(adapter_path))},
        {"Class", quint32(0)},
        {"RSSI", qint16(rssi)},
        {"UUIDs", QStringList{sensor_service_uuid}},
        {"Paired", false},
        {"Trusted", false},
        {"Blocked", false},
        {"Connected", false},
        {"ServicesResolved", false},
    };
    // An unknown name is left out rather than entered empty, as BlueZ treats Name as optional.
    if (!name.isEmpty()) {
        objects_[path].interfaces[device_iface]["Name"] = name;
    }
    // Every device carries a battery service; only a sensor adds its reading service, so the
    // program has to find the characteristic in whichever service holds it.
    const QString battery = path + QStringLiteral("/service0006");
    objects_[battery].interfaces[service_iface] = {
        {"UUID", battery_service_uuid},
        {"Primary", true},
        {"Device", QVariant::fromValue(QDBusObjectPath(path))},
    };
    objects_[battery + "/char0007"].interfaces[characteristic_iface] = {
        {"UUID", battery_level_uuid},
        {"Service", QVariant::fromValue(QDBusObjectPath(battery))},
        {"Flags", QStringList{"read"}},
        {"Value", QByteArray(1, char(87))},
    };
    if (!sensor) {
        return;
    }
    const QString service = path + QStringLiteral("/service000a");
    sensor->characteristic_path = service + QStringLiteral("/char000b");
    objects_[service].interfaces[service_iface] = {
        {"UUID", sensor_service_uuid},
        {"Primary", true},
        {"Device", QVariant::fromValue(QDBusObjectPath(path))},
    };
    // Notifying is more than a display: send_from reads it back and drops payloads while it is
    // false.
    objects_[sensor->characteristic_path].interfaces[characteristic_iface] = {
        {"UUID", sensor_characteristic_uuid},
        {"Service", QVariant::fromValue(QDBusObjectPath(service))},
        {"Flags", QStringList{"read", "notify"}},
        {"Notifying", false},
        {"Value", QByteArray()},
    };
    objects_[sensor->characteristic_path + QStringLiteral("/desc000d")]
        .interfaces[descriptor_iface] = {
        {"UUID", configuration_descriptor_uuid},
        {"Characteristic", QVariant::fromValue(QDBusObjectPath(sensor->characteristic_path))},
        {"Value", QByteArray(2, '\0')},
    };
}

// Signals the device object alone, from the root, where the object manager sits; its services and
// characteristics are found through GetManagedObjects. The path must already be in objects_, as
// the lookup would otherwise create an empty entry.
void SimulatedBluez::announce_device(const QString& path) {
    QDBusMessage added = QDBusMessage::createSignal(QStringLiteral("/"), object_manager_iface,
                                                    QStringLiteral("InterfacesAdded"));
    added << QVariant::fromValue(QDBusObjectPath(path))
          << QVariant::fromValue(objects_[path].interfaces);
    connection_.send(added);
}

// Drops the link and removes the device with everything below it, one InterfacesRemoved per
// object. After away_ms it returns with fresh objects, unconnected and unsubscribed; a negative
// value keeps it away. An unknown sensor or one already away is left alone.
void SimulatedBluez::leave_range(const QString& address, int away_ms) {
    Sensor* const sensor = sensor_with(address);
    if (!sensor || !sensor->in_range) {
        return;
    }
    // Must come before the objects are erased: drop_link reads the Connected state from them and
    // signals the disconnection on them.
    drop_link(sensor->address);
    // Out of range, BlueZ forgets the device after a while; here at once.
    sensor->in_range = false;
    const QString prefix = sensor->path + QLatin1Char('/');
    for (auto it = objects_.begin(); it != objects_.end();) {
        if (it.key() == sensor->path || it.key().startsWith(prefix)) {
            QDBusMessage removed = QDBusMessage::createSignal(
                QStringLiteral("/"), object_manager_iface, QStringLiteral("InterfacesRemoved"));
            removed << QVariant::fromValue(QDBusObjectPath(it.key()))
                    << QStringList(it->interfaces.keys());
            connection_.send(removed);
            it = objects_.erase(it);
        } else {
            ++it;
        }
    }
    if (away_ms < 0) {
        return;
    }
    QTimer::singleShot(away_ms, this, [this, sensor] {
        if (sensor->in_range || !objects_.contains(adapter_path)) {
            return;  // the service restarted meanwhile and rebuilt it
        }
        sensor->in_range = true;
        add_device(sensor->name, sensor->address, sensor->rssi, sensor);
        // Its advertisements are seen again by a discovery under way.
        if (objects_[adapter_path].interfaces[adapter_iface].value("Discovering").toBool()) {
            announce_device(sensor->path);
        }
    });
}

// Leaves without any property or removal signal, so clients learn of it only from the bus, when
// org.bluez loses its owner. After away_ms the tree is rebuilt from the options, with no device
// connected and no discovery running, and served at the remembered address.
void SimulatedBluez::restart_service(int away_ms) {
    stop_streaming();
    leave_bus();
    QTimer::singleShot(away_ms, this, [this] {
        objects_.clear();
        build_tree();
        QString error;
        if (!serve(bus_address_, &error)) {
            qWarning("simulated BlueZ: cannot come back: %s", qPrintable(error));
        }
    });
}

// Connects, registers the tree and takes the name last, so that org.bluez does not appear before
// its objects can answer. The first step that fails puts its reason in error and returns false.
// The address is kept for restart_service.
bool SimulatedBluez::serve(const QString& bus_address, QString* error) {
    bus_address_ = bus_address;
    static std::atomic<int> connections = 0;
    // A connection name of its own each time: the one left behind may still be in Qt's books.
    const QString name =
        QStringLiteral("simulated-bluez-%1-%2").arg(quintptr(this), 0, 16).arg(++connections);
    connection_ = QDBusConnection::connectToBus(bus_address, name);
    if (!connection_.isConnected()) {
        *error = QStringLiteral("cannot connect to the bus %1: %2")
                     .arg(bus_address, connection_.lastError().message());
        return false;
    }
    // SubPath sends calls for every path below the root to handleMessage, so objects that come and
    // go need no registration of their own.
    if (!connection_.registerVirtualObject(QStringLiteral("/"), this, QDBusConnection::SubPath)) {
        *error = QStringLiteral("cannot register the object tree");
        return false;
    }
    // Fails when the name already has an owner on this bus, such as another simulator.
    if (!connection_.registerService(QStringLiteral("org.bluez"))) {
        *error = QStringLiteral("cannot own org.bluez: %1").arg(connection_.lastError().message());
        return false;
    }
    return true;
}

// Names the interfaces without their methods or properties. Qt uses this text to answer Introspect
// calls, which handleMessage declines; an unknown path gives an empty text.
QString SimulatedBluez::introspect(const QString& path) const {
    QString xml;
    const auto found = objects_.find(path);
    if (found != objects_.end()) {
        for (auto it = found->interfaces.begin(); it != found->interfaces.end(); ++it) {
            xml += QStringLiteral("<interface name=\"%1\"/>").arg(it.key());
        }
    }
    if (path == QLatin1String("/")) {
        xml += QStringLiteral("<interface name=\"%1\"/>").arg(object_manager_iface);
    }
    return xml;
}

void SimulatedBluez::reply(const QDBusMessage& call, const QVariantList& arguments) {
    QDBusMessage answer = call.createReply(arguments);
    connection_.send(answer);
}

void SimulatedBluez::reply_error(const QDBusMessage& call, const QString& name,
                                 const QString& text) {
    connection_.send(call.createErrorReply(name, text));
}

// Stores the value and signals it, so that the map and the clients agree. The signal goes out even
// when the value is unchanged, which streaming depends on: two equal readings in a row arrive as
// two. The path must exist, as a missing one would be created.
void SimulatedBluez::set_property(const QString& path, const QString& interface,
                                  const QString& name, const QVariant& value) {
    objects_[path].interfaces[interface][name] = value;
    QDBusMessage signal =
        QDBusMessage::createSignal(path, properties_iface, QStringLiteral("PropertiesChanged"));
    signal << interface << QVariantMap{{name, value}} << QStringList();
    connection_.send(signal);
}

// True means that the call is dealt with, be it answered or left unanswered on purpose; false
// hands it back to Qt. Calls are sorted by interface first, and the handlers then look at the
// member.
bool SimulatedBluez::handleMessage(const QDBusMessage& message, const QDBusConnection&) {
    const QString path = message.path();
    const QString interface = message.interface();
    const QString member = message.member();
    if (options_.verbose) {
        qInfo().noquote() << "simulated bluez:" << path << interface << member
                          << message.arguments();
    }
    if (interface == QLatin1String("org.freedesktop.DBus.Introspectable")) {
        return false;
    }
    // Has to come before the lookup below, because the root path has no entry in objects_ and
    // would be reported as unknown.
    if (interface == object_manager_iface && member == QLatin1String("GetManagedObjects")) {
        ManagedObjectList list;
        for (auto it = objects_.begin(); it != objects_.end(); ++it) {
            list.insert(QDBusObjectPath(it.key()), it->interfaces);
        }
        reply(message, {QVariant::fromValue(list)});
        return true;
    }
    const auto object = objects_.find(path);
    // Also met by a client that still calls a device which has left range and been removed.
    if (object == objects_.end()) {
        reply_error(message, QStringLiteral("org.freedesktop.DBus.Error.UnknownObject"),
                    QStringLiteral("No such object: ") + path);
        return true;
    }
    if (interface == properties_iface) {
        return handle_properties(message, path);
    }
    if (interface == adapter_iface) {
        return handle_adapter(message, path);
    }
    if (interface == device_iface) {
        return handle_device(message, path);
    }
    if (interface == characteristic_iface) {
        return handle_characteristic(message, path);
    }
    if (interface == descriptor_iface) {
        if (member == QLatin1String("ReadValue")) {
            reply(message, {object->interfaces[descriptor_iface].value("Value")});
        } else {
            // A write is acknowledged but not stored; what starts the stream is StartNotify on the
            // characteristic.
            reply(message);
        }
        return true;
    }
    // An interface not handled above gets an empty success, so the caller does not wait for a
    // time-out.
    reply(message);
    return true;
}

// Arguments are read with value(), which gives an invalid QVariant where one is missing instead of
// reading past the list. GetAll for an interface the object lacks answers with an empty map.
bool SimulatedBluez::handle_properties(const QDBusMessage& message, const QString& path) {
    const QString member = message.member();
    const Object& object = objects_[path];
    const QVariantList args = message.arguments();
    const QString target = args.value(0).toString();
    if (member == QLatin1String("GetAll")) {
        reply(message, {QVariant::fromValue(object.interfaces.value(target))});
    } else if (member == QLatin1String("Get")) {
        const QVariantMap properties = object.interfaces.value(target);
        const QString name = args.value(1).toString();
        if (!properties.contains(name)) {
            reply_error(message, QStringLiteral("org.freedesktop.DBus.Error.InvalidArgs"),
                        QStringLiteral("No such property ") + name);
        } else {
            // Get returns a D-Bus variant, hence the QDBusVariant around the value; GetAll needs
            // none, as its map type already holds variants.
            reply(message, {QVariant::fromValue(QDBusVariant(properties.value(name)))});
        }
    } else if (member == QLatin1String("Set")) {
        // The value arrives wrapped in a variant and is unwrapped, so that the map holds plain
        // values throughout. Name and type are not checked, and a new name is simply added.
        set_property(path, target, args.value(1).toString(),
                     args.value(2).value<QDBusVariant>().variant());
        reply(message);
    }
    return true;
}

// Answers before it signals, so a client sees its StartDiscovery succeed before devices appear.
// Each StartDiscovery announces the devices in the map again, including those a client already
// knows.
bool SimulatedBluez::handle_adapter(const QDBusMessage& message, const QString& path) {
    const QString member = message.member();
    if (member == QLatin1String("StartDiscovery")) {
        reply(message);
        set_property(path, adapter_iface, QStringLiteral("Discovering"), true);
        // Only the first discovery starts the timer, so repeated scans do not send the name again.
        if (options_.name_delay_ms >= 0 && !name_timer_started_) {
            // The name comes later, as from a scan response the first advertisement lacked.
            name_timer_started_ = true;
            QTimer::singleShot(options_.name_delay_ms, this, [this] {
                const QString& path = sensors_.front()->path;
                set_property(path, device_iface, QStringLiteral("Name"), options_.device_name);
                set_property(path, device_iface, QStringLiteral("Alias"), options_.device_name);
            });
        }
        // Advertisements arrive: every device shows up as added, in path order.
        for (auto it = objects_.begin(); it != objects_.end(); ++it) {
            if (it->interfaces.contains(device_iface)) {
                announce_device(it.key());
            }
        }
    } else if (member == QLatin1String("StopDiscovery")) {
        reply(message);
        set_property(path, adapter_iface, QStringLiteral("Discovering"), false);
    } else {
        reply(message);  // SetDiscoveryFilter, RemoveDevice: accepted, nothing to do
    }
    return true;
}

// Only a sensor accepts Connect; the decoy has a device object but no Sensor and is refused.
// Refusing is checked before ignoring, so it wins when both faults are set.
bool SimulatedBluez::handle_device(const QDBusMessage& message, const QString& path) {
    const QString member = message.member();
    if (member == QLatin1String("Connect")) {
        if (options_.refuse_connect || !sensor_at(path)) {
            reply_error(message, QStringLiteral("org.bluez.Error.Failed"),
                        QStringLiteral("Connection refused"));
            return true;
        }
        if (options_.ignore_connect) {
            return true;  // the request is swallowed; only the bus's own time-out ends it
        }
        reply(message);
        set_connected(path, true);
        // Every accepted Connect starts its own timer. drop_link does nothing if the link is
        // already down when it fires.
        if (options_.drop_link_after_connect_ms >= 0) {
            const QString address = sensor_at(path)->address;
            QTimer::singleShot(options_.drop_link_after_connect_ms, this,
                               [this, address] { drop_link(address); });
        }
    } else if (member == QLatin1String("Disconnect")) {
        // Leaves before set_connected, so the link stays up and a running stream goes on.
        if (options_.ignore_disconnect) {
            return true;
        }
        reply(message);
        set_connected(path, false);
    } else {
        reply(message);
    }
    return true;
}

bool SimulatedBluez::handle_characteristic(const QDBusMessage& message, const QString& path) {
    const QString member = message.member();
    if (member == QLatin1String("StartNotify") || member == QLatin1String("StopNotify")) {
        const bool start = member == QLatin1String("StartNotify");
        if (options_.notify_answer_delay_ms < 0) {
            return true;  // never answered
        }
        // A slow device: the request is answered later, and until then the device goes on as
        // before (streaming, when it was).
        QTimer::singleShot(options_.notify_answer_delay_ms, this, [this, message, path, start] {
            if (start) {
                answer_start_notify(message, path);
            } else {
                answer_stop_notify(message, path);
            }
        });
    } else if (member == QLatin1String("ReadValue")) {
        reply(message, {objects_[path].interfaces[characteristic_iface].value("Value")});
    } else {
        reply(message);
    }
    return true;
}

// On failure nothing changes: Notifying stays as it was and no timer starts.
void SimulatedBluez::answer_start_notify(const QDBusMessage& call, const QString& path) {
    if (options_.fail_start_notify) {
        reply_error(call, QStringLiteral("org.bluez.Error.NotPermitted"),
                    QStringLiteral("Notify not permitted"));
        return;
    }
    reply(call);
    // Set before the timer starts, because send_from discards payloads while Notifying is false.
    set_property(path, characteristic_iface, QStringLiteral("Notifying"), true);
    if (Sensor* sensor = sensor_at(path)) {
        start_streaming(*sensor);
    }
}

void SimulatedBluez::answer_stop_notify(const QDBusMessage& call, const QString& path) {
    if (options_.fail_stop_notify) {
        // The device refuses and keeps streaming.
        reply_error(call, QStringLiteral("org.bluez.Error.Failed"),
                    QStringLiteral("Stop notify failed"));
        return;
    }
    reply(call);
    // Only the timer stops; the script's position and the rest of a burst are kept, so a later
    // StartNotify goes on from there.
    if (Sensor* sensor = sensor_at(path)) {
        sensor->stream_timer->stop();
    }
    set_property(path, characteristic_iface, QStringLiteral("Notifying"), false);
}

// Going up, Connected is signalled before ServicesResolved; going down, the order is reversed, so
// a client never sees resolved services on an unconnected device. The present state is not
// checked: a repeated call signals again.
void SimulatedBluez::set_connected(const QString& device_path, bool connected) {
    Sensor* const sensor = sensor_at(device_path);
    if (!connected) {
        if (sensor) {
            sensor->stream_timer->stop();
            // Changed in the map without a signal of its own. The subscription ends with the link,
            // so after reconnecting a client has to call StartNotify again.
            objects_[sensor->characteristic_path].interfaces[characteristic_iface]["Notifying"] =
                false;
        }
        set_property(device_path, device_iface, QStringLiteral("ServicesResolved"), false);
        set_property(device_path, device_iface, QStringLiteral("Connected"), false);
        return;
    }
    set_property(device_path, device_iface, QStringLiteral("Connected"), true);
    // Connect has already been answered with success, so under this fault the client is left
    // waiting for the services.
    if (!options_.services_never_resolve) {
        set_property(device_path, device_iface, QStringLiteral("ServicesResolved"), true);
    }
}

// Derives the tick from the rate, kept between 1 and 1000 ms: 10 per second gives 100 ms, 250
// gives 4 ms, and 3000 is rounded to 0 and raised to 1 ms. With a rate of 0 or less the client is
// subscribed but hears nothing.
void SimulatedBluez::start_streaming(Sensor& sensor) {
    if (options_.readings_per_second <= 0) {
        return;
    }
    const int interval =
        std::max(1, static_cast<int>(std::lround(1000.0 / options_.readings_per_second)));
    sensor.stream_timer->start(std::min(interval, 1000));
}

// Notifying stays as it is in the map; restart_service discards the whole map before it serves
// again.
void SimulatedBluez::stop_streaming() {
    for (const auto& sensor : sensors_) {
        sensor->stream_timer->stop();
    }
}

// The payload is taken from the script first, so one that send_from then discards is used up all
// the same.
void SimulatedBluez::send_next(Sensor& sensor) {
    send_from(sensor, sensor.script.next_payload());
}

// Bypasses the script: the payload does not move its counters, and like any other it is dropped
// unless a client has subscribed.
void SimulatedBluez::send_payload(const QByteArray& payload, const QString& address) {
    if (Sensor* sensor = sensor_with(address)) {
        send_from(*sensor, payload);
    }
}

// Scripted and injected payloads alike pass through here to the bus, and the faults that count
// readings are applied after the send, so the payload that reaches the limit still arrives.
void SimulatedBluez::send_from(Sensor& sensor, const QByteArray& payload) {
    // The contains() check has to precede the lookup with [], which would create an empty object
    // at a path that has been removed.
    if (!sensor.in_range || !objects_.contains(sensor.characteristic_path) ||
        !objects_[sensor.characteristic_path]
             .interfaces[characteristic_iface]
             .value("Notifying")
             .toBool()) {
        return;
    }
    set_property(sensor.characteristic_path, characteristic_iface, QStringLiteral("Value"),
                 payload);
    ++notifications_sent_;
    const int sent = sensor.script.readings_sent();
    // The flag belongs to the sensor, so with two sensors each loses its link once.
    if (options_.drop_link_after >= 0 && sent >= options_.drop_link_after && !sensor.dropped) {
        // Once: a sensor that comes back streams on.
        sensor.dropped = true;
        // leave_range drops the link itself before it removes the device, so the two branches
        // exclude each other.
        if (options_.out_of_range_ms != 0) {
            leave_range(sensor.address, options_.out_of_range_ms);
        } else {
            drop_link(sensor.address);
        }
    }
    if (options_.restart_after >= 0 && sent == options_.restart_after) {
        restart_service(options_.restart_away_ms);
    }
}

// Has the same effect as a client's Disconnect, but without a call to answer. A sensor that is
// unknown, out of range or not connected is left alone, so no needless signals go out.
void SimulatedBluez::drop_link(const QString& address) {
    Sensor* const sensor = sensor_with(address);
    if (sensor && objects_.contains(sensor->path) &&
        objects_[sensor->path].interfaces[device_iface].value("Connected").toBool()) {
        set_connected(sensor->path, false);
    }
}

SimulatorThread::SimulatorThread(SimulatorOptions options) : options_(std::move(options)) {
    thread_.setObjectName(QStringLiteral("simulated-bluez"));
}

// The simulator lives in the other thread, so it is deleted there, along with its timers and bus
// connection; Qt still carries out a pending deleteLater when the thread finishes. Waiting keeps
// thread_ from being destroyed while it runs.
SimulatorThread::~SimulatorThread() {
    if (bluez_) {
        bluez_->deleteLater();
    }
    thread_.quit();
    thread_.wait();
}

// Returns what serve returned, with its reason in error. The simulator is created in the caller's
// thread and can be moved because it has no parent; its timers are its children and move with it.
bool SimulatorThread::start(const QString& bus_address, QString* error) {
    bluez_ = new SimulatedBluez(options_);
    bluez_->moveToThread(&thread_);
    thread_.start();
    bool served = false;
    // The captures by reference hold because this call blocks until serve is done. Called from the
    // simulator's own thread it would deadlock.
    QMetaObject::invokeMethod(
        bluez_, [&] { served = bluez_->serve(bus_address, error); }, Qt::BlockingQueuedConnection);
    return served;
}

// Needs a preceding start and returns before the link is down. The work runs in the simulator's
// thread, in the order in which calls were queued, with arguments copied because the caller's may
// be gone by then.
void SimulatorThread::drop_link(const QString& address) {
    QMetaObject::invokeMethod(
        bluez_, [b = bluez_, address] { b->drop_link(address); }, Qt::QueuedConnection);
}

void SimulatorThread::leave_range(const QString& address, int away_ms) {
    QMetaObject::invokeMethod(
        bluez_, [b = bluez_, address, away_ms] { b->leave_range(address, away_ms); },
        Qt::QueuedConnection);
}

// Returns at once; whether the service came back is not reported to the caller, only logged by the
// simulator.
void SimulatorThread::restart_service(int away_ms) {
    QMetaObject::invokeMethod(
        bluez_, [b = bluez_, away_ms] { b->restart_service(away_ms); }, Qt::QueuedConnection);
}

// A return does not mean that the payload was sent: without a subscription it is discarded later,
// in the simulator's thread.
void SimulatorThread::send_payload(const QByteArray& payload, const QString& address) {
    QMetaObject::invokeMethod(
        bluez_, [b = bluez_, payload, address] { b->send_payload(payload, address); },
        Qt::QueuedConnection);
}
