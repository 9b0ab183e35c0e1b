// Saving, clearing, closing and recovering the readings, as the window does them: the collection
// keeper it owns (the collection, its journal and their decisions), the keeper's questions and
// boxes in the window's dialogs, the selections the journal and the record keep, the line under
// the table that says whether the readings are kept on disk, and Export Report's file, the one
// the last Save Data wrote while the collection is still as saved.
#pragma once

#include <QCoreApplication>
#include <QString>
#include <cstddef>
#include <functional>
#include <memory>
#include <optional>

#include "app/save_places.h"
#include "collection/collection.h"
#include "collection/saved_record.h"
#include "journal/journal_format.h"
#include "journal/journal_writer.h"
#include "keeper/collection_keeper.h"

class Dialogs;
class MainWindow;

class Safekeeping : private CollectionKeeper::Boxes {
    // Its texts are the application's, and are translated as such.
    Q_DECLARE_TR_FUNCTIONS(BLEApp)

  public:
    // The journal goes to journal_folder, put on the disk by sync; window is drawn once built.
    Safekeeping(QString journal_folder, DiskSync sync, MainWindow& window,
                std::shared_ptr<Dialogs> dialogs);
    ~Safekeeping() override;
    Safekeeping(const Safekeeping&) = delete;
    Safekeeping& operator=(const Safekeeping&) = delete;

    CollectionKeeper& keeper() { return *keeper_; }
    const CollectionKeeper& keeper() const { return *keeper_; }
    SavePlaces& places() { return places_; }

    // Once the window is built: the journal keeps its selections as they change.
    void follow_selections();

    // What a study being measured for asks of Save Data: first whether to go on (false cancels,
    // and it may change the selections), then the folder the dialog starts in (empty: the last
    // saved to); then it is told of the file written.
    struct StudySaving {
        std::function<bool()> ask_first;
        std::function<QString()> folder;
        std::function<void(const QString& path)> saved;
    };
    void use_study_saving(StudySaving saving) { study_saving_ = std::move(saving); }

    // Save Data: asks where, writes the readings and their record, and says how it went; true
    // when the file was written.
    bool save();
    // Clear Data: asked first when something unsaved would go; false when the operator kept it.
    bool clear();
    // Whether the window may close now, asking first when readings would be lost. When it may,
    // nothing more is written, and the journal keeps what is in no file unless the operator
    // discarded it.
    bool may_close();
    // Offers back the readings of a program that died before they were saved, with the
    // selections they were measured under.
    void offer_recovery();

    // The file the last Save Data wrote and its record, while the collection is still as saved.
    struct SavedFile {
        QString path;
        SavedRecord record;
    };
    const std::optional<SavedFile>& saved_file() const { return saved_file_; }
    // Export Report follows whether the collection is still the file just saved.
    void follow_saved_file(const Collection& shown, const Collection::Changes& changes);
    // Says under the table, without a box, whether the readings are being kept on disk.
    void show_journal_state();

  private:
    // What the proposed file name is made of, as it stands.
    JournalSelections selections() const;
    void restore_selections(const JournalSelections& selections);
    // The selections as the record beside a saved file gives them.
    RecordStudy record_study() const;

    // Boxes shown from inside a pass: the table gets its new rows and is scrolled first, so that
    // what the operator sees behind the box is the table as it stands.
    void show_error(const QString& title, const QString& message) override;
    void show_warning(const QString& title, const QString& message) override;
    void show_info(const QString& title, const QString& message);
    // The keeper's questions, in the window's boxes.
    bool ask_clear(const QString& question) override;
    CloseAnswer ask_save_before_close(const QString& question) override;
    RecoverAnswer ask_recover(const QString& question) override;

    MainWindow& window_;
    std::shared_ptr<Dialogs> dialogs_;
    // Made first and gone last: the collection and its readings are the keeper's.
    std::unique_ptr<CollectionKeeper> keeper_;
    SavePlaces places_;
    std::optional<SavedFile> saved_file_;
    StudySaving study_saving_;
    QString shown_journal_problem_;
    std::size_t shown_journal_lag_ = 0;
};
