#pragma once

#include <cstdint>

namespace kelmora {

// Markers for game data that the program does not hold (see tables/README.md).

// A check word of stock game data that is not known. No stock check word is
// 0, so a reader treats this value as a stock mismatch.
inline constexpr uint32_t UNKNOWN_CHECK_WORD = 0;

// A run of quad offsets whose steps (14 or 16 bytes) are not known.
inline constexpr uint8_t UNKNOWN_QUAD_STEP = 0;

}  // namespace kelmora
