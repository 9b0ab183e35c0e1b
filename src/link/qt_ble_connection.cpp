/*
 * Drives one QLowEnergyController through the values of State and turns its signals into settled
 * Pendings. An opening runs from start_opening() through service and detail discovery until
 * on_service_state() finds the wanted characteristic, which alone makes the state open. From then
 * on requests pass through subscription_->requests, which calls back into send_request(), and
 * readings are posted to the event loop. Controller signals, the close deadline and the loss of
 * the Bluetooth service meet in on_link_down(), which ignores repeats; the open deadline instead
 * releases the controller and sets closed itself.
 */
#include "link/qt_ble_connection.h"

#include <QCoreApplication>
#include <QLowEnergyDescriptor>
#include <algorithm>
#include <utility>

#include "link/link_messages.h"
#include "link/qt_ble_link.h"

namespace {

QString uuid_text(const QBluetoothUuid& uuid) {
    return uuid.toString(QUuid::WithoutBraces).toUpper();
}

}  // namespace

// address_ is built from the member device_, since the parameter has been moved from by then; this
// needs device_ to stay declared before address_.
QtBLEConnection::QtBLEConnection(std::weak_ptr<EventLoop> loop, QBluetoothDeviceInfo device,
                                 QBluetoothUuid wanted_characteristic, BLEDeadlines deadlines)
    : loop_(std::move(loop)),
      device_(std::move(device)),
      address_(device_key(device_)),
      wanted_characteristic_(wanted_characteristic),
      deadlines_(deadlines) {
    open_deadline_.setSingleShot(true);
    close_deadline_.setSingleShot(true);
    connect(&open_deadline_, &QTimer::timeout, this, &QtBLEConnection::on_open_deadline);
    connect(&close_deadline_, &QTimer::timeout, this, &QtBLEConnection::on_close_deadline);
}

QtBLEConnection::~QtBLEConnection() {
    release_controller();
}

// Ends the subscription first, because it points to a service that dies with the controller. It
// does not touch state_, which is left to the callers, and a repeated call finds nothing left to
// do.
void QtBLEConnection::release_controller() {
    end_subscription();
    if (controller_) {
        // Signals are cut before the delete, so that nothing emitted during the teardown comes
        // back into the handlers of this object.
        controller_->disconnect(this);
        for (QLowEnergyService* service : std::as_const(services_)) {
            service->disconnect(this);
        }
        // Deleting the controller also cancels whatever Qt still has in flight with the device.
        delete controller_;  // its services are its children
        controller_ = nullptr;
    }
    services_.clear();
}

// Joins whatever is under way instead of starting a second attempt, so one controller serves every
// handle.
Pending<> QtBLEConnection::open() {
    Pending<> result(loop_);
    if (state_ == State::open) {
        result.resolve();  // another handle opened it already
        return result;
    }
    if (state_ == State::opening) {
        opening_.push_back(result);
        return result;
    }
    if (state_ == State::closing) {
        // A new attempt while the last one's close is under way: it opens once the link is down.
        open_after_close_.push_back(result);
        return result;
    }
    // What remains is fresh, closed or lost, and each of them starts over with a new controller.
    start_opening(result);
    return result;
}

// When no controller can be made, result is rejected and state_ stays as it was;
// open_after_closed() tells from this that the opening did not start.
void QtBLEConnection::start_opening(Pending<> result) {
    // on_link_down() leaves the old controller in place, so one from an earlier link may still be
    // here.
    release_controller();
    controller_ = QLowEnergyController::createCentral(device_);
    if (!controller_) {
        result.reject(link_failure(
            LinkFailure::no_bluetooth,
            QCoreApplication::translate("LinkMessages", "%1: no Bluetooth support").arg(address_)));
        return;
    }
    // State and waiter are set before connectToDevice(), because the handlers ignore an opening's
    // signals in any other state and finish_open() settles only what opening_ holds.
    state_ = State::opening;
    link_came_up_ = false;
    details_requested_ = false;
    opening_.push_back(result);
    connect(controller_, &QLowEnergyController::connected, this, &QtBLEConnection::on_connected);
    connect(controller_, &QLowEnergyController::discoveryFinished, this,
            &QtBLEConnection::on_services_discovered);
    connect(controller_, &QLowEnergyController::errorOccurred, this,
            &QtBLEConnection::on_controller_error);
    // Qt's BlueZ backend announces `disconnected` only for a link that was fully up; a link that
    // goes down while it is still connecting shows only as the unconnected state.
    connect(controller_, &QLowEnergyController::disconnected, this, &QtBLEConnection::on_link_down);
    // A link that was fully up can report its end through both signals; the second finds state_
    // already lost or closed and on_link_down() returns.
    connect(controller_, &QLowEnergyController::stateChanged, this,
            [this](QLowEnergyController::ControllerState state) {
                if (state == QLowEnergyController::UnconnectedState) {
                    on_link_down();
                }
            });
    open_deadline_.start(deadlines_.open_ms);
    controller_->connectToDevice();
}

// Settles every waiter with the same outcome, null meaning success. The list is swapped out first,
// so a waiter that asks for another opening does not change the list being walked. With no waiters
// it only stops the deadline, so the first failure reported for an opening is the one that counts.
void QtBLEConnection::finish_open(std::exception_ptr failure) {
    open_deadline_.stop();
    for (Pending<>& waiter : std::exchange(opening_, {})) {
        waiter.settle(failure);
    }
}

// The flag set here later decides which text on_open_deadline() gives: services not listed, or
// connection not completed.
void QtBLEConnection::on_connected() {
    if (state_ == State::opening) {
        link_came_up_ = true;
        controller_->discoverServices();
    }
}

void QtBLEConnection::on_services_discovered() {
    if (state_ != State::opening) {
        return;
    }
    for (const QBluetoothUuid& uuid : controller_->services()) {
        QLowEnergyService* service = controller_->createServiceObject(uuid, controller_);
        // A service Qt makes no object for is left out, so the loops over services_ need no null
        // check.
        if (!service) {
            continue;
        }
        services_ << service;
        connect(service, &QLowEnergyService::stateChanged, this,
                [this, service](QLowEnergyService::ServiceState state) {
                    on_service_state(service, state);
                });
        connect(service, &QLowEnergyService::characteristicChanged, this,
                &QtBLEConnection::on_characteristic_changed);
        connect(service, &QLowEnergyService::descriptorWritten, this,
                [this](const QLowEnergyDescriptor& descriptor, const QByteArray&) {
                    on_descriptor_written(descriptor);
                });
        connect(service, &QLowEnergyService::errorOccurred, this,
                [this, service](QLowEnergyService::ServiceError error) {
                    on_service_error(service, error);
                });
    }
    // Qt may finish a service inside discoverDetails(), so every service is set up first. Values
    // are not needed, and discovering them for several services at once can stall.
    const QList<QLowEnergyService*> services = services_;
    // The loop walks a copy and looks at state_ in each round, because a service that finishes
    // inside discoverDetails() may already have opened the connection. The services after it are
    // then not asked at all.
    for (QLowEnergyService* service : services) {
        if (state_ == State::opening) {
            service->discoverDetails(QLowEnergyService::SkipValueDiscovery);
        }
    }
    // Set only after the loop, because a service not yet asked is still in RemoteService, which
    // counts as finished below. If the first of three failed inside the loop, the other two would
    // otherwise make the device look searched through. The call with null then judges the cases
    // that give no further signal: no services at all, or all of them finished inside the loop.
    details_requested_ = true;
    on_service_state(nullptr, QLowEnergyService::RemoteService);
}

// Decides the opening. The first discovered service with the wanted characteristic opens the
// connection at once, without waiting for the others; failure needs every service to have
// finished. changed is null when the call only asks for that verdict.
void QtBLEConnection::on_service_state(QLowEnergyService* changed,
                                       QLowEnergyService::ServiceState state) {
    if (state_ != State::opening) {
        return;
    }
    if (changed && state == QLowEnergyService::RemoteServiceDiscovered) {
        const QLowEnergyCharacteristic characteristic =
            changed->characteristic(wanted_characteristic_);
        if (characteristic.isValid()) {
            found_characteristic(changed, characteristic);
            // Subscription and state are in place before the waiters are settled, since
            // request_notifications() turns down a start in any other state or without a
            // subscription.
            state_ = State::open;
            finish_open(nullptr);
            return;
        }
    }
    // Only the service that carries the readings matters; the others may fail or never finish.
    if (!details_requested_) {
        return;
    }
    // One service still in RemoteServiceDiscovering holds the verdict back, and if it never
    // finishes the open deadline ends the attempt. An empty list counts as all done.
    const bool all_done = std::all_of(services_.begin(), services_.end(), [](auto* service) {
        const auto state = service->state();
        return state == QLowEnergyService::RemoteServiceDiscovered ||
               state == QLowEnergyService::InvalidService ||
               state == QLowEnergyService::RemoteService;
    });
    // Services also turn invalid when the link drops. Asking the controller as well keeps such a
    // drop from being reported as a device without the characteristic.
    if (all_done && controller_->state() == QLowEnergyController::DiscoveredState) {
        finish_open(
            link_failure(LinkFailure::not_the_sensor,
                         QCoreApplication::translate("LinkMessages", "%1: no characteristic %2")
                             .arg(address_, uuid_text(wanted_characteristic_))));
        // Nobody called close() here, so closing_ stays empty. An open() that arrives before the
        // link is down waits in open_after_close_.
        state_ = State::closing;
        close_deadline_.start(deadlines_.close_ms);
        controller_->disconnectFromDevice();
    }
}

// Gives the waiters Qt's own reason and leaves state_ to on_link_down(), whose more general text
// then finds no waiters left.
void QtBLEConnection::on_controller_error(QLowEnergyController::Error error) {
    // Errors of an open or closing link end in the link going down, which says all there is.
    if (state_ == State::opening) {
        finish_open(link_failure(
            LinkFailure::connect_failed,
            QStringLiteral("%1: %2").arg(
                address_, controller_error_detail(error, controller_->errorString()))));
    }
}

void QtBLEConnection::on_open_deadline() {
    if (state_ != State::opening) {
        return;
    }
    finish_open(link_came_up_
                    ? link_failure(LinkFailure::services_not_listed,
                                   QCoreApplication::translate(
                                       "LinkMessages", "%1: services not resolved within %2")
                                       .arg(address_, seconds(deadlines_.open_ms)))
                    : link_failure(LinkFailure::connect_unfinished,
                                   QCoreApplication::translate(
                                       "LinkMessages", "%1: connection not completed within %2")
                                       .arg(address_, seconds(deadlines_.open_ms))));
    // Deleting the controller gives the attempt up on the spot, so there is no closing state to
    // wait through and closed is set directly.
    release_controller();
    state_ = State::closed;
}

void QtBLEConnection::on_close_deadline() {
    if (state_ != State::closing) {
        return;
    }
    // The stack never confirmed; letting the controller go ends the connection on this side.
    release_controller();
    // The released controller can no longer signal, so the call is made here; it resolves closing_
    // and starts the opens that waited.
    on_link_down();
}

// The waiters of an opening get this specific reason first, so on_link_down() has none left to
// tell that the link was lost.
void QtBLEConnection::on_bluetooth_service_gone() {
    if (state_ == State::opening) {
        finish_open(link_failure(
            LinkFailure::service_gone,
            QCoreApplication::translate("LinkMessages", "%1: the Bluetooth service went away")
                .arg(address_)));
    }
    on_link_down();
    // Its objects went with the service; a new opening starts from a new controller.
    release_controller();
}

// Only an open link becomes lost and is reported to the handles. One that goes down while opening
// or closing becomes closed, and the Pendings of that opening or close carry the outcome instead.
void QtBLEConnection::on_link_down() {
    const State was = state_;
    if (was == State::fresh || was == State::closed || was == State::lost) {
        return;
    }
    // The new state is set before anything is settled or called, so code that runs from there sees
    // the link as down.
    state_ = was == State::open ? State::lost : State::closed;
    open_deadline_.stop();
    close_deadline_.stop();
    end_subscription();
    if (was == State::opening) {
        finish_open(link_failure(
            LinkFailure::lost_while_connecting,
            QCoreApplication::translate("LinkMessages", "%1: link lost while connecting")
                .arg(address_)));
    }
    // closing_ is emptied before it is resolved, so a later close() cannot be handed this finished
    // result.
    if (closing_) {
        std::exchange(closing_, std::nullopt)->resolve();
    }
    if (was == State::open) {
        // A callback may attach or detach handles, and changing links_ during a walk over it would
        // invalidate the iteration.
        const std::vector<QtBLELink*> listeners = links_;
        for (QtBLELink* link : listeners) {
            link->report_loss();
        }
    }
    if (was == State::closing && !open_after_close_.empty()) {
        // Not from inside the signal of the controller that a new opening deletes.
        QMetaObject::invokeMethod(this, &QtBLEConnection::open_after_closed, Qt::QueuedConnection);
    }
}

// Runs later from the event loop, so it looks at everything afresh: close() may have rejected the
// waiters, or another open() may have started or even finished an opening.
void QtBLEConnection::open_after_closed() {
    if (open_after_close_.empty() || state_ == State::closing) {
        return;  // called off, or a close came first: they wait for that one
    }
    std::vector<Pending<>> waiting = std::exchange(open_after_close_, {});
    if (state_ == State::open) {
        for (Pending<>& waiter : waiting) {
            waiter.resolve();
        }
        return;
    }
    // The first waiter carries the new opening and the rest join it: of three waiting, one goes to
    // start_opening() and two are appended to opening_.
    if (state_ != State::opening) {
        start_opening(waiting.front());
        waiting.erase(waiting.begin());
    }
    if (state_ == State::opening) {
        opening_.insert(opening_.end(), waiting.begin(), waiting.end());
        return;
    }
    for (Pending<>& waiter : waiting) {  // there is no controller to open with
        waiter.reject(link_failure(
            LinkFailure::no_bluetooth,
            QCoreApplication::translate("LinkMessages", "%1: no Bluetooth support").arg(address_)));
    }
}

// Called from both on_link_down() and release_controller(), whichever comes first; the other finds
// no subscription. The reset comes last because requests.end() runs on an object inside it.
void QtBLEConnection::end_subscription() {
    if (subscription_) {
        subscription_->deadline.stop();
        subscription_->requests.end(link_failure(
            LinkFailure::link_down,
            QCoreApplication::translate("LinkMessages", "%1: link lost").arg(address_)));
        subscription_.reset();
    }
}

Pending<> QtBLEConnection::close() {
    // The opens asked for while the link closed are called off like an opening in flight.
    for (Pending<>& waiter : std::exchange(open_after_close_, {})) {
        waiter.reject(
            link_failure(LinkFailure::cancelled,
                         QCoreApplication::translate("LinkMessages", "%1: closed while connecting")
                             .arg(address_)));
    }
    // Repeated calls share the close already under way, and neither the deadline nor the
    // disconnect is started again.
    if (state_ == State::closing && closing_) {
        return *closing_;
    }
    Pending<> result(loop_);
    if (state_ != State::opening && state_ != State::open) {
        result.resolve();
        return result;
    }
    // For an open link opening_ is empty, so this rejects waiters only when an opening is being
    // cut short.
    finish_open(link_failure(
        LinkFailure::cancelled,
        QCoreApplication::translate("LinkMessages", "%1: closed while connecting").arg(address_)));
    // State and closing_ are set before disconnectFromDevice(), so that on_link_down() finds both
    // even if the link goes down inside that call.
    state_ = State::closing;
    closing_ = result;
    close_deadline_.start(deadlines_.close_ms);
    controller_->disconnectFromDevice();
    return result;
}

Pending<> QtBLEConnection::subscribe(const QString& characteristic_uuid,
                                     BLELink::PayloadHandler handler) {
    return request_notifications(characteristic_uuid, true, std::move(handler));
}

Pending<> QtBLEConnection::unsubscribe(const QString& characteristic_uuid) {
    return request_notifications(characteristic_uuid, false, nullptr);
}

// The parameter uuid_text hides the function of that name, so the details show the characteristic
// as the caller wrote it. Requests are turned down here before they reach the queue, which
// therefore holds only those the device can be sent.
Pending<> QtBLEConnection::request_notifications(const QString& uuid_text, bool enable,
                                                 BLELink::PayloadHandler handler) {
    Pending<> result(loop_);
    if (state_ != State::open) {
        if (enable) {
            result.reject(link_failure(
                LinkFailure::not_connected,
                QCoreApplication::translate("LinkMessages", "%1: not connected").arg(address_)));
        } else {
            result.resolve();  // the subscription ended with the link
        }
        return result;
    }
    // Both sides are compared as UUIDs rather than as text, so upper and lower case name the same
    // characteristic.
    if (!subscription_ || QBluetoothUuid(uuid_text) != subscription_->characteristic.uuid()) {
        result.reject(
            link_failure(LinkFailure::no_readings,
                         QCoreApplication::translate("LinkMessages", "%1: no characteristic %2")
                             .arg(address_, uuid_text)));
        return result;
    }
    // Notifications are switched by writing this descriptor; without it send_request() would have
    // nothing to write to.
    if (!subscription_->characteristic.clientCharacteristicConfiguration().isValid()) {
        result.reject(link_failure(
            LinkFailure::no_readings,
            QCoreApplication::translate("LinkMessages", "%1: characteristic %2 cannot notify")
                .arg(address_, uuid_text)));
        return result;
    }
    subscription_->requests.add(enable, std::move(handler), result);
    return result;
}

// The subscription is built in place because its QTimer can be neither copied nor moved. Each
// opening makes a new timer, so the timeout has to be connected again each time.
void QtBLEConnection::found_characteristic(QLowEnergyService* service,
                                           const QLowEnergyCharacteristic& characteristic) {
    subscription_.emplace(service, characteristic, [this](bool enable) { send_request(enable); });
    connect(&subscription_->deadline, &QTimer::timeout, this,
            &QtBLEConnection::on_request_deadline);
}

// Called by NotificationRequests whenever a request becomes the first. The deadline starts before
// the write, so an answer inside writeDescriptor() can still stop it; starting a running timer
// gives the new request its full notify_ms.
void QtBLEConnection::send_request(bool enable) {
    subscription_->deadline.start(deadlines_.notify_ms);
    subscription_->service->writeDescriptor(
        subscription_->characteristic.clientCharacteristicConfiguration(),
        enable ? QLowEnergyCharacteristic::CCCDEnableNotification
               : QLowEnergyCharacteristic::CCCDDisable);
}

void QtBLEConnection::on_request_deadline() {
    // Read before timed_out(), which removes the request and may already send the next one.
    const bool start = subscription_->requests.sending_start();
    subscription_->requests.timed_out(
        link_failure(start ? LinkFailure::start_unanswered : LinkFailure::stop_unanswered,
                     QCoreApplication::translate("LinkMessages", "%1 on %2: no answer within %3")
                         .arg(uuid_text(subscription_->characteristic.uuid()), address_,
                              seconds(deadlines_.notify_ms))));
    // If another request was sent inside timed_out(), the deadline is running for that one and
    // must go on.
    if (subscription_->requests.idle()) {
        subscription_->deadline.stop();
    }
}

void QtBLEConnection::answer_request(std::exception_ptr failure) {
    // An answer that came too late leaves the deadline of the request now with the device.
    subscription_->requests.answered(std::move(failure));
    if (subscription_->requests.idle()) {
        subscription_->deadline.stop();
    }
}

// Writes to other descriptors answer no request; only the one send_request() writes to counts.
void QtBLEConnection::on_descriptor_written(const QLowEnergyDescriptor& descriptor) {
    if (subscription_ &&
        subscription_->characteristic.clientCharacteristicConfiguration() == descriptor) {
        answer_request(nullptr);
    }
}

// An error of another service says nothing about the request with the device. The kind of request
// is read first, as answer_request() may take it off the queue.
void QtBLEConnection::on_service_error(QLowEnergyService* service,
                                       QLowEnergyService::ServiceError error) {
    if (!subscription_ || subscription_->service != service) {
        return;
    }
    const bool start = subscription_->requests.sending_start();
    answer_request(link_failure(start ? LinkFailure::start_refused : LinkFailure::stop_refused,
                                QCoreApplication::translate("LinkMessages", "%1 on %2: %3")
                                    .arg(uuid_text(subscription_->characteristic.uuid()), address_,
                                         service_error_detail(error))));
}

void QtBLEConnection::on_characteristic_changed(const QLowEnergyCharacteristic& characteristic,
                                                const QByteArray& value) {
    if (!subscription_ || characteristic.uuid() != subscription_->characteristic.uuid() ||
        !subscription_->requests.handler()) {
        return;
    }
    // The handler is copied into the posted call, so a reading that arrived before a stop still
    // reaches its handler afterwards. The arrival time is taken here, so a delay in the event loop
    // does not shift it. Once the loop is gone the reading is dropped.
    if (const auto loop = loop_.lock()) {
        loop->post(
            [handler = subscription_->requests.handler(), sender = address_, value,
             arrived = std::chrono::steady_clock::now()] { handler(sender, value, arrived); });
    }
}
