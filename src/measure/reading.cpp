/*
 * Turns a notification's bytes into an outcome. interpret_notification checks the UTF-8, strips
 * the outer padding, looks for the notice marker, splits the line at exactly two commas, and then
 * parses the numbers and computes the capacitance. The first step that fails decides the outcome,
 * so the order of the checks is part of the behaviour. The stripped line and its fields are views
 * into the payload; text is copied only into the outcome.
 */
#include "measure/reading.h"

#include <QByteArrayView>
#include <charconv>
#include <numbers>
#include <system_error>

#include "measure/number_text.h"
#include "measure/sensor_constants.h"

namespace {

bool is_outer_space(char32_t c) {
    // Unicode White_Space plus the information separators U+001C..U+001F: the set that the
    // device's line format treats as padding. QChar::isSpace() disagrees on U+001C..U+001F.
    switch (c) {
        case 0x09:
        case 0x0A:
        case 0x0B:
        case 0x0C:
        case 0x0D:
        case 0x1C:
        case 0x1D:
        case 0x1E:
        case 0x1F:
        case 0x20:
        case 0x85:
        case 0xA0:
        case 0x1680:
        case 0x2028:
        case 0x2029:
        case 0x202F:
        case 0x205F:
        case 0x3000:
            return true;
        default:
            return c >= 0x2000 && c <= 0x200A;
    }
}

// Both walks assume valid UTF-8, which the caller has checked.
char32_t decode_at(std::string_view s, std::size_t i, std::size_t& length) {
    const auto b0 = static_cast<unsigned char>(s[i]);
    if (b0 < 0x80) {
        length = 1;
        return b0;
    }
    length = b0 >= 0xF0 ? 4 : b0 >= 0xE0 ? 3 : 2;
    // The shift leaves the lead byte's payload bits: 0x1F, 0x0F or 0x07 for two, three or four
    // bytes. C2 A0 gives 2, then 2 * 64 + 0x20 = 0xA0, a no-break space.
    char32_t c = b0 & (0x7F >> length);
    for (std::size_t k = 1; k < length; ++k) {
        c = (c << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
    }
    return c;
}

std::size_t start_of_last_code_point(std::string_view s) {
    // s must not be empty, or size() - 1 wraps round; the caller's loop tests for that.
    std::size_t i = s.size() - 1;
    while (i > 0 && (static_cast<unsigned char>(s[i]) & 0xC0) == 0x80) {
        --i;
    }
    return i;
}

NotificationOutcome parse_failure(std::string_view decoded) {
    NotificationOutcome outcome;
    outcome.kind = NotificationOutcome::Kind::parse_failure;
    outcome.failure_line.reserve(PARSE_FAILURE_PREFIX.size() + decoded.size());
    outcome.failure_line.append(PARSE_FAILURE_PREFIX).append(decoded);
    return outcome;
}

std::string_view strip_outer_space(std::string_view s) {
    while (!s.empty()) {
        std::size_t length = 0;
        if (!is_outer_space(decode_at(s, 0, length))) {
            break;
        }
        s.remove_prefix(length);
    }
    while (!s.empty()) {
        const std::size_t last = start_of_last_code_point(s);
        std::size_t length = 0;
        if (!is_outer_space(decode_at(s, last, length))) {
            break;
        }
        s.remove_suffix(s.size() - last);
    }
    return s;
}

}  // namespace

std::optional<std::int64_t> parse_integer_field(std::string_view field) {
    // An optional sign and ASCII digits, padding allowed around them. Underscores, non-ASCII
    // digits and values beyond 64 bits are refused.
    std::string_view digits = strip_outer_space(field);
    bool negative = false;
    if (!digits.empty() && (digits.front() == '+' || digits.front() == '-')) {
        negative = digits.front() == '-';
        digits.remove_prefix(1);
    }
    if (digits.empty()) {
        return std::nullopt;
    }
    std::uint64_t magnitude = 0;
    const auto [end, error] =
        std::from_chars(digits.data(), digits.data() + digits.size(), magnitude);
    // Parsing must use up every character, which refuses "12x". A second sign, as in "+-5", fails
    // too, since from_chars takes no sign for an unsigned type.
    if (error != std::errc() || end != digits.data() + digits.size()) {
        return std::nullopt;
    }
    constexpr std::uint64_t max_positive = INT64_MAX;
    if (negative) {
        // The negative side reaches one further: a magnitude of 9223372036854775808 is allowed and
        // becomes INT64_MIN. Negating while still unsigned avoids signed overflow.
        if (magnitude > max_positive + 1) {
            return std::nullopt;
        }
        return static_cast<std::int64_t>(0 - magnitude);
    }
    if (magnitude > max_positive) {
        return std::nullopt;
    }
    return static_cast<std::int64_t>(magnitude);
}

double round_to_6_decimals(double value) {
    // to_chars rounds the exact binary value correctly; reading the decimal back gives the double
    // nearest to it. Scaling by 1e6 instead would round twice.
    char buffer[400];
    const auto written =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 6);
    double rounded = 0.0;
    std::from_chars(buffer, written.ptr, rounded);
    return rounded;
}

// Solves the tank's resonance for its capacitance, 1 / (L * w * w), with L in henries, then
// converts farads to pF and takes off the tank's own capacitor. A raw count of 6710886 is about 1
// MHz, which gives about 53.894 pF in total and 6.894 pF for the skin. A count of 0 would divide
// by zero.
double skin_capacitance(std::int64_t raw_count) {
    // The order of the double operations is part of the result: each rounding step matters in the
    // last digit that survives the rounding to 6 decimals.
    const double fsensor = static_cast<double>(FREF) *
                           (static_cast<double>(raw_count) / static_cast<double>(TwoPow28));
    const double k = static_cast<double>(Lsensor) * 1e-6;
    const double w = (2.0 * std::numbers::pi) * fsensor;
    const double q = w * w;
    const double d = k * q;
    const double totalcap = 1e12 * (1.0 / d);
    return round_to_6_decimals(totalcap - static_cast<double>(Csensor));
}

NotificationOutcome interpret_notification(std::string_view payload) {
    NotificationOutcome outcome;
    if (!QByteArrayView(payload.data(), static_cast<qsizetype>(payload.size())).isValidUtf8()) {
        return outcome;  // dropped without a word
    }
    const std::string_view decoded = strip_outer_space(payload);

    // Tested before the commas are counted, so a line holding the marker is a notice whatever else
    // it contains.
    if (decoded.find(NOTICE_MARKER) != std::string_view::npos) {
        outcome.kind = NotificationOutcome::Kind::notice;
        return outcome;
    }

    const std::size_t first_comma = decoded.find(',');
    // Without a first comma the second is npos as well; searching from npos + 1 would wrap to 0.
    const std::size_t second_comma =
        first_comma == std::string_view::npos ? first_comma : decoded.find(',', first_comma + 1);
    if (second_comma == std::string_view::npos ||
        decoded.find(',', second_comma + 1) != std::string_view::npos) {
        return parse_failure(decoded);
    }
    const std::string_view level = decoded.substr(0, first_comma);
    const std::string_view value_text =
        decoded.substr(first_comma + 1, second_comma - first_comma - 1);
    const std::string_view raw_text = decoded.substr(second_comma + 1);

    // The raw count is judged before the pressure value: "L,x,0" is dropped silently, while
    // "L,x,5" is a parse failure. Swapping the two would report the first line as well.
    const auto raw = parse_integer_field(raw_text);
    if (!raw) {
        return parse_failure(decoded);
    }
    if (*raw == 0) {
        return outcome;  // zero frequency: no capacitance exists, the reading is dropped
    }
    const double skincap = skin_capacitance(*raw);
    const auto pressure_value = parse_integer_field(value_text);
    if (!pressure_value) {
        return parse_failure(decoded);
    }

    outcome.kind = NotificationOutcome::Kind::reading;
    // Only the line's outer padding is gone by now; space beside the commas stays. " L1 , 120,5"
    // gives the level "L1 " and the value text " 120".
    outcome.record.pressure_level = LevelText(level);
    outcome.record.pressure_value = *pressure_value;
    outcome.record.sensor_data = *raw;
    outcome.record.total_capacitance_pf = skincap;
    outcome.value_text.assign(value_text);
    outcome.raw_text.assign(raw_text);
    return outcome;
}
