// What the program needs of a BLE central stack: scanning, and one handle per device address that
// opens and closes the link, reports its loss and carries notification subscriptions.
//
// The contract every BLE layer keeps (the fake one of the tests and the Qt one alike; the same
// test table runs against both):
//
// Completion. Every operation returns a Pending that completes exactly once. The task awaiting it
// resumes in a later pass of the event loop the layer was given, never inside the call.
//
// Link states: new (just created), opening, open, closing, closed (by the operator's close) and
// lost (the device or the stack dropped it). is_connected() is true only while open.
// - open(): from new, closed or lost it starts opening; it completes when the link is up and the
//   service holding the wanted characteristic is known, and fails with a BLELinkError otherwise
//   (the link is then closed again and may be opened anew). While opening it waits for that
//   opening; on an open link it completes at once. Every wait has a deadline (see
//   link/ble_deadlines.h for the Qt layer's): past it the operation fails with a BLELinkError
//   that says what did not answer, and the link is in one of the states above. While closing
//   (another handle's close, see below) it waits for the close to be done, then opens; a close
//   asked for meanwhile calls it off, as it does an opening.
// - close(): from open or opening it closes the link and completes once the link is down; an
//   opening in flight fails. From new, closed or lost it completes at once: there is nothing to
//   close. A close the stack refuses fails with a BLELinkError and leaves the link as it was; a
//   close the stack never confirms counts as done at its deadline, the connection released.
// - Handles made for one address share one connection: one link state, one set of
//   subscriptions. Releasing one handle never closes a connection that another handle holds.
// - The system's Bluetooth service going away (bluetoothd crashing or restarting on Linux) is a
//   loss of every link: an open one is lost and reported as below, an opening one fails with
//   bluetooth_service_gone_text(). Once the service is back, the link opens again.
// - on_link_lost(callback): the callback is called once for every loss of an open link, on any
//   thread. A loss that came before the callback was registered (the link dropped between the
//   open and the registration) is reported at registration, inside that call. A close the
//   program asked for is not a loss and is not reported.
//
// Scanning. scan(target) completes once with the devices seen, each once, in the order the stack
// first reported them, with its name (absent when it advertises none), its address (the system's
// identifier where there is no address, as on macOS) and the signal strength the scan saw, when
// the stack gave one. It ends as soon as a device that the target matches is seen, and otherwise
// at the end of the scan period, the list then holding every device seen. A target of one address
// passes over the other devices of its name (they are in the list) and matches that address alone;
// a target of a name matches a device of that name, or one whose address is that name.
//
// Notifications. One characteristic has at most one handler; a subscribe replaces the handler
// that was there, so a reading never reaches two handlers.
// - subscribe(uuid, handler) needs an open link (otherwise it fails at once). The handler is live
//   from the moment the request goes to the device: a payload that arrives while the request is
//   in flight is handled. It stays live when the request fails, because a device may stream
//   anyway and a reading that arrived is never dropped.
// - unsubscribe(uuid) on an open link asks the device to stop. The handler stays live while the
//   request is in flight and after it failed (the device goes on streaming); it is removed when
//   the device confirmed. On a link that is not open (new, closed or lost) the subscription ended
//   with the link: unsubscribe completes at once and successfully.
// - After a close or a loss no new payload reaches a handler; payloads already handed to the
//   event loop still run, in arrival order.
// - A subscribe or unsubscribe issued while another one on the same characteristic is in flight
//   is queued and sent when that one completes, in call order; each completes once. A request
//   the device does not answer in time fails, and the next one is sent.
// - Every payload reaches its handler through the event loop, in arrival order, with the
//   address of the link it came from and the moment the stack handed it over, taken before it
//   waits for a pass: a box that holds the passes for minutes does not move a reading's time.
#pragma once

#include <QByteArray>
#include <QString>
#include <chrono>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "async/event_loop.h"
#include "async/pending.h"

// A failure of the BLE layer itself, as opposed to any other failure in the program.
class BLELinkError : public std::runtime_error {
  public:
    explicit BLELinkError(const std::string& what) : std::runtime_error(what) {}
    explicit BLELinkError(const QString& what) : std::runtime_error(what.toStdString()) {}
};

struct DeviceInfo {
    std::optional<QString> name;  // absent when the device advertises none
    QString address;
    std::optional<int> rssi = std::nullopt;  // dBm, as the scan saw it
};

// What a scan looks for: any device of a name, or one device by its address.
struct ScanTarget {
    QString name;
    QString address;  // empty: the first device of the name will do

    bool matches(const QString& device_name, const QString& device_address) const;
    bool matches(const DeviceInfo& device) const;
};

class BLELink {
  public:
    using Arrival = std::chrono::steady_clock::time_point;
    // sender is the address of the link the payload came from, arrived when the stack gave it.
    using PayloadHandler =
        std::function<void(const QString& sender, const QByteArray& payload, Arrival arrived)>;
    // Called with the link's address; may be called on any thread of the BLE layer.
    using LinkLostCallback = std::function<void(const QString& address)>;

    virtual ~BLELink() = default;

    virtual QString address() const = 0;
    virtual Pending<> open() = 0;
    virtual Pending<> close() = 0;
    virtual bool is_connected() const = 0;
    virtual void on_link_lost(LinkLostCallback callback) = 0;
    virtual Pending<> subscribe(const QString& characteristic_uuid, PayloadHandler handler) = 0;
    virtual Pending<> unsubscribe(const QString& characteristic_uuid) = 0;
};

class BLELayer {
  public:
    virtual ~BLELayer() = default;

    // Completes with the devices seen until the target was, in the order the stack reported them.
    virtual Pending<std::vector<DeviceInfo>> scan(const ScanTarget& target) = 0;
    // A new, not yet connected handle for the address.
    virtual std::shared_ptr<BLELink> create_link(const QString& address) = 0;
};

// The operator-facing text of a failure caught as an exception pointer.
QString failure_text(const std::exception_ptr& error);

// What the operator reads when the system's Bluetooth service stopped under an open or opening
// link.
QString bluetooth_service_gone_text();

// A BLELinkError as an exception pointer, for rejecting a Pending.
std::exception_ptr link_error(const QString& text);
