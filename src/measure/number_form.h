// How an integer field of a reading was written beyond its value: the white space around it, a
// sign that the value alone does not call for ("+5", "-0"), and leading zeros ("007"). A sensor
// writes every line alike, so a collection has a handful of forms, and the table keeps a form
// per stretch of rows instead of a text per cell.
#pragma once

#include <compare>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

struct NumberForm {
    enum class Sign : char { implied, plus, minus };  // minus: only a zero needs it ("-0")

    std::string before;  // white space before the sign or the digits
    Sign sign = Sign::implied;
    std::size_t zeros = 0;  // leading zeros beyond the value's own digits
    std::string after;      // white space after the digits

    bool plain() const {
        return before.empty() && sign == Sign::implied && zeros == 0 && after.empty();
    }
    friend auto operator<=>(const NumberForm&, const NumberForm&) = default;
};

// The form of text, an integer field that reads as value; nothing when text is not white space,
// an optional sign, decimal digits and white space.
std::optional<NumberForm> number_form(std::string_view text, std::int64_t value);
// value written in form: the field's text as it was sent.
std::string written_as(const NumberForm& form, std::int64_t value);
