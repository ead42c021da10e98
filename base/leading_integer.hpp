#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace kelmora {

// The decimal number a text begins with, read as a text-to-integer
// conversion reads it: leading blanks, an optional sign, then digits; the
// rest is ignored. Nothing when no digit follows or the number does not fit
// an int32.
std::optional<int32_t> leading_int32(std::string_view text);

}  // namespace kelmora
