// The BLE layer on Qt Bluetooth: LE discovery, and one QLowEnergyController per link. Everything
// runs on the GUI thread; payloads still reach their handler through the event loop.
#pragma once

#include <QBluetoothDeviceInfo>
#include <QHash>
#include <QList>
#include <QLowEnergyController>
#include <QLowEnergyService>
#include <QObject>
#include <map>
#include <memory>
#include <optional>

#include "link/ble_link.h"

class QtBLELayer : public BLELayer {
  public:
    // A scan stops early once the wanted device has been seen, otherwise after this long.
    static constexpr int scan_timeout_ms = 5000;

    explicit QtBLELayer(QString wanted_device);

    Pending<std::vector<DeviceInfo>> scan() override;
    std::shared_ptr<BLELink> create_link(const QString& address) override;

  private:
    QString wanted_device_;
    // What the last scan saw, so that a link can be made for a device as the stack knows it (on
    // macOS a device has no address, only an identifier).
    std::shared_ptr<QHash<QString, QBluetoothDeviceInfo>> seen_;
};

class QtBLELink : public QObject, public BLELink {
    Q_OBJECT
  public:
    explicit QtBLELink(QBluetoothDeviceInfo device);
    ~QtBLELink() override;

    QString address() const override { return address_; }
    Pending<> open() override;
    Pending<> close() override;
    bool is_connected() const override;
    void on_link_lost(LinkLostCallback callback) override;
    Pending<> subscribe(const QString& characteristic_uuid, PayloadHandler handler) override;
    Pending<> unsubscribe(const QString& characteristic_uuid) override;

  private:
    struct Subscription {
        QLowEnergyService* service = nullptr;
        QLowEnergyCharacteristic characteristic;
        std::vector<PayloadHandler> handlers;
        std::optional<Pending<>> pending_write;  // enabling or disabling notifications
        bool enabling = false;
    };

    void on_connected();
    void on_services_discovered();
    void on_service_state(QLowEnergyService* service, QLowEnergyService::ServiceState state);
    void finish_open_if_discovered();
    void on_controller_error(QLowEnergyController::Error error);
    void on_disconnected();
    void on_characteristic_changed(const QLowEnergyCharacteristic& characteristic,
                                   const QByteArray& value);
    void on_descriptor_written(QLowEnergyService* service, const QLowEnergyDescriptor& descriptor);
    void on_service_error(QLowEnergyService* service, QLowEnergyService::ServiceError error);
    void fail_open(const QString& reason);
    void release_controller();
    Pending<> write_configuration(const QString& uuid, bool enable, PayloadHandler handler);
    Subscription* find_characteristic(const QBluetoothUuid& uuid);

    QBluetoothDeviceInfo device_;
    QString address_;
    QLowEnergyController* controller_ = nullptr;
    QList<QLowEnergyService*> services_;
    int services_pending_ = 0;
    bool connected_ = false;
    std::optional<Pending<>> opening_;
    std::optional<Pending<>> closing_pending_;
    LinkLostCallback link_lost_;
    std::map<QBluetoothUuid, Subscription> subscriptions_;
};
