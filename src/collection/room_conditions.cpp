#include "collection/room_conditions.h"

#include <QCoreApplication>
#include <algorithm>
#include <optional>

#include "collection/json_numbers.h"

namespace {

struct Quantity {
    double lowest;
    double highest;
    const char* outside;       // %1: the text as typed
    const char* not_a_number;  // %1: the text as typed
};

// What guidance for measuring skin hydration expects of a room, and of a person's rest in it.
const Quantity& quantity_of(RoomQuantity quantity) {
    static const Quantity temperature{
        10, 40, QT_TRANSLATE_NOOP("Room", "The room temperature %1 °C is outside 10–40 °C."),
        QT_TRANSLATE_NOOP("Room",
                          "The room temperature “%1” is not a number of at most 15 digits, and is "
                          "not kept.")};
    static const Quantity humidity{
        0, 100, QT_TRANSLATE_NOOP("Room", "The relative humidity %1 % is outside 0–100 %."),
        QT_TRANSLATE_NOOP("Room",
                          "The relative humidity “%1” is not a number of at most 15 digits, and "
                          "is not kept.")};
    static const Quantity acclimatisation{
        0, 240, QT_TRANSLATE_NOOP("Room", "The acclimatisation %1 min is outside 0–240 min."),
        QT_TRANSLATE_NOOP("Room",
                          "The acclimatisation “%1” is not a number of at most 15 digits, and is "
                          "not kept.")};
    switch (quantity) {
        case RoomQuantity::temperature:
            return temperature;
        case RoomQuantity::humidity:
            return humidity;
        case RoomQuantity::acclimatisation:
            break;
    }
    return acclimatisation;
}

bool all_digits(QStringView text) {
    return std::all_of(text.begin(), text.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

// The number typed, as a JSON number writes it; nothing when typed is none.
std::optional<QString> number_with_point(QStringView typed, const QLocale& locale) {
    QString sign;
    const QString minus = locale.negativeSign();
    const QString plus = locale.positiveSign();
    if (typed.startsWith(minus) || typed.startsWith(u'-')) {
        typed = typed.sliced(typed.startsWith(minus) ? minus.size() : 1);
        sign = QStringLiteral("-");
    } else if (typed.startsWith(plus) || typed.startsWith(u'+')) {
        typed = typed.sliced(typed.startsWith(plus) ? plus.size() : 1);
    }
    const QString point = locale.decimalPoint();
    const qsizetype at = typed.indexOf(point);
    QStringView whole = at < 0 ? typed : typed.first(at);
    const QStringView fraction = at < 0 ? QStringView() : typed.sliced(at + point.size());
    if (whole.isEmpty() && fraction.isEmpty()) {
        return std::nullopt;
    }
    if (!all_digits(whole) || !all_digits(fraction)) {
        return std::nullopt;
    }
    while (whole.size() > 1 && whole.front() == u'0') {
        whole = whole.sliced(1);
    }
    // Beyond 15 digits a double no longer holds every decimal exactly: what a reader of the
    // record gets back would differ from what was typed.
    if ((whole == u"0" ? 0 : whole.size()) + fraction.size() > 15) {
        return std::nullopt;
    }
    QString number = sign + (whole.isEmpty() ? QStringLiteral("0") : whole.toString());
    if (!fraction.isEmpty()) {
        number += QLatin1Char('.') + fraction.toString();
    }
    return number;
}

}  // namespace

RoomEntry room_entry(RoomQuantity quantity, const QString& text, const QLocale& locale) {
    const QString typed = text.trimmed();
    if (typed.isEmpty()) {
        return {};
    }
    const Quantity& expected = quantity_of(quantity);
    const auto number = number_with_point(typed, locale);
    if (!number) {
        return {{}, QCoreApplication::translate("Room", expected.not_a_number).arg(typed)};
    }
    const double value = number->toDouble();
    if (value < expected.lowest || value > expected.highest) {
        return {*number, QCoreApplication::translate("Room", expected.outside).arg(typed)};
    }
    return {*number, {}};
}

QString shown_room_number(const QString& value, const QLocale& locale) {
    if (!is_plain_number(value)) {
        return value;
    }
    const qsizetype point = value.indexOf(u'.');
    const int decimals = point < 0 ? 0 : static_cast<int>(value.size() - point - 1);
    QLocale ungrouped = locale;
    ungrouped.setNumberOptions(locale.numberOptions() | QLocale::OmitGroupSeparator);
    // At most 15 digits, which a double holds exactly: written to as many decimals, it gives
    // them back.
    return ungrouped.toString(value.toDouble(), 'f', decimals);
}
