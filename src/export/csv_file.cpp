#include "export/csv_file.h"

#include <QCryptographicHash>
#include <QSaveFile>

#include "export/csv_writer.h"

std::optional<QString> save_readings_csv(const QString& path,
                                         std::span<const ReadingRecord> records,
                                         QCryptographicHash* digest) {
    QSaveFile file(path);
    // The file is written beside the target and renamed over it, so a failed save leaves the
    // earlier file whole. Where no new file may be made in the folder but the target itself may
    // be written (a shared folder prepared by someone else), it is written in place instead.
    file.setDirectWriteFallback(true);
    if (!file.open(QIODevice::WriteOnly)) {
        return file.errorString();
    }
    const bool written =
        write_readings_csv(records, platform_line_end(), [&file, digest](std::string_view chunk) {
            if (digest) {
                digest->addData(QByteArrayView(chunk.data(), static_cast<qsizetype>(chunk.size())));
            }
            return file.write(chunk.data(), static_cast<qint64>(chunk.size())) ==
                   static_cast<qint64>(chunk.size());
        });
    if (!written) {
        const QString reason = file.errorString();
        file.cancelWriting();
        return reason;
    }
    if (!file.commit()) {
        return file.errorString();
    }
    return std::nullopt;
}
