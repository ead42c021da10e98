#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace kelmora {

// Standard base64 (A-Z, a-z, 0-9, "+", "/") with "=" padding, no line breaks.
std::string base64_encode(std::span<const uint8_t> bytes);

// Lenient decoding: stops without error at the end, at the first "=" or at
// the first character outside the alphabet. A last group of two or three
// characters gives one or two bytes, a lone character none. Never fails.
std::vector<uint8_t> base64_decode(std::string_view text);

}  // namespace kelmora
