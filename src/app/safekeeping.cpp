/*
 * Stands between the main window's fields and dialogs and the CollectionKeeper, which holds the
 * collection and its journal. Field values are handed to the keeper at the start and again after
 * each change, and a recovery puts them back. Saving asks for a path, lets the keeper write, and
 * remembers the file for Export Report until the collection changes. The keeper's questions come
 * back through the Boxes functions at the end, which pass them to the dialogs. The message boxes
 * publish the collection first, so that the table behind them is current.
 */
#include "app/safekeeping.h"

#include "app/program_name.h"

#include <QAction>
#include <QDateTime>
#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QStringList>
#include <utility>

#include "app/control_states.h"
#include "app/main_window.h"
#include "export/file_name.h"
#include "journal/reading_journal.h"
#include "ui/dialogs.h"
#include "ui/text_variable.h"

namespace {}  // namespace

// places_ is built from the keeper's collection, so keeper_ has to be declared before places_ in
// the class: members are initialised in the order of declaration, not of this list.
Safekeeping::Safekeeping(QString journal_folder, DiskSync sync, MainWindow& window,
                         std::shared_ptr<Dialogs> dialogs)
    : window_(window),
      dialogs_(std::move(dialogs)),
      keeper_(std::make_unique<CollectionKeeper>(std::move(journal_folder), std::move(sync),
                                                 static_cast<CollectionKeeper::Boxes&>(*this))),
      places_(keeper_->collection()) {}

Safekeeping::~Safekeeping() = default;

void Safekeeping::follow_selections() {
    // The signals below tell only of later changes, so the values the fields start with are handed
    // over here.
    keeper_->set_selections(selections());
    for (TextVariable* variable :
         {window_.person_var(), window_.study_part1_var(), window_.study_part2_var(),
          window_.study_part3_var(), window_.study_part4_var(), window_.skin_type_var(),
          window_.test_number_var(), window_.operator_var(),
          window_.room_var(RoomQuantity::temperature), window_.room_var(RoomQuantity::humidity),
          window_.room_var(RoomQuantity::acclimatisation)}) {
        // The variables are the application's and go before this object does.
        QObject::connect(variable, &TextVariable::changed, variable,
                         [this] { keeper_->set_selections(selections()); });
    }
}

// The fields as the saved record gives them, unlike selections(), which keeps them as typed for
// putting back. Parts 01, 02, 03 and 04 become 01-02-03-04; empty parts keep their hyphens, so 01
// alone gives 01---. The operator's name loses its outer spaces.
RecordStudy Safekeeping::record_study() const {
    return {window_.person_var()->value(),
            QStringList{window_.study_part1_var()->value(), window_.study_part2_var()->value(),
                        window_.study_part3_var()->value(), window_.study_part4_var()->value()}
                .join(QLatin1Char('-')),
            window_.skin_type_var()->value(),
            window_.test_number_var()->value(),
            window_.operator_var()->value().trimmed(),
            window_.room_values()};
}

// True only when the readings were written. A refusal by ask_first, a cancelled dialog and a
// failed write all give false, which may_close() passes on to the keeper as its answer.
bool Safekeeping::save() {
    if (study_saving_.ask_first && !study_saving_.ask_first()) {
        return false;
    }
    // What the name is made of, and the record's study and time, are those of the press.
    const QDateTime pressed = QDateTime::currentDateTime();
    const RecordStudy study = record_study();
    // Of the four study parts, only the second goes into the proposed name.
    const QString proposed = default_filename(
        window_.person_var()->value(), window_.study_part2_var()->value(),
        window_.skin_type_var()->value(), window_.test_number_var()->value(), pressed);
    const auto path = places_.ask_save_path(
        {.proposed_name = proposed,
         .default_suffix = QStringLiteral("csv"),
         .filter_name = tr("CSV files"),
         .filter_pattern = QStringLiteral("*.csv"),
         .start_folder = study_saving_.folder ? study_saving_.folder() : QString()},
        *dialogs_);
    if (!path) {
        return false;
    }
    // The readings are taken now, after the dialog: those that arrived meanwhile are included.
    const CollectionKeeper::SaveOutcome saved =
        keeper_->save(*path,
                      {QString::fromLatin1(program_name), QStringLiteral(PROGRAM_VERSION),
                       QString::fromLatin1(qVersion())},
                      study, pressed);
    // Readings and record can fail separately. This failure ends the save with the last folder,
    // the remembered file and the Export Report action as they were; a failed record further down
    // is only a warning.
    if (saved.readings_problem) {
        // Unreported, a failed save would look like a saved measurement.
        show_error(tr("Save Data"),
                   tr("The readings could not be saved to %1: %2")
                       .arg(QDir::toNativeSeparators(*path), *saved.readings_problem));
        return false;
    }
    places_.saved_to(*path);
    if (study_saving_.saved) {
        study_saving_.saved(*path);
    }
    // Set before the boxes open: a reading that arrives while one is shown must find the file
    // remembered, so that follow_saved_file() can drop it. Relies on the keeper filling in the
    // record whenever the readings were written, even if writing the record itself failed.
    saved_file_ = SavedFile{*path, std::move(*saved.record)};
    window_.export_report_action()->setEnabled(true);
    show_journal_state();
    // What arrives while the box is open is not in the file.
    show_info(tr("Save Data"), tr("Data saved successfully"));
    if (saved.record_problem) {
        show_warning(tr("Save Data"),
                     tr("The readings were saved, but their record %1 was not: %2.")
                         .arg(QDir::toNativeSeparators(saved.record_path), *saved.record_problem));
    }
    // Also true after the record's warning: the readings are in the file.
    return true;
}

bool Safekeeping::clear() {
    // Every reading in the table goes, those that arrived while the question was open too.
    return keeper_->ask_and_clear();
}

bool Safekeeping::may_close() {
    // save() is passed as a function, so the keeper runs it only if its decision calls for it.
    const CollectionKeeper::Close close = keeper_->decide_close([this] { return save(); });
    if (close == CollectionKeeper::Close::keep_open) {
        return false;
    }
    // Reached only once closing is settled; while the window stays open the keeper is not ended.
    // The flag is true only when the readings are to be discarded.
    keeper_->end(close == CollectionKeeper::Close::close_discarding);
    return true;
}

// Must stay the mirror of restore_selections(): a field added here also has to be put back there
// and joined to the list in follow_selections(), or its changes do not reach the keeper. Part 1 is
// study_id[0], and so on to part 4 in study_id[3].
JournalSelections Safekeeping::selections() const {
    return {window_.person_var()->value(),
            {window_.study_part1_var()->value(), window_.study_part2_var()->value(),
             window_.study_part3_var()->value(), window_.study_part4_var()->value()},
            window_.skin_type_var()->value(),
            window_.test_number_var()->value(),
            window_.operator_var()->value(),
            window_.room_texts()};
}

void Safekeeping::restore_selections(const JournalSelections& selections) {
    window_.person_var()->set_value(selections.person);
    window_.study_part1_var()->set_value(selections.study_id[0]);
    window_.study_part2_var()->set_value(selections.study_id[1]);
    window_.study_part3_var()->set_value(selections.study_id[2]);
    window_.study_part4_var()->set_value(selections.study_id[3]);
    window_.skin_type_var()->set_value(selections.skin_type);
    window_.test_number_var()->set_value(selections.test_number);
    window_.operator_var()->set_value(selections.operator_name);
    window_.set_room_texts(selections.room);
}

void Safekeeping::offer_recovery() {
    const auto recovered = keeper_->offer_recovery();
    // Without recovered selections the fields, the table and the buttons stay as they are.
    if (!recovered) {
        return;
    }
    // Kept to the sensor its readings came from, as a collection that never stopped: Connect
    // looks for the collection's last sensor, and the sensor line names it.
    restore_selections(*recovered);
    keeper_->collection().publish();
    window_.apply(control_states::readings_recovered, window_.save_button());
}

// Export Report is offered only while the collection is still what the file holds. Once it
// differs, the remembered file and the menu action go together, since export_report would pair the
// old record with other readings.
void Safekeeping::follow_saved_file(const Collection& shown, const Collection::Changes& changes) {
    if (!saved_file_) {
        return;
    }
    // first_reading and first_event are where the changes begin, and an index equal to the size
    // means none. With 40 readings and first_reading 40 nothing changed; when one more arrives, 40
    // is less than 41 and the file is dropped.
    const bool changed = changes.cleared || changes.adopted || changes.sensors ||
                         changes.first_reading < shown.records().size() ||
                         changes.first_event < shown.events().size();
    if (changed) {
        saved_file_.reset();
        window_.export_report_action()->setEnabled(false);
    }
}

// Sets the line only when the fault or the lag differs from what it last showed. After a fault
// clears with no lag, the line says readings are kept again, and stays so while nothing changes.
// If the fault gives way to a lag of 5, the slow-disk text comes instead, and the line is simply
// emptied when the lag reaches 0.
void Safekeeping::show_journal_state() {
    const ReadingJournal& journal = keeper_->journal();
    const QString& problem = journal.problem();
    // A fault says more than a slow disk: readings are then not being kept at all.
    const std::size_t lagging = problem.isEmpty() ? journal.lagging() : 0;
    if (problem == shown_journal_problem_ && lagging == shown_journal_lag_) {
        return;
    }
    QLabel* line = window_.journal_label();
    if (!problem.isEmpty()) {
        line->setText(tr("Readings are not being kept on disk (%1). They are all in the table: "
                         "save them with Save Data.")
                          .arg(problem));
    } else if (lagging > 0) {
        // The count is passed as tr()'s int argument, which fills %Ln and picks the plural form of
        // the translation.
        line->setText(tr("The disk is slow: the last %Ln readings are not on disk yet.", nullptr,
                         static_cast<int>(lagging)));
    } else if (!shown_journal_problem_.isEmpty()) {
        line->setText(tr("Readings are being kept on disk again."));
    } else {
        line->clear();  // the disk caught up
    }
    // Stored last: the branches above need the earlier problem to tell a mended fault from a disk
    // that caught up.
    shown_journal_problem_ = problem;
    shown_journal_lag_ = lagging;
}

// Like the two below, publishes before the dialog opens: the box may stay up for long, and
// readings taken in just before it should already be in the table.
void Safekeeping::show_error(const QString& title, const QString& message) {
    keeper_->collection().publish();
    dialogs_->show_error(title, message);
}

void Safekeeping::show_warning(const QString& title, const QString& message) {
    keeper_->collection().publish();
    dialogs_->show_warning(title, message);
}

void Safekeeping::show_info(const QString& title, const QString& message) {
    keeper_->collection().publish();
    dialogs_->show_info(title, message);
}

bool Safekeeping::ask_clear(const QString& question) {
    return dialogs_->ask_clear(question);
}

// Turns the dialogs' answer into the one the keeper knows. Cancel leaves the switch for the last
// return, so a value not listed counts as cancel and not as save or discard.
Safekeeping::CloseAnswer Safekeeping::ask_save_before_close(const QString& question) {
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

// Anything but recover counts as discard, so a further answer added to Dialogs has to be handled
// here.
Safekeeping::RecoverAnswer Safekeeping::ask_recover(const QString& question) {
    return dialogs_->ask_recover(question) == Dialogs::RecoverAnswer::recover
               ? RecoverAnswer::recover
               : RecoverAnswer::discard;
}
