/*
 * Reads the seven u32 section offsets at the start of a map, then checks that they fit inside the
 * map and rise in order.
 */
#include "gamefiles/map_header.hpp"

#include "gamefiles/map_format.hpp"

namespace kelmora {

MapHeader parse_map_header(const ByteArray& map) {
    require_map_format(map.size() >= MapHeader::SIZE, "map header");
    MapHeader header;
    for (std::size_t i = 0; i < MapHeader::SECTION_COUNT; ++i) {
        header.offsets[i] = map.get_long(static_cast<std::uint32_t>(4 * i));
    }
    require_map_format(header.offsets[0] == MapHeader::SIZE, "section0");
    // Starting at 0 lets offset 0, already known to be 28, pass the order test.
    std::uint32_t previous = 0;
    for (const std::uint32_t offset : header.offsets) {
        require_map_format(offset >= previous && offset % 4 == 0 && offset <= map.size(), "section layout");
        previous = offset;
    }
    return header;
}

}  // namespace kelmora
