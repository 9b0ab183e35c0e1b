// The journal of the readings that the program holds: every reading is on disk as it arrives,
// as the line Save Data writes for it, so that a crash, a kill or a flat battery loses nothing
// that a recovery at the next start cannot give back.
//
// Its life follows the readings list: handed over once per pass, emptied by Clear Data, told what
// Save Data saved, removed when the program closes with nothing unsaved. A journal with unsaved
// readings is therefore left only by a program that died.
//
// The window never waits on the disk: keep() and the rest format what is to be written and hand
// copies to the journal's writer (journal_writer.h), whose threads do every file operation.
// Durability: what a pass hands over is in the system's hands as soon as the writer thread gets
// to it, well within a pass even while a sync takes seconds, so it survives the program's own
// death; it reaches the disk within a second (sync_interval plus one pass) while the disk keeps
// up, and at once after sync_soon(). When readings handed over are not on the disk lag_limit
// later, lagging() says how many. A fault never stops the readings: the journal reports it in
// problem(), tries again once a second and then writes everything it missed.
#pragma once

#include <QObject>
#include <QString>
#include <chrono>
#include <cstddef>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "journal/journal_files.h"
#include "journal/journal_format.h"
#include "journal/journal_writer.h"
#include "measure/reading.h"

struct FoundJournal;

// A collection's events and sensors, read where the journal's description is written and never
// copied: the story is the collection's alone. Null for none.
struct JournalStory {
    const std::vector<CollectionEvent>* events = nullptr;
    const std::vector<JournalSensor>* sensors = nullptr;
};

class ReadingJournal {
  public:
    using Clock = std::function<std::chrono::steady_clock::time_point()>;
    static constexpr std::chrono::milliseconds sync_interval{900};
    static constexpr std::chrono::milliseconds retry_interval{1000};
    static constexpr std::chrono::milliseconds lag_limit{5000};

    // Nothing is made on disk before the first reading. sync puts a file on the disk itself
    // (tests give a slow or failing disk); empty, the system's own.
    explicit ReadingJournal(QString folder, Clock clock = std::chrono::steady_clock::now,
                            DiskSync sync = {});
    // Waits for the writer at most JournalWriter::close_wait; the files stay.
    ~ReadingJournal();
    ReadingJournal(const ReadingJournal&) = delete;
    ReadingJournal& operator=(const ReadingJournal&) = delete;

    // The number texts as sent of the readings from first_row on (where they are not the
    // integer written plainly), in row order.
    using SentTextsFrom = std::function<std::vector<SentText>(std::size_t first_row)>;

    // Hands over the readings past those already handed over, with their sent texts (none when
    // sent_texts is empty) and their arrival times (unknown where arrivals holds none), and the
    // description when it changed since it was last handed over; readings is the collection's
    // whole list, which only grows between clear() calls, and story its story as it stands.
    void keep(std::span<const ReadingRecord> readings, const SentTextsFrom& sent_texts,
              std::span<const WallMillis> arrivals = {}, JournalStory story = {});
    // The next keep() puts everything written on the disk itself.
    void sync_soon();

    // Save Data wrote the first count readings to a file, when the collection held events events:
    // told to the disk with the next keep(), before its readings.
    void set_saved(std::size_t count, std::size_t events = 0);
    std::size_t saved() const { return state_.saved; }
    void set_selections(const JournalSelections& selections);
    // The collection's events or sensors changed: the next keep() writes them from its story, so
    // that a recovery gives them back as they were.
    void story_changed() { state_dirty_ = true; }
    // The readings list was emptied.
    void clear();
    // The program ends with nothing it would lose: the journal goes, and nothing is written again.
    void remove();
    // The program ends: what was handed over is written, and nothing more; the files stay.
    void finish() { finished_ = true; }
    // Carries on a journal found after a crash, whose readings the program takes: the journal
    // takes found's files and lock, and leaves its readings to the caller.
    void adopt(FoundJournal& found);

    const QString& folder() const { return folder_; }
    // Empty while every reading the program holds is being kept; otherwise why it is not.
    const QString& problem() const { return problem_; }
    // How many readings handed over lag_limit ago or earlier are not on the disk yet; 0 when the
    // disk keeps up (and while there is a problem, which says more).
    std::size_t lagging() const;
    // Where the readings are written; empty until the first reading.
    QString readings_path() const;
    // Where the description (what was saved, the selections, the story) is written; empty until
    // the first reading.
    QString description_path() const;
    std::size_t syncs() const { return progress_.syncs; }
    // How many readings the writer had put in the file, in the system's hands, when last seen.
    std::size_t in_system() const { return progress_.rows_written; }
    // Takes in what the writer did since; called by keep(), and by the writer's own report.
    void take_in_progress();
    // Waits at most limit for the writer to have done all it was handed, then takes it in; true
    // when it has. For the close and for tests: the window never calls it during a collection.
    bool settle(std::chrono::milliseconds limit = JournalWriter::close_wait);
    // Whether the writer has done everything handed over so far, waiting for it at most limit.
    bool written(std::chrono::milliseconds limit) const { return writer_->wait_until_idle(limit); }

  private:
    void hand_over(std::span<const ReadingRecord> readings, const SentTextsFrom& sent_texts,
                   std::span<const WallMillis> arrivals);
    void hand_state(JournalStory story);
    void sync_if_due();

    QString folder_;
    Clock clock_;
    bool finished_ = false;  // removed or finished: nothing more is handed to the writer
    std::optional<JournalFiles> files_;  // named at the first reading; made by the writer
    // Its events and sensors stay empty: the story is written from the collection's (JournalStory).
    JournalState state_;
    bool state_dirty_ = true;
    std::size_t handed_ = 0;  // readings handed over, in the file or on their way
    JournalProgress progress_;
    std::size_t faults_seen_ = 0;
    // When each pass's readings were handed over, until they are on the disk.
    struct HandOver {
        std::size_t rows;
        std::chrono::steady_clock::time_point at;
    };
    std::deque<HandOver> hand_overs_;
    std::optional<std::chrono::steady_clock::time_point> unsynced_since_;
    bool sync_requested_ = false;
    std::chrono::steady_clock::time_point retry_at_{};
    QString problem_;
    std::string texts_chunk_;
    std::string arrivals_chunk_;
    std::string readings_chunk_;
    // Receives the writer's reports on the GUI thread; made before the writer, gone after it.
    std::unique_ptr<QObject> reports_;
    std::unique_ptr<JournalWriter> writer_;
};
