// The application: the whole running state and one method per operation of the window. It holds
// no widget: the window's widgets are MainWindow's (main_window.h), built into the root widget it
// is given, and reached through window(). The methods live in src/app, a file per group:
// ble_app.cpp (making the application and wiring the window to its operations, the pump, the
// status line and the boxes), connection.cpp (the link as the window draws it, and what the link
// asks of the window), collection.cpp (Start and Stop), notification_handler.cpp (one reading),
// notes.cpp (the operator's notes), save_and_clear.cpp (Save Data, Clear Data, closing),
// recovery.cpp (the readings of a program that died), reconnection.cpp (the reconnection line),
// review.cpp (saved files opened for review, the About box) and report.cpp (Export Report). The
// window's building, and the buttons it enables by a row of the control-state table
// (control_states.h) with the keyboard focus that goes with them, are main_window.cpp's. The link
// itself (connecting, collecting, the loss, reconnecting) is the LinkController's, in
// src/link_control; the collection's life (its journal, saving, clearing, recovery) is the
// CollectionKeeper's, in src/keeper.
#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <QString>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <iosfwd>
#include <memory>
#include <optional>
#include <vector>

#include "app/control_states.h"
#include "app/main_window.h"
#include "async/event_loop.h"
#include "async/running_threads.h"
#include "async/task.h"
#include "collection/arrival_clock.h"
#include "collection/collection.h"
#include "collection/saved_record.h"
#include "journal/journal_format.h"
#include "journal/journal_writer.h"
#include "keeper/collection_keeper.h"
#include "link/ble_link.h"
#include "link_control/link_controller.h"
#include "measure/reading.h"
#include "ui/dialogs.h"
#include "ui/exclusion_actions.h"

class CapacitancePlot;
class QEvent;
class QTimer;
class QWidget;
class Dialogs;
class ReadingJournal;
class ReviewWindow;
class StudyWindow;

class BLEApp : public QObject,
               private CollectionKeeper::Boxes,
               private LinkHost,
               private MainWindow::Owner {
    Q_OBJECT
    // Made first and gone last: the collection and its readings below are the keeper's.
    std::unique_ptr<CollectionKeeper> keeper_;

  public:
    static constexpr int pump_interval_ms = 100;

    // ble and dialogs default to the real Bluetooth layer and the real Qt dialogs, the journal
    // folder to the user's own one for this program, and the journal's disk to the system's.
    explicit BLEApp(MainWindow* master, std::shared_ptr<BLELayer> ble = nullptr,
                    std::shared_ptr<Dialogs> dialogs = nullptr, QString journal_folder = {},
                    DiskSync journal_sync = {});
    ~BLEApp() override;

    // The pump tick: one pass of the event loop, then the next tick 100 ms later.
    void process_async_events();

    // Button handlers.
    void connect_device();
    void disconnect_device();
    void start_collection();
    void stop_collection();
    void save_data();
    void clear_data();
    // From the plot's context menu.
    void save_plot();
    // File > Export Report: the report of the file the last Save Data wrote, while the
    // collection is as it was saved.
    void export_report();
    // The threads writing reports, until each report stands whole or failed.
    const std::shared_ptr<RunningThreads>& report_writers() const { return report_writers_; }
    // File > Open: asks for a saved file and opens it in a review window.
    void open_file();
    // A review window for path, shown at once; it reads the file by itself. A file that cannot
    // be read is said so over the window that asked (asking; the main window without one).
    ReviewWindow* open_review(const QString& path, std::shared_ptr<Dialogs> asking = nullptr);
    // File > Open Study: asks for a folder and opens it in a study window.
    void open_study();
    // A study window for folder, shown at once; it reads the folder by itself.
    StudyWindow* open_study_folder(const QString& folder);
    std::vector<StudyWindow*> study_windows() const;
    // The review windows open now.
    std::vector<ReviewWindow*> review_windows() const;
    // The threads reading files for review, closed windows' included until their piece is read.
    const std::shared_ptr<RunningThreads>& review_readers() const { return review_readers_; }
    void show_about();
    void show_about_qt();
    // Once the window is up: offers back the readings of a program that died before they were
    // saved.
    void offer_recovery();

    // The link's operations, run by the link controller (link_control/link_controller.h): who
    // asks for a link, the operator or the program reconnecting by itself, and what each
    // operation completes with are described there.
    using Attempt = LinkController::Attempt;
    Task<std::optional<QString>> connect(Attempt who = Attempt::by_operator);
    Task<> disconnect();
    Task<std::optional<QString>> start_notify(Attempt who = Attempt::by_operator);
    Task<> stop_notify();

    // Link loss: on_disconnect may run on any thread and only hands over to handle_disconnect.
    void on_disconnect(const QString& address);
    void handle_disconnect();

    // Reaching the collection's sensor again after the link was lost during a collection, while
    // "Reconnect automatically" is ticked: attempts until one succeeds or the policy gives up,
    // for the reconnection that link_state() holds as it starts.
    Task<> reconnect(std::uint64_t generation);
    // The link: its handle, its state and how it reconnects (reconnect_policy).
    LinkController& link_control() { return *link_control_; }
    // The handle of the link, or of the last attempt; empty before the first.
    const std::shared_ptr<BLELink>& client() const { return link_control_->client(); }
    bool is_collecting() const { return link_control_->is_collecting(); }
    // The link as the window shows it: the controller's state, which it announces on each change.
    const LinkState& link_state() const { return link_control_->state(); }

    // arrived: when the link handed the payload over; a payload handed in directly arrives now.
    void notification_handler(const QString& sender, const QByteArray& payload,
                              BLELink::Arrival arrived = std::chrono::steady_clock::now());
    // The operator's note, after the latest reading; blank text adds nothing.
    void add_note();
    // Sets the runs of readings apart with reason (kind excluded), or takes them back (kind
    // included), one event a run, by whoever the Operator entry names.
    void make_exclusions(EventKind kind, const std::vector<ReadingRun>& runs,
                         const QString& reason);
    // Who sets readings apart: the Operator entry's text, empty while the window has none.
    QString operator_name() const;
    // The most characters a note holds: room for what was noticed, and no more.
    static constexpr int longest_note = 1000;

    // Where parse failures (standard output) and pump failures (standard error) are written.
    void set_output_streams(std::ostream& out, std::ostream& err);

    // State. The collection is every fact of the readings in the table; data is its readings.
    Collection& collection;
    const std::vector<ReadingRecord>& data = collection.records();
    std::shared_ptr<EventLoop> loop;

    // The root window, built by the constructor: its views, buttons, selections and the variables
    // behind them.
    MainWindow& window() const { return *window_; }

    const ReadingJournal& journal() const { return keeper_->journal(); }

  private:
    // The window's buttons, menu entries and fields set the operations going.
    void wire_window();
    // Closing the window asks first when readings would be lost.
    bool may_close() override;
    // Files dropped on the window: each opened for review.
    void open_dropped(const QStringList& paths) override;
    void close_reviews();
    // File > Open of the window whose dialogs are asking.
    void open_file_over(const std::shared_ptr<Dialogs>& asking);
    // Saves a plot as a picture; source is the file it shows, empty for the live readings.
    // picture gives the PNG's bytes once a path is chosen, or nothing when the plot is gone by
    // then (its review window was closed while the dialog was open). The dialog and its box are
    // over's window's; tell, where given, says on that window's status line where it landed.
    void save_plot_of(const QString& source,
                      const std::function<std::optional<QByteArray>()>& picture, Dialogs& over,
                      const std::function<void(const QString& text)>& tell = {});
    // What the proposed file name is made of, as it stands.
    JournalSelections selections() const;
    void restore_selections(const JournalSelections& selections);
    // The selections as the record beside a saved file gives them.
    RecordStudy record_study() const;
    // The collection's changes as the window draws them beside its views, which take them in
    // themselves: scrolled to the newest rows and notes, the count, the notice, the sensor line
    // and the note field.
    void show_collection(const Collection& shown, const Collection::Changes& changes);
    // The note field and its button are on while connected or while the table holds readings.
    void enable_notes();
    // Says under the table, without a box, whether the readings are being kept on disk.
    void show_journal_state();
    void update_reading_count();
    // Save Data's work; true when the file was written.
    bool save_readings();
    // Writes the report of collection, the file at csv_path that record describes, with the
    // plot's picture, asking where first, over over's window; the writing goes on without the
    // window.
    void export_report_of(const QString& csv_path, const Collection& collection,
                          const SavedRecord& record, CapacitancePlot* plot,
                          const std::shared_ptr<Dialogs>& over);
    // Export Report follows whether the collection is still the file just saved.
    void follow_saved_file(const Collection& shown, const Collection::Changes& changes);
    // Asks where to save, starting in the folder of the last successful save, over over's window.
    std::optional<QString> ask_save_path(Dialogs::SaveRequest request, Dialogs& over);
    void saved_to(const QString& path);
    // Whether the collection lets the window close now; asks first when readings would be lost.
    bool collection_may_close();
    // The window closes: nothing more is collected or written, but the journal keeps what is in
    // no file unless the operator discarded it.
    void end(bool discarded);
    // The link controller announced its state: the status, sensor and reconnection lines are
    // drawn from it, and the buttons follow each of its steps by the control-state table.
    void link_changed(const LinkState& state) override;
    void draw_link();
    // Which sensor the link is to, as the scan saw it; with the link down, the sensor the
    // readings in the table came from last, for as long as the table holds them.
    void draw_sensor_line();
    // What the reconnection line says; empty hides it.
    QString reconnection_text() const;
    void show_status(const StatusLine& line);
    // What a scan looks for: while the table holds readings, the sensor they came from.
    ScanTarget scan_target() const override;
    QString collection_sensor() const override;
    // The link's facts, as events of the collection: the plot marks a loss, the journal keeps
    // and syncs it.
    void record(Event event) override;
    void use_sensor(const QString& address, std::optional<int> rssi) override;
    void take_notification(const QString& sender, const QByteArray& payload,
                           BLELink::Arrival arrived) override;
    bool reconnects_automatically() const override;
    bool ask_other_sensor(const QString& question) override;
    void alert() override;
    // Ends the automatic attempts (see LinkController::stop_reconnecting).
    void stop_reconnecting(std::optional<LinkState::Reconnection::Stage> stopped);

    // Boxes shown from inside a pass: the table gets its new rows and is scrolled first, so that
    // what the operator sees behind the box is the table as it stands.
    void show_error(const QString& title, const QString& message) override;
    void show_warning(const QString& title, const QString& message) override;
    // The keeper's questions, in the window's boxes.
    bool ask_clear(const QString& question) override;
    CloseAnswer ask_save_before_close(const QString& question) override;
    RecoverAnswer ask_recover(const QString& question) override;
    void show_info(const QString& title, const QString& message);
    // What the collection gained since: written to the journal, shown in the table, the plot,
    // the summary and the notes. Once per pass, and before a box.
    void take_in_new_readings();

    std::shared_ptr<BLELayer> ble_;
    std::shared_ptr<Dialogs> dialogs_;
    QString shown_journal_problem_;
    std::size_t shown_journal_lag_ = 0;
    QTimer* pump_timer_ = nullptr;
    bool ended_ = false;  // the window closed: no pass runs
    std::unique_ptr<LinkController> link_control_;
    std::uint64_t drawn_steps_ = 0;  // the link's steps the buttons have followed
    std::vector<QPointer<ReviewWindow>> reviews_;
    std::vector<QPointer<StudyWindow>> studies_;
    std::shared_ptr<RunningThreads> review_readers_ = std::make_shared<RunningThreads>();
    std::shared_ptr<RunningThreads> report_writers_ = std::make_shared<RunningThreads>();
    // The file the last Save Data wrote and its record, while the collection is still as saved.
    struct SavedFile {
        QString path;
        SavedRecord record;
    };
    std::optional<SavedFile> saved_file_;
    // Where the last successful save of this run went: the next save dialog starts there.
    QString last_save_folder_;
    std::ostream* out_;
    std::ostream* err_;
    // The widgets are the window's; the views' models and the variables are this object's
    // children.
    MainWindow* const window_;
    // The window's own lines, drawn from the collection's changes; gone before the window.
    Collection::Listening listening_;
};
