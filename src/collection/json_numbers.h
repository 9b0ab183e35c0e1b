// The whole numbers of the files the program writes as JSON (the journal's description, the
// record beside a saved file), read back strictly: a number is one only where it was written as
// one.
#pragma once

#include <QJsonValue>
#include <QtGlobal>
#include <optional>

// A JSON value that is a whole number in [low, high]; nothing otherwise (a fraction, a string,
// a number out of range).
std::optional<qint64> whole_in(const QJsonValue& value, qint64 low, qint64 high);
