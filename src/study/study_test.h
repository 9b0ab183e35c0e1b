// One saved test as a study sees it: whose it is, when it began, how many readings it holds and
// how many of them the operator set apart, and each pressure level's mean capacitance of the
// readings that count. A folder of hundreds of tests is held as these figures, never as their
// readings. The CSV file and the record beside it are outside input: read within bounds, and
// only as this program writes them.
#pragma once

#include <QDateTime>
#include <QString>
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "collection/saved_record.h"
#include "export/csv_reader.h"

// What the record beside the readings file is to them.
enum class RecordState {
    ok,          // of these very bytes: its study, times and exclusions are the file's
    changed,     // of the file as it was saved, which was changed since
    unreadable,  // there, but not a record this program wrote, or not a file it may read
    absent,      // none stands beside the file
};

struct LevelMean {
    std::string level;  // as sent
    double mean = 0;    // of the readings kept, in pF
    std::size_t readings = 0;
};

struct StudyTest {
    QString path;  // where it was read
    QString name;  // within the study's folder, with "/" before a subfolder's files
    QString csv_sha256;
    std::size_t readings = 0;
    RecordState record_state = RecordState::absent;
    // What the record says; only when it belongs to the file (RecordState::ok).
    std::optional<RecordStudy> study;
    std::optional<QDateTime> started;
    std::optional<QDateTime> saved;
    QStringList sensors;  // the addresses, in the order they took over
    std::optional<std::size_t> excluded;
    // The levels with a reading kept, in the order they first arrived.
    std::vector<LevelMean> levels;
    // A reading's capacitance, kept or set apart, is infinite or not a number: the file reader
    // takes "inf" and "nan", which no count of the sensor gives.
    bool capacitance_not_a_number = false;
};

// Why a file of the study's folder is no test, in codes: files are read on worker threads, and
// the words are made on the GUI thread.
struct SkippedFile {
    enum class Kind {
        none,          // a test, or a reading that was stopped
        listed,        // skipped unread: because, untranslated (a "StudyFolder" text)
        not_regular,   // a FIFO, a device or a folder
        failed,        // not read: words, the system's
        not_readings,  // not such a CSV: not_readings
    };
    Kind kind = Kind::none;
    const char* because = nullptr;
    QString words;
    std::optional<CsvUnreadable> not_readings;
};

// A file of the study's folder as read: the test, or why it is no readings file.
struct StudyFile {
    std::optional<StudyTest> test;
    QString name;
    SkippedFile skipped;  // when there is no test
    QString
        skipped_reason;  // the same as the operator should read it, once made (skipped_reason())
};

// Why file is no test, as the operator should read it; empty for a test.
QString skipped_reason(const SkippedFile& skipped);

// Reads the readings file at path, named name within the study, and the record beside it.
// stopped is asked between pieces: a reading nobody waits for ends early, with neither a test nor
// a reason.
StudyFile read_study_file(const QString& path, const QString& name,
                          const std::function<bool()>& stopped = {});
