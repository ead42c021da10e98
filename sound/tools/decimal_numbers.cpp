/*
 * Parses decimal text without the C runtime: read_magnitude accumulates digits and clamps them to
 * a limit, and read_c_decimal and read_decimal_digits choose that limit and apply the sign around
 * it.
 */
#include "tools/decimal_numbers.hpp"

#include <limits>

namespace sound {

namespace {

bool is_c_space(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// Accumulates digits from `at` into a magnitude clamped at `limit`; returns
// where the digits end.
std::size_t read_magnitude(std::string_view text, std::size_t at, uint64_t limit, uint64_t& magnitude) {
    magnitude = 0;
    for (; at < text.size() && is_digit(text[at]); ++at) {
        const auto digit = static_cast<uint64_t>(text[at] - '0');
        // The test comes before the multiply, so the sum never passes the limit: with limit
        // 2147483648, magnitude 214748364 and digit 9, (limit - 9) / 10 is 214748363, so the
        // magnitude clamps to the limit instead of reaching 2147483649.
        magnitude = magnitude > (limit - digit) / 10 ? limit : magnitude * 10 + digit;
    }
    return at;
}

}  // namespace

DecimalRead read_c_decimal(std::string_view text) {
    std::size_t at = 0;
    while (at < text.size() && is_c_space(text[at])) ++at;
    bool negative = false;
    if (at < text.size() && (text[at] == '+' || text[at] == '-')) {
        negative = text[at] == '-';
        ++at;
    }
    // No digit after the optional sign returns the default read: value 0, end 0, no digits.
    if (at == text.size() || !is_digit(text[at])) return {};
    constexpr uint64_t max_positive = std::numeric_limits<int32_t>::max();
    uint64_t magnitude = 0;
    // The limit is one past INT32_MAX so that "-2147483648" reads exactly; any larger magnitude
    // also stops there and saturates below.
    const std::size_t end = read_magnitude(text, at, max_positive + 1, magnitude);
    DecimalRead read;
    read.end = end;
    read.has_digits = true;
    if (negative) {
        // A magnitude above INT32_MAX can only be the limit, which gives INT32_MIN; any smaller
        // one fits once negated.
        read.value = magnitude > max_positive ? std::numeric_limits<int32_t>::min()
                                              : -static_cast<int32_t>(magnitude);
    } else {
        read.value = magnitude > max_positive ? std::numeric_limits<int32_t>::max() : static_cast<int32_t>(magnitude);
    }
    return read;
}

int32_t c_decimal_value(std::string_view text) { return read_c_decimal(text).value; }

uint64_t read_decimal_digits(std::string_view text) {
    uint64_t value = 0;
    read_magnitude(text, 0, std::numeric_limits<uint64_t>::max(), value);
    return value;
}

}  // namespace sound
