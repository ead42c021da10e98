#pragma once

#include <cstdint>
#include <vector>

#include "gamefiles/binary_file.hpp"

namespace kelmora {

// The map data that the dream dungeon reads and writes, and the checks that
// prove the village and dream maps are the stock ones. Every check reads
// the data archive through bounds-checked reads (std::out_of_range past its
// end), never writes, and fails with RandomizerException "Dream mode: ...".

// Doorway records of a map's section 0: 64 records of 12 bytes from section
// offset 1068.
inline constexpr std::uint32_t DOORWAY_RECORDS = 1068;
inline constexpr std::uint32_t DOORWAY_RECORD_COUNT = 64;
inline constexpr std::uint32_t DOORWAY_RECORD_SIZE = 12;
// Bytes of a record: the doorway area (x1, y1, x2, y2), the destination
// (u16 map, x, y), a flag, an unused byte and a u16 tag.
inline constexpr std::uint32_t DOORWAY_X1 = 0;
inline constexpr std::uint32_t DOORWAY_Y1 = 1;
inline constexpr std::uint32_t DOORWAY_X2 = 2;
inline constexpr std::uint32_t DOORWAY_Y2 = 3;
inline constexpr std::uint32_t DOORWAY_TARGET_MAP = 4;
inline constexpr std::uint32_t DOORWAY_TARGET_X = 6;
inline constexpr std::uint32_t DOORWAY_TARGET_Y = 7;
inline constexpr std::uint32_t DOORWAY_FLAG = 8;
inline constexpr std::uint32_t DOORWAY_TAG = 10;
// The tag of the village's dream doors.
inline constexpr std::uint16_t DREAM_DOOR_TAG = 0x5001;

// Tile grid of section 1: width and height in bytes 0 and 1, then 8-byte
// tiles from section offset 1540 in row-major order.
inline constexpr std::uint32_t TILE_GRID_CELLS = 1540;
inline constexpr std::uint32_t TILE_SIZE = 8;
// Byte 1, bit 7: set on the village's doors, clear below them.
inline constexpr std::uint32_t TILE_DOOR_BYTE = 1;
inline constexpr std::uint8_t TILE_DOOR_BIT = 0x80;
// Byte 0, bit 2: cleared on the side doors of the dream houses.
inline constexpr std::uint32_t TILE_SIDE_DOOR_BYTE = 0;
inline constexpr std::uint8_t TILE_SIDE_DOOR_BIT = 0x04;
// Byte 3: what the door-effect script passes on.
inline constexpr std::uint32_t TILE_EFFECT_BYTE = 3;

// The door-effect script instruction: A2 05, then u16 x and y positions of
// the door square and a u16 operand.
inline constexpr std::uint32_t DOOR_EFFECT_SIZE = 8;
inline constexpr std::uint8_t DOOR_EFFECT_OPCODE = 0xA2;
inline constexpr std::uint8_t DOOR_EFFECT_KIND = 0x05;
constexpr std::uint32_t door_effect_x(std::uint32_t x) { return x * 24 + 12; }
constexpr std::uint32_t door_effect_y(std::uint32_t y) { return y * 16 + 8; }

// The file offset of map n: the u32 at 40 + 4n. "truncated map table" when
// the file is shorter than 48 + 4n bytes.
std::uint32_t dream_map_offset(const BinaryFile& archive, std::uint32_t map);

// The file offset of the tile of square (x, y) of the map. "door square
// outside the map" unless x and y lie inside the grid.
std::uint32_t door_tile_offset(const BinaryFile& archive, std::uint32_t map, std::uint32_t x, std::uint32_t y);

// The stock bytes of the dream script edits; "unexpected script bytes
// (<description>)" at the first difference.
void check_dream_script_bytes(const BinaryFile& archive);

// The village doorway of every dream (the first record that leads from its
// door square to its house with flag 0 and the dream door tag; "Inoa door
// of <name> changed" when none does), its door tile with the door bit and
// the tile below without ("unexpected door squares").
void check_inoa_doors(const BinaryFile& archive);

// The door bit on every side door; "unexpected Inoa side door".
void check_inoa_side_doors(const BinaryFile& archive);

// The file offsets, in record order, of the doorways of map 440 that lead
// to Meia's stock destination.
std::vector<std::uint32_t> find_meia_doorways(const BinaryFile& archive);

// The file offset of the door-effect instruction of square (x, y) in the
// village map, searched at every byte position, or 0 when there is none.
// "door effect found more than once" on two matches.
std::uint32_t find_door_effect(const BinaryFile& archive, std::uint32_t x, std::uint32_t y);

// Every check, in order: script bytes, village doors, side doors, Meia's two
// doorways ("unexpected doorway in Meia's dream"), and the door effects:
// one for each dream's square but Kline's, which has none ("unexpected
// door effect layout in Inoa").
void validate_dream_village(const BinaryFile& archive);

}  // namespace kelmora
