// The link as the window shows it: the link controller it owns, what the controller asks of the
// window and the collection (LinkHost), and the status, sensor and reconnection lines, the note
// field and the buttons drawn from the state the controller announces.
#pragma once

#include <QCoreApplication>
#include <QString>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

#include "link/ble_link.h"
#include "link_control/link_controller.h"

class ArrivalClock;
class Collection;
class Dialogs;
class EventLoop;
class MainWindow;
struct StatusLine;

class LinkLines : private LinkHost {
    // Its texts are the application's, and are translated as such.
    Q_DECLARE_TR_FUNCTIONS(BLEApp)

  public:
    // A notification of the sensor, handed on as the link gave it over.
    using Notification = std::function<void(const QString& sender, const QByteArray& payload,
                                            BLELink::Arrival arrived)>;

    // window's widgets are drawn; the link's events go to collection, timed by clock; boxes and
    // questions are dialogs'. The window is drawn as the link stands from the start.
    LinkLines(MainWindow& window, Collection& collection, ArrivalClock& clock,
              std::shared_ptr<Dialogs> dialogs, std::shared_ptr<EventLoop> loop,
              std::shared_ptr<BLELayer> ble, Notification notification);
    ~LinkLines() override;
    LinkLines(const LinkLines&) = delete;
    LinkLines& operator=(const LinkLines&) = delete;

    LinkController& controller() { return *controller_; }
    const LinkController& controller() const { return *controller_; }

    // Which sensor the link is to, as the scan saw it; with the link down, the sensor the
    // readings in the table came from last, for as long as the table holds them.
    void draw_sensor_line();
    // The note field and its button are on while connected or while the table holds readings.
    void enable_notes();
    // The readings the lines spoke of are gone: the next subject may be measured with any sensor,
    // and the buttons go as the table's row for cleared readings says.
    void readings_cleared();

  private:
    // The link controller announced its state: the lines are drawn from it, and the buttons
    // follow each of its steps by the control-state table.
    void link_changed(const LinkState& state) override;
    void draw_link();
    // What the reconnection line says; empty hides it.
    QString reconnection_text() const;
    void show_status(const StatusLine& line);
    // What a scan looks for: while the table holds readings, the sensor they came from.
    ScanTarget scan_target() const override;
    QString collection_sensor() const override;
    // The link's facts, as events of the collection: the plot marks a loss, the journal keeps it.
    void record(Event event) override;
    void use_sensor(const QString& address, std::optional<int> rssi) override;
    void take_notification(const QString& sender, const QByteArray& payload,
                           BLELink::Arrival arrived) override;
    bool reconnects_automatically() const override;
    // Boxes shown from inside a pass: the table gets its new rows first, so that what the
    // operator sees behind the box is the table as it stands.
    void show_error(const QString& title, const QString& message) override;
    void show_warning(const QString& title, const QString& message) override;
    bool ask_other_sensor(const QString& question) override;
    void alert() override;

    MainWindow& window_;
    Collection& collection_;
    ArrivalClock& clock_;
    std::shared_ptr<Dialogs> dialogs_;
    Notification notification_;
    std::uint64_t drawn_steps_ = 0;  // the link's steps the buttons have followed
    // Made last and gone first: it asks this object while it is there.
    std::unique_ptr<LinkController> controller_;
};
