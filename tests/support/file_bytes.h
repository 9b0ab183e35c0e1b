// A file's bytes, for comparing what the program wrote with what it should have.
#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

// "<missing>" when the file cannot be read, so that a comparison shows why it failed.
inline QByteArray file_bytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}
