// The readings of a program that died before they were saved, offered back when it starts again.
#include <QDir>
#include <QLocale>
#include <QPushButton>

#include "app/ble_app.h"
#include "journal/journal_recovery.h"
#include "journal/reading_journal.h"
#include "ui/capacitance_plot.h"
#include "ui/dialogs.h"
#include "ui/readings_table_model.h"
#include "ui/text_variable.h"

JournalSelections BLEApp::selections() const {
    return {person_var->value(),
            {study_part1_var->value(), study_part2_var->value(), study_part3_var->value(),
             study_part4_var->value()},
            skin_type_var->value(),
            test_number_var->value()};
}

void BLEApp::restore_selections(const JournalSelections& selections) {
    person_var->set_value(selections.person);
    study_part1_var->set_value(selections.study_id[0]);
    study_part2_var->set_value(selections.study_id[1]);
    study_part3_var->set_value(selections.study_id[2]);
    study_part4_var->set_value(selections.study_id[3]);
    skin_type_var->set_value(selections.skin_type);
    test_number_var->set_value(selections.test_number);
}

namespace {

QString recovery_question(const FoundJournal& found) {
    const QLocale locale;
    const auto count = [&locale](std::size_t n) {
        return locale.toString(static_cast<qulonglong>(n));
    };
    QString question =
        BLEApp::tr(
            "The program ended before the readings of a collection were saved.\n\n"
            "Recover the %1 readings of the collection that began at %2?")
            .arg(count(found.records.size()),
                 found.state.began.isValid()
                     ? locale.toString(found.state.began.toLocalTime(), QLocale::LongFormat)
                     : BLEApp::tr("an unknown time"));
    if (found.unsaved() < found.records.size()) {
        question += BLEApp::tr(" %1 of them were not saved.").arg(count(found.unsaved()));
    }
    return question;
}

}  // namespace

void BLEApp::offer_recovery() {
    JournalScan scan = scan_journals(journal_->folder());
    for (const SetAside& aside : scan.unreadable) {
        show_warning(
            tr("Recover Readings"),
            tr("The journal %1 could not be read: %2. Nothing was recovered from it, "
               "and it was not deleted: %3.")
                .arg(aside.journal, aside.reason,
                     aside.kept_in.isEmpty()
                         ? tr("it is still in %1").arg(QDir::toNativeSeparators(journal_->folder()))
                         : tr("it is kept in %1").arg(QDir::toNativeSeparators(aside.kept_in))));
    }
    for (FoundJournal& found : scan.recoverable) {
        // One collection at a time: any others are offered at the next start.
        if (!data.empty() || !journal_->readings_path().isEmpty()) {
            return;
        }
        switch (dialogs_->ask_recover(recovery_question(found))) {
            case Dialogs::RecoverAnswer::recover:
                break;
            case Dialogs::RecoverAnswer::discard:
                try {
                    remove_journal(found.files);
                } catch (const JournalFault& fault) {
                    show_error(tr("Recover Readings"), QString::fromStdString(fault.what()));
                }
                continue;
        }
        journal_->adopt(found);
        data = std::move(found.records);
        tree_model->add_sent_texts(found.sent_texts);
        for (const std::size_t marker : journal_->removal_markers()) {
            capacitance_plot->sensor_removal_after(marker);
        }
        for (const std::size_t loss : journal_->link_losses()) {
            capacitance_plot->link_lost_after(loss);
        }
        // Kept to the sensor its readings came from, as a collection that never stopped.
        if (!journal_->sensors().empty()) {
            collection_sensor_ = journal_->sensors().back();
        }
        restore_selections(found.state.selections);
        take_in_new_readings();
        show_reading_totals();
        show_sensor();
        apply(control_states::readings_recovered, save_button);
    }
}
