// The process's resident memory, for the benchmarks that measure what readings cost (Linux).
#pragma once

#include <unistd.h>
#include <QByteArray>
#include <QFile>
#include <QList>
#include <cstddef>

inline std::size_t resident_bytes() {
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly)) {
        return 0;
    }
    const QList<QByteArray> fields = statm.readAll().split(' ');
    return fields.size() > 1 ? fields[1].toULongLong() * std::size_t(sysconf(_SC_PAGESIZE)) : 0;
}
