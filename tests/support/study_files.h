// Saved tests written as Save Data writes them (the readings file, then its record beside it), for
// the study's tests and benchmarks: who was measured, which readings were set apart, when it was
// saved.
#pragma once

#include <QByteArray>
#include <QCryptographicHash>
#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QString>
#include <QTime>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "collection/collection.h"
#include "collection/saved_record.h"
#include "export/csv_file.h"
#include "export/record_file.h"
#include "measure/reading.h"

struct SavedTest {
    QString name;  // within the folder, "sub/name.csv" in a subfolder
    RecordStudy study;
    std::vector<ReadingRecord> readings;
    // Readings set apart, 0-based, inclusive; none when last < first.
    std::size_t excluded_first = 1;
    std::size_t excluded_last = 0;
    int saved_minute = 0;  // minutes after 10:00 on the test's day
};

inline QDateTime saved_at(int minute) {
    return QDateTime(QDate(2026, 12, 17), QTime(10, 0)).addSecs(60LL * minute);
}

// count readings of each level, their raw counts spread from base as a sensor's would be.
inline std::vector<ReadingRecord> level_readings(const std::vector<std::string>& levels,
                                                 std::size_t count, std::int64_t base) {
    std::vector<ReadingRecord> readings;
    readings.reserve(levels.size() * count);
    std::int64_t step = 0;
    for (std::size_t level = 0; level < levels.size(); ++level) {
        for (std::size_t i = 0; i < count; ++i) {
            const std::int64_t raw =
                base + 40'000 * static_cast<std::int64_t>(level) + 977 * ((step * 37) % 101);
            readings.push_back({levels[level], 100 + step % 50, raw, skin_capacitance(raw)});
            ++step;
        }
    }
    return readings;
}

inline RecordProgram study_program() {
    return {QStringLiteral("BLE Device Interface"), QStringLiteral("0.1"), QStringLiteral("6.4.2")};
}

inline QString sha256_of_file(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return {};
    }
    return QString::fromLatin1(
        QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256).toHex());
}

// Writes test's readings file into folder, and its record beside it unless with_record is false.
// False when a file could not be written.
inline bool write_saved_test(const QString& folder, const SavedTest& test,
                             bool with_record = true) {
    const QString path = QDir(folder).filePath(test.name);
    QDir().mkpath(QFileInfo(path).path());
    if (save_readings_csv(path, test.readings)) {
        return false;
    }
    if (!with_record) {
        return true;
    }
    const QDateTime saved = saved_at(test.saved_minute);
    const WallMillis start = saved.toMSecsSinceEpoch() - 3'600'000;
    Collection collection;
    collection.use_sensor(QStringLiteral("C0:FF:EE:00:12:34"), -52);
    for (std::size_t i = 0; i < test.readings.size(); ++i) {
        collection.add_reading(test.readings[i], start + 50 * static_cast<WallMillis>(i));
    }
    if (test.excluded_first <= test.excluded_last) {
        collection.add_span_event(EventKind::excluded, test.excluded_first, test.excluded_last,
                                  start + 50 * static_cast<WallMillis>(test.readings.size()),
                                  QStringLiteral("Sensor slipped"), test.study.operator_name);
    }
    const SavedRecord record =
        record_of(collection, test.readings.size(), study_program(), QFileInfo(path).fileName(),
                  sha256_of_file(path), test.study, saved);
    return !save_record(record_path_for(path), record_json(record), study_program().name);
}

// The record beside the readings file at csv rewritten as format 2 wrote it, before a record kept
// the room's conditions: the same record without the room's keys. False when it could not be.
inline bool rewrite_as_format_2(const QString& csv) {
    QFile file(record_path_for(csv));
    if (!file.open(QIODevice::ReadOnly)) {
        return false;
    }
    QString json = QString::fromUtf8(file.readAll());
    file.close();
    const qsizetype keys = json.size();
    json.remove(QRegularExpression(
        QStringLiteral(",\\s*\"room_celsius\": [^,]*,\\s*\"humidity_percent\": [^,]*,\\s*"
                       "\"acclimatised_min\": [^,}\\s]*")));
    const qsizetype format = json.indexOf(QStringLiteral("\"format\": 3,"));
    if (json.size() == keys || format < 0) {
        return false;
    }
    json.replace(format, 12, QStringLiteral("\"format\": 2,"));
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
           file.write(json.toUtf8()) == json.toUtf8().size();
}
