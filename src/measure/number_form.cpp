/*
 * Splits an integer field's text into what its value fixes and what it does not, and joins the two
 * again. number_form cuts off both ends, settles the sign against the value, then counts the zeros
 * before the value's digits. written_as is the inverse, and number_form calls it to accept a form
 * only if it gives back the text exactly.
 */
#include "measure/number_form.h"

namespace {

bool is_digit(char c) {
    return c >= '0' && c <= '9';
}

// The digits of value's magnitude, as std::to_string writes them.
std::string magnitude_digits(std::int64_t value) {
    // Dropping the sign from the text also works for the smallest 64-bit value, whose negation
    // would overflow.
    std::string digits = std::to_string(value);
    if (!digits.empty() && digits.front() == '-') {
        digits.erase(0, 1);
    }
    return digits;
}

}  // namespace

std::optional<NumberForm> number_form(std::string_view text, std::int64_t value) {
    std::size_t first = 0;
    while (first < text.size() && !is_digit(text[first]) && text[first] != '+' &&
           text[first] != '-') {
        ++first;
    }
    std::size_t last = text.size();
    // Without a digit last falls back to at most a sign, and the length test further down refuses
    // the text.
    while (last > first && !is_digit(text[last - 1])) {
        --last;
    }
    NumberForm form;
    form.before.assign(text.substr(0, first));
    form.after.assign(text.substr(last));
    std::string_view number = text.substr(first, last - first);
    if (!number.empty() && number.front() == '+') {
        if (value < 0) {
            return std::nullopt;
        }
        form.sign = NumberForm::Sign::plus;
        number.remove_prefix(1);
    } else if (!number.empty() && number.front() == '-') {
        if (value > 0) {
            return std::nullopt;
        }
        // A negative value brings its own minus in written_as; zero cannot, so "-0" has to record
        // it.
        if (value == 0) {
            form.sign = NumberForm::Sign::minus;
        }
        number.remove_prefix(1);
    } else if (value < 0) {
        return std::nullopt;
    }
    const std::string digits = magnitude_digits(value);
    if (number.size() < digits.size() || !number.ends_with(digits)) {
        return std::nullopt;
    }
    // For "+007" and 7, number is "007" and digits "7", which leaves two zeros.
    form.zeros = number.size() - digits.size();
    for (std::size_t i = 0; i < form.zeros; ++i) {
        if (number[i] != '0') {
            return std::nullopt;
        }
    }
    if (written_as(form, value) != text) {
        return std::nullopt;
    }
    return form;
}

std::string written_as(const NumberForm& form, std::int64_t value) {
    std::string text = form.before;
    if (value < 0) {
        text += '-';
    } else if (form.sign == NumberForm::Sign::plus) {
        text += '+';
    } else if (form.sign == NumberForm::Sign::minus) {
        text += '-';
    }
    text.append(form.zeros, '0');
    text += magnitude_digits(value);
    text += form.after;
    return text;
}
