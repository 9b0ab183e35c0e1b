// The readings of a program that died before they were saved, offered back when it starts again.
#include <QCoreApplication>
#include <QDir>
#include <QLocale>
#include <QPushButton>

#include "app/ble_app.h"
#include "journal/journal_recovery.h"
#include "journal/reading_journal.h"
#include "ui/dialogs.h"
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
    QString question =
        BLEApp::tr(
            "The program ended before the readings of a collection were saved.\n\n"
            "Recover the %Ln readings of the collection that began at %1?",
            nullptr, static_cast<int>(found.records.size()))
            .arg(found.state.began.isValid()
                     ? locale.toString(found.state.began.toLocalTime(), QLocale::LongFormat)
                     : BLEApp::tr("an unknown time"));
    if (found.unsaved() == 0) {
        question += BLEApp::tr(" They were saved; notes added since were not.");
    } else if (found.unsaved() < found.records.size()) {
        question +=
            BLEApp::tr(" %Ln of them were not saved.", nullptr, static_cast<int>(found.unsaved()));
    }
    // Whose collection it is, as the operator selected it; the values are the file's own, shown
    // in the operator's language.
    const JournalSelections& chosen = found.state.selections;
    QStringList study_id;
    for (const QString& part : chosen.study_id) {
        study_id << part;
    }
    question += BLEApp::tr("\n\nPerson: %1. Study ID: %2. Skin type: %3. Test number: %4.")
                    .arg(QCoreApplication::translate("Selections", qPrintable(chosen.person)),
                         study_id.join(QLatin1Char('-')),
                         QCoreApplication::translate("Selections", qPrintable(chosen.skin_type)),
                         chosen.test_number);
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
        collection.adopt(std::move(found.records), std::move(found.arrivals), journal_->events(),
                         journal_->sensors(), found.state.saved, found.sent_texts,
                         found.state.saved_events);
        // The collection goes on from where it was: no reading or event to come is earlier.
        if (const auto latest = collection.latest_time()) {
            arrival_clock_.not_before(*latest);
        }
        // Kept to the sensor its readings came from, as a collection that never stopped.
        LinkState next = link_;
        if (!collection.sensors().empty()) {
            const CollectionSensor& last = collection.sensors().back();
            next.sensor = LinkSensor{last.address, last.from, last.rssi};
        }
        restore_selections(found.state.selections);
        take_in_new_readings();
        set_link(std::move(next));
        apply(control_states::readings_recovered, save_button);
    }
}
