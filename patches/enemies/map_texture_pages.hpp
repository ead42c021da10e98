#pragma once

#include <cstdint>

#include "gamefiles/byte_array.hpp"

namespace kelmora {

// The texture section of a map (section 4) is one EZ-coded block: the
// letters "EZ", four header bytes that a re-encoded block takes over, then
// the coded data. Decoded, it is a run of texture pages of 32,768 bytes,
// page p at p * 32,768; a quad's page field selects one of pages 0 to 7,
// and the enemy import writes pages 0 to 4 only.
inline constexpr std::uint32_t TEXTURE_PAGE_SIZE = 0x8000;
inline constexpr std::uint32_t ENEMY_TEXTURE_PAGE_COUNT = 5;
// Every texture block is decoded with this limit: eight pages.
inline constexpr std::uint32_t TEXTURE_DECODE_LIMIT = 0x40000;
// The bytes a re-encoded block takes over: the letters and the header.
inline constexpr std::uint32_t TEXTURE_HEADER_SIZE = 6;

// A decoded texture block, decoded with TEXTURE_DECODE_LIMIT.
ByteArray decode_texture_block(const ByteArray& section);

}  // namespace kelmora
