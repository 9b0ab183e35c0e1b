#include "review/record_resave.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QFile>
#include <utility>

#include "export/record_file.h"

namespace {

std::optional<QByteArray> sha256_of(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return std::nullopt;
    }
    QCryptographicHash hash(QCryptographicHash::Sha256);
    if (!hash.addData(&file)) {
        return std::nullopt;
    }
    return hash.result().toHex();
}

}  // namespace

std::optional<QString> resave_record(const QString& csv_path, SavedRecord record,
                                     std::vector<CollectionEvent> events) {
    const std::optional<QByteArray> digest = sha256_of(csv_path);
    if (!digest) {
        return QCoreApplication::translate("ReviewWindow", "the file %1 cannot be read")
            .arg(csv_path);
    }
    if (QString::fromLatin1(*digest) != record.csv_sha256) {
        return QCoreApplication::translate("ReviewWindow",
                                           "the file was changed since its record was written");
    }
    // Written as this program writes records now; the readings, the study and when they were
    // saved stay as they were.
    record.events = std::move(events);
    return save_record(record_path_for(csv_path), record_json(record), record.program.name);
}
