/*
 * Builds the synthetic enemy maps and the enemy, speed and palette tables that match them.
 * build_fixture_tables copies the program's map and import tables and gives each map and each
 * import block a check word: a base plus the map number or a running block count. It also fills
 * missing quad lists from the shape rows, and fixture_tables caches the result once.
 * add_enemy_maps lays out an object section for each listed map from those tables, with palettes,
 * sprite definitions holding stock speeds and met check words, and entities. It also adds a coded
 * texture section whose CRC-32 equals the map's check word. use_fixture_enemy_tables swaps the
 * fixture tables into an existing patch list.
 */
#include "support/enemy_fixture_maps.hpp"

#include <algorithm>
#include <bit>
#include <map>
#include <random>
#include <stdexcept>
#include <vector>

#include "base/standard_errors.hpp"
#include "gamefiles/map_header.hpp"
#include "gamefiles/map_table.hpp"
#include "patches/enemies/enemy_plan.hpp"
#include "patches/enemies/enemy_spawns.hpp"
#include "patches/enemies/patch_random_speed.hpp"
#include "patches/enemies/patch_randomize_enemies.hpp"
#include "patches/enemies/patch_stat_colors.hpp"
#include "gamefiles/map_object_section.hpp"
#include "patches/enemies/map_texture_pages.hpp"
#include "support/enemy_map_fixture.hpp"
#include "support/map_archive_fixture.hpp"
#include "tables/enemy_import_rows.hpp"
#include "tables/entity_speed_table.hpp"

namespace kelmora::testing {

namespace {

// Length of every map's sprite table; import and native sprite slots index into it.
constexpr std::uint32_t SPRITE_SLOTS = 256;
// Fixture check words: of map n's texture section and of the n-th block of
// the import table.
constexpr std::uint32_t MAP_CHECK_BASE = 0x5EC40000;
constexpr std::uint32_t BLOCK_CHECK_BASE = 0xB10C0000;
constexpr std::uint32_t CHECK_WORD_IN_TEXTURE = 2;
// Offset 16 in a block comes right after 16 bytes of leading offsets. meet_crc32 runs last, so it
// replaces whatever place_speed_fields wrote to bytes 16 to 19.
constexpr std::uint32_t CHECK_WORD_IN_BLOCK = 16;

// The program's map and import tables, with fixture check words and quad lists filled in.
struct FixtureTables {
    MapEnemyInfoTable map_infos;
    EnemyImportTable import_sets;
};

// Pointers into ENEMY_IMPORT_SHAPE_ROWS, in the rows' order, for each row of the given enemy type.
std::vector<const EnemyImportShapeRow*> shapes_of(std::uint16_t type) {
    std::vector<const EnemyImportShapeRow*> shapes;
    for (const EnemyImportShapeRow& shape : ENEMY_IMPORT_SHAPE_ROWS) {
        if (shape.enemy_type == type) shapes.push_back(&shape);
    }
    return shapes;
}

// Quads 16 bytes apart, then 14, the last 14 bytes before the block's end
// (where the table knows a list, this is that list).
std::vector<std::uint32_t> fixture_quads(const EnemyImportShapeRow& shape) {
    // Counts the 16-byte gaps. The quads span block_size - 14 - first_quad bytes; 14-byte gaps
    // alone fall short of that span, and each 16-byte gap adds 2. Block 80, first quad 20, 4
    // quads: (80 - 14 - 20 - 42) / 2 = 2, giving 20, 36, 52, 66, and 66 + 14 = 80.
    const std::uint32_t sixteens = (shape.block_size - 14 - shape.first_quad - 14 * (shape.quad_count - 1)) / 2;
    std::vector<std::uint32_t> quads{shape.first_quad};
    for (std::uint32_t i = 1; i < shape.quad_count; ++i) quads.push_back(quads.back() + (i <= sixteens ? 16 : 14));
    // An odd shortfall, or more 16-byte gaps than there are gaps, leaves the last quad short of
    // block_size - 14 and throws here.
    if (quads.back() + 14 != shape.block_size) throw std::logic_error("quads do not end 14 bytes before the block");
    return quads;
}

// Finds the shape row of the type in that sprite slot; throws when none matches.
const EnemyImportShapeRow& shape_of(std::uint16_t type, std::uint16_t slot) {
    for (const EnemyImportShapeRow* shape : shapes_of(type)) {
        if (shape->sprite_slot == slot) return *shape;
    }
    throw std::logic_error("no block shape");
}

FixtureTables build_fixture_tables() {
    // Works on copies of the program's tables, so the fixture values stay out of the originals.
    FixtureTables tables{map_enemy_infos(), enemy_import_sets()};
    // Map n's texture check becomes MAP_CHECK_BASE + n: map 12 gets 0x5EC4000C.
    for (auto& [map, info] : tables.map_infos) info.stock_check = MAP_CHECK_BASE + map;
    std::uint32_t block = 0;
    // The key's top 16 bits hold the enemy type and its low 16 bits the map. Block numbers run on
    // across every set in iteration order.
    for (auto& [key, set] : tables.import_sets) {
        for (EnemyImportRecord& record : set.records) {
            record.stock_check = BLOCK_CHECK_BASE + block++;
            // Only records with no quad list get fixture quads; lists the program knows are kept.
            if (!record.quad_offsets) record.quad_offsets = fixture_quads(shape_of(key >> 16, record.sprite_slot));
        }
    }
    return tables;
}

const FixtureTables& fixture_tables() {
    // Built on first use and then shared, so every caller sees the same check words and quads.
    static const FixtureTables tables = build_fixture_tables();
    return tables;
}

// The stock speed and duration values of the fixture speed table, written
// into the sprite definition of a type's own slot where they lie between the
// definition's leading offsets and its first quad.
void place_speed_fields(ByteArray& definition, std::uint16_t type, std::uint16_t slot,
                        const std::vector<std::uint32_t>& quads) {
    const EntitySpeedTable& speeds = fixture_entity_speeds();
    const auto spec = speeds.find(type);
    // Only the definition in the slot equal to the type's low byte gets values: type 0x0213 in
    // slot 0x13. Types without a speed entry are left unchanged.
    if (slot != (type & 0xFF) || spec == speeds.end()) return;
    // With no quads, the whole definition after the leading offsets can take fields.
    const std::uint32_t first_quad = quads.empty() ? static_cast<std::uint32_t>(definition.size()) : quads.front();
    const auto fits = [&](std::uint32_t offset, std::uint32_t size) {
        // A field fits when it starts at or after the leading offsets and ends at or before the
        // first quad. Fields that do not fit are skipped without error.
        return offset >= 4 * SPRITE_DEFINITION_POINTERS && offset + size <= first_quad;
    };
    for (const SpeedFieldSpec& field : spec->second.speed_fields) {
        if (fits(field.offset, 2)) definition.set_word(field.offset, field.stock);
    }
    // duration_fields is always engaged here, because fixture_entity_speed_table gives types
    // without one an empty list.
    for (const DurationFieldSpec& field : *spec->second.duration_fields) {
        if (fits(field.offset, 1)) definition.set_byte(field.offset, field.stock);
    }
}

// Index of the lowest set bit: 0b0110 gives 1, and no bits give page 0.
std::uint8_t lowest_page(std::uint8_t pages) { return pages == 0 ? 0 : static_cast<std::uint8_t>(std::countr_zero(pages)); }

// Five pages shaped like 4-bit textures: rows of 128 bytes that mostly
// repeat a row above with a few pixels changed, runs of one colour and
// some noise.
ByteArray texture_like_pages(std::uint32_t map) {
    // Seeding with the map number makes each map's pages repeatable from run to run, since
    // mt19937's sequence is fixed by the standard.
    std::mt19937 generator(map);
    constexpr std::size_t ROW = 128;
    const std::size_t size = std::size_t{ENEMY_TEXTURE_PAGE_COUNT} * TEXTURE_PAGE_SIZE;
    ByteArray data;
    data.reserve(size);
    while (data.size() < size) {
        const std::uint32_t kind = generator() % 8;
        const std::size_t start = data.size();
        // Once 16 rows exist, kinds 0 to 3 copy an earlier row. Kind 0 copies from 1 to 16 rows
        // back, kinds 1 to 3 copy the row just above, and then up to three bytes change.
        if (start >= 16 * ROW && kind < 4) {
            const std::size_t back = ROW * (kind == 0 ? 1 + generator() % 16 : 1);
            for (std::size_t k = 0; k < ROW; ++k) data.push_back(data[start + k - back]);
            for (std::uint32_t k = generator() % 4; k > 0; --k) data[start + generator() % ROW] = generator() & 0xFF;
        } else if (kind < 6) {
            // A run of one colour with both nibbles equal: kinds 4 and 5, or any kind below 6
            // within the first 16 rows.
            data.insert(data.end(), ROW, static_cast<std::uint8_t>((generator() % 16) * 0x11));
        } else {
            // Kinds 6 and 7 make noise from four byte values: 0x9C plus 0, 0x11, 0x22 or 0x33.
            for (std::size_t k = 0; k < ROW; ++k) data.push_back(static_cast<std::uint8_t>(generator() % 4 * 0x11 + 0x9C));
        }
    }
    // Rows are whole, so the loop can overshoot only when the size is not a multiple of 128; the
    // resize trims that.
    data.resize(size);
    return data;
}

// The palettes of a map: one per enemy type that it holds or imports at no
// palette cost, then palettes of its own up to its stock count; with the
// index of each type's palette.
std::vector<ByteArray> map_palettes(std::uint16_t map, const MapEnemyInfo& info, std::map<std::uint16_t, std::uint8_t>& index_of_type) {
    // Native types come first, then imported types with palette_cost 0, and palette indices follow
    // that order. A type listed twice gets two palettes and keeps the later index.
    std::vector<std::uint16_t> types = map_at(native_enemy_types(), map);
    for (const auto& [type, type_info] : info.importable) {
        if (type_info.palette_cost == 0) types.push_back(type);
    }
    // Throws when the stock palette count cannot hold one palette per type.
    if (types.size() > info.palette_count) throw std::logic_error("too few palettes for the map's types");
    std::vector<ByteArray> palettes;
    for (const std::uint16_t type : types) {
        index_of_type[type] = static_cast<std::uint8_t>(palettes.size());
        palettes.push_back(palette_of(type));
    }
    while (palettes.size() < info.palette_count) palettes.push_back(palette_of(0x10000 + map * 64 + palettes.size()));
    return palettes;
}

std::vector<ByteArray> map_entities(std::uint16_t map) {
    // Spawn entity indices of this map, mapped to their stock types and ordered by index.
    std::map<std::uint32_t, std::uint16_t> spawns;
    for (const EnemySpawn& spawn : enemy_spawns()) {
        if (spawn.map == map) spawns[spawn.entityIndex] = spawn.stockType;
    }
    std::vector<ByteArray> entities;
    // The list runs two entries past the highest spawn index: spawns at 4 and 7 give 10 entities.
    const std::uint32_t count = spawns.rbegin()->first + 3;
    for (std::uint32_t index = 0; index < count; ++index) {
        const auto spawn = spawns.find(index);
        // Other entries get flags 0x80, a type byte cycling through 0x10 to 0x2F, and their index
        // as tag, so they differ from enemy records, whose flags are 0xC0.
        entities.push_back(spawn != spawns.end() ? enemy_record(spawn->second)
                                                 : entity_record(0x80, static_cast<std::uint8_t>(0x10 + index % 32),
                                                                 static_cast<std::uint8_t>(index)));
    }
    return entities;
}

ByteArray object_section(std::uint16_t map, const MapEnemyInfo& info) {
    const FixtureTables& tables = fixture_tables();
    ObjectSectionParts parts;
    std::map<std::uint16_t, std::uint8_t> palette_of_type;
    parts.palettes = map_palettes(map, info, palette_of_type);
    parts.spriteTable.resize(SPRITE_SLOTS);
    // Even slots start as 0 and odd ones as 0xFFFFFFFF; import and native definitions then
    // overwrite their own slots.
    for (std::uint32_t slot = 0; slot < SPRITE_SLOTS; ++slot) parts.spriteTable[slot] = slot % 2 == 0 ? 0 : 0xFFFFFFFF;

    // The blocks of the import table, with their check words met.
    std::map<std::uint32_t, ByteArray> definitions;
    for (const auto& [key, set] : tables.import_sets) {
        const auto type = static_cast<std::uint16_t>(key >> 16);
        // Skips sets whose low 16 key bits name another map.
        if ((key & 0xFFFF) != map) continue;
        for (const EnemyImportRecord& record : set.records) {
            // The page is the set's lowest page bit, and the palette is the type's index from
            // map_palettes. at() throws if this map gave the type no palette.
            ByteArray block = sprite_definition(record.block_offset, record.block_size, *record.quad_offsets,
                                                lowest_page(set.page_mask), palette_of_type.at(type),
                                                static_cast<std::uint8_t>(record.sprite_slot));
            place_speed_fields(block, type, record.sprite_slot, *record.quad_offsets);
            // Meeting the check comes after the speed fields, so the finished block's CRC-32
            // equals its stock check.
            meet_crc32(block, CHECK_WORD_IN_BLOCK, *record.stock_check);
            parts.spriteTable[record.sprite_slot] = record.block_offset;
            definitions.emplace(record.block_offset, std::move(block));
        }
    }
    // Native types that the table takes from no map here: after the blocks.
    std::uint32_t end = 0x400;
    // Native definitions start at 0x400 when no import block lands here, and otherwise right after
    // the last import block.
    if (!definitions.empty()) end = definitions.rbegin()->first + static_cast<std::uint32_t>(definitions.rbegin()->second.size());
    for (const std::uint16_t type : map_at(native_enemy_types(), map)) {
        // Types that have an import set for this map were laid out in the loop above.
        if (tables.import_sets.contains(enemy_import_key(type, map))) continue;
        std::uint8_t pages = 0;
        for (const NativeEnemyPages& native : info.native_pages) {
            // The last matching native page entry wins; with no entry, the page bits stay 0 and
            // the page is 0.
            if (native.enemy_type == type) pages = native.page_bits;
        }
        for (const EnemyImportShapeRow* shape : shapes_of(type)) {
            // Each native definition starts on a 4-byte boundary: an end of 0x41E rounds up to
            // 0x420.
            end = (end + 3) / 4 * 4;
            parts.spriteTable[shape->sprite_slot] = end;
            const std::vector<std::uint32_t> quads = fixture_quads(*shape);
            ByteArray definition = sprite_definition(end, shape->block_size, quads, lowest_page(pages),
                                                     palette_of_type.at(type), static_cast<std::uint8_t>(shape->sprite_slot));
            place_speed_fields(definition, type, shape->sprite_slot, quads);
            definitions.emplace(end, std::move(definition));
            end += shape->block_size;
        }
    }
    // The std::map hands the definitions over in ascending offset order, which
    // build_object_section requires.
    for (auto& [offset, definition] : definitions) parts.definitions.emplace_back(offset, std::move(definition));
    parts.entities = map_entities(map);
    parts.events = {ByteArray{1, 0, 0, 0, 9, 9, 9, 9}, ByteArray{2, 0, 0, 0, 8, 8, 8, 8}};
    return build_object_section(parts);
}

}  // namespace

EnemyTables fixture_enemy_tables() {
    const FixtureTables& tables = fixture_tables();
    // Copies of the cached tables, plus the program's native type list.
    return {tables.map_infos, tables.import_sets, native_enemy_types()};
}

EntitySpeedTable fixture_entity_speed_table() {
    EntitySpeedTable speeds = entity_speed_table();
    for (auto& [type, spec] : speeds) {
        // Types without a duration list get an empty one; place_speed_fields relies on that to
        // dereference it.
        if (!spec.duration_fields) spec.duration_fields.emplace();
    }
    return speeds;
}

const EntitySpeedTable& fixture_entity_speeds() {
    static const EntitySpeedTable speeds = fixture_entity_speed_table();
    return speeds;
}

EnemyPaletteTable fixture_enemy_palette_table() {
    EnemyPaletteTable palettes = enemy_palette_table();
    for (auto& [type, spec] : palettes) {
        // Types whose quad offsets are known keep them.
        if (spec.quadOffsets) continue;
        for (const EnemyImportShapeRow* shape : shapes_of(type)) {
            // Only the shape in the type's own slot supplies the block size and the quads,
            // narrowed to 16 bits. With no such shape, the entry stays as it was.
            if (shape->sprite_slot != (type & 0xFF)) continue;
            std::vector<std::uint16_t> quads;
            for (const std::uint32_t quad : fixture_quads(*shape)) quads.push_back(static_cast<std::uint16_t>(quad));
            spec = {shape->block_size, std::move(quads)};
        }
    }
    return palettes;
}

void add_enemy_maps(FixtureMaps& maps) {
    // Only maps in map_infos get sections: an object section, and a texture section of coded pages
    // with header bytes 0.
    for (const auto& [map, info] : fixture_tables().map_infos) {
        FixtureMap& fixture = maps[map];
        fixture.sections[MapHeader::OBJECT_SECTION] = object_section(map, info);
        ByteArray texture = texture_section(texture_like_pages(map), {0, 0, 0, 0});
        // The check is met on the coded, padded section, so it covers the bytes as stored.
        meet_crc32(texture, CHECK_WORD_IN_TEXTURE, *info.stock_check);
        fixture.sections[MapHeader::TEXTURE_SECTION] = std::move(texture);
    }
}

BinaryFile enemy_maps_archive() {
    FixtureMaps maps;
    add_enemy_maps(maps);
    // One blob per map number up to MapTable::MAP_COUNT; maps without a fixture stay empty.
    std::vector<ByteArray> blobs(MapTable::MAP_COUNT);
    for (const auto& [map, fixture] : maps) blobs[map] = fixture.build();
    return make_archive(blobs);
}

void use_fixture_enemy_tables(PatchList& list) {
    // Each patch is built again from the arguments that its row gave it.
    for (PatchListEntry& entry : list) {
        // Patches are matched by dynamic type. Each recognised patch is rebuilt from its own
        // accessors plus a fixture table; other entries stay as they are.
        if (const auto* speed = dynamic_cast<const PatchRandomSpeed*>(entry.patch.get())) {
            entry.patch = std::make_unique<PatchRandomSpeed>(speed->stats(), fixture_entity_speed_table());
        } else if (const auto* colours = dynamic_cast<const PatchStatColors*>(entry.patch.get())) {
            // Stat colours take the fixture palette table but keep the program's hue table.
            entry.patch = std::make_unique<PatchStatColors>(
                colours->stats(), colours->random_hues(), colours->seed(),
                StatColourTables{fixture_enemy_palette_table(), enemy_hue_table()});
        } else if (const auto* enemies = dynamic_cast<const PatchRandomizeEnemies*>(entry.patch.get())) {
            entry.patch = std::make_unique<PatchRandomizeEnemies>(enemies->plan(), fixture_enemy_tables());
        }
    }
}

}  // namespace kelmora::testing
