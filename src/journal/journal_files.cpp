#include "journal/journal_files.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QUuid>
#include <cstring>

#include "files/whole_file.h"

QString default_journal_folder() {
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
           QLatin1Char('/') + QLatin1String(journal_home) + QStringLiteral("/journal");
}

JournalFiles JournalFiles::make_new(const QString& folder) {
    return {folder + QStringLiteral("/journal-") + QUuid::createUuid().toString(QUuid::Id128)};
}

void make_private_folder(const QString& path) {
    if (!QDir().mkpath(path)) {
        throw JournalFault(QT_TRANSLATE_NOOP("Journal", "the folder %1 cannot be made"),
                           QDir::toNativeSeparators(path));
    }
    QFile folder(path);
    if (!folder.setPermissions(PRIVATE_FILE | QFileDevice::ExeOwner)) {
        throw JournalFault(
            QT_TRANSLATE_NOOP("Journal", "the folder %1 cannot be closed to other users (%2)"),
            QDir::toNativeSeparators(path), folder.errorString());
    }
}

std::unique_ptr<QLockFile> take_journal_lock(const JournalFiles& files) {
    auto lock = std::make_unique<QLockFile>(files.lock());
    // Age alone never makes a lock stale: a collection may run for hours.
    lock->setStaleLockTime(0);
    if (!lock->tryLock(0)) {
        return nullptr;
    }
    return lock;
}

namespace {

// What a device says when it has no error of its own, in Qt's own translations.
constexpr char unknown_error[] = "Unknown error";

}  // namespace

JournalFault::JournalFault(const char* text, QString first, QString second)
    : std::runtime_error(journal_reason_as_written(text, first, second)),
      text_(text),
      first_(std::move(first)),
      second_(std::move(second)) {}

std::string JournalFault::reason() const {
    return journal_reason(
        text_, first_,
        second_unknown_ ? QCoreApplication::translate("QIODevice", unknown_error) : second_);
}

std::string fault_text(const char* what, const QFileDevice& file) {
    return journal_reason(what, QDir::toNativeSeparators(file.fileName()), file.errorString());
}

JournalFault file_fault(const char* what, const QFileDevice& file) {
    // A file without an error of its own would look its "Unknown error" up here, on the thread.
    const bool known = file.error() != QFileDevice::NoError;
    JournalFault fault(what, QDir::toNativeSeparators(file.fileName()),
                       known ? file.errorString() : QString::fromLatin1(unknown_error));
    fault.second_unknown_ = !known;
    return fault;
}

JournalFault whole_file_fault(const char* what, const QString& path,
                              const WholeFileFailure& failure) {
    const QString file = QDir::toNativeSeparators(path);
    if (failure.kind != WholeFileFailure::Kind::system || !failure.words.isEmpty()) {
        return JournalFault(what, file, whole_file_reason(failure));
    }
    const bool known = failure.error != 0;
    JournalFault fault(what, file,
                       known ? QString::fromLocal8Bit(std::strerror(failure.error))
                             : QString::fromLatin1(unknown_error));
    fault.second_unknown_ = !known;
    return fault;
}

void write_journal_state(const JournalFiles& files, const QByteArray& json) {
    // A new file beside the old one, private before its first byte, renamed over it only once it
    // stands whole: a full disk leaves the description before it, never a cut one.
    const auto failure = write_file_whole(
        files.state(),
        [&json](const WritePiece& write) {
            return write(std::string_view(json.constData(), static_cast<std::size_t>(json.size())));
        },
        {.permissions = PRIVATE_FILE, .sync = {}});
    if (failure) {
        throw whole_file_fault(failure->in_sync
                                   ? QT_TRANSLATE_NOOP("Journal", "cannot put on disk %1: %2")
                                   : QT_TRANSLATE_NOOP("Journal", "cannot write %1: %2"),
                               files.state(), *failure);
    }
}
