// A sensor's address is read off the label on the sensor, character by character: shown in a
// line that wraps, it must stand whole on one line. The line breaker may break after a colon
// before a digit ("C0:FF:EE:" then "00:12:34") and after a hyphen (a macOS identifier), so a
// WORD JOINER (U+2060), which shows as nothing, follows each of them.
#pragma once

#include <QString>

inline constexpr QChar word_joiner{0x2060};

// The address as a wrapped line shows it.
QString unbroken_address(const QString& address);

// text with every Bluetooth address ("C0:FF:EE:00:12:34") and every identifier macOS gives a
// device ("{6F1D…-…}") in it unbroken: for messages composed elsewhere, shown in a wrapped box.
QString with_unbroken_addresses(const QString& text);
