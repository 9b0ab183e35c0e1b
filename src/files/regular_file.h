// Opening and reading files whose names come from outside (a record beside a readings file, a file
// chosen for review): only a regular file is read, its open never waits for a writer (a FIFO), and
// no more is read than a file of its kind can hold (a device that never ends).
#pragma once

#include <QByteArray>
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

// What the operator reads for a file that was not read: "it is a link", "it is not a regular
// file"; empty for a file that was read or is absent.
QString unread_file_reason(const FileContents& contents);
