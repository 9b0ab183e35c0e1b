/*
 * Joins the CSV writer to the whole-file writer, passing each chunk on as it is made, so the full
 * text is never built in memory.
 */
#include "export/csv_file.h"

#include <QCryptographicHash>

#include "export/csv_writer.h"
#include "files/whole_file.h"

std::optional<QString> save_readings_csv(const QString& path,
                                         std::span<const ReadingRecord> records,
                                         QCryptographicHash* digest) {
    return write_whole_file(path, [records, digest](const WritePiece& write) {
        return write_readings_csv(
            records, platform_line_end(), [&write, digest](std::string_view chunk) {
                // Hashed before it is written: after a failure digest may hold bytes that reached
                // no file.
                if (digest) {
                    digest->addData(
                        QByteArrayView(chunk.data(), static_cast<qsizetype>(chunk.size())));
                }
                return write(chunk);
            });
    });
}
