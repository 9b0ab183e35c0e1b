// A simulated BlueZ service: one adapter and a few LE devices served on a D-Bus connection, just
// enough of org.bluez for Qt Bluetooth to scan, connect, discover the GATT tree and receive
// notifications. The sensors among the devices (one, or two of one name) each stream readings of
// their own while notifications are on; a sensor can leave range and come back.
//
// Lives in a thread of its own: Qt Bluetooth makes blocking D-Bus calls on the GUI thread, so the
// service must never share that thread.
#pragma once

#include <QByteArray>
#include <QDBusConnection>
#include <QDBusVirtualObject>
#include <QList>
#include <QMap>
#include <QObject>
#include <QString>
#include <QThread>
#include <QTimer>
#include <QVariantMap>
#include <atomic>
#include <memory>
#include <vector>

#include "sensor_script.h"

struct SimulatorOptions {
    QString device_name = QStringLiteral("Vantrelo");
    QString device_address = QStringLiteral("C0:FF:EE:00:12:34");
    double readings_per_second = 10.0;
    bool decoy = false;         // another device with a different name, seen first
    bool second_match = false;  // a second sensor of the same name, seen after the first
    bool no_adapter = false;
    bool adapter_off = false;
    bool refuse_connect = false;
    bool fail_start_notify = false;
    bool fail_stop_notify = false;
    int drop_link_after = -1;  // readings; -1 never
    // After that drop the sensor is out of range this long (-1 for good), then back; 0 stays.
    int out_of_range_ms = 0;
    int drop_link_after_connect_ms = -1;  // the link drops this long after Connect is answered
    int notify_answer_delay_ms = 0;       // StartNotify and StopNotify are answered this late;
                                          // -1 never
    bool ignore_connect = false;          // Connect is never answered
    bool services_never_resolve = false;  // connects, but ServicesResolved never comes
    bool ignore_disconnect = false;       // Disconnect is never answered
    int name_delay_ms = -1;      // the sensor is seen nameless; its name follows this much later
    bool spaced = false;         // readings with a space after each comma, zero-padded counts
    int restart_after = -1;      // readings; the Bluetooth service then restarts; -1 never
    int restart_away_ms = 2000;  // how long a restarting service is gone from the bus
    QList<QByteArray> replay;    // payloads sent before generated readings
    int burst = 0;               // readings sent back to back once subscribed, before the rate
    bool verbose = false;        // log every call Qt makes
};

class SimulatedBluez : public QDBusVirtualObject {
    Q_OBJECT
  public:
    explicit SimulatedBluez(SimulatorOptions options, QObject* parent = nullptr);
    ~SimulatedBluez() override;

    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override;
    QString introspect(const QString& path) const override;

    // Registers as org.bluez on the bus; false with a reason in error when that fails.
    bool serve(const QString& bus_address, QString* error);

    // The address of the second sensor of the name (second_match).
    static QString second_sensor_address() { return QStringLiteral("F0:FF:EE:00:12:35"); }

    // For tests; call through the thread's event loop (SimulatorThread does). An empty address
    // means the first sensor.
    void drop_link(const QString& address = {});
    // The sensor drops its link and leaves range: BlueZ forgets it, a scan does not see it and a
    // connection to it fails. It is back after away_ms; -1 never.
    void leave_range(const QString& address, int away_ms);
    // The Bluetooth service restarts, as bluetoothd does after a crash or an upgrade: it leaves
    // the bus without a word (its name and every object go at once), and away_ms later takes the
    // name back with a fresh adapter and the devices it knows, none connected.
    void restart_service(int away_ms);
    void send_payload(const QByteArray& payload, const QString& address = {});
    // Notifications sent so far by all sensors; may be read from any thread.
    int notifications_sent() const { return notifications_sent_; }

  private:
    struct Object {
        QMap<QString, QVariantMap> interfaces;
    };
    struct Sensor {
        QString name;
        QString address;
        int rssi = 0;
        QString path;
        QString characteristic_path;
        SensorScript script;
        QTimer* stream_timer = nullptr;
        bool dropped = false;  // the fault of drop_link_after has happened
        bool in_range = true;
        int burst_left = 0;  // of the burst, still to be sent
    };

    void build_tree();
    Sensor* add_sensor(const QString& name, const QString& address, int rssi);
    void add_device(const QString& name, const QString& address, int rssi, Sensor* sensor);
    Sensor* sensor_at(const QString& path);
    Sensor* sensor_with(const QString& address);
    void announce_device(const QString& path);
    void set_property(const QString& path, const QString& interface, const QString& name,
                      const QVariant& value);
    void reply(const QDBusMessage& call, const QVariantList& arguments = {});
    void reply_error(const QDBusMessage& call, const QString& name, const QString& text);
    bool handle_properties(const QDBusMessage& message, const QString& path);
    bool handle_adapter(const QDBusMessage& message, const QString& path);
    bool handle_device(const QDBusMessage& message, const QString& path);
    bool handle_characteristic(const QDBusMessage& message, const QString& path);
    void set_connected(const QString& device_path, bool connected);
    void start_streaming(Sensor& sensor);
    void stop_streaming();
    void send_next(Sensor& sensor);
    void send_from(Sensor& sensor, const QByteArray& payload);
    void answer_start_notify(const QDBusMessage& call, const QString& path);
    void answer_stop_notify(const QDBusMessage& call, const QString& path);
    void leave_bus();

    SimulatorOptions options_;
    QDBusConnection connection_;
    QString bus_address_;
    QMap<QString, Object> objects_;  // by object path
    // Kept across a restart of the service, so that each sensor's readings go on where they were.
    std::vector<std::unique_ptr<Sensor>> sensors_;
    std::atomic<int> notifications_sent_ = 0;
    bool name_timer_started_ = false;
};

// Runs a SimulatedBluez in its own thread.
class SimulatorThread {
  public:
    explicit SimulatorThread(SimulatorOptions options);
    ~SimulatorThread();

    bool start(const QString& bus_address, QString* error);
    void drop_link(const QString& address = {});
    void leave_range(const QString& address, int away_ms);
    void restart_service(int away_ms);
    void send_payload(const QByteArray& payload, const QString& address = {});
    int notifications_sent() const { return bluez_ ? bluez_->notifications_sent() : 0; }

  private:
    SimulatorOptions options_;
    QThread thread_;
    SimulatedBluez* bluez_ = nullptr;
};
