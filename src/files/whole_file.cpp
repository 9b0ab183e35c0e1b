#include "files/whole_file.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

std::optional<QString> write_whole_file(const QString& path, const ProduceFile& produce,
                                        std::optional<QFileDevice::Permissions> permissions) {
    QSaveFile file(path);
    // Written in place, a failed save would cut the file it was to replace.
    file.setDirectWriteFallback(false);
    // Unbuffered, every write reaches the system at once and a full disk is seen by the write it
    // fails: a buffered file's last flush, in the commit, reports a short write as "Unknown error"
    // and the commit still succeeds.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
        const QFileInfo target(path);
        if (!target.isDir() && !(target.exists() && !target.isWritable())) {
            // The target itself could be written: it is the new file beside it that cannot.
            return QCoreApplication::translate("Files",
                                               "no new file may be made in the folder %1 (%2)")
                .arg(QDir::toNativeSeparators(target.absolutePath()), file.errorString());
        }
        return file.errorString();
    }
    if (permissions && !file.setPermissions(*permissions)) {
        const QString reason = file.errorString();
        file.cancelWriting();
        return reason;
    }
    qint64 written = 0;
    const bool produced = produce([&file, &written](std::string_view piece) {
        // A write the disk took only part of is tried again with the rest, whose failure then
        // carries the system's reason.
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
        const QString reason = file.errorString();
        file.cancelWriting();
        return reason;
    }
    if (!file.commit()) {
        return file.errorString();
    }
    const QFileInfo landed(path);
    if (landed.size() != written) {
        return QCoreApplication::translate("Files", "only %1 of its %2 bytes reached the disk")
            .arg(landed.size())
            .arg(written);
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
