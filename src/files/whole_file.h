// Files written whole: every file the program saves (a readings file, its record, the journal's
// files, a picture, an overview, a report) is made beside its name and renamed over it only once
// every byte of it is on the disk, so a full disk or a failing write never leaves a file cut
// short, nor cuts the one it replaces. The name is a place in its folder: a link there is never
// followed, and only a regular file there is replaced.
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
// Puts the new file's bytes on the disk; false when the system could not.
using SyncFile = std::function<bool(QFileDevice& file)>;

struct WholeFileOptions {
    // The new file's, from before its first byte. Without them a new file gets the system's
    // default and a replaced one keeps the permissions it had.
    std::optional<QFileDevice::Permissions> permissions;
    // Without it the new file is synced by the system's own call.
    SyncFile sync;
};

// Why a file was not written, without its text: a thread that writes hands it back, and the
// words are made where they are shown.
struct WholeFileFailure {
    enum class Kind {
        link,         // a link stands at the name
        not_regular,  // a FIFO, a device or a folder stands at the name
        no_new_file,  // the folder allows no new file (error, folder)
        system,       // the system refused a step (error; 0 when it gave no reason)
        cut_short,    // fewer bytes landed than were written (landed, written)
    };
    Kind kind = Kind::system;
    bool in_sync = false;  // the failing step put the file on the disk
    int error = 0;
    QString folder;
    qint64 landed = 0;
    qint64 written = 0;
    QString words;  // the system's words where it gave them only as text
};

// Writes what produce hands over to path as a whole. Nothing once the file stands whole at path.
std::optional<WholeFileFailure> write_file_whole(const QString& path, const ProduceFile& produce,
                                                 const WholeFileOptions& options = {});

// What the operator reads for a failure: the system's own words ("No space left on device"), the
// folder named where it allows no new file, "it is a link", "it is not a regular file".
QString whole_file_reason(const WholeFileFailure& failure);

// The same, with the failure as the operator should read it.
std::optional<QString> write_whole_file(
    const QString& path, const ProduceFile& produce,
    std::optional<QFileDevice::Permissions> permissions = std::nullopt);
std::optional<QString> write_whole_file(
    const QString& path, QByteArrayView bytes,
    std::optional<QFileDevice::Permissions> permissions = std::nullopt);
