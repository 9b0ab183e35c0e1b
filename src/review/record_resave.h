// Writing a reviewed file's record again, with the exclusions made in the review: the CSV file
// is read only to check that it is still the file the record belongs to, and never written. The
// record on disk is read again, so that what another window saved in it meanwhile, and what was
// corrected in it by hand, stays.
#pragma once

#include <QByteArray>
#include <QString>
#include <cstddef>
#include <functional>
#include <optional>
#include <vector>

#include "collection/collection_event.h"
#include "collection/saved_record.h"
#include "export/record_file.h"
#include "files/regular_file.h"

// The events a record holds, as the record writes them, known again without being kept: the
// window's collection holds them, and the record's own file may hold others' after them.
struct RecordEvents {
    std::size_t count = 0;
    QByteArray sha256;  // of their JSON, times from the record's start

    friend bool operator==(const RecordEvents&, const RecordEvents&) = default;
};
// The first count of events, in the record that starts at started.
RecordEvents record_events(const std::vector<CollectionEvent>& events,
                           const std::optional<QDateTime>& started, std::size_t count);

struct RecordResave {
    enum class Outcome {
        saved,
        csv_unread,      // csv: why the CSV file could not be read
        csv_changed,     // its bytes are no longer those the record describes
        record_unread,   // record_file: why the record could not be read
        record_changed,  // it is not the record the window read, with events added at most
        not_written,     // written, or written_problem: why the writer did not write it
    };
    Outcome outcome = Outcome::not_written;
    FileContents csv;
    FileContents record_file;
    std::optional<RecordFileFailure> written;
    QString written_problem;  // what a failure said that left the writer by an exception
    // When saved: the record as it stands on disk now, without its arrivals and events, and
    // what its events are, the window's after its own.
    SavedRecord record;
    RecordEvents events;
};

// Appends new_events to the record beside csv_path and writes it whole in its place, when the
// CSV file's bytes still have the SHA-256 of read (the record as the window read it, or last
// saved it, of readings rows), and the record on disk is of that file still and begins with
// read_events (those it held then), unchanged and in order. The record's other entries are written
// as they are on disk. Made for a worker's thread: it reads and writes files, and one resave of
// this program waits for another.
RecordResave resave_record(const QString& csv_path, const SavedRecord& read, std::size_t readings,
                           const RecordEvents& read_events,
                           std::vector<CollectionEvent> new_events);
