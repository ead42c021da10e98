/*
 * Confirms that the data archive holds the stock village and dream maps before the dream dungeon
 * edits them, and finds the positions those edits use. Positions are reached through the archive's
 * map table (dream_map_offset), then a map's header words: word 0 leads to the doorway records and
 * word 1 to the tile grid. Each check compares those bytes with the dream tables and throws
 * through fail at the first mismatch. validate_dream_village runs every check in a fixed order,
 * and nothing here writes to the archive.
 */
#include "patches/dream/dream_village_checks.hpp"

#include <string>

#include "base/randomizer_exception.hpp"
#include "gamefiles/map_table.hpp"
#include "patches/dream/dream_dungeon_tables.hpp"

namespace kelmora {

namespace {

// Meia's dream: the map whose doorways lead out of it, and their stock
// destination.
constexpr std::uint32_t MEIA_DOORWAY_MAP = 440;
constexpr std::uint32_t MEIA_DOORWAY_Y = 9;
constexpr std::uint32_t MEIA_DOORWAY_X_LEFT = 25;
constexpr std::uint32_t MEIA_DOORWAY_X_RIGHT = 26;
constexpr std::uint32_t MEIA_STOCK_TARGET_MAP = 387;
constexpr std::uint32_t MEIA_STOCK_TARGET_X = 34;
constexpr std::uint32_t MEIA_STOCK_TARGET_Y = 9;
// validate_dream_village demands exactly this many matching doorways, one for column 25 and one
// for column 26.
constexpr std::size_t MEIA_DOORWAY_COUNT = 2;
// The dream whose door has no door-effect instruction.
constexpr std::string_view DOOR_WITHOUT_EFFECT = "kline";

// Being noreturn lets the checks call fail inside a condition with no return path after it.
[[noreturn]] void fail(const std::string& text) { throw RandomizerException("Dream mode: " + text); }

// The file offset of the first doorway record of a map: section 0 starts
// where header word 0 says.
std::uint32_t doorway_records(const BinaryFile& archive, std::uint32_t map) {
    const std::uint32_t map_offset = dream_map_offset(archive, map);
    // For example, a map at offset 5000 whose header word 0 is 200 has its records from 6268, with
    // record i at 6268 + 12 * i.
    return map_offset + archive.get_long(map_offset) + DOORWAY_RECORDS;
}

bool door_bit_set(const BinaryFile& archive, std::uint32_t x, std::uint32_t y) {
    // Only bit 7 of the tile's byte 1 is compared; the rest of the tile may differ.
    return (archive.get_byte(door_tile_offset(archive, INOA_MAP, x, y) + TILE_DOOR_BYTE) & TILE_DOOR_BIT) != 0;
}

// Both corners must equal the door square, so the doorway covers exactly one square; byte 9 is not
// compared.
bool is_dream_doorway(const BinaryFile& archive, std::uint32_t record, const DreamDungeonEntry& dream) {
    return archive.get_byte(record + DOORWAY_X1) == dream.doorX && archive.get_byte(record + DOORWAY_X2) == dream.doorX &&
           archive.get_byte(record + DOORWAY_Y1) == dream.doorY && archive.get_byte(record + DOORWAY_Y2) == dream.doorY &&
           archive.get_word(record + DOORWAY_TARGET_MAP) == dream.houseMap &&
           archive.get_byte(record + DOORWAY_TARGET_X) == dream.houseX &&
           archive.get_byte(record + DOORWAY_TARGET_Y) == dream.houseY && archive.get_byte(record + DOORWAY_FLAG) == 0 &&
           archive.get_word(record + DOORWAY_TAG) == DREAM_DOOR_TAG;
}

bool is_meia_doorway(const BinaryFile& archive, std::uint32_t record) {
    // x2 must equal x1 and both rows must be 9, so only the single squares (25, 9) and (26, 9)
    // match.
    const std::uint32_t x = archive.get_byte(record + DOORWAY_X1);
    return archive.get_byte(record + DOORWAY_Y1) == MEIA_DOORWAY_Y &&
           archive.get_byte(record + DOORWAY_Y2) == MEIA_DOORWAY_Y && archive.get_byte(record + DOORWAY_X2) == x &&
           (x == MEIA_DOORWAY_X_LEFT || x == MEIA_DOORWAY_X_RIGHT) &&
           archive.get_word(record + DOORWAY_TARGET_MAP) == MEIA_STOCK_TARGET_MAP &&
           archive.get_byte(record + DOORWAY_TARGET_X) == MEIA_STOCK_TARGET_X &&
           archive.get_byte(record + DOORWAY_TARGET_Y) == MEIA_STOCK_TARGET_Y;
}

}  // namespace

std::uint32_t dream_map_offset(const BinaryFile& archive, std::uint32_t map) {
    // The sum is 64-bit so a large map number cannot wrap; 48 + 4n also covers the entry after map
    // n, which find_door_effect reads.
    const std::uint64_t needed = 48 + 4 * std::uint64_t{map};
    if (archive.size() < needed) fail("truncated map table");
    return archive.get_long(MapTable::entry_position(map));
}

std::uint32_t door_tile_offset(const BinaryFile& archive, std::uint32_t map, std::uint32_t x, std::uint32_t y) {
    const std::uint32_t map_offset = dream_map_offset(archive, map);
    // For example, with width 40, square (3, 2) lies at grid + 1540 + 8 * (2 * 40 + 3) = grid +
    // 2204.
    const std::uint32_t grid = map_offset + archive.get_long(map_offset + 4);
    const std::uint32_t width = archive.get_byte(grid);
    const std::uint32_t height = archive.get_byte(grid + 1);
    if (x >= width || y >= height) fail("door square outside the map");
    return grid + TILE_GRID_CELLS + TILE_SIZE * (y * width + x);
}

void check_dream_script_bytes(const BinaryFile& archive) {
    for (const DreamScriptPatch& patch : dream_script_patches()) {
        const std::uint32_t start = dream_map_offset(archive, patch.map) + patch.offset;
        for (std::uint32_t i = 0; i < patch.stockBytes.size(); ++i) {
            if (archive.get_byte(start + i) != patch.stockBytes[i]) {
                fail("unexpected script bytes (" + std::string(patch.description) + ")");
            }
        }
    }
}

void check_inoa_doors(const BinaryFile& archive) {
    const std::uint32_t records = doorway_records(archive, INOA_MAP);
    for (const DreamDungeonEntry& dream : dream_dungeon_entries()) {
        bool found = false;
        // The scan stops at the first record that matches.
        for (std::uint32_t i = 0; i < DOORWAY_RECORD_COUNT && !found; ++i) {
            found = is_dream_doorway(archive, records + i * DOORWAY_RECORD_SIZE, dream);
        }
        if (!found) fail("Inoa door of " + std::string(dream.displayName) + " changed");
        // The square below the door must lack the door bit; a door on the grid's bottom row fails
        // here through door_tile_offset.
        if (!door_bit_set(archive, dream.doorX, dream.doorY) || door_bit_set(archive, dream.doorX, dream.doorY + 1u)) {
            fail("unexpected door squares");
        }
    }
}

void check_inoa_side_doors(const BinaryFile& archive) {
    for (const InoaSideDoor& door : inoa_side_doors()) {
        if (!door_bit_set(archive, door.x, door.y)) fail("unexpected Inoa side door");
    }
}

std::vector<std::uint32_t> find_meia_doorways(const BinaryFile& archive) {
    const std::uint32_t records = doorway_records(archive, MEIA_DOORWAY_MAP);
    std::vector<std::uint32_t> found;
    // All 64 records are read, so any extra matching doorway raises the count.
    for (std::uint32_t i = 0; i < DOORWAY_RECORD_COUNT; ++i) {
        const std::uint32_t record = records + i * DOORWAY_RECORD_SIZE;
        if (is_meia_doorway(archive, record)) found.push_back(record);
    }
    return found;
}

std::uint32_t find_door_effect(const BinaryFile& archive, std::uint32_t x, std::uint32_t y) {
    // The whole village map, from its offset to the next map's offset, is scanned at every byte,
    // so a match may begin at any alignment; the 64-bit position keeps p + 8 from wrapping.
    const std::uint64_t start = archive.get_long(MapTable::entry_position(INOA_MAP));
    const std::uint64_t end = archive.get_long(MapTable::entry_position(INOA_MAP + 1));
    // For example, square (5, 3) gives positions 132 and 56.
    const auto x_position = static_cast<std::uint16_t>(door_effect_x(x));
    const auto y_position = static_cast<std::uint16_t>(door_effect_y(y));
    std::uint32_t found = 0;
    for (std::uint64_t p = start; p + DOOR_EFFECT_SIZE <= end; ++p) {
        const auto at = static_cast<std::uint32_t>(p);
        if (archive.get_byte(at) != DOOR_EFFECT_OPCODE || archive.get_byte(at + 1) != DOOR_EFFECT_KIND ||
            archive.get_word(at + 2) != x_position || archive.get_word(at + 4) != y_position) {
            continue;
        }
        // The scan goes on after a match so that a second one is caught.
        if (found != 0) fail("door effect found more than once");
        found = at;
    }
    return found;
}

void validate_dream_village(const BinaryFile& archive) {
    check_dream_script_bytes(archive);
    check_inoa_doors(archive);
    check_inoa_side_doors(archive);
    if (find_meia_doorways(archive).size() != MEIA_DOORWAY_COUNT) fail("unexpected doorway in Meia's dream");
    for (const DreamDungeonEntry& dream : dream_dungeon_entries()) {
        const bool has_effect = find_door_effect(archive, dream.doorX, dream.doorY) != 0;
        // Fails when a dream other than "kline" has no effect or "kline" has one.
        if (has_effect == (dream.key == DOOR_WITHOUT_EFFECT)) fail("unexpected door effect layout in Inoa");
    }
}

}  // namespace kelmora
