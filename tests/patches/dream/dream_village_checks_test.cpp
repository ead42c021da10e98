/*
 * Checks validate_dream_village, and the lookups it relies on, against a fixture archive holding
 * the village and dream maps. Helpers locate doorway records, door tiles and a free block of the
 * village map, so each mutation changes one thing the validator reads. The validator must then
 * raise the listed message or pass, and it must never alter the archive. Door tiles sit in a grid
 * at a fixed offset and stride, and door effects are found by scanning every byte position for
 * opcode, kind and both coordinates, so the tests also pin the grid bounds and how the scan treats
 * duplicates.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "gamefiles/map_header.hpp"
#include "gamefiles/map_table.hpp"
#include "patches/dream/dream_dungeon_tables.hpp"
#include "patches/dream/dream_village_checks.hpp"
#include "support/dream_village_fixture.hpp"
#include "support/randomizer_error.hpp"

namespace kelmora {
namespace {

using testing::dream_dungeon_archive;

// File offset of doorway record `index` of a map whose section 0 follows
// its header.
std::uint32_t doorway_record(const BinaryFile& archive, std::uint32_t map, std::uint32_t index) {
    // Records follow the header and DOORWAY_RECORDS within section 0, at DOORWAY_RECORD_SIZE bytes
    // each.
    return dream_map_offset(archive, map) + MapHeader::SIZE + DOORWAY_RECORDS + DOORWAY_RECORD_SIZE * index;
}

std::uint32_t dream_doorway(const BinaryFile& archive, std::string_view key) {
    // Dream doorways follow in table order from VILLAGE_FIRST_DREAM_DOORWAY. The "twins" entry
    // takes no record, so it does not shift the entries after it.
    std::uint32_t index = testing::VILLAGE_FIRST_DREAM_DOORWAY;
    for (const DreamDungeonEntry& entry : dream_dungeon_entries()) {
        if (entry.key == key) break;
        if (entry.key != "twins") ++index;
    }
    return doorway_record(archive, INOA_MAP, index);
}

std::uint32_t tile(const BinaryFile& archive, std::uint32_t x, std::uint32_t y) {
    return door_tile_offset(archive, INOA_MAP, x, y);
}

void set_bits(BinaryFile& archive, std::uint32_t position, std::uint8_t bits, bool on) {
    const std::uint8_t byte = archive.get_byte(position);
    // Only the given bits are set or cleared; the rest of the byte is kept.
    archive.set_byte(position, on ? byte | bits : byte & ~bits);
}

// A free spot of the village map (its unused block between the entity list
// and the event list) for instructions that a test adds.
std::uint32_t free_spot(const BinaryFile& archive) {
    const std::uint32_t map = dream_map_offset(archive, INOA_MAP);
    // The long at map + 12 gives the section relative to the map, and the long at section + 4
    // gives the spot relative to the section.
    const std::uint32_t section = map + archive.get_long(map + 12);
    return section + archive.get_long(section + 4);
}

void add_door_effect(BinaryFile& archive, std::uint32_t position, std::uint32_t x, std::uint32_t y) {
    // Eight bytes: opcode and kind, then the square as encoded by door_effect_x and door_effect_y,
    // then a third word that no check reads.
    archive.set_bytes(position, {DOOR_EFFECT_OPCODE, DOOR_EFFECT_KIND});
    archive.set_word(position + 2, door_effect_x(x));
    archive.set_word(position + 4, door_effect_y(y));
    archive.set_word(position + 6, 0x7777);
}

TEST(DreamVillageChecks, TheStockVillagePasses) {
    const BinaryFile archive = dream_dungeon_archive();
    EXPECT_EQ(randomizer_error([&] { validate_dream_village(archive); }), "");
    // The stock Meia dream has exactly two doorways to her destination, both records of map 440.
    EXPECT_EQ(find_meia_doorways(archive),
              (std::vector<std::uint32_t>{doorway_record(archive, 440, testing::MEIA_DOORWAY_RECORDS[0]),
                                          doorway_record(archive, 440, testing::MEIA_DOORWAY_RECORDS[1])}));
    // Zero means no effect was found. Kline's square (46,52) has none in stock, while (5,33) has
    // one.
    EXPECT_EQ(find_door_effect(archive, 46, 52), 0u);
    EXPECT_NE(find_door_effect(archive, 5, 33), 0u);
}

struct Mutation {
    const char* what;
    std::function<void(BinaryFile&)> change;
    const char* message;  // "" when the village still passes
};

TEST(DreamVillageChecks, SingleChangesOfTheStockVillage) {
    // Each change targets one field. The cases that pass show which fields the validator ignores:
    // byte 9 of a doorway, the flags and tags of Meia's doorways, and a record's position. The
    // grid's first byte, 1540 bytes before tile (0,0), bounds x, so setting it to 5 puts Wendell's
    // x of 5 outside. Map 442's table entry would start at 48 + 4 × 442 = 1816, so 1815 bytes cut
    // it off.
    const std::vector<Mutation> mutations{
        {"Wendell's doorway in the last slot",
         [](BinaryFile& a) {
             // Copying the record to slot 63 and retagging the old one still passes, so the
             // doorway is found by its content rather than at a fixed index.
             const ByteArray record = a.slice(dream_doorway(a, "wendell"), dream_doorway(a, "wendell") + 12);
             a.set_word(dream_doorway(a, "wendell") + DOORWAY_TAG, 0x1000);
             a.set_bytes(doorway_record(a, INOA_MAP, 63), record);
         },
         ""},
        {"Wendell's doorway with tag 0x5002",
         [](BinaryFile& a) { a.set_word(dream_doorway(a, "wendell") + DOORWAY_TAG, 0x5002); },
         "Dream mode: Inoa door of Wendell changed"},
        {"Bonaire's doorway to another x",
         [](BinaryFile& a) { a.set_byte(dream_doorway(a, "bonaire") + DOORWAY_TARGET_X, 8); },
         "Dream mode: Inoa door of Bonaire changed"},
        {"Olen's doorway with a flag",
         [](BinaryFile& a) { a.set_byte(dream_doorway(a, "olen") + DOORWAY_FLAG, 1); },
         "Dream mode: Inoa door of Olen changed"},
        {"the unnamed byte of a doorway", [](BinaryFile& a) { a.set_byte(dream_doorway(a, "olen") + 9, 0); }, ""},
        {"Kline's door tile without the door bit",
         [](BinaryFile& a) { set_bits(a, tile(a, 46, 52) + TILE_DOOR_BYTE, TILE_DOOR_BIT, false); },
         "Dream mode: unexpected door squares"},
        {"the tile below Giles' door with the door bit",
         [](BinaryFile& a) { set_bits(a, tile(a, 12, 34) + TILE_DOOR_BYTE, TILE_DOOR_BIT, true); },
         "Dream mode: unexpected door squares"},
        {"a side door without the door bit",
         [](BinaryFile& a) { set_bits(a, tile(a, 46, 18) + TILE_DOOR_BYTE, TILE_DOOR_BIT, false); },
         "Dream mode: unexpected Inoa side door"},
        {"a grid as narrow as Wendell's door x", [](BinaryFile& a) { a.set_byte(tile(a, 0, 0) - 1540, 5); },
         "Dream mode: door square outside the map"},
        {"a third doorway to Meia's destination",
         [](BinaryFile& a) { a.set_bytes(doorway_record(a, 440, 0), a.slice(doorway_record(a, 440, 5), doorway_record(a, 440, 6))); },
         "Dream mode: unexpected doorway in Meia's dream"},
        {"one doorway to Meia's destination",
         [](BinaryFile& a) { a.set_byte(doorway_record(a, 440, 40) + DOORWAY_TARGET_Y, 10); },
         "Dream mode: unexpected doorway in Meia's dream"},
        {"Meia's doorways with other flags and tags",
         [](BinaryFile& a) {
             // Meia's doorways are matched by destination alone, so any flag and tag pass.
             for (const std::uint32_t record : find_meia_doorways(a)) {
                 a.set_byte(record + DOORWAY_FLAG, 7);
                 a.set_word(record + DOORWAY_TAG, 0);
             }
         },
         ""},
        {"a second door effect of Elene's square",
         [](BinaryFile& a) { add_door_effect(a, free_spot(a) + 1, 47, 35); },
         "Dream mode: door effect found more than once"},
        {"a door effect at Kline's square", [](BinaryFile& a) { add_door_effect(a, free_spot(a), 46, 52); },
         "Dream mode: unexpected door effect layout in Inoa"},
        {"no door effect at Meia's square",
         [](BinaryFile& a) { a.set_byte(find_door_effect(a, 26, 54) + 1, 0x06); },
         "Dream mode: unexpected door effect layout in Inoa"},
        {"a changed first byte of the first script edit",
         [](BinaryFile& a) { a.set_byte(dream_map_offset(a, 442) + 158859, 0x05); },
         "Dream mode: unexpected script bytes (Meia completion keeps the HUD)"},
        {"a changed last byte of the second script edit",
         [](BinaryFile& a) { a.set_byte(dream_map_offset(a, 362) + 158253, 0x02); },
         "Dream mode: unexpected script bytes (Olen completion keeps the randomizer Inoa)"},
        {"an archive shorter than the table entry of map 442",
         [](BinaryFile& a) { a.resize(48 + 4 * 442 - 1); }, "Dream mode: truncated map table"},
    };
    // Each mutation starts from a fresh fixture, and `before` holds the mutated archive so the
    // comparison catches only writes made by the validator.
    for (const Mutation& mutation : mutations) {
        BinaryFile archive = dream_dungeon_archive();
        mutation.change(archive);
        const BinaryFile before = archive;
        EXPECT_EQ(randomizer_error([&] { validate_dream_village(archive); }), mutation.message) << mutation.what;
        EXPECT_TRUE(archive == before) << mutation.what;
    }
}

TEST(DreamVillageChecks, DoorTileOffsetIsInsideTheGrid) {
    const BinaryFile archive = dream_dungeon_archive();
    const std::uint32_t map = dream_map_offset(archive, INOA_MAP);
    const std::uint32_t grid = map + archive.get_long(map + 4);
    // Tiles are eight bytes each, in rows of 52, starting 1540 bytes into the grid; (51,59) lies 8
    // × (59 × 52 + 51) = 24952 bytes past (0,0).
    EXPECT_EQ(door_tile_offset(archive, INOA_MAP, 0, 0), grid + 1540);
    EXPECT_EQ(door_tile_offset(archive, INOA_MAP, 51, 59), grid + 1540 + 8 * (59 * 52 + 51));
    // x of 52 and y of 60 are each one past the last valid square.
    EXPECT_EQ(randomizer_error([&] { door_tile_offset(archive, INOA_MAP, 52, 0); }),
              "Dream mode: door square outside the map");
    EXPECT_EQ(randomizer_error([&] { door_tile_offset(archive, INOA_MAP, 0, 60); }),
              "Dream mode: door square outside the map");
}

// The search runs byte by byte, not instruction by instruction; the third
// operand plays no part.
TEST(DreamVillageChecks, DoorEffectSearchLooksAtEveryBytePosition) {
    BinaryFile archive = dream_dungeon_archive();
    const std::uint32_t spot = free_spot(archive);
    // The effect is still found at spot + 3, a position not aligned to instructions.
    add_door_effect(archive, spot + 3, 46, 52);
    EXPECT_EQ(find_door_effect(archive, 46, 52), spot + 3);
    // The second copy at spot + 11 follows the first's eight bytes directly and makes the square
    // ambiguous.
    add_door_effect(archive, spot + 11, 46, 52);
    EXPECT_EQ(randomizer_error([&] { find_door_effect(archive, 46, 52); }),
              "Dream mode: door effect found more than once");
}

}  // namespace
}  // namespace kelmora
