// The application: the whole running state, and the face of every operation of the window. Each
// operation is a few lines into the class of its area, each in its own file of src/app:
// LinkLines (link_lines.h: the link controller, and the status, sensor and reconnection lines
// and buttons drawn from it), Safekeeping (safekeeping.h: the collection keeper, with Save Data,
// Clear Data, closing, recovery, and their questions and boxes), SavePlaces (save_places.h: where
// the save dialogs start, and saving a plot), OpenedWindows (opened_windows.h: reviews, studies,
// reports, drops and the About boxes) and CollectionLines (collection_lines.h: the count, the
// notice and the scrolling that follow the collection). The widgets are the MainWindow's
// (main_window.h), which asks its owner, this, before closing and with dropped files; its
// buttons' enabling by a row of the control-state table is control_states.h's. ble_app.cpp makes
// the application, wires the window to the operations and runs the pump; notification_handler.cpp
// turns one notification into a reading.
#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QStringList>
#include <chrono>
#include <iosfwd>
#include <memory>
#include <vector>

#include "app/main_window.h"
#include "async/background_work.h"
#include "async/event_loop.h"
#include "collection/collection.h"
#include "journal/journal_writer.h"
#include "link/ble_link.h"
#include "link_control/link_controller.h"
#include "measure/reading.h"

class CollectionLines;
class Dialogs;
class LinkLines;
class OpenedWindows;
class QTimer;
class ReadingJournal;
class ReviewWindow;
class Safekeeping;
class StudyMeasuring;
class StudyWindow;

class BLEApp : public QObject, private MainWindow::Owner {
    Q_OBJECT
    // Made first, so that the boxes of the keeper it holds can be shown from the start.
    std::shared_ptr<Dialogs> dialogs_;
    // Made first and gone last: the collection and its readings below are its keeper's.
    std::unique_ptr<Safekeeping> keeping_;

  public:
    static constexpr int pump_interval_ms = 100;

    // Builds master, the root window main made. ble and dialogs default to the real Bluetooth
    // layer and the real Qt dialogs, the journal folder to the user's own one for this program,
    // and the journal's disk to the system's.
    explicit BLEApp(MainWindow* master, std::shared_ptr<BLELayer> ble = nullptr,
                    std::shared_ptr<Dialogs> dialogs = nullptr, QString journal_folder = {},
                    DiskSync journal_sync = {});
    ~BLEApp() override;

    // The pump tick: one pass of the event loop, then the next tick 100 ms later.
    void process_async_events();

    // Button handlers. The link's asynchronous operations they start (connect, disconnect,
    // start_notify, stop_notify, reconnect) are the link controller's: link_control().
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
    std::vector<ReviewWindow*> review_windows() const;
    // File > Measure for Study: asks for a study's folder and measures for it.
    void measure_for_study();
    // What measuring for a study adds to the window; without a study, only the quiet warnings.
    StudyMeasuring& study_measuring() const { return *measuring_; }
    // The reviews', studies' and reports' work off the GUI thread, waited for as the program ends.
    const std::shared_ptr<BackgroundWork>& background_work() const;
    void show_about();
    void show_about_qt();
    // Once the window is up: offers back the readings of a program that died before they were
    // saved.
    void offer_recovery();

    // The link lost, as the link reports it (on_disconnect hands over to this on the GUI thread).
    void handle_disconnect();
    // The link: its handle, its state, its asynchronous operations and how it reconnects.
    LinkController& link_control();
    // The handle of the link, or of the last attempt; empty before the first.
    const std::shared_ptr<BLELink>& client() const;
    bool is_collecting() const;
    // The link as the window shows it: the controller's state, which it announces on each change.
    const LinkState& link_state() const;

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
    const ReadingJournal& journal() const;

  private:
    // The window's buttons, menu entries and fields set the operations going.
    void wire_window();
    // Closing the window asks first when readings would be lost; when it closes, nothing more is
    // collected or written, but the journal keeps what is in no file unless the operator
    // discarded it.
    bool may_close() override;
    // Files dropped on the window: each opened for review.
    void open_dropped(const QStringList& paths) override;

    MainWindow* const window_;
    std::shared_ptr<BLELayer> ble_;
    QTimer* pump_timer_ = nullptr;
    bool ended_ = false;  // the window closed: no pass runs
    std::ostream* out_;
    std::ostream* err_;
    std::unique_ptr<LinkLines> link_;
    std::unique_ptr<OpenedWindows> windows_;
    std::unique_ptr<CollectionLines> lines_;
    std::unique_ptr<StudyMeasuring> measuring_;
    // The window's own lines, drawn from the collection's changes; gone before the window.
    Collection::Listening listening_;
};
