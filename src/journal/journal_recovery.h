// Journals left by a program that died, found at start-up: the ones with readings not yet saved
// are offered back; the ones with nothing unsaved are removed; the ones this program cannot read
// are moved aside, never deleted, and reported.
#pragma once

#include <QByteArray>
#include <QLockFile>
#include <QString>
#include <algorithm>
#include <cstddef>
#include <memory>
#include <optional>
#include <vector>

#include "journal/journal_files.h"
#include "journal/journal_format.h"
#include "measure/reading.h"

struct FoundJournal {
    JournalFiles files;
    std::unique_ptr<QLockFile> lock;  // held: no running program writes this journal
    JournalState state;
    std::vector<ReadingRecord> records;
    std::vector<SentText> sent_texts;
    std::vector<WallMillis> arrivals;  // one per record; the smallest time where none is known
    qint64 readings_bytes = 0;  // how much of each file holds whole lines; a cut-off rest follows
    qint64 sent_texts_bytes = 0;
    qint64 arrivals_bytes = 0;

    std::size_t unsaved() const { return records.size() - std::min(state.saved, records.size()); }
    // Readings, or notes, that are in no saved file.
    bool has_unsaved() const {
        return unsaved() > 0 || has_operator_entry_after(state.events, state.saved_events);
    }
};

struct SetAside {
    QString journal;  // the file name of its readings
    QString reason;
    QString kept_in;  // the folder it is now in; empty when it could not be moved
};

struct JournalScan {
    std::vector<FoundJournal> recoverable;  // the oldest collection first
    std::vector<SetAside> unreadable;
};

// A journal from the bytes of its files (the readings, the sent texts and the arrival times absent
// when their files are): only what this program writes is read, anything else is JournalUnreadable,
// and what a death can leave legitimately (a description or sent texts ahead of the readings on
// disk, a last line cut short) is cut to the readings that reached the disk. Files and lock are
// left empty.
FoundJournal parse_journal(const QByteArray& state, const std::optional<QByteArray>& readings,
                           const std::optional<QByteArray>& sent_texts,
                           const std::optional<QByteArray>& arrivals = std::nullopt);

// Looks at every journal in folder that no running program holds.
JournalScan scan_journals(const QString& folder);

// The folder that unreadable journals are moved to.
QString set_aside_folder(const QString& folder);

// Removes a journal's files and lets its lock go.
void remove_journal(const JournalFiles& files);  // throws JournalFault
