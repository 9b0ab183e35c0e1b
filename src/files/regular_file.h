// Opening and reading files whose names come from outside (a record beside a readings file, a file
// chosen for review): only a regular file is read, its open never waits for a writer (a FIFO), and
// no more is read than a file of its kind can hold (a device that never ends).
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QFile>
#include <QString>
#include <functional>
#include <memory>

enum class FollowLinks { yes, no };

struct OpenedFile {
    enum class Outcome { opened, absent, link, not_regular, failed };
    Outcome outcome = Outcome::failed;
    std::unique_ptr<QFile> file;  // open for reading, when opened
    QString reason;               // why not, as the operator should read it, when failed
};

// Opens path for reading when it is a regular file. With FollowLinks::no, a symbolic link in its
// place is reported as a link and never followed.
OpenedFile open_regular_file(const QString& path, FollowLinks follow);

struct FileContents {
    enum class Outcome { read, absent, link, not_regular, too_large, failed, stopped };
    Outcome outcome = Outcome::failed;
    QByteArray bytes;  // when read
    QString reason;    // when failed
};

// The whole of a regular file of at most limit bytes. stopped, when given, is asked between
// pieces: a reader whose result nobody waits for any more ends early.
FileContents read_regular_file(const QString& path, qint64 limit, FollowLinks follow,
                               const std::function<bool()>& stopped = {});

// A regular file of at most limit bytes, handed to take a piece at a time as it is read, with the
// file's size as it was opened: a file is digested or parsed without being held whole. The
// outcome's bytes stay empty. An exception thrown by take ends the reading and leaves through
// this call. A file that grows past limit while it is read is too_large, after the pieces
// within the limit were handed over.
using FilePiece = std::function<void(QByteArrayView piece, qint64 size)>;
FileContents read_regular_file_in_pieces(const QString& path, qint64 limit, FollowLinks follow,
                                         const FilePiece& take,
                                         const std::function<bool()>& stopped = {});

// What the operator reads for a file that was not read: "it is a link", "it is not a regular
// file"; empty for a file that was read or is absent.
QString unread_file_reason(const FileContents& contents);
