// The BLE layer on Qt Bluetooth: LE discovery, and link handles over one shared connection per
// device address. Everything runs on the GUI thread; payloads still reach their handler through
// the event loop.
#pragma once

#include <QBluetoothDeviceInfo>
#include <QHash>
#include <QObject>
#include <QString>
#include <map>
#include <memory>

#include "link/ble_deadlines.h"
#include "link/ble_link.h"
#include "link/qt_ble_connection.h"

class QtBLELayer : public BLELayer, public std::enable_shared_from_this<QtBLELayer> {
  public:
    // A scan that the stack does not end itself is ended this long after its period.
    static constexpr int scan_grace_ms = 2000;

    QtBLELayer(std::shared_ptr<EventLoop> loop, QString wanted_characteristic,
               BLEDeadlines deadlines = {});

    Pending<std::vector<DeviceInfo>> scan(const ScanTarget& target) override;
    std::shared_ptr<BLELink> create_link(const QString& address) override;

  private:
    void start_scan(Pending<std::vector<DeviceInfo>> result, const ScanTarget& target);
    // Every link of this layer ends: the system's Bluetooth service is gone.
    void on_bluetooth_service_gone();

    // The layer keeps the loop alive, so that it can be made before the window that shares it;
    // links and connections only refer to it.
    std::shared_ptr<EventLoop> loop_;
    QBluetoothUuid wanted_characteristic_;
    BLEDeadlines deadlines_;
    // What the last scan saw, so that a link can be made for a device as the stack knows it (on
    // macOS a device has no address, only an identifier).
    std::shared_ptr<QHash<QString, QBluetoothDeviceInfo>> seen_;
    std::map<QString, std::weak_ptr<QtBLEConnection>> connections_;
    // Watches the system's Bluetooth service where the system has one to watch (BlueZ on Linux):
    // Qt Bluetooth is told nothing when it goes, so an open link would look alive for ever.
    std::unique_ptr<QObject> service_watch_;
};

// A handle on the shared connection to one device. Losses are reported per handle.
class QtBLELink : public BLELink {
  public:
    explicit QtBLELink(std::shared_ptr<QtBLEConnection> connection);
    ~QtBLELink() override;
    QtBLELink(const QtBLELink&) = delete;
    QtBLELink& operator=(const QtBLELink&) = delete;

    QString address() const override;
    Pending<> open() override;
    Pending<> close() override;
    bool is_connected() const override;
    void on_link_lost(LinkLostCallback callback) override;
    Pending<> subscribe(const QString& characteristic_uuid, PayloadHandler handler) override;
    Pending<> unsubscribe(const QString& characteristic_uuid) override;

    // Called by the connection when the open link went down.
    void report_loss();

  private:
    std::shared_ptr<QtBLEConnection> connection_;
    LinkLostCallback link_lost_;
    bool loss_unreported_ = false;
};

// How the stack names a device: its address on Linux and Windows, an identifier on macOS.
QString device_key(const QBluetoothDeviceInfo& info);

// Makes Qt talk to BlueZ over D-Bus, which needs no privileges. Qt picks its BlueZ backend by
// asking bluetoothd for its version and, without an answer, falls back to raw ATT sockets, which
// need them; this variable is read as that version, and from 5.42 on Qt uses D-Bus. A value the
// user set stays. Call before the application object exists.
void use_bluez_over_dbus();

// What the operator reads when the system does not let the program use Bluetooth.
QString permission_denied_text();
