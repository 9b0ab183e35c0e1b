/*
 * Writes a double by taking its shortest round-trip digits and decimal exponent apart and laying
 * them out anew. Non-finite values leave early as plain words. The rest go to one of three layouts
 * by exponent: exponent notation, a fraction below one, or positional digits with at least one
 * decimal. number_text is the same path with a string of its own.
 */
#include "measure/number_text.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <string_view>
#include <system_error>

void append_number_text(std::string& out, double value) {
    if (std::isnan(value)) {
        out += "nan";
        return;
    }
    if (std::isinf(value)) {
        out += value < 0 ? "-inf" : "inf";
        return;
    }
    // The shortest round-trip digits come from to_chars' scientific form, "d.ddde±XX"; only the
    // layout around them is ours.
    char buffer[64];
    const auto result =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific);
    const std::string_view text(buffer, static_cast<std::size_t>(result.ptr - buffer));
    const std::size_t e_pos = text.find('e');
    std::string_view mantissa = text.substr(0, e_pos);
    int exponent = 0;
    // from_chars accepts a minus but no plus, so a plus is stepped over.
    std::from_chars(text.data() + e_pos + 1 + (text[e_pos + 1] == '+'), text.data() + text.size(),
                    exponent);

    const bool negative = mantissa.front() == '-';
    if (negative) {
        mantissa.remove_prefix(1);
    }
    // Shortest round-trip digits of a double number at most 17; the point is left out, so "1.25"
    // becomes "125".
    char digits[32];
    std::size_t digit_count = 0;
    for (char c : mantissa) {
        if (c != '.') {
            digits[digit_count++] = c;
        }
    }

    if (negative) {
        out += '-';
    }
    if (exponent < -4 || exponent > 15) {
        out += digits[0];
        if (digit_count > 1) {
            out += '.';
            out.append(digits + 1, digit_count - 1);
        }
        out += 'e';
        out += exponent < 0 ? '-' : '+';
        const int magnitude = std::abs(exponent);
        if (magnitude < 10) {
            out += '0';
        }
        char exponent_digits[8];
        const auto end = std::to_chars(exponent_digits, exponent_digits + 8, magnitude).ptr;
        out.append(exponent_digits, end);
        return;
    }
    if (exponent < 0) {
        out += "0.";
        // 0.00012 arrives as digits "12" with exponent -4: three zeros follow the point, then the
        // digits.
        out.append(static_cast<std::size_t>(-exponent - 1), '0');
        out.append(digits, digit_count);
        return;
    }
    // 120 has digits "12" and exponent 2, so three integer digits: one zero is filled in, giving
    // "120.0". 12.5 has "125" and exponent 1, so the point falls after "12". Zero comes out as
    // "0.0".
    const auto integer_digits = static_cast<std::size_t>(exponent) + 1;
    if (digit_count <= integer_digits) {
        out.append(digits, digit_count);
        out.append(integer_digits - digit_count, '0');
        out += ".0";
    } else {
        out.append(digits, integer_digits);
        out += '.';
        out.append(digits + integer_digits, digit_count - integer_digits);
    }
}

std::string number_text(double value) {
    std::string text;
    append_number_text(text, value);
    return text;
}
