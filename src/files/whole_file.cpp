#include "files/whole_file.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "files/regular_file.h"

#include <cstring>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <QRandomGenerator>

#include <cerrno>
#include <climits>
#else
#include <QSaveFile>
#endif

namespace {

// What a device says when it has no error of its own, in Qt's own translations.
constexpr char unknown_error[] = "Unknown error";

WholeFileFailure failed(WholeFileFailure::Kind kind, int error = 0) {
    WholeFileFailure failure;
    failure.kind = kind;
    failure.error = error;
    return failure;
}

#ifdef Q_OS_UNIX

// The folder of the name, opened once: the name is looked at, made and replaced through this one
// handle, so that the file lands in the folder that was checked whatever happens to the path.
class OpenedFolder {
  public:
    explicit OpenedFolder(const QString& path)
        : fd_(::open(QFile::encodeName(path).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)),
          error_(fd_ < 0 ? errno : 0) {}
    ~OpenedFolder() {
        if (fd_ >= 0) {
            ::close(fd_);
        }
    }
    OpenedFolder(const OpenedFolder&) = delete;
    OpenedFolder& operator=(const OpenedFolder&) = delete;
    int fd() const { return fd_; }
    int error() const { return error_; }  // the system's, when the folder could not be opened

  private:
    int fd_;
    int error_;
};

// The new file under its temporary name, removed unless it was renamed over the name.
class NewFile {
  public:
    NewFile(int folder, QByteArray name, int fd)
        : folder_(folder), name_(std::move(name)), fd_(fd) {}
    ~NewFile() {
        close();
        if (!renamed_) {
            ::unlinkat(folder_, name_.constData(), 0);
        }
    }
    NewFile(const NewFile&) = delete;
    NewFile& operator=(const NewFile&) = delete;

    int fd() const { return fd_; }
    const QByteArray& name() const { return name_; }
    // The system's error number when the close reports a write it could not finish, else 0.
    int close() {
        if (fd_ < 0) {
            return 0;
        }
        const int result = ::close(fd_);
        fd_ = -1;
        return result == 0 ? 0 : errno;
    }
    void renamed() { renamed_ = true; }

  private:
    int folder_;
    QByteArray name_;
    int fd_;
    bool renamed_ = false;
};

struct AtName {
    enum class Outcome { absent, regular, link, not_regular, failed };
    Outcome outcome = Outcome::failed;
    mode_t mode = 0;  // a regular file's
    int error = 0;    // when failed
};

// What stands at name in folder, the name itself, never what a link there points to.
AtName look_at(int folder, const char* name) {
    AtName at;
    struct stat status {};
    if (::fstatat(folder, name, &status, AT_SYMLINK_NOFOLLOW) != 0) {
        at.error = errno;
        at.outcome = at.error == ENOENT ? AtName::Outcome::absent : AtName::Outcome::failed;
        return at;
    }
    if (S_ISLNK(status.st_mode)) {
        at.outcome = AtName::Outcome::link;
    } else if (!S_ISREG(status.st_mode)) {
        at.outcome = AtName::Outcome::not_regular;
    } else {
        at.outcome = AtName::Outcome::regular;
        at.mode = status.st_mode;
    }
    return at;
}

// Only a regular file, or nothing, may be replaced.
std::optional<WholeFileFailure> refusal(const AtName& at) {
    switch (at.outcome) {
        case AtName::Outcome::absent:
        case AtName::Outcome::regular:
            return std::nullopt;
        case AtName::Outcome::link:
            return failed(WholeFileFailure::Kind::link);
        case AtName::Outcome::not_regular:
            return failed(WholeFileFailure::Kind::not_regular);
        case AtName::Outcome::failed:
            break;
    }
    return failed(WholeFileFailure::Kind::system, at.error);
}

mode_t mode_of(QFileDevice::Permissions permissions) {
    mode_t mode = 0;
    const std::pair<QFileDevice::Permission, mode_t> bits[] = {
        {QFileDevice::ReadOwner, S_IRUSR},  {QFileDevice::WriteOwner, S_IWUSR},
        {QFileDevice::ExeOwner, S_IXUSR},   {QFileDevice::ReadGroup, S_IRGRP},
        {QFileDevice::WriteGroup, S_IWGRP}, {QFileDevice::ExeGroup, S_IXGRP},
        {QFileDevice::ReadOther, S_IROTH},  {QFileDevice::WriteOther, S_IWOTH},
        {QFileDevice::ExeOther, S_IXOTH}};
    for (const auto& [permission, bit] : bits) {
        if (permissions.testFlag(permission)) {
            mode |= bit;
        }
    }
    return mode;
}

// The name the new file has until it is renamed: the target's with a random ending, as short as
// the file system's longest name requires.
QByteArray temporary_name(const QByteArray& name) {
    static constexpr char letters[] =
        "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    QByteArray ending(".XXXXXX");
    for (qsizetype i = 1; i < ending.size(); ++i) {
        ending[i] = letters[QRandomGenerator::global()->bounded(int(sizeof letters - 1))];
    }
    return name.left(NAME_MAX - ending.size()) + ending;
}

std::optional<WholeFileFailure> write_at(int folder, const QString& folder_path,
                                         const QByteArray& name, const ProduceFile& produce,
                                         const WholeFileOptions& options) {
    const AtName before = look_at(folder, name.constData());
    if (auto refused = refusal(before)) {
        return refused;
    }
    // A file its owner closed to writing is not replaced by the back door of a rename.
    if (before.outcome == AtName::Outcome::regular &&
        ::faccessat(folder, name.constData(), W_OK, AT_EACCESS) != 0) {
        return failed(WholeFileFailure::Kind::system, errno);
    }
    // Private until its permissions are set, unless they are the system's default.
    const mode_t mode = options.permissions || before.outcome == AtName::Outcome::regular
                            ? S_IRUSR | S_IWUSR
                            : S_IRUSR | S_IWUSR | S_IRGRP | S_IWGRP | S_IROTH | S_IWOTH;
    std::optional<NewFile> file;
    for (int attempt = 0; attempt < 100 && !file; ++attempt) {
        const QByteArray temporary = temporary_name(name);
        // O_EXCL with O_NOFOLLOW: a name someone else made meanwhile is never opened, whatever
        // it is.
        const int fd =
            ::openat(folder, temporary.constData(),
                     O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY, mode);
        if (fd >= 0) {
            file.emplace(folder, temporary, fd);
        } else if (errno != EEXIST) {
            WholeFileFailure failure = failed(WholeFileFailure::Kind::no_new_file, errno);
            failure.folder = folder_path;
            return failure;
        }
    }
    if (!file) {
        WholeFileFailure failure = failed(WholeFileFailure::Kind::no_new_file, EEXIST);
        failure.folder = folder_path;
        return failure;
    }
    const std::optional<mode_t> wanted =
        options.permissions ? std::optional(mode_of(*options.permissions))
        : before.outcome == AtName::Outcome::regular
            ? std::optional(before.mode & (S_IRWXU | S_IRWXG | S_IRWXO))
            : std::nullopt;
    if (wanted && ::fchmod(file->fd(), *wanted) != 0) {
        return failed(WholeFileFailure::Kind::system, errno);
    }

    qint64 written = 0;
    int write_error = 0;
    const bool produced = produce([&](std::string_view piece) {
        // The disk may take part of a piece (a signal, the last free block): the rest is written
        // again, and only a write that takes nothing at all fails, with the system's reason.
        while (!piece.empty()) {
            const ssize_t count = ::write(file->fd(), piece.data(), piece.size());
            if (count < 0) {
                if (errno == EINTR) {
                    continue;
                }
                write_error = errno;
                return false;
            }
            if (count == 0) {
                // A regular file takes no byte only when there is no room for one.
                write_error = ENOSPC;
                return false;
            }
            written += count;
            piece.remove_prefix(static_cast<std::size_t>(count));
        }
        return true;
    });
    if (!produced) {
        return failed(WholeFileFailure::Kind::system, write_error);
    }

    if (options.sync) {
        QFile device;
        if (!device.open(file->fd(), QIODevice::WriteOnly | QIODevice::Unbuffered,
                         QFileDevice::DontCloseHandle)) {
            return failed(WholeFileFailure::Kind::system, EBADF);
        }
        errno = 0;
        if (!options.sync(device)) {
            WholeFileFailure failure = failed(WholeFileFailure::Kind::system, errno);
            failure.in_sync = true;
            return failure;
        }
    } else if (::fsync(file->fd()) != 0) {
        WholeFileFailure failure = failed(WholeFileFailure::Kind::system, errno);
        failure.in_sync = true;
        return failure;
    }
    struct stat landed {};
    if (::fstat(file->fd(), &landed) != 0) {
        return failed(WholeFileFailure::Kind::system, errno);
    }
    if (landed.st_size != written) {
        WholeFileFailure failure = failed(WholeFileFailure::Kind::cut_short);
        failure.landed = landed.st_size;
        failure.written = written;
        return failure;
    }
    if (const int error = file->close()) {
        return failed(WholeFileFailure::Kind::system, error);
    }

    // What stands at the name now may not be what stood there at the start. Whatever is planted
    // after this look is replaced by the rename itself, which never follows a link.
    if (auto refused = refusal(look_at(folder, name.constData()))) {
        return refused;
    }
    if (::renameat(folder, file->name().constData(), folder, name.constData()) != 0) {
        return failed(WholeFileFailure::Kind::system, errno);
    }
    file->renamed();
    // The rename is found after a power cut only once the folder is on the disk. A file system
    // that cannot sync a folder at all (some network and user-space ones) has nothing to wait for.
    if (::fsync(folder) != 0 && errno != EINVAL && errno != ENOTSUP && errno != ENOSYS) {
        WholeFileFailure failure = failed(WholeFileFailure::Kind::system, errno);
        failure.in_sync = true;
        return failure;
    }
    return std::nullopt;
}

#endif

}  // namespace

std::optional<WholeFileFailure> write_file_whole(const QString& path, const ProduceFile& produce,
                                                 const WholeFileOptions& options) {
    const QFileInfo target(path);
#ifdef Q_OS_UNIX
    const QByteArray name = QFile::encodeName(target.fileName());
    if (name.isEmpty()) {
        return failed(WholeFileFailure::Kind::not_regular);  // a folder's path, ending in "/"
    }
    const OpenedFolder folder(target.absolutePath());
    if (folder.fd() < 0) {
        return failed(WholeFileFailure::Kind::system, folder.error());
    }
    return write_at(folder.fd(), target.absolutePath(), name, produce, options);
#else
    if (target.isSymLink()) {
        return failed(WholeFileFailure::Kind::link);
    }
    if (target.exists() && !target.isFile()) {
        return failed(WholeFileFailure::Kind::not_regular);
    }
    const auto said = [](const QFileDevice& file) {
        WholeFileFailure failure;
        failure.words = file.errorString();
        return failure;
    };
    QSaveFile file(path);
    // Written in place, a failed save would cut the file it was to replace.
    file.setDirectWriteFallback(false);
    // Unbuffered, every write reaches the system at once and a full disk is seen by the write it
    // fails: a buffered file's last flush, in the commit, reports a short write as "Unknown error"
    // and the commit still succeeds.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
        if (!(target.exists() && !target.isWritable())) {
            // The target itself could be written: it is the new file beside it that cannot.
            WholeFileFailure failure = said(file);
            failure.kind = WholeFileFailure::Kind::no_new_file;
            failure.folder = target.absolutePath();
            return failure;
        }
        return said(file);
    }
    if (options.permissions && !file.setPermissions(*options.permissions)) {
        const WholeFileFailure failure = said(file);
        file.cancelWriting();
        return failure;
    }
    qint64 written = 0;
    const bool produced = produce([&file, &written](std::string_view piece) {
        while (!piece.empty()) {
            const qint64 count = file.write(piece.data(), static_cast<qint64>(piece.size()));
            if (count <= 0) {
                return false;
            }
            written += count;
            piece.remove_prefix(static_cast<std::size_t>(count));
        }
        return true;
    });
    // A commit whose flush fails still says it succeeded: the error is looked at before it.
    if (!produced || !file.flush() || file.error() != QFileDevice::NoError) {
        const WholeFileFailure failure = said(file);
        file.cancelWriting();
        return failure;
    }
    if (options.sync && !options.sync(file)) {
        WholeFileFailure failure = said(file);
        failure.in_sync = true;
        file.cancelWriting();
        return failure;
    }
    if (!file.commit()) {
        return said(file);
    }
    const QFileInfo landed(path);
    if (landed.size() != written) {
        WholeFileFailure failure = failed(WholeFileFailure::Kind::cut_short);
        failure.landed = landed.size();
        failure.written = written;
        return failure;
    }
    return std::nullopt;
#endif
}

QString whole_file_reason(const WholeFileFailure& failure) {
    const auto system_words = [&failure] {
        if (!failure.words.isEmpty()) {
            return failure.words;
        }
        if (failure.error != 0) {
            return QString::fromLocal8Bit(std::strerror(failure.error));
        }
        return QCoreApplication::translate("QIODevice", unknown_error);
    };
    switch (failure.kind) {
        case WholeFileFailure::Kind::link: {
            FileContents found;
            found.outcome = FileContents::Outcome::link;
            return unread_file_reason(found);
        }
        case WholeFileFailure::Kind::not_regular: {
            FileContents found;
            found.outcome = FileContents::Outcome::not_regular;
            return unread_file_reason(found);
        }
        case WholeFileFailure::Kind::no_new_file:
            return QCoreApplication::translate("Files",
                                               "no new file may be made in the folder %1 (%2)")
                .arg(QDir::toNativeSeparators(failure.folder), system_words());
        case WholeFileFailure::Kind::cut_short:
            return QCoreApplication::translate("Files", "only %1 of its %2 bytes reached the disk")
                .arg(failure.landed)
                .arg(failure.written);
        case WholeFileFailure::Kind::system:
            break;
    }
    return system_words();
}

std::optional<QString> write_whole_file(const QString& path, const ProduceFile& produce,
                                        std::optional<QFileDevice::Permissions> permissions) {
    if (const auto failure =
            write_file_whole(path, produce, {.permissions = permissions, .sync = {}})) {
        return whole_file_reason(*failure);
    }
    return std::nullopt;
}

std::optional<QString> write_whole_file(const QString& path, QByteArrayView bytes,
                                        std::optional<QFileDevice::Permissions> permissions) {
    return write_whole_file(
        path,
        [bytes](const WritePiece& write) {
            return write(std::string_view(bytes.data(), static_cast<std::size_t>(bytes.size())));
        },
        permissions);
}
