// The record beside a study's readings file, read for what the study shows: its story, who was
// measured and when, and how many readings it describes. The arrival times, a number a reading
// and most of a long test's record, are checked as they stream past and never held, so that a
// record of millions of them costs a study no more than a short one.
#pragma once

#include <QString>
#include <cstddef>
#include <functional>
#include <optional>

#include "collection/saved_record.h"

struct StudyRecord {
    enum class Outcome { read, absent, unreadable, stopped };
    Outcome outcome = Outcome::absent;
    // When read: the record as parse_record() reads it, without its arrival times.
    std::optional<SavedRecord> record;
    std::size_t readings = 0;  // the rows it describes
};

// The record at path, read in pieces within the largest a record may be, never following a link
// nor waiting on a FIFO. A record is read, or refused, exactly where parse_record() would read
// or refuse the same bytes. stopped is asked between pieces.
StudyRecord read_study_record(const QString& path, const std::function<bool()>& stopped = {});
