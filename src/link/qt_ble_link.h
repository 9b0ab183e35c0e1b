// The BLE layer on Qt Bluetooth: LE discovery, and one QLowEnergyController per link. Everything
// runs on the GUI thread; payloads still reach their handler through the event loop.
#pragma once

#include <QBluetoothDeviceInfo>
#include <QHash>
#include <QList>
#include <QLowEnergyController>
#include <QLowEnergyService>
#include <QObject>
#include <deque>
#include <map>
#include <memory>
#include <optional>

#include "link/ble_link.h"

class QtBLELayer : public BLELayer {
  public:
    // A scan stops early once the wanted device has been seen, otherwise after this long.
    static constexpr int scan_timeout_ms = 5000;

    QtBLELayer(std::weak_ptr<EventLoop> loop, QString wanted_device);

    Pending<std::vector<DeviceInfo>> scan() override;
    std::shared_ptr<BLELink> create_link(const QString& address) override;

  private:
    std::weak_ptr<EventLoop> loop_;
    QString wanted_device_;
    // What the last scan saw, so that a link can be made for a device as the stack knows it (on
    // macOS a device has no address, only an identifier).
    std::shared_ptr<QHash<QString, QBluetoothDeviceInfo>> seen_;
};

class QtBLELink : public QObject, public BLELink {
    Q_OBJECT
  public:
    QtBLELink(std::weak_ptr<EventLoop> loop, QBluetoothDeviceInfo device);
    ~QtBLELink() override;

    QString address() const override { return address_; }
    Pending<> open() override;
    Pending<> close() override;
    bool is_connected() const override { return state_ == State::open; }
    void on_link_lost(LinkLostCallback callback) override;
    Pending<> subscribe(const QString& characteristic_uuid, PayloadHandler handler) override;
    Pending<> unsubscribe(const QString& characteristic_uuid) override;

  private:
    enum class State { fresh, opening, open, closing, closed, lost };

    // One request to switch notifications on or off; the first of a queue is with the device.
    struct Request {
        bool enable = false;
        PayloadHandler handler;
        Pending<> done;
    };
    struct Subscription {
        QLowEnergyService* service = nullptr;
        QLowEnergyCharacteristic characteristic;
        PayloadHandler handler;  // live until the device confirmed a stop, or the link ends
        std::deque<Request> requests;
    };

    void on_connected();
    void on_services_discovered();
    void on_service_state(QLowEnergyService* service, QLowEnergyService::ServiceState state);
    void finish_open_if_discovered();
    void on_controller_error(QLowEnergyController::Error error);
    void on_link_down();
    void on_characteristic_changed(const QLowEnergyCharacteristic& characteristic,
                                   const QByteArray& value);
    void on_descriptor_written(const QLowEnergyDescriptor& descriptor);
    void on_service_error(QLowEnergyService* service, QLowEnergyService::ServiceError error);
    void fail_open(const QString& reason);
    void release_controller();
    Pending<> request_notifications(const QString& uuid_text, bool enable, PayloadHandler handler);
    void send_first_request(Subscription& subscription);
    void finish_first_request(Subscription& subscription, std::exception_ptr failure);
    Subscription* find_characteristic(const QBluetoothUuid& uuid);

    std::weak_ptr<EventLoop> loop_;
    QBluetoothDeviceInfo device_;
    QString address_;
    State state_ = State::fresh;
    QLowEnergyController* controller_ = nullptr;
    QList<QLowEnergyService*> services_;
    int services_pending_ = 0;
    std::optional<Pending<>> opening_;
    std::optional<Pending<>> closing_;
    LinkLostCallback link_lost_;
    bool loss_unreported_ = false;
    std::map<QBluetoothUuid, Subscription> subscriptions_;
};
