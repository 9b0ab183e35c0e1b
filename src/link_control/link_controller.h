// The link to the sensor, owned by one object: the handle, the phase, the sensor it is to, the
// collecting and the reconnection. Every change of the link runs here: Connect,
// Disconnect, Start and Stop, the loss, and reaching the collection's sensor again by itself.
// After each change it announces the one state (link_state.h) to its host, which draws the
// window from it; boxes, questions and the collection's events are the host's (LinkHost), so
// that the whole link runs without a widget.
#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "async/event_loop.h"
#include "async/pending.h"
#include "async/task.h"
#include "link/ble_link.h"
#include "link_control/link_state.h"

// What the link needs of the window and of the collection: BLEApp gives it, a test answers it.
class LinkHost {
  public:
    // What the collection records of the link: each stretch of readings begins and ends with one.
    enum class Event { collection_started, collection_stopped, link_lost, link_back };

    virtual ~LinkHost() = default;

    // The link's state changed; the window is drawn from it.
    virtual void link_changed(const LinkState& state) = 0;
    // What the operator's scan looks for: the sensor's name, and while the table holds readings
    // the address of the sensor they came from (an automatic attempt keeps to that sensor).
    virtual ScanTarget scan_target() const = 0;
    // The address of the collection's sensor, the last one it took readings from, or takes them
    // from now; empty when it has none. The program's own attempts reach that sensor again.
    virtual QString collection_sensor() const = 0;
    virtual void record(Event event) = 0;
    // The readings from the next one on come from this sensor.
    virtual void use_sensor(const QString& address, std::optional<int> rssi) = 0;
    // One notification of the sensor, as the link handed it over.
    virtual void take_notification(const QString& sender, const QByteArray& payload,
                                   BLELink::Arrival arrived) = 0;
    // Whether the operator wants the collection's sensor reached again after a loss.
    virtual bool reconnects_automatically() const = 0;
    // Boxes and the question, shown from inside a pass.
    virtual void show_error(const QString& title, const QString& message) = 0;
    virtual void show_warning(const QString& title, const QString& message) = 0;
    // Whether to connect to another sensor of the name than the one of the readings in the table.
    virtual bool ask_other_sensor(const QString& question) = 0;
    // Draws the operator's eye without a box: the link dropped unasked.
    virtual void alert() = 0;
};

class LinkController : public QObject {
    Q_OBJECT
  public:
    // How reconnecting by itself paces its attempts after a loss of the link.
    struct ReconnectPolicy {
        std::chrono::milliseconds retry_delay{2000};  // from the loss, or the last attempt's end
        std::chrono::milliseconds give_up_after{std::chrono::minutes(2)};  // from the loss
    };

    // Who asks for a link: the operator with Connect and Start, or the program reconnecting by
    // itself after a loss. The program's own attempt looks for the collection's sensor only and
    // never takes another one, asks nothing and opens no box; its failures are its caller's.
    enum class Attempt { by_operator, automatic };

    // characteristic: the UUID of the characteristic that carries the sensor's readings.
    LinkController(std::shared_ptr<EventLoop> loop, std::shared_ptr<BLELayer> ble,
                   QString characteristic, LinkHost& host, QObject* parent = nullptr);
    ~LinkController() override;
    LinkController(const LinkController&) = delete;
    LinkController& operator=(const LinkController&) = delete;

    const LinkState& state() const { return state_; }
    // The handle of the link, or of the last attempt; empty before the first.
    const std::shared_ptr<BLELink>& client() const { return client_; }
    bool is_collecting() const { return state_.collecting; }
    ReconnectPolicy reconnect_policy;

    // The operator's buttons. Connect pressed while the operator's own attempt is under way joins
    // it; pressed while the program reconnects by itself, it ends those attempts and makes its own.
    void connect_device();
    void disconnect_device();
    void start_collection();
    void stop_collection();

    // Asynchronous operations. connect and start_notify complete with what failed, as the
    // operator reads it, or with nothing when they succeeded or their attempt was ended meanwhile.
    Task<std::optional<QString>> connect(Attempt who = Attempt::by_operator);
    Task<> disconnect();
    Task<std::optional<QString>> start_notify(Attempt who = Attempt::by_operator);
    Task<> stop_notify();

    // Link loss: on_disconnect may run on any thread and only hands over to handle_disconnect.
    void on_disconnect(const QString& address);
    void handle_disconnect();

    // Attempts until one succeeds or the policy gives up, for the reconnection that state() holds
    // as it starts; generation is the one it was started for.
    Task<> reconnect(std::uint64_t generation);
    // Ends every attempt; one under way is closed. Unless the operator's own attempt follows
    // (Connect), the link is down, as it was before them; stopped is what the reconnection line
    // says of it, or nothing to hide the line.
    void stop_reconnecting(std::optional<LinkState::Reconnection::Stage> stopped);

    // The readings the reconnection line spoke of are gone (Clear Data): the line is hidden.
    // Attempts under way are ended first, with stop_reconnecting().
    void hide_reconnection();

  private:
    // Announces the state as it is now; a step is followed by the buttons once.
    void announce();
    void take_step(LinkState::Step step);
    void set_phase(LinkState::Phase phase);
    void set_reconnection(std::optional<LinkState::Reconnection> reconnection);

    // One attempt to connect, which a Connect pressed meanwhile joins when it is the operator's.
    Task<std::optional<QString>> make_attempt(Attempt who);
    // client becomes link; the handle it held reports no loss from now on.
    void replace_client(std::shared_ptr<BLELink> link);
    // The steps once a link is open: the state, the sensor, the loss callback.
    void link_opened(const std::shared_ptr<BLELink>& link, const DeviceInfo& device);
    // Closes a link the program asked to close: a loss it reports meanwhile is no loss. A close
    // the stack refuses leaves the link as it was, its losses reported again.
    Task<> close_link(std::shared_ptr<BLELink> link);
    BLELink::PayloadHandler readings_handler();
    BLELink::LinkLostCallback loss_handler();
    void start_reconnecting();
    // One attempt: the failure's text, or nothing when it succeeded or was ended.
    Task<std::optional<QString>> reconnect_attempt(std::uint64_t generation);
    Task<> close_attempt(std::shared_ptr<BLELink> link);
    Pending<> after(std::chrono::milliseconds delay);
    // The link is down: closed, lost, or the program's own attempts ended.
    void show_link_down();
    // The collection ends because the link went down, however that came: the link is down, the
    // loss is an event of the collection, and the step is that of a link lost while collecting.
    void collection_lost_its_link();
    // Whether an automatic attempt of generation was ended meanwhile.
    bool ended(Attempt who, std::uint64_t generation) const;

    std::shared_ptr<EventLoop> loop_;
    std::shared_ptr<BLELayer> ble_;
    QString characteristic_;
    LinkHost& host_;
    std::shared_ptr<BLELink> client_;
    LinkState state_;
    std::uint64_t reconnection_ = 0;  // raised to end the attempts under way
    // The operator's attempt under way, which a second Connect waits for instead of scanning.
    std::optional<Pending<std::optional<QString>>> operator_attempt_;
    // The operator asked for the link to go down since it last opened: a loss reported around
    // that close is no reason to reach the sensor again.
    bool disconnect_asked_ = false;
};

// The "Device Not Found" message for a scan that did not see its target.
QString not_found_text(const ScanTarget& target);
// A span of time as the operator reads it: "2 minutes", or seconds to a tenth with the
// operator's decimal sign ("0.6 s", German "0,6 s").
QString duration_text(std::chrono::milliseconds duration);
