#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "gamefiles/byte_array.hpp"

namespace kelmora {

// The first 28 bytes of a map: the offsets of its seven sections from the
// start of the map. Section i runs from offset i to offset i + 1; the last
// one, the room text table, runs to the end of the map.
struct MapHeader {
    static constexpr std::uint32_t SIZE = 28;
    static constexpr std::size_t SECTION_COUNT = 7;
    static constexpr std::size_t OBJECT_SECTION = 3;
    static constexpr std::size_t TEXTURE_SECTION = 4;
    static constexpr std::size_t TEXT_SECTION = 6;

    std::array<std::uint32_t, SECTION_COUNT> offsets{};
};

// Reads and checks the header of a whole map: at least 28 bytes ("map
// header"), offset 0 equal to 28 ("section0"), and every offset a multiple
// of 4, no smaller than the one before and no larger than the map ("section
// layout").
MapHeader parse_map_header(const ByteArray& map);

}  // namespace kelmora
