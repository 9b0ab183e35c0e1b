#include "app/ble_app.h"

#include "app/program_name.h"

#include <QAction>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QWidget>
#include <exception>
#include <iostream>
#include <utility>

#include "app/collection_lines.h"
#include "app/link_lines.h"
#include "app/opened_windows.h"
#include "app/safekeeping.h"
#include "app/save_places.h"
#include "app/study_measuring.h"
#include "journal/reading_journal.h"
#include "link/qt_ble_link.h"
#include "measure/sensor_constants.h"
#include "review/review_window.h"
#include "study_window/study_window.h"
#include "ui/capacitance_plot.h"
#include "ui/dialogs.h"
#include "ui/exclusion_actions.h"
#include "ui/qt_dialogs.h"
#include "ui/readings_accessibility.h"
#include "ui/root_window.h"
#include "ui/text_variable.h"

namespace {

// A window that gives the plot room to show a set's shape, where the screen has it.
constexpr QSize preferred_window_size(1400, 900);

}  // namespace

BLEApp::BLEApp(MainWindow* master, std::shared_ptr<BLELayer> ble, std::shared_ptr<Dialogs> dialogs,
               QString journal_folder, DiskSync journal_sync)
    : QObject(master),
      dialogs_(dialogs ? std::move(dialogs) : std::make_shared<QtDialogs>(master)),
      keeping_(std::make_unique<Safekeeping>(std::move(journal_folder), std::move(journal_sync),
                                             *master, dialogs_)),
      collection(keeping_->keeper().collection()),
      loop(EventLoop::current()),
      window_(master),
      ble_(ble ? std::move(ble)
               : std::make_shared<QtBLELayer>(loop, QString::fromLatin1(CHARACTERISTIC_UUID))),
      out_(&std::cout),
      err_(&std::cerr) {
    setObjectName(QStringLiteral("ble_app"));
    install_accessibility();
    window_->setObjectName(QStringLiteral("master"));
    window_->setWindowTitle(QString::fromLatin1(program_name));
    window_->build(collection, this, this);
    window_->add_exclusions(
        collection,
        [this](const std::vector<ReadingRun>& runs) {
            return dialogs_->ask_exclusion_reason(readings_named(runs));
        },
        [this](EventKind kind, const std::vector<ReadingRun>& runs, const QString& reason) {
            make_exclusions(kind, runs, reason);
        },
        this);
    link_ = std::make_unique<LinkLines>(
        *window_, collection, keeping_->keeper().clock(), dialogs_, loop, ble_,
        [this](const QString& sender, const QByteArray& payload, BLELink::Arrival arrived) {
            notification_handler(sender, payload, arrived);
        });
    windows_ = std::make_unique<OpenedWindows>(dialogs_, loop->poster(), keeping_->places(),
                                               collection, [this] { return operator_name(); });
    lines_ = std::make_unique<CollectionLines>(*window_, collection);
    measuring_ = std::make_unique<StudyMeasuring>(*window_, dialogs_, loop->poster(),
                                                  windows_->background_work(), keeping_->places());
    keeping_->use_study_saving({[this] { return measuring_->ask_before_saving(); },
                                [this] { return measuring_->save_folder(); },
                                [this](const QString& path) { measuring_->saved(path); }});
    // After the journal, which the keeper made listen first (it is what survives if drawing the
    // window is where the program dies), and after the views, which took their rows in by the
    // time the window scrolls to them and counts them.
    listening_ =
        collection.listen([this](const Collection& shown, const Collection::Changes& changes) {
            keeping_->show_journal_state();
            if (!changes.any) {
                return;
            }
            keeping_->follow_saved_file(shown, changes);
            lines_->show(changes);
            link_->draw_sensor_line();
            link_->enable_notes();
        });
    wire_window();

    // Room for every part where the screen has it (the table then shows its 15 rows, the plot
    // its shape), within the screen's free area less a title bar and the frame's edges, so that a
    // laptop's screen holds the whole window.
    fit_to_screen(window_, window_->sizeHint().expandedTo(preferred_window_size));

    pump_timer_ = new QTimer(this);
    pump_timer_->setObjectName(QStringLiteral("pump_timer"));
    pump_timer_->setSingleShot(true);
    QObject::connect(pump_timer_, &QTimer::timeout, this, &BLEApp::process_async_events);
    pump_timer_->start(pump_interval_ms);

    keeping_->follow_selections();
    // Asked once the window is on the screen, so that the question has the window behind it.
    QTimer::singleShot(0, this, &BLEApp::offer_recovery);
}

BLEApp::~BLEApp() {
    // Nothing of the window is drawn or asked from here on.
    listening_.stop();
    window_->set_owner(nullptr);
    keeping_->use_study_saving({});
    measuring_.reset();
    windows_.reset();
    // The window's views and their models read the collection: they go while it is still there,
    // and the keeper that holds it goes last.
    qDeleteAll(window_->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly));
    qDeleteAll(findChildren<QObject*>(QString(), Qt::FindDirectChildrenOnly));
}

void BLEApp::wire_window() {
    const MainWindow& window = *window_;
    const std::pair<QAction*, void (BLEApp::*)()> entries[] = {
        {window.open_action(), &BLEApp::open_file},
        {window.open_study_action(), &BLEApp::open_study},
        {window.measure_study_action(), &BLEApp::measure_for_study},
        {window.save_data_action(), &BLEApp::save_data},
        {window.save_plot_action(), &BLEApp::save_plot},
        {window.export_report_action(), &BLEApp::export_report},
        {window.about_action(), &BLEApp::show_about},
        {window.about_qt_action(), &BLEApp::show_about_qt}};
    for (const auto& [action, operation] : entries) {
        QObject::connect(action, &QAction::triggered, this, operation);
    }
    const std::pair<QPushButton*, void (BLEApp::*)()> presses[] = {
        {window.connect_button(), &BLEApp::connect_device},
        {window.start_button(), &BLEApp::start_collection},
        {window.stop_button(), &BLEApp::stop_collection},
        {window.disconnect_button(), &BLEApp::disconnect_device},
        {window.save_button(), &BLEApp::save_data},
        {window.clear_button(), &BLEApp::clear_data},
        {window.note_button(), &BLEApp::add_note}};
    for (const auto& [button, operation] : presses) {
        QObject::connect(button, &QPushButton::clicked, this, operation);
    }
    QObject::connect(window.note_entry(), &QLineEdit::returnPressed, this, &BLEApp::add_note);
    QObject::connect(window.capacitance_plot(), &CapacitancePlot::save_requested, this,
                     &BLEApp::save_plot);
}

void BLEApp::process_async_events() {
    if (ended_) {
        return;
    }
    try {
        loop->run_one_pass();
        collection.publish();
    } catch (const std::exception& error) {
        *err_ << "Error processing the asynchronous event loop: " << error.what() << std::endl;
    } catch (...) {
        *err_ << "Error processing the asynchronous event loop: unknown error" << std::endl;
    }
    // A close answered during the pass (its box, or a box it opened) ended the passes for good.
    if (!ended_) {
        pump_timer_->start(pump_interval_ms);
    }
}

void BLEApp::set_output_streams(std::ostream& out, std::ostream& err) {
    out_ = &out;
    err_ = &err;
    loop->set_error_stream(err);
}

const ReadingJournal& BLEApp::journal() const {
    return keeping_->keeper().journal();
}

// The link, run by the link controller.

void BLEApp::connect_device() {
    link_->controller().connect_device();
}

void BLEApp::disconnect_device() {
    link_->controller().disconnect_device();
}

void BLEApp::start_collection() {
    link_->controller().start_collection();
}

void BLEApp::stop_collection() {
    link_->controller().stop_collection();
}

void BLEApp::handle_disconnect() {
    link_->controller().handle_disconnect();
}

LinkController& BLEApp::link_control() {
    return link_->controller();
}

const std::shared_ptr<BLELink>& BLEApp::client() const {
    return link_->controller().client();
}

bool BLEApp::is_collecting() const {
    return link_->controller().is_collecting();
}

const LinkState& BLEApp::link_state() const {
    return link_->controller().state();
}

// Saving, clearing, closing and recovering: they act at once, outside the event loop's passes.

void BLEApp::save_data() {
    keeping_->save();
}

void BLEApp::clear_data() {
    if (keeping_->clear()) {
        link_->readings_cleared();
    }
}

void BLEApp::offer_recovery() {
    keeping_->offer_recovery();
}

bool BLEApp::may_close() {
    // Each review window with exclusions not saved asks first; Cancel there stops the close.
    if (!windows_->reviews_may_close() || !keeping_->may_close()) {
        return false;
    }
    // No pass runs from here on: the readings and the journal stay as the close left them.
    ended_ = true;
    pump_timer_->stop();
    windows_->close_all();
    return true;
}

void BLEApp::save_plot() {
    const QPointer<CapacitancePlot> plot(window_->capacitance_plot());
    keeping_->places().save_plot(
        QString(), [plot]() { return plot ? std::optional(plot->png()) : std::nullopt; },
        *dialogs_);
}

// The notes and the readings set apart: events of the collection, placed after the readings that
// arrived before them, kept by the journal and saved in the record beside the file. The
// readings themselves, and the file Save Data writes of them, stay as they were measured.

void BLEApp::add_note() {
    if (!window_->note_entry()->isEnabled()) {
        return;
    }
    // Readings that arrived before the press wait for the next pass: handled first, they come
    // before the note, as they came before it.
    process_async_events();
    if (keeping_->keeper().add_note(window_->note_entry()->text())) {
        window_->note_entry()->clear();
    }
}

void BLEApp::make_exclusions(EventKind kind, const std::vector<ReadingRun>& runs,
                             const QString& reason) {
    // Readings that arrived before the choice wait for the next pass: handled first, they come
    // before it, as they came before it.
    process_async_events();
    const QString by = operator_name();
    for (const ReadingRun& run : runs) {
        collection.add_span_event(kind, run.first, run.last, keeping_->keeper().clock().now(),
                                  kind == EventKind::excluded ? reason : run.reason, by);
    }
    // Drawn and kept at once, not with the next pass: the operator sees it taken.
    collection.publish();
}

QString BLEApp::operator_name() const {
    // As the Operator entry holds it now, trimmed as the record takes it.
    return window_->operator_var()->value().trimmed();
}

// The windows it opens.

void BLEApp::export_report() {
    if (const auto& saved = keeping_->saved_file()) {
        windows_->export_report(saved->path, collection, saved->record, window_->capacitance_plot(),
                                dialogs_);
    }
}

void BLEApp::open_file() {
    windows_->open_file(dialogs_);
}

ReviewWindow* BLEApp::open_review(const QString& path, std::shared_ptr<Dialogs> asking) {
    return windows_->open_review(path, std::move(asking));
}

void BLEApp::open_study() {
    windows_->open_study();
}

StudyWindow* BLEApp::open_study_folder(const QString& folder) {
    return windows_->open_study_folder(folder);
}

std::vector<StudyWindow*> BLEApp::study_windows() const {
    return windows_->study_windows();
}

std::vector<ReviewWindow*> BLEApp::review_windows() const {
    return windows_->review_windows();
}

const std::shared_ptr<BackgroundWork>& BLEApp::background_work() const {
    return windows_->background_work();
}

void BLEApp::measure_for_study() {
    measuring_->choose();
}

void BLEApp::open_dropped(const QStringList& paths) {
    for (const QString& path : paths) {
        windows_->open_review(path);
    }
}

void BLEApp::show_about() {
    windows_->show_about(journal().folder());
}

void BLEApp::show_about_qt() {
    dialogs_->show_about_qt();
}
