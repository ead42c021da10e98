#pragma once

#include <cstdint>
#include <optional>

namespace kelmora {

// Markers for game data that the program does not hold (see tables/README.md).

// A check word of stock game data that is not known. Check words are held as
// std::optional<uint32_t>: every 32-bit value could be a real check word.
inline constexpr std::nullopt_t UNKNOWN_CHECK_WORD = std::nullopt;

// A run of quad offsets whose steps (14 or 16 bytes) are not known.
inline constexpr uint8_t UNKNOWN_QUAD_STEP = 0;

}  // namespace kelmora
