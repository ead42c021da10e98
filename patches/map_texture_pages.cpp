/*
 * Decodes map texture sections with a fixed limit and caches each map's block.
 */
#include "patches/map_texture_pages.hpp"

#include "gamefiles/ez_codec.hpp"
#include "gamefiles/map_archive.hpp"

namespace kelmora {

ByteArray decode_texture_block(const ByteArray& section) { return ez_decode(section, TEXTURE_DECODE_LIMIT); }

const ByteArray& TextureCache::decoded(std::uint32_t map) {
    auto found = blocks_.find(map);
    // Only a miss decodes; std::map keeps earlier returned references valid after later inserts.
    if (found == blocks_.end()) found = blocks_.emplace(map, decode_texture_block(extract_map_section(archive_, map))).first;
    return found->second;
}

}  // namespace kelmora
