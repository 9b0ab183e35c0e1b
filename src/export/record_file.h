// The record beside a saved readings file, as a file: written whole, and only ever in place of an
// earlier record of this program's.
#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

#include "files/regular_file.h"
#include "files/whole_file.h"

// A record of a million readings is about ten megabytes; a file far larger is none of ours, and
// is never read whole.
inline constexpr qint64 largest_record_bytes = qint64{64} << 20;

// Why a record was not written, without its words: a worker hands it back, and the words are made
// where they are shown.
struct RecordFileFailure {
    enum class Kind {
        not_a_record,  // a file of that name is there that is not such a record
        unread,        // the file there could not be read (existing)
        not_written,   // the writer failed (written)
    };
    Kind kind = Kind::not_written;
    FileContents existing;
    WholeFileFailure written;
};

// Writes json to path as a whole, replacing only a record of program_name's: a link, a FIFO, a
// device, a folder or another program's file of that name is left alone. Nothing on success.
std::optional<RecordFileFailure> write_record_file(const QString& path, const QByteArray& json,
                                                   const QString& program_name);

// What the operator reads for a record that was not written.
QString record_file_reason(const RecordFileFailure& failure);

// The same write, with the failure as the operator should read it.
std::optional<QString> save_record(const QString& path, const QByteArray& json,
                                   const QString& program_name);
