/*
 * Reads the decimal integer a text starts with, skipping WHITE_SPACE characters and one optional
 * sign, and gives nothing unless the value fits int32.
 */
#include "base/leading_integer.hpp"

#include <limits>

#include "base/text_rules.hpp"

namespace kelmora {

namespace {

bool is_digit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

std::optional<int32_t> leading_int32(std::string_view text) {
    std::size_t pos = 0;
    while (pos < text.size() && WHITE_SPACE.find(text[pos]) != std::string_view::npos) ++pos;
    bool negative = false;
    if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) {
        negative = text[pos] == '-';
        ++pos;
    }
    // Blanks only, or a sign with no digit after it, give nothing.
    if (pos >= text.size() || !is_digit(text[pos])) return std::nullopt;
    int64_t value = 0;
    for (; pos < text.size() && is_digit(text[pos]); ++pos) {
        value = value * 10 + (text[pos] - '0');
        // The limit INT32_MAX + 1 lets "-2147483648" through; past it the loop returns at once, so
        // the int64 never overflows.
        if (value > int64_t{std::numeric_limits<int32_t>::max()} + 1) return std::nullopt;
    }
    if (negative) value = -value;
    if (value > std::numeric_limits<int32_t>::max() || value < std::numeric_limits<int32_t>::min()) {
        return std::nullopt;
    }
    return static_cast<int32_t>(value);
}

}  // namespace kelmora
