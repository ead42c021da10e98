/*
 * Decodes a map's EZ-coded texture section with the eight-page limit that every texture block
 * uses.
 */
#include "patches/enemies/map_texture_pages.hpp"

#include "gamefiles/ez_codec.hpp"

namespace kelmora {

ByteArray decode_texture_block(const ByteArray& section) { return ez_decode(section, TEXTURE_DECODE_LIMIT); }

}  // namespace kelmora
