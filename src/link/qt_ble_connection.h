// One connection to one device through a QLowEnergyController, shared by every link handle made
// for that address: two connection attempts to the same sensor (Connect pressed twice) end on the
// same connection, and releasing the handle of the abandoned attempt does not disconnect the
// sensor under the other. Every wait on Qt has a deadline. This class keeps the link's states;
// the requests to the device are NotificationRequests', the operator's texts link_messages'.
#pragma once

#include <QBluetoothDeviceInfo>
#include <QBluetoothUuid>
#include <QList>
#include <QLowEnergyController>
#include <QLowEnergyService>
#include <QObject>
#include <QTimer>
#include <memory>
#include <optional>
#include <vector>

#include "link/ble_deadlines.h"
#include "link/ble_link.h"
#include "link/notification_requests.h"

class QtBLELink;

class QtBLEConnection : public QObject {
    Q_OBJECT
  public:
    QtBLEConnection(std::weak_ptr<EventLoop> loop, QBluetoothDeviceInfo device,
                    QBluetoothUuid wanted_characteristic, BLEDeadlines deadlines);
    ~QtBLEConnection() override;

    QString address() const { return address_; }
    bool is_open() const { return state_ == State::open; }
    Pending<> open();
    Pending<> close();
    Pending<> subscribe(const QString& characteristic_uuid, BLELink::PayloadHandler handler);
    Pending<> unsubscribe(const QString& characteristic_uuid);

    // The system's Bluetooth service left the bus, and every object of this connection with it.
    void on_bluetooth_service_gone();

    // The handles that hear of a loss.
    void attach(QtBLELink* link) { links_.push_back(link); }
    void detach(QtBLELink* link) { std::erase(links_, link); }

  private:
    enum class State { fresh, opening, open, closing, closed, lost };

    // The characteristic that carries the readings, and its requests to the device.
    struct Subscription {
        Subscription(QLowEnergyService* service, QLowEnergyCharacteristic characteristic,
                     NotificationRequests::Send send)
            : service(service), characteristic(std::move(characteristic)), requests(send) {
            deadline.setSingleShot(true);
        }
        QLowEnergyService* service;
        QLowEnergyCharacteristic characteristic;
        QTimer deadline;  // of the request with the device
        NotificationRequests requests;
    };

    // Makes a new controller and connects it; result completes with the opening.
    void start_opening(Pending<> result);
    // The close is done: the opens that waited for it start.
    void open_after_closed();
    void on_connected();
    void on_services_discovered();
    void on_service_state(QLowEnergyService* service, QLowEnergyService::ServiceState state);
    void on_controller_error(QLowEnergyController::Error error);
    void on_open_deadline();
    void on_close_deadline();
    void on_link_down();
    void on_characteristic_changed(const QLowEnergyCharacteristic& characteristic,
                                   const QByteArray& value);
    void on_descriptor_written(const QLowEnergyDescriptor& descriptor);
    void on_service_error(QLowEnergyService* service, QLowEnergyService::ServiceError error);
    void finish_open(std::exception_ptr failure);
    void found_characteristic(QLowEnergyService* service,
                              const QLowEnergyCharacteristic& characteristic);
    void send_request(bool enable);
    void on_request_deadline();
    void answer_request(std::exception_ptr failure);
    // The subscription ends with the link: whatever it still had queued completes now.
    void end_subscription();
    // Lets the controller go, and with it the subscription.
    void release_controller();
    Pending<> request_notifications(const QString& uuid_text, bool enable,
                                    BLELink::PayloadHandler handler);

    std::weak_ptr<EventLoop> loop_;
    QBluetoothDeviceInfo device_;
    QString address_;
    QBluetoothUuid wanted_characteristic_;
    BLEDeadlines deadlines_;
    State state_ = State::fresh;
    bool link_came_up_ = false;       // the controller reported the link up during this opening
    bool details_requested_ = false;  // every service of this opening was asked for its details
    QLowEnergyController* controller_ = nullptr;
    QList<QLowEnergyService*> services_;
    std::vector<Pending<>> opening_;  // every handle that waits for this opening
    std::optional<Pending<>> closing_;
    std::vector<Pending<>> open_after_close_;  // opens asked for while it closed
    QTimer open_deadline_;
    QTimer close_deadline_;
    std::optional<Subscription> subscription_;  // once the characteristic is found
    std::vector<QtBLELink*> links_;
};
