// The numbers of the files the program writes as JSON (the journal's description, the record
// beside a saved file), read back strictly: a number is one only where it was written as one.
#pragma once

#include <QJsonValue>
#include <QString>
#include <QStringView>
#include <QtGlobal>
#include <optional>

// A JSON value that is a whole number in [low, high]; nothing otherwise (a fraction, a string,
// a number out of range).
std::optional<qint64> whole_in(const QJsonValue& value, qint64 low, qint64 high);

// Whether text is a JSON number written plainly: an optional minus, then digits with no leading
// zero, then perhaps a point and digits; no exponent.
bool is_plain_number(QStringView text);

// A JSON value that is a number, as the fewest digits that read as it, written plainly ("21.5",
// "20", "0.00001"); nothing for another value. A zero is "0", whatever its sign.
std::optional<QString> plain_number(const QJsonValue& value);
