/*
 * Reads a JSON number as a whole one, checking type, range and fraction before the cast.
 */
#include "collection/json_numbers.h"

#include <cmath>

std::optional<qint64> whole_in(const QJsonValue& value, qint64 low, qint64 high) {
    if (!value.isDouble()) {
        return std::nullopt;
    }
    const double number = value.toDouble();
    // 3.0 passes as 3, 3.5 does not.
    if (!(number >= static_cast<double>(low) && number <= static_cast<double>(high)) ||
        std::trunc(number) != number) {
        return std::nullopt;
    }
    return static_cast<qint64>(number);
}
