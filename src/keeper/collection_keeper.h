// The life of the collection in the window: its readings and story, the clock they are timed by,
// the journal that keeps them on disk as they arrive, and the decisions of Save Data, Clear Data,
// closing and recovery: what is unsaved, what to ask, what to keep. No widget: the window draws
// what it holds and asks it; what it must ask or tell the operator goes through Boxes, which the
// window shows and tests answer.
#pragma once

#include <QDateTime>
#include <QString>
#include <chrono>
#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "collection/arrival_clock.h"
#include "collection/collection.h"
#include "collection/saved_record.h"
#include "journal/journal_format.h"
#include "journal/journal_writer.h"

class ReadingJournal;
struct FoundJournal;

class CollectionKeeper {
  public:
    // What the keeper asks or tells the operator, in the window's boxes.
    class Boxes {
      public:
        enum class CloseAnswer { save, discard, cancel };
        enum class RecoverAnswer { recover, discard };
        virtual ~Boxes() = default;
        // Whether to clear, with readings or notes that are not saved.
        virtual bool ask_clear(const QString& question) = 0;
        // Whether to save before the window closes, with readings or notes that are not saved.
        virtual CloseAnswer ask_save_before_close(const QString& question) = 0;
        virtual RecoverAnswer ask_recover(const QString& question) = 0;
        virtual void show_warning(const QString& title, const QString& message) = 0;
        virtual void show_error(const QString& title, const QString& message) = 0;
    };

    // The journal goes to journal_folder, put on the disk by sync (the system's when empty).
    CollectionKeeper(QString journal_folder, DiskSync sync, Boxes& boxes);
    ~CollectionKeeper();
    CollectionKeeper(const CollectionKeeper&) = delete;
    CollectionKeeper& operator=(const CollectionKeeper&) = delete;

    Collection& collection() { return collection_; }
    const Collection& collection() const { return collection_; }
    const ReadingJournal& journal() const { return *journal_; }
    ArrivalClock& clock() { return clock_; }

    // What a save landed: the readings' file, then the record beside it. The readings count as
    // saved once their file landed; the notes and the rest of the story, which travel in the
    // record only, once the record landed too.
    struct SaveOutcome {
        std::optional<QString> readings_problem;  // the file was not saved: why
        QString record_path;
        std::optional<QString> record_problem;  // the readings were, their record not: why
        // What the record says of the saved file, landed or not; empty when the readings did not.
        std::optional<SavedRecord> record;
    };
    // Writes the readings held now to path, and their record beside it.
    SaveOutcome save(const QString& path, RecordProgram program, RecordStudy study,
                     QDateTime pressed);

    // The operator's note, after the latest reading: one line of at most the note's length; false
    // for blank text, which adds nothing.
    bool add_note(const QString& text);

    // What Clear Data asks before readings or notes not saved would go; nothing when none would.
    // It says what the answer Clear does: every reading goes, the saved ones too.
    std::optional<QString> clear_question() const;
    // Clear Data, asked first when something unsaved would go; false when the operator kept it.
    bool ask_and_clear();

    // Whether the window may close, asking first when something unsaved would go. save is how the
    // window saves when the operator answers Save: true when it did.
    enum class Close { keep_open, close, close_discarding };
    Close decide_close(const std::function<bool()>& save);
    // What the close asks before readings or notes not saved would go; nothing when none would.
    std::optional<QString> close_question() const;

    // The window closes: nothing more is written; the journal keeps what is in no file, on the
    // disk itself, unless the operator discarded it. Waits for the journal's writer at most its
    // close wait.
    void end(bool discarded);

    // The journals a program that died left behind: a warning for each that cannot be read, then
    // the question for each collection in turn until the operator takes one, taken whole. The
    // selections it was measured under, when one was taken.
    std::optional<JournalSelections> offer_recovery();

    // The selections as the journal keeps them with the collection.
    void set_selections(const JournalSelections& selections);

  private:
    void keep_in_journal(const Collection& kept, const Collection::Changes& changes);

    Boxes& boxes_;
    Collection collection_;
    ArrivalClock clock_;
    std::unique_ptr<ReadingJournal> journal_;
    // Last: the journal stops listening before it goes.
    Collection::Listening journal_listening_;
};

// The question of a recovery: when the collection began, how much of it was not saved, and whose
// it was.
QString recovery_question(const FoundJournal& found);
