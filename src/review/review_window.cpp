/*
 * Shows one saved readings file in a window of its own. The constructor builds the widgets and
 * then starts a reader, whose result arrives in show_contents and fills the collection that the
 * table, plot, summary and notes draw from. Exclusions made here become new events in that
 * collection. Saving hands copies of them to a background task, and take_resave takes its result
 * back in the loop. Closing goes through the same save, so saving_ and close_when_saved_ tie the
 * two together. Only a file whose record belongs to it can have exclusions, a saved record or a
 * report.
 */
#include "review/review_window.h"

#include <QAction>
#include <QBoxLayout>
#include <QCheckBox>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QItemSelectionModel>
#include <QKeySequence>
#include <QLabel>
#include <QListView>
#include <QLocale>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QProgressBar>
#include <QSplitter>
#include <QStyle>
#include <exception>
#include <utility>

#include "async/event_loop.h"
#include "collection/json_numbers.h"
#include "collection/sentence_stop.h"
#include "export/record_file.h"
#include "files/regular_file.h"
#include "review/record_resave.h"
#include "ui/capacitance_plot.h"
#include "ui/dialogs.h"
#include "ui/notes_model.h"
#include "ui/readings_table_model.h"
#include "ui/readings_view.h"
#include "ui/summary_table_model.h"
#include "ui/unbroken_address.h"
#include "ui/warning_line.h"

// The order matters: the widgets come first, then the listener, and the reader last, because the
// reader's callbacks use the progress bar and the labels. The poster is copied into poster_ for
// later saves and moved into the reader only at the end. area_ is built from collection_, which
// the class declares before it.
ReviewWindow::ReviewWindow(const QString& path, EventLoop::Poster poster,
                           std::shared_ptr<BackgroundWork> work)
    : path_(path),
      poster_(poster),
      work_(std::move(work)),
      area_(make_readings_area(collection_, this, this)) {
    setObjectName(QStringLiteral("review_window"));
    // Qt deletes the window once a close is accepted, so it has to be created with new, and no
    // code may use it after its close has been carried out.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QFileInfo(path).fileName());
    setWindowFilePath(path);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(10, 10, 10, 5);
    build_menu_bar(layout);
    progress_ = new QProgressBar(this);
    progress_->setObjectName(QStringLiteral("progress_bar"));
    progress_->setAccessibleName(tr("Reading the file"));
    // Progress is counted in thousandths of the file, so show_progress need not fit a file's size
    // in bytes into the bar's int range.
    progress_->setRange(0, 1000);
    progress_->setTextVisible(false);
    layout->addWidget(progress_);
    // Makes a hidden label and adds it to the layout at once, so the order of the calls is the
    // order of the lines down the window. Whoever sets a text later must also make the label
    // visible.
    const auto line = [this, layout](const QString& name, const QString& description) {
        auto* label = new QLabel(this);
        label->setObjectName(name);
        // A description and not an accessible name: without a name, assistive tools read the
        // label's own text, which is what the user needs to hear.
        label->setAccessibleDescription(description);
        // The record's texts (its sensors' addresses, the study ID) and the file's name are
        // shown as the characters they are, never as markup.
        label->setTextFormat(Qt::PlainText);
        label->setWordWrap(true);
        label->setTextInteractionFlags(Qt::TextSelectableByMouse);
        label->setVisible(false);
        layout->addWidget(label);
        return label;
    };
    record_label_ = line(QStringLiteral("record_label"), tr("What the record says"));
    record_problem_label_ = line(QStringLiteral("record_problem_label"), tr("The record"));
    build_finding_lines(layout);
    // The stretch of 1 gives the splitter the spare height, and the lines above and below it keep
    // the height they need.
    layout->addWidget(area_.splitter(), 1);
    notes_label_ = new QLabel(tr("Notes"), this);
    notes_label_->setObjectName(QStringLiteral("notes_label"));
    QFont bold = notes_label_->font();
    bold.setBold(true);
    notes_label_->setFont(bold);
    notes_label_->setVisible(false);
    notes_model_ = new NotesModel(collection_, this);
    all_events_checkbox_ = make_all_events_checkbox(notes_model_, this);
    all_events_checkbox_->setVisible(false);
    layout->addLayout(make_notes_heading(notes_label_, all_events_checkbox_));
    notes_list_ = make_notes_list(notes_model_, 4, this);
    notes_list_->setVisible(false);
    notes_label_->setBuddy(notes_list_);
    layout->addWidget(notes_list_);
    // Nothing of the file shows until all of it has been read.
    area_.splitter()->setVisible(false);
    reading_count_label_ = new QLabel(this);
    reading_count_label_->setObjectName(QStringLiteral("reading_count_label"));
    reading_count_label_->setAccessibleDescription(tr("Readings in the file"));
    reading_count_label_->setTextFormat(Qt::PlainText);
    status_ = new QLabel(this);
    status_->setObjectName(QStringLiteral("status_label"));
    status_->setAccessibleDescription(tr("What the last save did"));
    // A path is shown as the characters it is; a long one never widens the window.
    status_->setTextFormat(Qt::PlainText);
    status_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    auto* bottom_row = new QHBoxLayout;
    bottom_row->setContentsMargins(0, 0, 0, 0);
    bottom_row->addWidget(status_, 1);
    bottom_row->addWidget(reading_count_label_, 0, Qt::AlignRight);
    layout->addLayout(bottom_row);

    // The splitter is hidden at this point, and a layout leaves hidden widgets out of its own
    // size, so the window is sized from the splitter's hint. The 20 added to the width equals the
    // left and right margins of 10 each.
    fit_to_screen(this, area_.splitter()->sizeHint() + QSize(20, 40));
    // After the views, which listened as they were made.
    listening_ =
        collection_.listen([this](const Collection& shown, const Collection::Changes& changes) {
            show_collection(shown, changes);
        });

    // While reader_ is set, is_reading() is true; show_contents resets it when the result arrives.
    reader_ = std::make_unique<ReadingsFileReader>(
        std::move(poster), *work_, path,
        [this](qint64 read, qint64 size) { show_progress(read, size); },
        [this](ReadingsFileReader::Contents contents) { show_contents(std::move(contents)); });
}

// Runs before the labels under the table exist. The selection handler connected here ends in
// show_count, which writes to reading_count_label_, so nothing may select rows until the
// constructor has made that label.
void ReviewWindow::build_menu_bar(QBoxLayout* layout) {
    auto* bar = new QMenuBar(this);
    bar->setObjectName(QStringLiteral("menu_bar"));
    layout->setMenuBar(bar);
    QMenu* file = bar->addMenu(tr("&File"));
    file->setObjectName(QStringLiteral("file_menu"));
    QAction* open = file->addAction(tr("&Open\u2026"));
    open->setObjectName(QStringLiteral("open_action"));
    open->setShortcut(QKeySequence::Open);
    connect(open, &QAction::triggered, this, &ReviewWindow::open_requested);
    QAction* save_plot = file->addAction(tr("Save &Plot\u2026"));
    save_plot->setObjectName(QStringLiteral("save_plot_action"));
    connect(save_plot, &QAction::triggered, area_.plot(), &CapacitancePlot::save_requested);
    save_record_action_ = file->addAction(tr("Save &Record"));
    save_record_action_->setObjectName(QStringLiteral("save_record_action"));
    save_record_action_->setShortcut(QKeySequence::Save);
    // Stays off until there is something to save: make_exclusions and take_resave set it from
    // has_unsaved_exclusions(), and save_record turns it off while a save runs.
    save_record_action_->setEnabled(false);
    connect(save_record_action_, &QAction::triggered, this, [this] { save_record(); });
    // Only where the file's record belongs to it: the report says whose test it is.
    export_report_action_ = file->addAction(tr("&Export Report\u2026"));
    export_report_action_->setObjectName(QStringLiteral("export_report_action"));
    export_report_action_->setEnabled(false);
    connect(export_report_action_, &QAction::triggered, this,
            &ReviewWindow::export_report_requested);
    file->addSeparator();
    add_close_action(file);
    // The first callback asks for a reason and the second makes the events. With no dialogs set,
    // the first returns no value, which differs from an empty reason the user might give.
    exclusions_ = new ExclusionActions(
        bar, nullptr, area_.table(), collection_,
        [this](const std::vector<ReadingRun>& runs) -> std::optional<QString> {
            return dialogs_ ? dialogs_->ask_exclusion_reason(readings_named(runs)) : std::nullopt;
        },
        [this](EventKind kind, const std::vector<ReadingRun>& runs, const QString& reason) {
            make_exclusions(kind, runs, reason);
        },
        this);
    exclusions_->set_available(false, tr("The file is still being read."));
    // The count names the rows selected, as the Exclude box would.
    connect(area_.table()->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            [this] { show_count(); });
}

// Adds one event for each run of rows, so runs 5 to 9 and 20 to 20 give two events. The collection
// is published once after the loop, when all of them are in, and only then are the actions brought
// up to date.
void ReviewWindow::make_exclusions(EventKind kind, const std::vector<ReadingRun>& runs,
                                   const QString& reason) {
    // Read once, before the loop, so that events made by one action carry the same time and the
    // same operator.
    const WallMillis now = QDateTime::currentMSecsSinceEpoch();
    const QString by = operator_name_ ? operator_name_() : QString();
    for (const ReadingRun& run : runs) {
        collection_.add_span_event(kind, run.first, run.last, now,
                                   kind == EventKind::excluded ? reason : run.reason, by);
    }
    collection_.publish();
    exclusions_->enable();
    save_record_action_->setEnabled(has_unsaved_exclusions());
}

// Saves in three steps: the new events are copied here, resave_record works on the copies in a
// background task, and the result is posted back to take_resave. True means only that the task was
// started; whether the record was written is known later.
bool ReviewWindow::save_record() {
    // Without a record there is nothing to write to. A second save during the first would copy the
    // same events again, since they count as saved only once take_resave has run.
    if (!record_ || !has_unsaved_exclusions() || saving_) {
        return false;
    }
    saving_ = true;
    save_record_action_->setEnabled(false);
    // The total at this moment goes along with the task, so that take_resave marks as saved just
    // the events that were copied. One added while the task runs lies beyond this count and stays
    // unsaved.
    const std::size_t events = collection_.events().size();
    // Saved events come first in the list, so the unsaved ones are its tail. With 12 events of
    // which 9 are saved, the copy holds those at indexes 9 to 11, and events is 12.
    const auto first_new =
        collection_.events().begin() + static_cast<std::ptrdiff_t>(collection_.saved_events());
    std::vector<CollectionEvent> new_events(first_new, collection_.events().end());
    // The task has copies only: a window closed meanwhile leaves it nothing to reach.
    work_->start([window = QPointer<ReviewWindow>(this), poster = poster_, path = path_,
                  read = *record_, readings = collection_.records().size(),
                  read_events = record_events_, new_events = std::move(new_events),
                  events]() mutable {
        RecordResave resave;
        // An exception leaves resave with its default outcome, not_written, and with written
        // empty, so take_resave shows the exception's text instead of a writer's reason.
        try {
            resave = resave_record(path, read, readings, read_events, std::move(new_events));
        } catch (const std::exception& failure) {
            resave.written_problem = QString::fromLocal8Bit(failure.what());
        }
        // Held by a shared pointer so that copying the posted function shares the one result
        // instead of copying the record in it.
        auto result = std::make_shared<RecordResave>(std::move(resave));
        poster.post([window = std::move(window), result, events] {
            // Tested here in the loop and not in the task: the window lives on this thread, so it
            // cannot be deleted between the test and the call.
            if (window) {
                window->take_resave(std::move(*result), events);
            }
        });
    });
    return true;
}

// Updates the window's state at once, then queues what the user is told. Each outcome but saved
// sets problem and leaves record_, record_events_ and the saved count alone, so the same
// exclusions can be saved again.
void ReviewWindow::take_resave(RecordResave resave, std::size_t events_saved) {
    saving_ = false;
    QString problem;
    QString saved_to;
    switch (resave.outcome) {
        case RecordResave::Outcome::saved:
            // The record and the summary of its events are replaced together: the next save checks
            // the file on disk against both, and an old half would make this window's own save
            // look like a change by another.
            record_ = std::move(resave.record);
            record_events_ = std::move(resave.events);
            saved_to = record_path_for(path_);
            // Exclusions made while it was written are still to save.
            collection_.set_saved(collection_.saved_readings(), events_saved);
            break;
        case RecordResave::Outcome::csv_unread:
            problem = tr("The record was not saved: the file %1 cannot be read: %2.")
                          .arg(QDir::toNativeSeparators(path_), unread_file_reason(resave.csv));
            break;
        case RecordResave::Outcome::csv_changed:
            problem =
                tr("The record was not saved: the file was changed since its record was "
                   "written.");
            break;
        case RecordResave::Outcome::record_unread:
            problem = tr("The record was not saved: its file %1 cannot be read: %2.")
                          .arg(QDir::toNativeSeparators(record_path_for(path_)),
                               unread_file_reason(resave.record_file));
            break;
        case RecordResave::Outcome::record_changed:
            problem =
                tr("The record was not saved: it changed since this window read it. Close "
                   "this window and open the file again.");
            break;
        case RecordResave::Outcome::not_written:
            problem = tr("The record was not saved: %1.")
                          .arg(resave.written ? record_file_reason(*resave.written)
                                              : resave.written_problem);
            break;
    }
    // Comes after the saved count has moved, so the action is on again after a failure, or when
    // exclusions were made during the save.
    save_record_action_->setEnabled(has_unsaved_exclusions());
    // Cleared on failure too. Otherwise a later save, started from the menu, would close the
    // window unasked.
    const bool closing = std::exchange(close_when_saved_, false);
    // From Qt's own loop, outside the program's pass: the collection goes on while a box is
    // open, and a close asks again about exclusions made meanwhile.
    QMetaObject::invokeMethod(
        this,
        [this, problem, saved_to, closing] {
            // A failure returns before the close below, so the window stays open with its
            // exclusions even when the save was started by closing it.
            if (!problem.isEmpty()) {
                if (dialogs_) {
                    dialogs_->show_error(tr("Save Record"), problem);
                }
                return;
            }
            tell(tr("Record saved to %1.").arg(QDir::toNativeSeparators(saved_to)));
            if (closing) {
                close();
            }
        },
        Qt::QueuedConnection);
}

void ReviewWindow::tell(const QString& text) {
    tell_for_a_while(status_, text);
}

// Each path either ignores the event and keeps the window, or passes it to the base class. A close
// that has to wait for a save is ignored now and made again by take_resave once the record is
// written.
void ReviewWindow::closeEvent(QCloseEvent* event) {
    // No question is asked while a save runs: the close is only remembered. Exclusions made since
    // the save began are asked about at the second close.
    if (saving_) {
        close_when_saved_ = true;
        event->ignore();
        return;
    }
    // Without dialogs there is nobody to ask, and the window closes with its exclusions unsaved.
    if (has_unsaved_exclusions() && dialogs_) {
        const Dialogs::CloseAnswer answer = dialogs_->ask_save_exclusions(
            tr("Save the exclusions made in %1 before closing?").arg(QFileInfo(path_).fileName()));
        if (answer == Dialogs::CloseAnswer::cancel) {
            event->ignore();
            return;
        }
        if (answer == Dialogs::CloseAnswer::save) {
            // The flag is set only if a save really began; if not, no result would come to act on
            // it. The event is ignored in both cases, so the window stays until the record is
            // written.
            close_when_saved_ = save_record();
            event->ignore();
            return;
        }
    }
    // Also reached when the user chose neither to cancel nor to save: the unsaved exclusions then
    // go with the window.
    RootWindow::closeEvent(event);
}

// Each view is deleted before the models it shows. Deleting a child also takes it off its parent's
// list, so the base class does not delete it a second time.
ReviewWindow::~ReviewWindow() {
    // The views and models read the collection, a member that goes before the window's children
    // would: they go first.
    delete area_.splitter();
    delete notes_list_;
    delete notes_model_;
    delete area_.table_model();
    delete area_.summary_model();
}

void ReviewWindow::show_progress(qint64 read, qint64 size) {
    // Multiplied before it is divided, since whole-number division the other way round would give
    // 0 until the end: 250 of 2000 bytes gives 125. A size of 0 gives 0 and avoids a division by
    // zero.
    progress_->setValue(size > 0 ? static_cast<int>(read * 1000 / size) : 0);
}

// Takes the reader's result, once. The findings come first, then the readings go into the
// collection, and publishing follows when the table and plot are set up. The record's line is
// last, because show_record takes the sensors from the collection.
void ReviewWindow::show_contents(ReadingsFileReader::Contents contents) {
    reader_.reset();
    // A reason means the file could not be used. The signal goes out before the close, while the
    // window still exists for its receivers, and nothing of the file is adopted.
    if (!contents.reason.isEmpty()) {
        emit unreadable(path_, contents.reason);
        close();
        return;
    }
    show_findings(contents);
    // Counted before the records are moved into the collection, since a moved-from vector can no
    // longer be relied on for its size.
    const std::size_t count = contents.records.size();
    // What the reader's thread counted goes to the plot and the summary with the readings.
    Precomputed ahead;
    ahead.put(std::move(contents.capacitances));
    ahead.put(std::move(contents.summary));
    if (contents.record) {
        // The record's events become the collection's, the one list of them.
        collection_.adopt(std::move(contents.records), std::move(contents.arrivals),
                          std::exchange(contents.record->events, {}), contents.record->sensors,
                          count, {}, std::nullopt, std::move(ahead));
        // Kept for saving: resave_record compares it with the events on disk to see that the
        // record still begins with those read here.
        record_events_ = std::move(contents.record_events);
    } else {
        collection_.adopt(std::move(contents.records), {}, {}, {}, count, {}, std::nullopt,
                          std::move(ahead));
    }
    progress_->setVisible(false);
    area_.splitter()->setVisible(true);
    // A record without a start time passes 0 as the start.
    if (contents.record) {
        // Before the rows: a model reset over a million rows would cost the window a pass.
        area_.table_model()->show_arrivals(
            contents.record->started ? contents.record->started->toMSecsSinceEpoch() : 0);
    }
    area_.plot()->set_growing(false);
    // The listeners hear of the adopted readings here, show_collection among them, which writes
    // the first count under the table.
    collection_.publish();
    if (contents.record) {
        show_record(*contents.record);
        // Moved only after show_record has used it. Its events went to the collection above, so
        // record_ holds none. From here on save_record has a record to work with.
        record_ = std::move(contents.record);
        exclusions_->set_available(true);
        export_report_action_->setEnabled(true);
    } else {
        exclusions_->set_available(
            false, tr("Readings can be excluded only in a file whose record of this program "
                      "belongs to it."));
    }
    // Apart from the choice above, so a problem is shown whether or not the record is used.
    if (!contents.record_problem.isEmpty()) {
        record_problem_label_->setText(contents.record_problem);
        record_problem_label_->setVisible(true);
    }
}

void ReviewWindow::show_collection(const Collection&, const Collection::Changes& changes) {
    if (changes.any) {
        show_count();
    }
}

void ReviewWindow::show_count() {
    reading_count_label_->setText(
        reading_count_text(collection_.records().size(), exclusions_->selected_runs()));
}

// Skips each condition the record leaves empty, so no stray comma appears: 21.5 degrees and 20
// minutes without a humidity give "21.5 °C, acclimatised 20 min". With none told the result is
// empty, and show_record leaves the room out.
QString ReviewWindow::room_text(const RoomConditions& room, const QLocale& locale) {
    QStringList told;
    const auto add = [&told, &locale](const QString& value, const QString& said) {
        if (!value.isEmpty()) {
            told << said.arg(shown_room_number(value, locale));
        }
    };
    add(room.celsius, tr("%1 °C"));
    add(room.humidity_percent, tr("humidity %1 %"));
    add(room.acclimatised_min, tr("acclimatised %1 min"));
    return told.join(tr(", ", "between the room's conditions in a sentence"));
}

// Must run after the collection has adopted the readings, or the line would say that the sensor is
// not known.
void ReviewWindow::show_record(const SavedRecord& record) {
    const QLocale locale;
    QStringList sensors;
    // The collection's sensors, taken from the record with its readings: the one list of them.
    for (const CollectionSensor& sensor : collection_.sensors()) {
        // The line wraps: each address stays whole, to be read against the sensor's label.
        const QString address = unbroken_address(sensor.address);
        // sensor.from counts from 0 and the text from 1, so a sensor in use from the start reads
        // "from reading 1". The signal is optional and is read only where there is one.
        sensors
            << (sensor.rssi
                    ? tr("%1 from reading %2, signal %3 dBm")
                          .arg(address)
                          .arg(sensor.from + 1)
                          .arg(*sensor.rssi)
                    : tr("%1 from reading %2, signal not known").arg(address).arg(sensor.from + 1));
    }
    // The record's stored value serves as the key of its translation in the "Selections" context;
    // one without a translation is shown untranslated.
    const auto shown = [](const QString& value) {
        return QCoreApplication::translate("Selections", qPrintable(value));
    };
    const QString sensor_text =
        sensors.isEmpty() ? tr("not known") : sensors.join(QStringLiteral("; "));
    // Turned into local time, so the start is shown in the time zone of the computer used for the
    // review.
    const QString started =
        record.started ? locale.toString(record.started->toLocalTime(), QLocale::LongFormat)
                       : tr("not known");
    // A sentence for each thing the record tells, as the recovery's question says them; the
    // operator and the room only where they were told.
    QString line = tr("Sensor: %1. Person: %2. Study ID: %3. Skin type: %4. Test number: %5.")
                       .arg(sensor_text, shown(record.study.person_type), record.study.study_id,
                            shown(record.study.skin_type), record.study.test_number);
    if (!record.study.operator_name.isEmpty()) {
        line += with_sentence_stop(tr(" Operator: %1."), record.study.operator_name);
    }
    const QString room = room_text(record.study.room, locale);
    if (!room.isEmpty()) {
        line += tr(" Room: %1.").arg(room);
    }
    line += tr(" Started: %1.").arg(started);
    record_label_->setText(line);
    record_label_->setVisible(true);
    // The notes and their checkbox were hidden by the constructor and appear only here, so a file
    // without a usable record shows no empty notes list.
    notes_label_->setVisible(true);
    all_events_checkbox_->setVisible(true);
    notes_list_->setVisible(true);
}

// Called by the constructor between the record's labels and the splitter, which puts these lines
// above the table.
void ReviewWindow::build_finding_lines(QBoxLayout* layout) {
    changed_warning_ = new WarningLine(QStringLiteral("changed_warning"), this);
    layout->addWidget(changed_warning_);
    no_record_label_ = new QLabel(this);
    no_record_label_->setObjectName(QStringLiteral("no_record_label"));
    no_record_label_->setAccessibleDescription(tr("The record"));
    no_record_label_->setTextFormat(Qt::PlainText);
    no_record_label_->setWordWrap(true);
    // Quiet: a file saved elsewhere, or by an earlier version, has none, and that is no fault.
    no_record_label_->setForegroundRole(QPalette::PlaceholderText);
    no_record_label_->setVisible(false);
    layout->addWidget(no_record_label_);
    capacitance_warning_ = new WarningLine(QStringLiteral("capacitance_warning"), this);
    layout->addWidget(capacitance_warning_);
}

// The three findings are tested separately, and more than one can show. contents is not const
// because the list of rows is moved out of it at the end.
void ReviewWindow::show_findings(ReadingsFileReader::Contents& contents) {
    if (!contents.record_of_another_version.isEmpty()) {
        changed_warning_->set_text(
            tr("This file was changed after it was saved: it is not the file its record %1 "
               "describes. Its times, notes and sensor are not shown.")
                .arg(contents.record_of_another_version));
    }
    if (contents.no_record) {
        no_record_label_->setText(tr("No record beside this file: no times, notes or sensor."));
        no_record_label_->setVisible(true);
    }
    if (!contents.unfollowed_capacitances.empty()) {
        const std::size_t first = contents.unfollowed_capacitances.front();
        // tr fills in the count and picks the plural form, then arg puts in the reading, counted
        // from 1. Three rows of which the first has index 41 give "3 rows" and "reading 42".
        capacitance_warning_->set_text(
            tr("%Ln rows hold a capacitance that does not follow from their raw count (first: "
               "reading %1).",
               nullptr, static_cast<int>(contents.unfollowed_capacitances.size()))
                .arg(first + 1));
        // The list is given away here, so its size and first entry have to be read before this
        // call.
        area_.table_model()->flag_capacitances(
            std::move(contents.unfollowed_capacitances),
            style()->standardIcon(QStyle::SP_MessageBoxWarning, nullptr, this));
    }
}
