#include "study/natural_order.h"

#include <cstddef>

namespace {

bool is_digit(char c) {
    return c >= '0' && c <= '9';
}

// The run of digits at position in text, without its leading zeros, and where the run ends.
std::string_view digits_at(std::string_view text, std::size_t& position) {
    while (position < text.size() && text[position] == '0') {
        ++position;
    }
    const std::size_t start = position;
    while (position < text.size() && is_digit(text[position])) {
        ++position;
    }
    return text.substr(start, position - start);
}

}  // namespace

bool naturally_before(std::string_view a, std::string_view b) {
    std::size_t i = 0;
    std::size_t j = 0;
    while (i < a.size() && j < b.size()) {
        if (is_digit(a[i]) && is_digit(b[j])) {
            const std::string_view x = digits_at(a, i);
            const std::string_view y = digits_at(b, j);
            // Without leading zeros the longer run is the larger number.
            if (x.size() != y.size()) {
                return x.size() < y.size();
            }
            if (x != y) {
                return x < y;
            }
            continue;
        }
        if (a[i] != b[j]) {
            return static_cast<unsigned char>(a[i]) < static_cast<unsigned char>(b[j]);
        }
        ++i;
        ++j;
    }
    if (a.size() - i != b.size() - j) {
        return a.size() - i < b.size() - j;
    }
    return a < b;
}
