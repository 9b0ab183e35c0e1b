// Files written whole: every file the program saves (a readings file, its record, the journal's
// description) is made beside its name and renamed over it only once every byte of it is on the
// disk, so a full disk or a failing write never leaves a file cut short, nor cuts the one it
// replaces.
#pragma once

#include <QByteArrayView>
#include <QFileDevice>
#include <QString>
#include <functional>
#include <optional>
#include <string_view>

// Takes one piece of the file; false when it could not be written.
using WritePiece = std::function<bool(std::string_view piece)>;
// Hands every piece of the file to write; false when it gave up.
using ProduceFile = std::function<bool(const WritePiece& write)>;

// Writes what produce hands over to path as a whole. permissions, when given, are the new file's
// from before its first byte. Nothing once the file stands whole at path; otherwise why not, as the
// operator should read it: the system's own words ("No space left on device"), or the folder named
// where it allows no new file, since no file is ever written over in place.
std::optional<QString> write_whole_file(
    const QString& path, const ProduceFile& produce,
    std::optional<QFileDevice::Permissions> permissions = std::nullopt);
std::optional<QString> write_whole_file(
    const QString& path, QByteArrayView bytes,
    std::optional<QFileDevice::Permissions> permissions = std::nullopt);
