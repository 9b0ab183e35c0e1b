// The room a test is measured in: its temperature, its relative humidity, and how long the person
// rested in it beforehand. A skin's capacitance depends on the room, so the journal and the record
// keep them with the readings, for whoever checks the test or accounts for the room in an analysis.
#pragma once

#include <QLocale>
#include <QString>

// The three as a file holds them: each empty when not told. In the journal they are the entries'
// texts as typed, which a recovery puts back; in a record their values, numbers as typed with a
// point ("21.5" from a German "21,5").
struct RoomConditions {
    QString celsius;           // the room's temperature, °C
    QString humidity_percent;  // its relative humidity, %
    QString acclimatised_min;  // minutes the person rested in the room before the test

    bool is_empty() const {
        return celsius.isEmpty() && humidity_percent.isEmpty() && acclimatised_min.isEmpty();
    }

    friend bool operator==(const RoomConditions&, const RoomConditions&) = default;
};

enum class RoomQuantity { temperature, humidity, acclimatisation };

// What an entry's text comes to: the value a record keeps, and the line the window shows beside it.
struct RoomEntry {
    // The number with a point, its digits as typed (leading zeros and a plus sign aside, which a
    // JSON number cannot hold); empty when the text is empty or not such a number.
    QString value;
    // Why the text is not kept, or why its value is unlikely for the room; empty when neither.
    QString warning;

    friend bool operator==(const RoomEntry&, const RoomEntry&) = default;
};

// text as typed in the window's locale (German "21,5", English "21.5"): a number of at most 15
// digits, which a double holds exactly, with the locale's decimal sign and no group separator, so
// that a point typed in a German window is never read as a thousands separator.
RoomEntry room_entry(RoomQuantity quantity, const QString& text, const QLocale& locale);

// A number of the room's as a record keeps it ("21.5"), as the window's language writes it
// ("21,5" in German): the same digits, never grouped, since the entry it was typed into takes no
// group separator. A text that is no such number is shown as it is.
QString shown_room_number(const QString& value, const QLocale& locale = QLocale());
