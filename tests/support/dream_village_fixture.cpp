/*
 * Builds synthetic map data for the dream-dungeon tests: the village's doorway section, tile grid,
 * scripted object section and texts, plus doorway records and stock script bytes written into
 * other maps. dream_village_map assembles sections 0, 1 and 3 and the text list from the local
 * builders. add_dream_dungeon_maps places the village at INOA_MAP, writes each script patch's
 * stock bytes and lays out the doorway records of MEIA_MAP. dream_dungeon_archive then rebuilds
 * the village with the requested free text slots and packs the maps. Door squares, house
 * destinations and door tile bytes all come from dream_dungeon_entries(), so the fixture follows
 * that table's order.
 */
#include "support/dream_village_fixture.hpp"

#include <string>

#include "gamefiles/map_header.hpp"
#include "gamefiles/map_table.hpp"
#include "patches/dream/dream_dungeon_tables.hpp"
#include "patches/dream/dream_village_checks.hpp"
#include "gamefiles/map_object_section.hpp"
#include "support/map_archive_fixture.hpp"

namespace kelmora::testing {

namespace {

constexpr std::uint32_t MEIA_MAP = 440;
constexpr std::uint32_t LAST_DREAM_MAP = 442;

// Packs one doorway record in this order: the four corner bytes x1, y1, x2, y2, the destination
// map as a word, the destination square, the flag byte, a fixed 0x99 byte and the tag word.
ByteArray doorway(std::uint8_t x1, std::uint8_t y1, std::uint8_t x2, std::uint8_t y2, std::uint16_t map,
                  std::uint8_t x, std::uint8_t y, std::uint8_t flag, std::uint16_t tag) {
    ByteArray record{x1, y1, x2, y2};
    record.add_word(map);
    record.add_byte(x);
    record.add_byte(y);
    record.add_byte(flag);
    record.add_byte(0x99);
    record.add_word(tag);
    return record;
}

// Ordinary doorways: square (i, 1) into map 250.
ByteArray other_doorway(std::uint32_t i) {
    return doorway(static_cast<std::uint8_t>(i), 1, static_cast<std::uint8_t>(i), 1, 250, 3, 4, 1, 0x1000);
}

// Section 0: filler, then the 64 doorway records.
ByteArray village_doorways() {
    // The filler puts the first record at offset DOORWAY_RECORDS within the section;
    // add_dream_dungeon_maps relies on that same offset for MEIA_MAP.
    ByteArray section = filler_bytes(DOORWAY_RECORDS);
    std::vector<ByteArray> records;
    for (std::uint32_t i = 0; i < DOORWAY_RECORD_COUNT; ++i) records.push_back(other_doorway(i));
    // Dream doors overwrite consecutive records from VILLAGE_FIRST_DREAM_DOORWAY in table order.
    // Skipping the "twins" key leaves one fewer record than entries: entries a, twins, b fill
    // records 20 and 21.
    std::uint32_t next = VILLAGE_FIRST_DREAM_DOORWAY;
    for (const DreamDungeonEntry& dream : dream_dungeon_entries()) {
        if (dream.key == "twins") continue;  // Wendell's record serves both
        // A dream doorway covers only its door square and leads to the entry's house map and
        // square with flag 0 and DREAM_DOOR_TAG, where ordinary doorways have flag 1 and tag
        // 0x1000.
        records[next++] = doorway(dream.doorX, dream.doorY, dream.doorX, dream.doorY,
                                  static_cast<std::uint16_t>(dream.houseMap), static_cast<std::uint8_t>(dream.houseX),
                                  static_cast<std::uint8_t>(dream.houseY), 0, DREAM_DOOR_TAG);
    }
    for (const ByteArray& record : records) section.add_bytes(record);
    return section;
}

// Section 1: the grid's size, filler, the tiles. Door squares have the door
// bit, side doors also bit 2 of byte 0.
ByteArray village_tiles() {
    // Width and height take the first two bytes, and the filler pads the prefix to TILE_GRID_CELLS
    // bytes, so `grid` equals TILE_GRID_CELLS.
    ByteArray section{VILLAGE_WIDTH, VILLAGE_HEIGHT};
    section.add_bytes(filler_bytes(TILE_GRID_CELLS - 2));
    const std::uint32_t grid = static_cast<std::uint32_t>(section.size());
    for (std::uint32_t i = 0; i < std::uint32_t{VILLAGE_WIDTH} * VILLAGE_HEIGHT; ++i) {
        // Each tile gets the same seven pattern bytes, then the low byte of its row-major index;
        // tile 300 ends in 0x2C.
        section.add_bytes({0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77, static_cast<std::uint8_t>(i)});
    }
    // Row-major byte offset of a tile: square (3, 2) is at grid + TILE_SIZE * (2 * 52 + 3) = grid
    // + TILE_SIZE * 107.
    const auto tile = [&](std::uint32_t x, std::uint32_t y) { return grid + TILE_SIZE * (y * VILLAGE_WIDTH + x); };
    const auto dreams = dream_dungeon_entries();
    // Here i counts every entry, "twins" included, unlike the doorway records. With a base of 2,
    // the entry at i 2 gets effect byte 4.
    for (std::uint32_t i = 0; i < dreams.size(); ++i) {
        const std::uint32_t door = tile(dreams[i].doorX, dreams[i].doorY);
        section.set_byte(door + TILE_DOOR_BYTE, 0xA2);
        section.set_byte(door + TILE_EFFECT_BYTE, VILLAGE_DOOR_TILE_BYTE + i);
    }
    // A side door gets the same door byte as a dream door, plus 0x15 in its side-door byte; its
    // effect byte is not touched.
    for (const InoaSideDoor& door : inoa_side_doors()) {
        section.set_byte(tile(door.x, door.y) + TILE_SIDE_DOOR_BYTE, 0x15);
        section.set_byte(tile(door.x, door.y) + TILE_DOOR_BYTE, 0xA2);
    }
    return section;
}

// The stock door effect of a door square.
ByteArray door_effect(std::uint32_t x, std::uint32_t y, std::uint32_t operand) {
    // The opcode and kind bytes come first, then three words: the square converted by
    // door_effect_x and door_effect_y, then the operand.
    ByteArray instruction{DOOR_EFFECT_OPCODE, DOOR_EFFECT_KIND};
    instruction.add_word(door_effect_x(x));
    instruction.add_word(door_effect_y(y));
    instruction.add_word(operand);
    return instruction;
}

// Section 3: two scripts, the first with the door effects of every dream
// door but Kline's, the second with the texts of slots 0 to 2.
ByteArray village_objects() {
    // The first script is a 0x00 byte, one door effect with operand 0x20 per dream entry except
    // the "kline" and "twins" keys, and a closing 0xFF.
    ByteArray doors{0x00};
    for (const DreamDungeonEntry& dream : dream_dungeon_entries()) {
        if (dream.key == "kline" || dream.key == "twins") continue;
        doors.add_bytes(door_effect(dream.doorX, dream.doorY, 0x20));
    }
    doors.add_byte(0xFF);
    const ByteArray texts{0x0D, 0x80, 0x01, 0x39, 0x0D, 0x81, 0x00, 0x39, 0x5C, 0x00, 0x82, 0x39, 0xFF, 0xFF};
    ByteArray code = doors;
    code.add_bytes(texts);
    // The root tables hold three 16-bit roots, two in B and one in D, so they take six bytes. The
    // first script starts at offset 6 of the area, and the second at 6 plus the first's length.
    // Changing the roots passed below means changing this count.
    const std::int16_t tables = 2 * 3;
    const auto first = static_cast<std::int16_t>(tables);
    const auto second = static_cast<std::int16_t>(tables + doors.size());

    ObjectSectionParts parts;
    parts.spriteTable = {0xFFFFFFFF, 0};
    parts.palettes = {palette_of(1)};
    parts.entities = {entity_record(0x00, 0x21), entity_record(0x40, 0x22), entity_record(0x00, 0x23)};
    parts.events = {ByteArray{10, 10, 12, 12, 0x80, 0, 0, 0}, ByteArray{30, 5, 30, 5, 0x81, 0, 0, 0}};
    // In table order: A empty, B both scripts, C empty, D the first script, E and F empty.
    return scripted_object_section(parts, {{{}, {first, second}, {}, {first}, {}, {}}}, code);
}

std::vector<std::string> village_texts(std::uint32_t free_text_slots) {
    // Slots 0 to 2 take VILLAGE_SLOTS_TAKEN texts. The free slots alternate, starting with an
    // empty string. Numbered names fill the list to 128: with 3 free slots, slot 6 reads "Villager
    // 6". Above 125 free slots, the list runs past 128 and no names are added.
    std::vector<std::string> texts{"Welcome to Inoa.", "The inn is closed.", "#Disuse"};
    for (std::uint32_t i = 0; i < free_text_slots; ++i) texts.emplace_back(i % 2 == 0 ? "" : "\\C#Disuse");
    while (texts.size() < 128) texts.push_back("Villager " + std::to_string(texts.size()));
    return texts;
}

}  // namespace

// Roots go out as words back to back. scriptRoots[t] gets the area offset where table t ends, for
// t 0 to 4 only. The village's tables of 0, 2, 0, 1, 0 and 0 roots give 0, 4, 4, 6 and 6.
// build_object_section adds these offsets to the area's start.
ByteArray scripted_object_section(ObjectSectionParts parts, const std::array<std::vector<std::int16_t>, 6>& roots,
                                  const ByteArray& code) {
    ByteArray area;
    for (std::size_t t = 0; t < roots.size(); ++t) {
        for (const std::int16_t root : roots[t]) area.add_word(static_cast<std::uint16_t>(root));
        // Table t + 1 starts where table t ends.
        if (t < parts.scriptRoots.size()) parts.scriptRoots[t] = static_cast<std::uint32_t>(area.size());
    }
    area.add_bytes(code);
    parts.scriptArea = area;
    return build_object_section(parts);
}

FixtureMap dream_village_map(std::uint32_t free_text_slots) {
    FixtureMap map;
    // Only sections 0, 1 and 3 and the texts are set; the other sections keep FixtureMap's
    // defaults.
    map.sections[0] = village_doorways();
    map.sections[1] = village_tiles();
    map.sections[3] = village_objects();
    map.texts = village_texts(free_text_slots);
    return map;
}

void add_dream_dungeon_maps(FixtureMaps& maps) {
    // The default free slot count is used here; dream_dungeon_archive replaces the village
    // afterwards.
    maps[INOA_MAP] = dream_village_map();
    for (const DreamScriptPatch& patch : dream_script_patches()) {
        maps[patch.map].set_bytes_at(patch.offset, patch.stockBytes);
    }
    ByteArray records;
    for (std::uint32_t i = 0; i < DOORWAY_RECORD_COUNT; ++i) {
        // Only the two MEIA_DOORWAY_RECORDS match the stock doorways, squares (25, 9) and (26, 9)
        // to map 387. Each other record differs in one field: even indices have destination map
        // 388, odd ones start on row 10.
        if (i == MEIA_DOORWAY_RECORDS[0] || i == MEIA_DOORWAY_RECORDS[1]) {
            const std::uint8_t x = i == MEIA_DOORWAY_RECORDS[0] ? 25 : 26;
            records.add_bytes(doorway(x, 9, x, 9, 387, 34, 9, 1, 0x2003));
        } else {
            // Near misses: other maps, or Meia's destination from another row.
            records.add_bytes(i % 2 == 0 ? doorway(25, 9, 25, 9, 388, 34, 9, 1, 0x2003)
                                         : doorway(26, 10, 26, 10, 387, 34, 9, 1, 0x2003));
        }
    }
    // Section 0 starts right after the header.
    maps[MEIA_MAP].set_bytes_at(MapHeader::SIZE + DOORWAY_RECORDS, records);
}

BinaryFile dream_dungeon_archive(std::uint32_t free_text_slots) {
    FixtureMaps maps;
    add_dream_dungeon_maps(maps);
    // Rebuilt after add_dream_dungeon_maps, so the requested free_text_slots takes effect in the
    // archive.
    maps[INOA_MAP] = dream_village_map(free_text_slots);
    // Blobs are indexed by map number up to LAST_DREAM_MAP; numbers without a fixture stay empty.
    std::vector<ByteArray> blobs(LAST_DREAM_MAP + 1);
    for (const auto& [number, map] : maps) blobs[number] = map.build();
    return make_archive(blobs);
}

}  // namespace kelmora::testing
