// The journal's disk work, on threads of its own, so that the window never waits on the disk: one
// thread writes what the passes hand over, in the order handed, and a second one puts it on the
// disk itself and replaces the description, so that a sync that takes seconds never holds back a
// write. Neither thread sees the readings list or a widget: they get copies of bytes.
//
// Faults: a write that fails leaves the file at its last whole line, and the writer ignores every
// hand-over made before the journal knew of that fault; the journal hands over again from where
// the file ended once it tries again. A failed sync means the system may have dropped what it held:
// the file counts as empty and everything is handed over again, written into new files that take
// the old ones' place only once they are on the disk, so that a rewrite that fails too (a full
// disk) leaves the journal as it was.
#pragma once

#include <QByteArray>
#include <QLockFile>
#include <QString>
#include <chrono>
#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>

#include "journal/journal_files.h"

class QFileDevice;

// How the writer puts a file on the disk itself; tests put a slow or failing disk in its place.
// Called on the sync thread with a handle of the file's own (on the writer thread for the new files
// of a rewrite); false when the system refused.
using DiskSync = std::function<bool(QFileDevice& file)>;

// What the writer has done, as the journal reads it.
struct JournalProgress {
    std::size_t rows_written = 0;  // whole readings in the file: in the system's hands
    std::size_t rows_on_disk = 0;  // of those, on the disk itself
    std::size_t syncs = 0;
    std::size_t faults = 0;  // raised by every failure, so that each is seen once
    // Nothing while every reading handed over is being written; put in the operator's language
    // where it is shown.
    std::optional<JournalFault> problem;
};

class JournalWriter {
  public:
    // notify is called on the writer's threads whenever the progress changes.
    JournalWriter(QString folder, DiskSync sync, std::function<void()> notify);
    // Waits for what was handed over at most close_wait, then leaves a stuck disk to itself: the
    // program ends, and what did not reach the disk is found at the next start.
    ~JournalWriter();
    JournalWriter(const JournalWriter&) = delete;
    JournalWriter& operator=(const JournalWriter&) = delete;

    static constexpr std::chrono::milliseconds close_wait{2000};

    // The readings first_row to end_row as lines for the files, with their arrival times (8 bytes
    // each), the sent texts and the times first. Ignored
    // unless faults_seen is the writer's count of faults (the hand-over knew of the last one)
    // and the file ends at first_row.
    void append(JournalFiles files, std::size_t faults_seen, std::size_t first_row,
                std::size_t end_row, std::string sent_text_lines, std::string arrival_times,
                std::string reading_lines);
    // Replaces the description (made of the journal's state as it stands).
    void write_state(JournalFiles files, QByteArray json);
    // What was written goes on the disk itself.
    void sync();
    // The readings list was emptied: the files go back to the header, and to the disk at once.
    void clear(QByteArray json);
    // The files and the lock go.
    void remove();
    // Carries on a journal found after a crash: its lock, its whole lines and its rows.
    void adopt(JournalFiles files, std::unique_ptr<QLockFile> lock, qint64 readings_bytes,
               qint64 sent_texts_bytes, qint64 arrivals_bytes, std::size_t rows, QByteArray json);

    JournalProgress progress() const;
    // Whether everything handed over has been written and synced; waits for it at most limit.
    bool wait_until_idle(std::chrono::milliseconds limit) const;

    struct Shared;

  private:
    std::shared_ptr<Shared> shared_;
    std::thread writer_;
    std::thread syncer_;
};
