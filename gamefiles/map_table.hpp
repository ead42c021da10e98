#pragma once

#include <array>
#include <cstdint>

#include "gamefiles/byte_array.hpp"

namespace kelmora {

// Where one map lies in the data archive: the file bytes [start, end).
struct MapSpan {
    std::uint32_t start = 0;
    std::uint32_t end = 0;
};

// The offset table of the maps in the data archive: 484 little-endian
// 32-bit entries from byte 40. Entry n is the file offset of map n (0 to
// 482), which runs up to entry n + 1; the last entry, the sentinel, equals
// the size of the file.
//
// A copy of the entries, not a view into the file: read it, change it and
// write it back.
struct MapTable {
    static constexpr std::uint32_t FIRST_ENTRY = 40;
    static constexpr std::uint32_t MAP_COUNT = 483;
    static constexpr std::uint32_t SENTINEL = MAP_COUNT;
    // The first byte after the table.
    static constexpr std::uint32_t END = FIRST_ENTRY + 4 * (MAP_COUNT + 1);

    static constexpr std::uint32_t entry_position(std::uint32_t entry) { return FIRST_ENTRY + 4 * entry; }

    // "map table" when the archive is too short to hold the whole table.
    static MapTable read(const ByteArray& archive);
    void write(ByteArray& archive) const;

    // The entries of map n and n + 1, checked to lie in order inside the
    // archive ("invalid slice"). A map number past the table fails with the
    // read error of ByteArray, std::out_of_range("vector").
    MapSpan map_span(std::uint32_t map, const ByteArray& archive) const;

    std::array<std::uint32_t, MAP_COUNT + 1> entries{};
};

}  // namespace kelmora
