// What the program needs of a BLE central stack: scanning, and one handle per device address that
// opens and closes the link, reports its loss and carries notification subscriptions.
#pragma once

#include <QByteArray>
#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/pending.h"

// A failure of the BLE layer itself, as opposed to any other failure in the program.
class BLELinkError : public std::runtime_error {
  public:
    explicit BLELinkError(const std::string& what) : std::runtime_error(what) {}
    explicit BLELinkError(const QString& what) : std::runtime_error(what.toStdString()) {}
};

struct DeviceInfo {
    std::optional<QString> name;  // absent when the device advertises none
    QString address;
};

class BLELink {
  public:
    // sender is the link the payload came from; the program ignores it.
    using PayloadHandler = std::function<void(const BLELink* sender, const QByteArray& payload)>;
    // May be called on any thread of the BLE layer.
    using LinkLostCallback = std::function<void(BLELink* link)>;

    virtual ~BLELink() = default;

    virtual QString address() const = 0;
    virtual Pending<> open() = 0;
    virtual Pending<> close() = 0;
    virtual bool is_connected() const = 0;
    virtual void on_link_lost(LinkLostCallback callback) = 0;
    // From completion on, every payload reaches the handler through the event loop, in arrival
    // order.
    virtual Pending<> subscribe(const QString& characteristic_uuid, PayloadHandler handler) = 0;
    virtual Pending<> unsubscribe(const QString& characteristic_uuid) = 0;
};

class BLELayer {
  public:
    virtual ~BLELayer() = default;

    // Completes with the devices seen, in the order the stack reported them.
    virtual Pending<std::vector<DeviceInfo>> scan() = 0;
    // A new, not yet connected handle for the address.
    virtual std::shared_ptr<BLELink> create_link(const QString& address) = 0;
};

// The layer the program uses when none is given.
std::shared_ptr<BLELayer> make_default_ble_layer();

// The operator-facing text of a failure caught as an exception pointer.
QString failure_text(const std::exception_ptr& error);
