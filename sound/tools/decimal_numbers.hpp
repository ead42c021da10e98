#pragma once

// Decimal numbers of the tools' command lines and environment, read without
// locale: the C runtime's signed conversion, and a plain run of digits. A
// value too large for its type reads as the nearest value it can hold.

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace sound {

struct DecimalRead {
    int32_t value = 0;     // 0 when no digits were found
    std::size_t end = 0;   // where reading stopped; 0 when no digits were found
    bool has_digits = false;
};

// Reads as the C runtime's decimal conversion does in the classic locale:
// leading white space, an optional sign, then digits up to the first other
// character.
DecimalRead read_c_decimal(std::string_view text);

// The value of read_c_decimal alone.
int32_t c_decimal_value(std::string_view text);

// Digits from the first character up to the first other one; none gives 0.
uint64_t read_decimal_digits(std::string_view text);

}  // namespace sound
