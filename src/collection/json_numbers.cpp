/*
 * Takes numbers from parsed JSON or text and gives nothing for what is not of the form asked for,
 * instead of converting it.
 */
#include "collection/json_numbers.h"

#include <QLocale>
#include <QRegularExpression>
#include <cmath>

std::optional<qint64> whole_in(const QJsonValue& value, qint64 low, qint64 high) {
    if (!value.isDouble()) {
        return std::nullopt;
    }
    const double number = value.toDouble();
    // Negated as a whole so that NaN, which fails both comparisons, is refused too.
    if (!(number >= static_cast<double>(low) && number <= static_cast<double>(high)) ||
        std::trunc(number) != number) {
        return std::nullopt;
    }
    return static_cast<qint64>(number);
}

bool is_plain_number(QStringView text) {
    // \A and \z hold the match to the whole text; $ would let a final line break through.
    static const QRegularExpression plain(QStringLiteral(R"(\A-?(0|[1-9][0-9]*)(\.[0-9]+)?\z)"));
    return plain.match(text).hasMatch();
}

std::optional<QString> plain_number(const QJsonValue& value) {
    if (!value.isDouble()) {
        return std::nullopt;
    }
    const double number = value.toDouble();
    // A reader takes "-0" for the whole number 0, which would write back as "0".
    if (number == 0) {
        return QStringLiteral("0");
    }
    return QString::number(number, 'f', QLocale::FloatingPointShortest);
}
