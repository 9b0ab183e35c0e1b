// The application: the whole running state and one method per operation of the window. The
// methods live in src/app, a file per group: main_window.cpp (building the window),
// connection.cpp (the link as the window draws it, and what the link asks of the window),
// collection.cpp (Start and Stop), notification_handler.cpp (one reading), save_and_clear.cpp
// (Save Data, Clear Data, closing), recovery.cpp (the readings of a program that died),
// reconnection.cpp (the reconnection line) and ble_app.cpp (the pump, the buttons, the status
// line and the boxes). The link itself (connecting, collecting, the loss, reconnecting) is the
// LinkController's, in src/link_control. The control-state table is control_states.h.
#pragma once

#include <QByteArray>
#include <QColor>
#include <QDateTime>
#include <QFont>
#include <QObject>
#include <QPointer>
#include <QString>
#include <array>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <iosfwd>
#include <memory>
#include <optional>
#include <vector>

#include "app/control_states.h"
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

class QAction;
class QBoxLayout;
class QCheckBox;
class QComboBox;
class QEvent;
class QFrame;
class QLabel;
class QLineEdit;
class QListView;
class NotesModel;
class QPushButton;
class QTimer;
class QWidget;
class Dialogs;
class ReadingJournal;
class ReadingsTableModel;
class ReadingsView;
class ReviewWindow;
class TextVariable;

class CapacitancePlot;
class SummaryTableModel;
class SummaryView;

class BLEApp : public QObject, private CollectionKeeper::Boxes, private LinkHost {
    Q_OBJECT
    // Made first and gone last: the collection and its readings below are the keeper's.
    std::unique_ptr<CollectionKeeper> keeper_;

  public:
    static constexpr int pump_interval_ms = 100;

    // ble and dialogs default to the real Bluetooth layer and the real Qt dialogs, the journal
    // folder to the user's own one for this program, and the journal's disk to the system's.
    explicit BLEApp(QWidget* master, std::shared_ptr<BLELayer> ble = nullptr,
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
    // File > Open: asks for a saved file and opens it in a review window.
    void open_file();
    // A review window for path, shown at once; it reads the file by itself.
    ReviewWindow* open_review(const QString& path);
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
    // The link as the window shows it: the state the controller announced last.
    const LinkState& link_state() const { return link_; }

    // arrived: when the link handed the payload over; a payload handed in directly arrives now.
    void notification_handler(const QString& sender, const QByteArray& payload,
                              BLELink::Arrival arrived = std::chrono::steady_clock::now());
    // The operator's note, after the latest reading; blank text adds nothing.
    void add_note();
    // The most characters a note holds: room for what was noticed, and no more.
    static constexpr int longest_note = 1000;

    // Where parse failures (standard output) and pump failures (standard error) are written.
    void set_output_streams(std::ostream& out, std::ostream& err);

    // State. The collection is every fact of the readings in the table; data is its readings.
    QWidget* master;
    Collection& collection;
    std::vector<ReadingRecord>& data = collection.records;
    std::shared_ptr<EventLoop> loop;

    // Widgets and the variables behind the selections.
    QFont bold_font;
    QFrame* sidebar_frame = nullptr;
    QFrame* main_frame = nullptr;
    QFrame* left_frame = nullptr;
    QFrame* right_frame = nullptr;
    QFrame* notes_frame = nullptr;
    QPushButton* connect_button = nullptr;
    QLabel* status_label = nullptr;
    QPushButton* start_button = nullptr;
    QPushButton* stop_button = nullptr;
    QPushButton* disconnect_button = nullptr;
    QPushButton* save_button = nullptr;
    QPushButton* clear_button = nullptr;
    QCheckBox* reconnect_checkbox = nullptr;
    // Which sensor the link is to, or the readings in the table came from.
    QLabel* sensor_label = nullptr;
    // When the link was lost and how reconnecting goes.
    QLabel* reconnect_label = nullptr;
    QLabel* person_label = nullptr;
    QComboBox* person_dropdown = nullptr;
    QLabel* study_id_label = nullptr;
    QFrame* study_id_frame = nullptr;
    QLineEdit* study_part1_entry = nullptr;
    QLineEdit* study_part2_entry = nullptr;
    QLineEdit* study_part3_entry = nullptr;
    QLineEdit* study_part4_entry = nullptr;
    QLabel* skin_type_label = nullptr;
    QComboBox* skin_type_dropdown = nullptr;
    QLabel* test_number_label = nullptr;
    QLineEdit* test_number_entry = nullptr;
    QLabel* notification_label = nullptr;
    QLabel* note_label = nullptr;
    QLineEdit* note_entry = nullptr;
    QPushButton* note_button = nullptr;
    // Under the note field while its text is as long as a note may be.
    QLabel* note_limit_label = nullptr;
    QLabel* notes_label = nullptr;
    // The operator's notes, "after reading N, HH:MM:SS: text".
    QListView* notes_list = nullptr;
    // The menu bar's entries; Save Data is on exactly when its button is.
    QAction* open_action = nullptr;
    QAction* save_data_action = nullptr;
    QAction* save_plot_action = nullptr;
    QAction* quit_action = nullptr;
    QAction* about_action = nullptr;
    QAction* about_qt_action = nullptr;
    ReadingsView* tree = nullptr;
    QLabel* reading_count_label = nullptr;
    QLabel* journal_label = nullptr;
    CapacitancePlot* capacitance_plot = nullptr;
    ReadingsTableModel* tree_model = nullptr;
    // Beside the plot: count, mean, deviation, least and most of each pressure level.
    SummaryTableModel* summary_model = nullptr;
    SummaryView* summary_view = nullptr;

    TextVariable* person_var = nullptr;
    TextVariable* study_part1_var = nullptr;
    TextVariable* study_part2_var = nullptr;
    TextVariable* study_part3_var = nullptr;
    TextVariable* study_part4_var = nullptr;
    TextVariable* skin_type_var = nullptr;
    TextVariable* test_number_var = nullptr;

    const ReadingJournal& journal() const { return keeper_->journal(); }

  protected:
    // Closing the window asks first when readings would be lost.
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void build_window();
    void build_menu_bar(QBoxLayout* layout);
    // The note field, its button and the list of notes, beside the selections.
    void build_notes();
    // A file dragged onto the window, or dropped there: opened for review.
    bool take_drop(QEvent* event);
    void close_reviews();
    // Saves plot as a picture; source is the file it shows, empty for the live readings.
    void save_plot_of(CapacitancePlot* plot, const QString& source);
    // The six buttons in the window's order, that of the control-state table.
    std::array<QPushButton*, button_count> buttons() const;
    // Applies one row of the control-state table. When it disables the button that held the
    // keyboard focus, the focus goes to next (or, disabled, the nearest enabled button), never on
    // to Disconnect by itself: a stray Space there would end the measurement.
    void apply(const ButtonStates& states, QPushButton* next = nullptr);
    QWidget* focused_widget() const;
    void hand_focus_on(QWidget* focused, QPushButton* next);
    // What the proposed file name is made of, as it stands.
    JournalSelections selections() const;
    void restore_selections(const JournalSelections& selections);
    // The selections as the record beside a saved file gives them.
    RecordStudy record_study() const;
    // The collection's changes, drawn by the window's views.
    void show_collection(const Collection& shown, const Collection::Changes& changes);
    // The note field and its button are on while connected or while the table holds readings.
    void enable_notes();
    // Says under the note field whether its text is as long as a note may be.
    void show_note_limit();
    // Says under the table, without a box, whether the readings are being kept on disk.
    void show_journal_state();
    void update_reading_count();
    // Save Data's work; true when the file was written.
    bool save_readings();
    // Asks where to save, starting in the folder of the last successful save.
    std::optional<QString> ask_save_path(Dialogs::SaveRequest request);
    void saved_to(const QString& path);
    // Whether the window may close now; asks first when readings would be lost.
    bool may_close();
    // The window closes: nothing more is collected or written, but the journal keeps what is in
    // no file unless the operator discarded it.
    void end(bool discarded);
    // The readings in the table changed which sensor the link keeps to, or what the
    // reconnection line says: next's sensor and reconnection go to the link controller, whose
    // announcement redraws the window. The phase and the collecting are the controller's alone.
    void set_link(LinkState next);
    // The link controller announced its state: the status, sensor and reconnection lines are
    // drawn from it, and the buttons follow each of its steps by the control-state table.
    void link_changed(const LinkState& state) override;
    void draw_link();
    // What the reconnection line says; empty hides it.
    QString reconnection_text() const;
    void show_status(const StatusLine& line);
    // What a scan looks for: while the table holds readings, the sensor they came from.
    ScanTarget scan_target() const override;
    std::size_t readings_in_table() const override { return data.size(); }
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
    CloseAnswer ask_save_before_close() override;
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
    bool ended_ = false;                       // the window closed: no pass runs
    std::size_t counted_readings_ = SIZE_MAX;  // what the count shows; nothing yet
    std::unique_ptr<LinkController> link_control_;
    LinkState link_;                 // as the window shows it
    std::uint64_t drawn_steps_ = 0;  // the link's steps the buttons have followed
    std::vector<QPointer<ReviewWindow>> reviews_;
    std::shared_ptr<RunningThreads> review_readers_ = std::make_shared<RunningThreads>();
    // Where the last successful save of this run went: the next save dialog starts there.
    QString last_save_folder_;
    NotesModel* notes_model_ = nullptr;
    std::ostream* out_;
    std::ostream* err_;
};
