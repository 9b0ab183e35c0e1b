#include "keeper/collection_keeper.h"

#include "collection/story_json.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <QStringList>
#include <algorithm>

#include "collection/sentence_stop.h"
#include "collection/story_json.h"
#include "export/csv_file.h"
#include "export/record_file.h"
#include "journal/journal_files.h"
#include "journal/journal_recovery.h"
#include "journal/reading_journal.h"

namespace {

// The texts keep the window's context: they are the window's words, wherever they are decided.
QString window_text(const char* text, int count = -1) {
    return QCoreApplication::translate("BLEApp", text, nullptr, count);
}

// A note is one line: whatever line ends a paste brought in become spaces.
QString one_line(QString text) {
    text.replace(QLatin1String("\r\n"), QLatin1String(" "));
    for (const QChar end : {QChar(u'\n'), QChar(u'\r'), QChar(u'\v'), QChar(u'\f'),
                            QChar(u'\u0085'), QChar(u'\u2028'), QChar(u'\u2029')}) {
        text.replace(end, QLatin1Char(' '));
    }
    return text;
}

}  // namespace

CollectionKeeper::CollectionKeeper(QString journal_folder, DiskSync sync, Boxes& boxes)
    : boxes_(boxes),
      journal_(std::make_unique<ReadingJournal>(
          journal_folder.isEmpty() ? default_journal_folder() : std::move(journal_folder),
          std::chrono::steady_clock::now, std::move(sync))) {
    // The journal listens first: it is what survives if drawing the window is where the program
    // dies.
    journal_listening_ =
        collection_.listen([this](const Collection& kept, const Collection::Changes& changes) {
            keep_in_journal(kept, changes);
        });
}

CollectionKeeper::~CollectionKeeper() = default;

void CollectionKeeper::keep_in_journal(const Collection& kept, const Collection::Changes& changes) {
    if (changes.cleared) {
        journal_->clear();
    }
    if (changes.cleared || changes.sensors || changes.first_event < kept.events().size()) {
        journal_->story_changed();
    }
    if (changes.saved) {
        journal_->set_saved(kept.saved_readings(), kept.saved_events());
    }
    // The end of a set of readings, or of a collection: on the disk itself before the sensor
    // comes off or the operator walks away.
    const auto& events = kept.events();
    if (std::any_of(events.begin() +
                        static_cast<std::ptrdiff_t>(std::min(changes.first_event, events.size())),
                    events.end(), [](const CollectionEvent& event) {
                        return event.kind == EventKind::sensor_removal ||
                               event.kind == EventKind::link_lost ||
                               event.kind == EventKind::collection_stopped;
                    })) {
        journal_->sync_soon();
    }
    journal_->keep(kept.records(),
                   [&kept](std::size_t first_row) { return kept.sent_texts_from(first_row); },
                   kept.arrivals(), {&kept.events(), &kept.sensors()});
}

CollectionKeeper::SaveOutcome CollectionKeeper::save(const QString& path, RecordProgram program,
                                                     RecordStudy study, QDateTime pressed) {
    SaveOutcome outcome;
    QCryptographicHash digest(QCryptographicHash::Sha256);
    outcome.readings_problem = save_readings_csv(path, collection_.records(), &digest);
    if (outcome.readings_problem) {
        return outcome;
    }
    const std::size_t rows = collection_.records().size();
    const std::size_t events = collection_.events().size();
    outcome.record_path = record_path_for(path);
    const QString program_name = program.name;
    const SavedRecord record =
        record_of(collection_, rows, std::move(program), QFileInfo(path).fileName(),
                  QString::fromLatin1(digest.result().toHex()), std::move(study), pressed);
    outcome.record_problem = save_record(outcome.record_path, record_json(record), program_name);
    // The notes and the rest of the story travel in the record only: they count as saved only
    // when it landed, so that otherwise the close asks and the journal keeps them.
    collection_.set_saved(rows, outcome.record_problem ? collection_.saved_events() : events);
    outcome.record = record;
    collection_.publish();
    return outcome;
}

bool CollectionKeeper::add_note(const QString& typed) {
    QString text = one_line(typed);
    // The field's limit can cut a character of two halves (an emoji) in two: its first half
    // alone is no character, and goes.
    if (!text.isEmpty() && text.back().isHighSurrogate()) {
        text.chop(1);
    }
    if (text.trimmed().isEmpty()) {
        return false;
    }
    collection_.add_event(EventKind::note, clock_.now(), text);
    // Kept at once, not with the next pass: the operator sees it taken.
    collection_.publish();
    return true;
}

std::optional<QString> CollectionKeeper::clear_question() const {
    if (!collection_.has_unsaved()) {
        return std::nullopt;
    }
    const std::size_t all = collection_.records().size();
    const std::size_t unsaved = collection_.unsaved_readings();
    const OperatorEntries added =
        operator_entries_after(collection_.events(), collection_.saved_events());
    if (all == 0) {
        // Notes taken while connected, before the first reading.
        return window_text(QT_TRANSLATE_NOOP(
            "BLEApp", "Clear the notes added since the last save? They are not saved."));
    }
    // Clear takes every reading, the saved ones too: the question counts them all, then says how
    // many of them no file holds.
    QString question = window_text(QT_TRANSLATE_N_NOOP("BLEApp", "Clear all %Ln readings?"),
                                   static_cast<int>(all));
    if (unsaved == all) {
        question += window_text(QT_TRANSLATE_N_NOOP("BLEApp", " None of them are saved."),
                                static_cast<int>(all));
    } else if (unsaved > 0) {
        question += window_text(QT_TRANSLATE_N_NOOP("BLEApp", " %Ln of them are not saved."),
                                static_cast<int>(unsaved));
    }
    // Whole sentences for each of what was added: a language may say them differently.
    if (added.notes && added.exclusions) {
        question +=
            unsaved == 0
                ? window_text(QT_TRANSLATE_NOOP(
                      "BLEApp",
                      " The notes and exclusions made since the last save are not saved."))
                : window_text(QT_TRANSLATE_NOOP("BLEApp",
                                                " The notes and exclusions made since the last "
                                                "save are not saved either."));
    } else if (added.exclusions) {
        question +=
            unsaved == 0
                ? window_text(QT_TRANSLATE_NOOP(
                      "BLEApp", " The exclusions made since the last save are not saved."))
                : window_text(QT_TRANSLATE_NOOP(
                      "BLEApp", " The exclusions made since the last save are not saved either."));
    } else if (added.notes) {
        question +=
            unsaved == 0
                ? window_text(QT_TRANSLATE_NOOP(
                      "BLEApp", " The notes added since the last save are not saved."))
                : window_text(QT_TRANSLATE_NOOP(
                      "BLEApp", " The notes added since the last save are not saved either."));
    }
    return question;
}

std::optional<QString> CollectionKeeper::close_question() const {
    if (!collection_.has_unsaved()) {
        return std::nullopt;
    }
    const std::size_t unsaved = collection_.unsaved_readings();
    const OperatorEntries added =
        operator_entries_after(collection_.events(), collection_.saved_events());
    const int readings = static_cast<int>(unsaved);
    if (unsaved == 0) {
        return added.notes && added.exclusions
                   ? window_text(QT_TRANSLATE_NOOP("BLEApp",
                                                   "Save the notes and exclusions made since the "
                                                   "last save before closing?"))
               : added.exclusions
                   ? window_text(QT_TRANSLATE_NOOP(
                         "BLEApp", "Save the exclusions made since the last save before closing?"))
                   : window_text(QT_TRANSLATE_NOOP(
                         "BLEApp", "Save the notes added since the last save before closing?"));
    }
    return added.notes && added.exclusions
               ? window_text(QT_TRANSLATE_N_NOOP("BLEApp",
                                                 "Save the %Ln readings and the notes and "
                                                 "exclusions that are not saved before closing?"),
                             readings)
           : added.exclusions
               ? window_text(QT_TRANSLATE_N_NOOP("BLEApp",
                                                 "Save the %Ln readings and the exclusions that "
                                                 "are not saved before closing?"),
                             readings)
           : added.notes ? window_text(QT_TRANSLATE_N_NOOP("BLEApp",
                                                           "Save the %Ln readings and the notes "
                                                           "that are not saved before closing?"),
                                       readings)
                         : window_text(QT_TRANSLATE_N_NOOP("BLEApp",
                                                           "Save the %Ln readings that are not "
                                                           "saved before closing?"),
                                       readings);
}

bool CollectionKeeper::ask_and_clear() {
    // One click must not cost a measurement that cannot be repeated.
    if (const auto question = clear_question(); question && !boxes_.ask_clear(*question)) {
        return false;
    }
    collection_.clear();
    return true;
}

CollectionKeeper::Close CollectionKeeper::decide_close(const std::function<bool()>& save) {
    // A measurement cannot be repeated: what is not saved is not thrown away unasked.
    const auto question = close_question();
    if (!question) {
        return Close::close;
    }
    switch (boxes_.ask_save_before_close(*question)) {
        case Boxes::CloseAnswer::save:
            return save() ? Close::close : Close::keep_open;
        case Boxes::CloseAnswer::discard:
            return Close::close_discarding;
        case Boxes::CloseAnswer::cancel:
            break;
    }
    return Close::keep_open;
}

void CollectionKeeper::end(bool discarded) {
    if (!discarded && collection_.has_unsaved()) {
        // Readings that arrived while the save dialog or its box was open are in no file: the
        // journal keeps them, on the disk itself, and the next start offers them.
        journal_->sync_soon();
        collection_.publish();
        journal_->finish();
    } else {
        // Nothing is lost by closing now, so nothing is left to recover.
        journal_->remove();
    }
    // The program ends once the journal's writer is done, or after a while even if the disk
    // never answers: a journal left behind is offered again, or removed, at the next start.
    journal_->settle();
}

void CollectionKeeper::set_selections(const JournalSelections& selections) {
    journal_->set_selections(selections);
}

std::optional<JournalSelections> CollectionKeeper::offer_recovery() {
    const QString title = window_text(QT_TRANSLATE_NOOP("BLEApp", "Recover Readings"));
    JournalScan scan = scan_journals(journal_->folder());
    for (const SetAside& aside : scan.unreadable) {
        boxes_.show_warning(
            title,
            window_text(QT_TRANSLATE_NOOP("BLEApp",
                                          "The journal %1 could not be read: %2. Nothing was "
                                          "recovered from it, and it was not deleted: %3."))
                .arg(aside.journal, aside.reason,
                     aside.kept_in.isEmpty()
                         ? window_text(QT_TRANSLATE_NOOP("BLEApp", "it is still in %1"))
                               .arg(QDir::toNativeSeparators(journal_->folder()))
                         : window_text(QT_TRANSLATE_NOOP("BLEApp", "it is kept in %1"))
                               .arg(QDir::toNativeSeparators(aside.kept_in))));
    }
    std::optional<JournalSelections> recovered;
    for (FoundJournal& found : scan.recoverable) {
        // One collection at a time: any others are offered at the next start.
        if (!collection_.records().empty() || !journal_->readings_path().isEmpty()) {
            break;
        }
        switch (boxes_.ask_recover(recovery_question(found))) {
            case Boxes::RecoverAnswer::recover:
                break;
            case Boxes::RecoverAnswer::discard:
                try {
                    remove_journal(found.files);
                } catch (const JournalFault& fault) {
                    boxes_.show_error(title, QString::fromStdString(fault.reason()));
                }
                continue;
        }
        journal_->adopt(found);
        collection_.adopt(std::move(found.records), std::move(found.arrivals),
                          std::move(found.state.events), std::move(found.state.sensors),
                          found.state.saved, found.sent_texts, found.state.saved_events);
        // Where the program ended, told in the story: a crash is not a Stop.
        const auto latest = collection_.latest_time();
        collection_.add_event(EventKind::recovered, latest ? *latest : clock_.now(),
                              story_time_text(QDateTime::currentDateTime()));
        // The collection goes on from where it was: no reading or event to come is earlier.
        if (latest) {
            clock_.not_before(*latest);
        }
        recovered = found.state.selections;
    }
    return recovered;
}

namespace {

// When a collection began, as a sentence says it: a date, then its time of day, which some
// languages join with a word of their own ("um").
QString began_text(const QDateTime& began) {
    const QLocale locale;
    const QDateTime local = began.toLocalTime();
    return QCoreApplication::translate("BLEApp", "%1 %2", "a date, then a time of day")
        .arg(locale.toString(local, locale.dateFormat(QLocale::LongFormat)),
             locale.toString(local, locale.timeFormat(QLocale::LongFormat)));
}

}  // namespace

QString recovery_question(const FoundJournal& found) {
    const int readings = static_cast<int>(found.records.size());
    // Whole sentences for a known and an unknown start: a language may say them differently.
    QString question =
        found.state.began.isValid()
            ? window_text(
                  QT_TRANSLATE_N_NOOP("BLEApp",
                                      "The program ended before the readings of a collection were "
                                      "saved.\n\nRecover the %Ln readings of the collection that "
                                      "began at %1?"),
                  readings)
                  .arg(began_text(found.state.began))
            : window_text(
                  QT_TRANSLATE_N_NOOP("BLEApp",
                                      "The program ended before the readings of a collection were "
                                      "saved.\n\nRecover the %Ln readings of the collection that "
                                      "began at an unknown time?"),
                  readings);
    if (found.unsaved() == 0) {
        const OperatorEntries added =
            operator_entries_after(found.state.events, found.state.saved_events);
        question +=
            added.notes && added.exclusions
                ? window_text(QT_TRANSLATE_NOOP(
                      "BLEApp", " They were saved; notes and exclusions made since were not."))
            : added.exclusions ? window_text(QT_TRANSLATE_NOOP(
                                     "BLEApp", " They were saved; exclusions made since were not."))
                               : window_text(QT_TRANSLATE_NOOP(
                                     "BLEApp", " They were saved; notes added since were not."));
    } else if (found.unsaved() < found.records.size()) {
        question += window_text(QT_TRANSLATE_N_NOOP("BLEApp", " %Ln of them were not saved."),
                                static_cast<int>(found.unsaved()));
    }
    // Whose collection it is, as the operator selected it; the values are the file's own, shown
    // in the operator's language.
    const JournalSelections& chosen = found.state.selections;
    QStringList study_id;
    for (const QString& part : chosen.study_id) {
        study_id << part;
    }
    question +=
        window_text(QT_TRANSLATE_NOOP(
                        "BLEApp", "\n\nPerson: %1. Study ID: %2. Skin type: %3. Test number: %4."))
            .arg(QCoreApplication::translate("Selections", qPrintable(chosen.person)),
                 study_id.join(QLatin1Char('-')),
                 QCoreApplication::translate("Selections", qPrintable(chosen.skin_type)),
                 chosen.test_number);
    if (!chosen.operator_name.trimmed().isEmpty()) {
        question += with_sentence_stop(window_text(QT_TRANSLATE_NOOP("BLEApp", " Operator: %1.")),
                                       chosen.operator_name.trimmed());
    }
    // The room as its entries held it, which a recovery puts back: only what was told.
    QStringList room;
    const auto told = [&room](const QString& typed, const char* text) {
        if (!typed.trimmed().isEmpty()) {
            room << window_text(text).arg(typed.trimmed());
        }
    };
    told(chosen.room.celsius, QT_TRANSLATE_NOOP("BLEApp", "%1 °C"));
    told(chosen.room.humidity_percent, QT_TRANSLATE_NOOP("BLEApp", "humidity %1 %"));
    told(chosen.room.acclimatised_min, QT_TRANSLATE_NOOP("BLEApp", "acclimatised %1 min"));
    if (!room.isEmpty()) {
        question += window_text(QT_TRANSLATE_NOOP("BLEApp", " Room: %1."))
                        .arg(room.join(QCoreApplication::translate(
                            "BLEApp", ", ", "between the room's conditions in a sentence")));
    }
    // The notes travel with the readings: the operator knows what else comes back, or goes.
    const auto count = [&found](EventKind kind) {
        return static_cast<int>(
            std::count_if(found.state.events.begin(), found.state.events.end(),
                          [kind](const CollectionEvent& event) { return event.kind == kind; }));
    };
    const int notes = count(EventKind::note);
    const int exclusions = count(EventKind::excluded);
    if (notes > 0 && exclusions > 0) {
        question +=
            window_text(QT_TRANSLATE_NOOP("BLEApp", " It holds %1 and %2."))
                .arg(window_text(QT_TRANSLATE_N_NOOP("BLEApp", "%Ln notes"), notes),
                     window_text(QT_TRANSLATE_N_NOOP("BLEApp", "%Ln exclusions"), exclusions));
    } else if (notes > 0) {
        question += window_text(QT_TRANSLATE_N_NOOP("BLEApp", " It holds %Ln notes."), notes);
    } else if (exclusions > 0) {
        question +=
            window_text(QT_TRANSLATE_N_NOOP("BLEApp", " It holds %Ln exclusions."), exclusions);
    }
    return question;
}
