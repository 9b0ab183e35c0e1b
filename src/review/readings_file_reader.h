// Reading a saved readings file for review, on the program's background work, a piece at a time: a
// file of a million readings, or one on a slow disk, never holds the window. What it finds comes
// back through the program's event loop, so the window takes it in on the GUI thread.
#pragma once

#include <QString>
#include <QtGlobal>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "collection/saved_record.h"
#include "measure/level_summary.h"
#include "measure/reading.h"
#include "review/record_resave.h"
#include "ui/min_max_pyramid.h"

#include "async/background_work.h"
#include "async/event_loop.h"

class ReadingsFileReader {
  public:
    // How far the reading has come, in bytes of the file.
    using Progress = std::function<void(qint64 read, qint64 size)>;
    // What a file holds, with the figures the window shows of it counted on the reader's
    // thread too: a million readings are then taken in at the cost of a move. Or why there are
    // no readings: the reason as the operator should read it, with the line where it was found.
    // With the readings, the record beside the file when there is one that belongs to it, or
    // why the one there is not used.
    struct Contents {
        std::vector<ReadingRecord> records;
        LevelSummary summary;
        MinMaxPyramid capacitances;
        QString reason;
        // Without its arrival times, which arrivals holds on the wall clock (none without one).
        std::optional<SavedRecord> record;
        std::vector<WallMillis> arrivals;
        RecordEvents record_events;  // the record's events as it writes them
        QString record_problem;
        // The file was changed after it was saved: the name of the record beside it, which
        // describes the file as it was. Empty otherwise.
        QString record_of_another_version;
        bool no_record = false;  // none stands beside the file
        // The rows, from 0 and rising, whose capacitance does not follow from their raw count.
        std::vector<std::size_t> unfollowed_capacitances;
    };
    using Done = std::function<void(Contents contents)>;

    // Starts reading at once, as a task of work. progress and done run in later passes of the
    // loop that poster posts into, never after the reader is gone. The task holds neither the loop
    // nor anything else that ends with the program: one stalled in a read (a pipe, a network
    // share) may outlive the program, and does nothing when the read returns.
    ReadingsFileReader(EventLoop::Poster poster, BackgroundWork& work, QString path,
                       Progress progress, Done done);
    // Cancels the reading: the task ends after the piece it is reading, without being waited for.
    ~ReadingsFileReader();
    ReadingsFileReader(const ReadingsFileReader&) = delete;
    ReadingsFileReader& operator=(const ReadingsFileReader&) = delete;

    // A million readings, what a collection is made for, take about 40 MB in a file. A file of
    // 1 GiB would be twenty-five times that, whose rows alone fill more than a gigabyte of
    // memory: none that Save Data wrote is that large, and a larger one is refused before it
    // takes the memory of the program collecting beside the review.
    static constexpr qint64 largest_file_bytes = qint64{1} << 30;

  private:
    struct Shared;
    std::shared_ptr<Shared> shared_;
    QFuture<void> reading_;  // cancelled as the reader goes
};
