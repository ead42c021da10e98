#pragma once

#include <cstddef>
#include <cstdint>

namespace kelmora {

// Layout of an EZ texture block, shared by its decoder and encoder.
inline constexpr std::size_t EZ_HEADER_SIZE = 6;
inline constexpr std::uint8_t EZ_ESCAPE = 0xAD;
// AD FF 00 ends the stream.
inline constexpr std::uint8_t EZ_END_DISTANCE = 0xFF;
// Copies reach at most this far back and are at most this long.
inline constexpr std::size_t EZ_MAX_DISTANCE = 255;
inline constexpr std::size_t EZ_MAX_LENGTH = 255;
// The encoder uses no shorter copy.
inline constexpr std::size_t EZ_MIN_LENGTH = 4;
// The encoder codes the data in stretches of this size, each on its own.
inline constexpr std::size_t EZ_WINDOW = 32768;

}  // namespace kelmora
