/*
 * Opens a path only when a regular file is there, and reads it under a byte limit.
 * open_regular_file settles what the path is and gives back an owned, open QFile;
 * read_regular_file_in_pieces draws from it through one reused buffer, and read_regular_file
 * collects those pieces into one array. Outcomes pass upwards as values, with a reason text for
 * failed alone, which unread_file_reason puts into words together with the others.
 */
#include "files/regular_file.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <algorithm>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#endif

namespace {

OpenedFile with(OpenedFile::Outcome outcome, QString reason = {}) {
    OpenedFile opened;
    opened.outcome = outcome;
    opened.reason = std::move(reason);
    return opened;
}

#ifdef Q_OS_UNIX
QString system_text(int error) {
    return QString::fromLocal8Bit(std::strerror(error));
}
#endif

}  // namespace

OpenedFile open_regular_file(const QString& path, FollowLinks follow) {
#ifdef Q_OS_UNIX
    // Non-blocking, so that the open of a FIFO returns at once instead of waiting for its writer;
    // what is opened is then looked at through its handle, never again by its name.
    int flags = O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY;
    // O_NOFOLLOW concerns the last part of the path only: links among the folders above it are
    // still followed.
    if (follow == FollowLinks::no) {
        flags |= O_NOFOLLOW;
    }
    const QByteArray name = QFile::encodeName(path);
    const int fd = ::open(name.constData(), flags);
    if (fd < 0) {
        const int error = errno;
        if (error == ENOENT) {
            return with(OpenedFile::Outcome::absent);
        }
        // With links followed, ELOOP means too many links in a row, which is an ordinary failure.
        if (error == ELOOP && follow == FollowLinks::no) {
            return with(OpenedFile::Outcome::link);
        }
        return with(OpenedFile::Outcome::failed, system_text(error));
    }
    struct stat status {};
    if (::fstat(fd, &status) != 0) {
        // Kept before close, which may set errno itself.
        const int error = errno;
        ::close(fd);
        return with(OpenedFile::Outcome::failed, system_text(error));
    }
    if (!S_ISREG(status.st_mode)) {
        ::close(fd);
        return with(OpenedFile::Outcome::not_regular);
    }
    // A regular file never blocks a read; its reads are made as plain ones again.
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    auto file = std::make_unique<QFile>(path);
    // The path given to QFile only names it; the descriptor already checked is what gets read.
    // AutoCloseHandle passes that descriptor to the QFile, but after a failed open it is still
    // closed by hand.
    if (!file->open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return with(OpenedFile::Outcome::failed, file->errorString());
    }
#else
    const QFileInfo info(path);
    // Asked before exists(), which looks through a link to its target: a link to nothing would
    // otherwise be reported as absent.
    if (follow == FollowLinks::no && info.isSymLink()) {
        return with(OpenedFile::Outcome::link);
    }
    if (!info.exists()) {
        return with(OpenedFile::Outcome::absent);
    }
    if (!info.isFile()) {
        return with(OpenedFile::Outcome::not_regular);
    }
    auto file = std::make_unique<QFile>(path);
    if (!file->open(QIODevice::ReadOnly)) {
        return with(OpenedFile::Outcome::failed, file->errorString());
    }
#endif
    OpenedFile opened = with(OpenedFile::Outcome::opened);
    opened.file = std::move(file);
    return opened;
}

FileContents read_regular_file_in_pieces(const QString& path, qint64 limit, FollowLinks follow,
                                         const FilePiece& take,
                                         const std::function<bool()>& stopped) {
    FileContents contents;
    OpenedFile opened = open_regular_file(path, follow);
    switch (opened.outcome) {
        case OpenedFile::Outcome::opened:
            break;
        case OpenedFile::Outcome::absent:
            contents.outcome = FileContents::Outcome::absent;
            return contents;
        case OpenedFile::Outcome::link:
            contents.outcome = FileContents::Outcome::link;
            return contents;
        case OpenedFile::Outcome::not_regular:
            contents.outcome = FileContents::Outcome::not_regular;
            return contents;
        // The outcome is failed from the start, so only the reason is copied.
        case OpenedFile::Outcome::failed:
            contents.reason = opened.reason;
            return contents;
    }
    QFile& file = *opened.file;
    const qint64 size = file.size();
    // Refused by its size before take has seen a byte.
    if (size > limit) {
        contents.outcome = FileContents::Outcome::too_large;
        return contents;
    }
    // The file may grow while it is read: one byte more than the limit tells so.
    constexpr qint64 piece_size = qint64{1} << 20;
    QByteArray piece(static_cast<qsizetype>(std::min(piece_size, limit + 1)), Qt::Uninitialized);
    qint64 read_so_far = 0;
    while (read_so_far <= limit) {
        // An empty function tests false and is not called. The question also comes before the read
        // that finds the end, so a file handed over entirely can still end as stopped.
        if (stopped && stopped()) {
            contents.outcome = FileContents::Outcome::stopped;
            return contents;
        }
        // With a limit of 10, a file of 10 bytes gives 10, then one more byte is asked for and 0
        // comes back: read. Had it grown to 15, the total would stop at 11: too_large, and the
        // piece that crossed the limit is not handed over.
        const qint64 count =
            file.read(piece.data(), std::min<qint64>(piece.size(), limit + 1 - read_so_far));
        // Pieces may already have gone to take, so what it built counts only when the outcome is
        // read.
        if (count < 0) {
            contents.reason = file.errorString();
            return contents;
        }
        if (count == 0) {
            break;
        }
        read_so_far += count;
        if (read_so_far > limit) {
            break;
        }
        // The view points into the buffer that the next read overwrites, so take must copy what it
        // keeps. The size passed never falls below the bytes read: opened at 100 and grown to 120,
        // it becomes 120.
        take(QByteArrayView(piece.constData(), count), std::max(size, read_so_far));
    }
    contents.outcome =
        read_so_far > limit ? FileContents::Outcome::too_large : FileContents::Outcome::read;
    return contents;
}

FileContents read_regular_file(const QString& path, qint64 limit, FollowLinks follow,
                               const std::function<bool()>& stopped) {
    QByteArray bytes;
    FileContents contents = read_regular_file_in_pieces(
        path, limit, follow, [&bytes](QByteArrayView piece, qint64) { bytes += piece; }, stopped);
    // Bytes gathered before a failure, a stop or the limit are dropped here, so a caller never
    // gets part of a file.
    if (contents.outcome == FileContents::Outcome::read) {
        contents.bytes = std::move(bytes);
    }
    return contents;
}

QString unread_file_reason(const FileContents& contents) {
    switch (contents.outcome) {
        case FileContents::Outcome::link:
            return QCoreApplication::translate("Files", "it is a link");
        case FileContents::Outcome::not_regular:
            return QCoreApplication::translate("Files", "it is not a regular file");
        case FileContents::Outcome::too_large:
            return QCoreApplication::translate("Files", "it is larger than any such file");
        case FileContents::Outcome::failed:
            return contents.reason;
        case FileContents::Outcome::read:
        case FileContents::Outcome::absent:
        // A stopped read gives no words either, so an empty text does not prove that the file was
        // read.
        case FileContents::Outcome::stopped:
            break;
    }
    return QString();
}
