#include "app/ble_app.h"

#include <QAction>
#include <QCheckBox>
#include <QCoreApplication>
#include <QEvent>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QPalette>
#include <QPushButton>
#include <QTimer>
#include <QWidget>
#include <exception>
#include <iostream>
#include <utility>

#include "app/main_window.h"
#include "journal/reading_journal.h"
#include "link/qt_ble_link.h"
#include "measure/sensor_constants.h"
#include "review/review_window.h"
#include "study_window/study_window.h"
#include "ui/capacitance_plot.h"
#include "ui/dialogs.h"
#include "ui/qt_dialogs.h"
#include "ui/readings_accessibility.h"
#include "ui/readings_area.h"
#include "ui/readings_view.h"
#include "ui/root_window.h"
#include "ui/text_variable.h"

namespace {

// A window that gives the plot room to show a set's shape, where the screen has it.
constexpr QSize preferred_window_size(1400, 900);

}  // namespace

BLEApp::BLEApp(MainWindow* master_window, std::shared_ptr<BLELayer> ble,
               std::shared_ptr<Dialogs> dialogs, QString journal_folder, DiskSync journal_sync)
    : QObject(master_window),
      keeper_(std::make_unique<CollectionKeeper>(std::move(journal_folder), std::move(journal_sync),
                                                 static_cast<CollectionKeeper::Boxes&>(*this))),
      collection(keeper_->collection()),
      loop(EventLoop::current()),
      ble_(ble ? std::move(ble)
               : std::make_shared<QtBLELayer>(loop, QString::fromLatin1(CHARACTERISTIC_UUID))),
      dialogs_(dialogs ? std::move(dialogs) : std::make_shared<QtDialogs>(master_window)),
      out_(&std::cout),
      err_(&std::cerr),
      window_(master_window) {
    link_control_ = std::make_unique<LinkController>(
        loop, ble_, QString::fromLatin1(CHARACTERISTIC_UUID), static_cast<LinkHost&>(*this));
    setObjectName(QStringLiteral("ble_app"));
    install_accessibility();
    window_->setObjectName(QStringLiteral("master"));
    window_->setWindowTitle(QStringLiteral("BLE Device Interface"));
    window_->build(collection, this, this);
    // After the journal, which the keeper made listen first (it is what survives if drawing the
    // window is where the program dies), and after the views, which took their rows in by the
    // time the window scrolls to them and counts them.
    listening_ =
        collection.listen([this](const Collection& shown, const Collection::Changes& changes) {
            show_journal_state();
            show_collection(shown, changes);
        });
    wire_window();
    update_reading_count();
    draw_link();

    // Room for every part where the screen has it (the table then shows its 15 rows, the plot
    // its shape), within the screen's free area less a title bar and the frame's edges, so that a
    // laptop's screen holds the whole window.
    fit_to_screen(window_, window_->sizeHint().expandedTo(preferred_window_size));

    pump_timer_ = new QTimer(this);
    pump_timer_->setObjectName(QStringLiteral("pump_timer"));
    pump_timer_->setSingleShot(true);
    QObject::connect(pump_timer_, &QTimer::timeout, this, &BLEApp::process_async_events);
    pump_timer_->start(pump_interval_ms);

    keeper_->set_selections(selections());
    for (TextVariable* variable :
         {window_->person_var(), window_->study_part1_var(), window_->study_part2_var(),
          window_->study_part3_var(), window_->study_part4_var(), window_->skin_type_var(),
          window_->test_number_var(), window_->operator_var()}) {
        QObject::connect(variable, &TextVariable::changed, this,
                         [this] { keeper_->set_selections(selections()); });
    }
    // Asked once the window is on the screen, so that the question has the window behind it.
    QTimer::singleShot(0, this, &BLEApp::offer_recovery);
}

BLEApp::~BLEApp() {
    // Nothing of the window is drawn or asked from here on.
    listening_.stop();
    window_->set_owner(nullptr);
    for (ReviewWindow* window : review_windows()) {
        delete window;
    }
    for (StudyWindow* window : study_windows()) {
        delete window;
    }
    // The program is ending and its window is gone: a file still being read stops after its
    // piece, and is waited for a moment, so that nothing reads on while the program is taken down.
    review_readers_->wait(std::chrono::seconds(2));
    // A report being written is given the time a large one takes, so that it lands whole.
    report_writers_->wait(std::chrono::seconds(5));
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
    QObject::connect(window.reconnect_checkbox(), &QCheckBox::toggled, this, [this](bool on) {
        if (!on) {
            stop_reconnecting(LinkState::Reconnection::Stage::stopped);
        }
    });
    QObject::connect(window.capacitance_plot(), &CapacitancePlot::save_requested, this,
                     &BLEApp::save_plot);
    window_->add_exclusions(
        collection,
        [this](const std::vector<ReadingRun>& runs) {
            return dialogs_->ask_exclusion_reason(readings_named(runs));
        },
        [this](EventKind kind, const std::vector<ReadingRun>& runs, const QString& reason) {
            make_exclusions(kind, runs, reason);
        },
        this);
    // The count names the rows selected, as the Exclude box would.
    QObject::connect(window.tree()->selectionModel(), &QItemSelectionModel::selectionChanged, this,
                     [this] { update_reading_count(); });
}

void BLEApp::process_async_events() {
    if (ended_) {
        return;
    }
    try {
        loop->run_one_pass();
        take_in_new_readings();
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

void BLEApp::show_status(const StatusLine& line) {
    window_->status_label()->setText(QCoreApplication::translate("StatusLine", line.text));
    QPalette palette = window_->status_label()->palette();
    palette.setColor(QPalette::WindowText, QColor(QLatin1String(line.colour)));
    window_->status_label()->setPalette(palette);
}

void BLEApp::take_in_new_readings() {
    collection.publish();
}

void BLEApp::show_collection(const Collection& shown, const Collection::Changes& changes) {
    if (!changes.any) {
        return;
    }
    follow_saved_file(shown, changes);
    // The table, the plot, the summary and the notes took the changes in themselves; what is
    // left is the window's own.
    if (shown.records().size() > changes.first_reading) {
        window_->tree()->scrollToBottom();
    }
    if (changes.first_event < shown.events().size() || changes.adopted) {
        window_->notes_list()->scrollToBottom();
    }
    update_reading_count();
    // The notice stands while the collection holds one: cleared with it, and back with a
    // recovery.
    const QString notice = shown.places(EventKind::sensor_removal).empty()
                               ? QString()
                               : QCoreApplication::translate("ReadingField", NOTICE_TEXT);
    if (window_->notification_label()->text() != notice) {
        window_->notification_label()->setText(notice);
    }
    draw_sensor_line();
    window_->exclusions()->enable();
    enable_notes();
}

void BLEApp::show_journal_state() {
    const QString& problem = journal().problem();
    // A fault says more than a slow disk: readings are then not being kept at all.
    const std::size_t lagging = problem.isEmpty() ? journal().lagging() : 0;
    if (problem == shown_journal_problem_ && lagging == shown_journal_lag_) {
        return;
    }
    if (!problem.isEmpty()) {
        window_->journal_label()->setText(
            tr("Readings are not being kept on disk (%1). They are all in the table: "
               "save them with Save Data.")
                .arg(problem));
    } else if (lagging > 0) {
        window_->journal_label()->setText(
            tr("The disk is slow: the last %Ln readings are not on disk yet.", nullptr,
               static_cast<int>(lagging)));
    } else if (!shown_journal_problem_.isEmpty()) {
        window_->journal_label()->setText(tr("Readings are being kept on disk again."));
    } else {
        window_->journal_label()->clear();  // the disk caught up
    }
    shown_journal_problem_ = problem;
    shown_journal_lag_ = lagging;
}

void BLEApp::show_error(const QString& title, const QString& message) {
    take_in_new_readings();
    dialogs_->show_error(title, message);
}

void BLEApp::show_warning(const QString& title, const QString& message) {
    take_in_new_readings();
    dialogs_->show_warning(title, message);
}

bool BLEApp::ask_clear(const QString& question) {
    return dialogs_->ask_clear(question);
}

BLEApp::CloseAnswer BLEApp::ask_save_before_close(const QString& question) {
    switch (dialogs_->ask_save_before_close(question)) {
        case Dialogs::CloseAnswer::save:
            return CloseAnswer::save;
        case Dialogs::CloseAnswer::discard:
            return CloseAnswer::discard;
        case Dialogs::CloseAnswer::cancel:
            break;
    }
    return CloseAnswer::cancel;
}

BLEApp::RecoverAnswer BLEApp::ask_recover(const QString& question) {
    return dialogs_->ask_recover(question) == Dialogs::RecoverAnswer::recover
               ? RecoverAnswer::recover
               : RecoverAnswer::discard;
}

void BLEApp::show_info(const QString& title, const QString& message) {
    take_in_new_readings();
    dialogs_->show_info(title, message);
}

void BLEApp::update_reading_count() {
    const QString text = reading_count_text(
        data.size(),
        window_->exclusions() ? window_->exclusions()->selected_runs() : std::vector<ReadingRun>{});
    if (window_->reading_count_label()->text() != text) {
        window_->reading_count_label()->setText(text);
    }
}

bool BLEApp::may_close() {
    // Each review window with exclusions not saved asks first; Cancel there stops the close.
    for (ReviewWindow* review : review_windows()) {
        if (review->has_unsaved_exclusions() && !review->close()) {
            return false;
        }
    }
    if (!collection_may_close()) {
        return false;
    }
    // The program ends with its main window, review windows and all.
    close_reviews();
    return true;
}
