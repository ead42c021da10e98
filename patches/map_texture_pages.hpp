#pragma once

#include <cstdint>
#include <map>

#include "gamefiles/binary_file.hpp"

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

// The decoded texture blocks of the maps of one archive, each decoded on
// first use and kept. The archive must not change while the cache lives.
class TextureCache {
public:
    explicit TextureCache(const BinaryFile& archive) : archive_(archive) {}

    // The archive whose maps the cache decodes.
    const BinaryFile& archive() const { return archive_; }
    // The map's decoded texture block.
    const ByteArray& decoded(std::uint32_t map);
    // How many blocks were decoded.
    std::size_t decode_count() const { return blocks_.size(); }

private:
    const BinaryFile& archive_;
    std::map<std::uint32_t, ByteArray> blocks_;
};

}  // namespace kelmora
