/*
 * Builds the two-map enemy fixture: small_map makes each map's object section and texture,
 * import_set the tables that let each map import the other's type, and archive() packs both maps
 * and fills the tables' check words from the packed sections. The check words match the maps only
 * after archive() has run.
 */
#include "support/small_enemy_maps.hpp"

#include <vector>

#include "gamefiles/crc32.hpp"
#include "gamefiles/map_archive.hpp"
#include "gamefiles/map_header.hpp"
#include "support/map_archive_fixture.hpp"

namespace kelmora::testing {

namespace {

constexpr std::uint32_t SLOT_COUNT = 0x21;

SmallEnemyMaps::Map small_map(std::uint16_t type, std::uint32_t seed, std::uint32_t pages,
                              const std::vector<ByteArray>& entities) {
    SmallEnemyMaps::Map map;
    // The low byte of the type is its sprite slot: 0x110 gives slot 0x10 and 0x120 slot 0x20,
    // which is why SLOT_COUNT is 0x21.
    const std::uint8_t slot = type & 0xFF;
    map.parts.definitions = {{SmallEnemyMaps::BLOCK_OFFSET,
                              sprite_definition(SmallEnemyMaps::BLOCK_OFFSET, SmallEnemyMaps::BLOCK_SIZE, {20, 24}, 1,
                                                0, static_cast<std::uint8_t>(0xA0 + seed))}};
    map.parts.spriteTable = std::vector<std::uint32_t>(SLOT_COUNT, 0);
    map.parts.spriteTable[slot] = SmallEnemyMaps::BLOCK_OFFSET;
    map.parts.palettes = {palette_of(seed * 10), palette_of(seed * 10 + 1)};
    map.parts.entities = entities;
    map.parts.events = {ByteArray{1, 0, 0, 0, 9, 9, 9, 9}};
    map.texture = texture_pages(pages, seed);
    return map;
}

EnemyImportSet import_set(std::uint16_t type, std::uint16_t source_map) {
    return {{{static_cast<std::uint16_t>(type & 0xFF), source_map, SmallEnemyMaps::BLOCK_OFFSET,
              SmallEnemyMaps::BLOCK_SIZE, std::nullopt, std::vector<std::uint32_t>{20, 24}, 0b010}},
            0b010};
}

}  // namespace

SmallEnemyMaps::SmallEnemyMaps()
    : maps{small_map(TYPE_0, 1, 3, {enemy_record(TYPE_0), enemy_record(TYPE_0), entity_record(0x80, 0x10)}),
           small_map(TYPE_1, 2, 2, {enemy_record(TYPE_1)})} {
    infos[0] = {std::nullopt, 0b001, {{TYPE_0, 0b010}}, 2, {{TYPE_1, {1, 1, {}}}}};
    infos[1] = {std::nullopt, 0b001, {{TYPE_1, 0b010}}, 2, {{TYPE_0, {0, 1, {}}}}};
    // Each set is keyed by the type and the map it comes from, which is how record_into finds it.
    sets[enemy_import_key(TYPE_1, 1)] = import_set(TYPE_1, 1);
    sets[enemy_import_key(TYPE_0, 0)] = import_set(TYPE_0, 0);
    natives = {{0, {TYPE_0}}, {1, {TYPE_1}}};
}

BinaryFile SmallEnemyMaps::archive() {
    std::vector<ByteArray> blobs;
    for (const Map& map : maps) blobs.push_back(enemy_map(build_object_section(map.parts), texture_section(map.texture)));
    BinaryFile archive = make_archive(blobs);
    // For map 0 the object section gives the check of record_into(1), the record of TYPE_0 read
    // from map 0, so each record's check comes from the map it reads from.
    for (std::uint32_t map = 0; map < maps.size(); ++map) {
        infos[static_cast<std::uint16_t>(map)].stock_check = crc32(extract_map_section(archive, map));
        const ByteArray section = extract_map_section(archive, map, MapHeader::OBJECT_SECTION);
        EnemyImportRecord& record = record_into(static_cast<std::uint16_t>(1 - map));
        // A block running past the section leaves the record's check unchanged instead of slicing
        // out of range.
        if (record.block_offset + record.block_size <= section.size()) {
            record.stock_check = crc32(section.slice(record.block_offset, record.block_offset + record.block_size));
        }
    }
    return archive;
}

EnemyImportRecord& SmallEnemyMaps::record_into(std::uint16_t map) {
    // The source is the other map: map 1 gives source 0 and the key of TYPE_0, map 0 gives source
    // 1 and TYPE_1.
    const std::uint16_t source = 1 - map;
    return sets.at(enemy_import_key(source == 0 ? TYPE_0 : TYPE_1, source)).records.front();
}

}  // namespace kelmora::testing
