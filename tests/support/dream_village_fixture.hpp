#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "gamefiles/binary_file.hpp"
#include "support/enemy_map_fixture.hpp"
#include "support/game_file_fixture.hpp"

namespace kelmora::testing {

// Synthetic maps for the dream dungeon: the village (map 241) with its
// dream doors, side doors, door effects and text slots; Meia's two stock
// doorways in map 440; the stock script bytes of maps 362 and 442.

// An object section whose script area holds the six root tables (A to F,
// the roots as stored) and then the code; the other parts come from
// `parts`.
ByteArray scripted_object_section(ObjectSectionParts parts, const std::array<std::vector<std::int16_t>, 6>& roots,
                                  const ByteArray& code);

// The village's tile grid.
inline constexpr std::uint8_t VILLAGE_WIDTH = 52;
inline constexpr std::uint8_t VILLAGE_HEIGHT = 60;
// Byte 3 of the tile of dream door i (of the table) is this plus i.
inline constexpr std::uint8_t VILLAGE_DOOR_TILE_BYTE = 2;
// Text slots that hold the village's own texts or that its scripts refer
// to: slots 0 to 2; then come the free slots; the rest hold texts.
inline constexpr std::uint32_t VILLAGE_SLOTS_TAKEN = 3;
// Index of the first dream door's doorway record; the doors follow in
// table order, Wendell's and the twins' one record.
inline constexpr std::uint32_t VILLAGE_FIRST_DREAM_DOORWAY = 20;
// Meia's stock doorways in map 440 are records 5 (x 25) and 40 (x 26).
inline constexpr std::array<std::uint32_t, 2> MEIA_DOORWAY_RECORDS = {5, 40};
// The village's scripts: table B holds two roots, table D one.
inline constexpr std::size_t VILLAGE_B_ROOTS = 2;
inline constexpr std::size_t VILLAGE_EVENTS = 2;

// The village map, with `free_text_slots` free text slots.
FixtureMap dream_village_map(std::uint32_t free_text_slots = 100);

// Adds the village, and the stock bytes of maps 362, 440 and 442.
void add_dream_dungeon_maps(FixtureMaps& maps);

// A small data archive with those maps, the others empty.
BinaryFile dream_dungeon_archive(std::uint32_t free_text_slots = 100);

}  // namespace kelmora::testing
