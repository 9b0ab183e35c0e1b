// The record beside a saved readings file, as a file: written whole, and only ever in place of an
// earlier record of this program's.
#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

// A record of a million readings is about ten megabytes; a file far larger is none of ours, and
// is never read whole.
inline constexpr qint64 largest_record_bytes = qint64{64} << 20;

// Writes json to path as a whole, replacing only a record of program_name's: a link, a FIFO, a
// device, a folder or another program's file of that name is left alone. Nothing on success;
// otherwise why not, as the operator should read it.
std::optional<QString> save_record(const QString& path, const QByteArray& json,
                                   const QString& program_name);
