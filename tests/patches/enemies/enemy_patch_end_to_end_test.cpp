/*
 * Runs the whole enemy patch on the fixture archive for each enemy mode and reads the result back.
 * The test draws a plan from a seed and mode, runs PatchRandomizeEnemies through its data-file
 * pass on a copy of the stock archive, and hands both archives to expect_plan_applied. That check
 * compares each map with a reference built by with_new_types, which is the stock archive with only
 * the plan's type bytes written. A map that takes no foreign type must equal its reference byte
 * for byte. A map that imports must keep its old object section in front, and
 * expect_imported_definition checks each copied sprite definition against its source map.
 */
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <vector>

#include "base/settings_codes.hpp"
#include "base/standard_errors.hpp"
#include "gamefiles/map_archive.hpp"
#include "gamefiles/map_header.hpp"
#include "gamefiles/map_table.hpp"
#include "patches/enemies/enemy_plan.hpp"
#include "patches/enemies/enemy_type_fit.hpp"
#include "gamefiles/map_object_section.hpp"
#include "patches/enemies/map_texture_pages.hpp"
#include "patches/enemies/patch_randomize_enemies.hpp"
#include "support/enemy_fixture_maps.hpp"
#include "support/randomizer_error.hpp"
#include "support/tiny_world.hpp"

namespace kelmora {
namespace {

// The bytes of map n.
ByteArray map_bytes(const ByteArray& archive, std::uint32_t map) {
    const MapTable table = MapTable::read(archive);
    // A map's bytes run from its table entry up to the next entry, so entries[map + 1] serves as
    // the end of map n.
    return archive.slice(table.entries[map], table.entries[map + 1]);
}

ByteArray page_of(const ByteArray& texture, std::uint32_t page) {
    // Page n of a decoded texture block is the n-th run of TEXTURE_PAGE_SIZE bytes, so page 2
    // starts at 2 * TEXTURE_PAGE_SIZE.
    return texture.slice(page * TEXTURE_PAGE_SIZE, (page + 1) * TEXTURE_PAGE_SIZE);
}

// The archive with only the new type bytes of the plan written.
BinaryFile with_new_types(BinaryFile archive, const std::vector<EnemyReplacement>& plan) {
    for (const EnemyReplacement& entry : plan) {
        // Only the low byte of the new type goes into the record, so a type of 0x1bb writes 0xbb.
        // The archive is taken by value, which leaves the caller's stock archive untouched.
        archive.set_byte(find_entity_record(archive, entry.map, entry.entityIndex) + ENTITY_TYPE, entry.newType & 0xFF);
    }
    return archive;
}

// An imported sprite definition, read back: the source's bytes with the
// leading offsets moved, and each quad drawing the same texture page and
// palette from the map as from its source map.
void expect_imported_definition(const BinaryFile& stock, const BinaryFile& patched, std::uint16_t map,
                                const EnemyImportRecord& record) {
    SCOPED_TRACE(::testing::Message() << "slot " << record.sprite_slot);
    const ByteArray source_section = extract_map_section(stock, record.source_map, MapHeader::OBJECT_SECTION);
    const SpriteHeader source_header = read_sprite_header(source_section);
    const ByteArray source_texture = decode_texture_block(extract_map_section(stock, record.source_map));
    const ByteArray section = extract_map_section(patched, map, MapHeader::OBJECT_SECTION);
    const SpriteHeader header = read_sprite_header(section);
    const ByteArray texture = decode_texture_block(extract_map_section(patched, map));

    // The slot's sprite-table entry gives where the copy landed in the patched section. The entry
    // must be word aligned.
    const std::uint32_t offset = section.get_long(header.sprite_entry(record.sprite_slot));
    EXPECT_EQ(offset % 4, 0u);
    const ByteArray source = source_section.slice(record.block_offset, record.block_offset + record.block_size);
    ByteArray expected = source;
    // The first SPRITE_DEFINITION_POINTERS longs of a definition are offsets into the section, so
    // moving the block from block_offset to offset shifts each one by the same amount. For
    // example, a block moved from 0x100 to 0x180 turns a pointer of 0x120 into 0x1a0.
    for (std::uint32_t i = 0; i < SPRITE_DEFINITION_POINTERS; ++i) {
        expected.set_long(4 * i, source.get_long(4 * i) + offset - record.block_offset);
    }
    const ByteArray definition = section.slice(offset, offset + record.block_size);
    // The patch may renumber a quad's page bits and palette byte. The test therefore compares the
    // page's pixels and the palette's contents rather than the numbers. It then copies both bytes
    // into expected, so the final equality ignores only those bytes.
    for (const std::uint32_t quad : *record.quad_offsets) {
        const std::uint32_t page = definition[quad] & QUAD_PAGE_BITS;
        ASSERT_EQ(page_of(texture, page), page_of(source_texture, source[quad] & QUAD_PAGE_BITS)) << quad;
        ASSERT_EQ(palette_at(section, header, definition[quad + 1]),
                  palette_at(source_section, source_header, source[quad + 1]))
            << quad;
        expected[quad] = definition[quad];
        expected[quad + 1] = definition[quad + 1];
    }
    EXPECT_EQ((expected[0] & ~QUAD_PAGE_BITS), (definition[0] & ~QUAD_PAGE_BITS));
    EXPECT_EQ(definition, expected);
}

// Reads the patched archive back: every spawn holds its new type, every
// map's new types pass the fit test, a map that imports holds the imported
// definitions, pages and palettes behind its whole old object section, and
// every other map is the stock map with its new type bytes.
void expect_plan_applied(const BinaryFile& stock, const BinaryFile& patched, const std::vector<EnemyReplacement>& plan,
                         const EnemyTables& tables) {
    // typed is the reference for every map that imports nothing: the stock archive with the new
    // type bytes and nothing else.
    const BinaryFile typed = with_new_types(stock, plan);
    const EnemyTypesByMap foreign = collect_foreign_enemy_types(plan);
    EnemyTypesByMap read_back;
    for (const EnemyReplacement& entry : plan) {
        const std::uint8_t type = patched.get_byte(find_entity_record(patched, entry.map, entry.entityIndex) + ENTITY_TYPE);
        EXPECT_EQ(type, entry.newType & 0xFF);
        // A record holds one byte, so the read-back type is widened with 0x100 to match the 16-bit
        // types the fit test takes. For example, a byte of 0xbb becomes 0x1bb.
        read_back[entry.map].insert(static_cast<std::uint16_t>(0x100 | type));
    }
    for (const auto& [map, types] : read_back) EXPECT_TRUE(enemy_types_fit_map(map, types, tables)) << map;

    for (std::uint32_t map = 0; map < MapTable::MAP_COUNT; ++map) {
        SCOPED_TRACE(::testing::Message() << "map " << map);
        if (!foreign.contains(static_cast<std::uint16_t>(map))) {
            ASSERT_EQ(map_bytes(patched, map), map_bytes(typed, map));
            continue;
        }
        // The old section comes from typed, not stock, because the imported map's entity records
        // must already carry their new type bytes.
        const ByteArray old_section = extract_map_section(typed, map, MapHeader::OBJECT_SECTION);
        const ByteArray section = extract_map_section(patched, map, MapHeader::OBJECT_SECTION);
        const SpriteHeader header = read_sprite_header(section);
        EXPECT_LE(header.palette_count(), MAP_PALETTE_LIMIT);
        // The rebuilt section must start with the old one, as long as it was. The imported
        // definitions, pages and palettes lie behind that.
        ByteArray front = section.slice(0, static_cast<std::uint32_t>(old_section.size()));
        const MapEnemyInfo& info = map_at(tables.map_infos, static_cast<std::uint16_t>(map));
        for (const std::uint16_t type : map_at(foreign, static_cast<std::uint16_t>(map))) {
            // The map's importable table names which source map each foreign type is copied from.
            // The import set for that type and source then lists the sprite blocks to check.
            const std::uint16_t source_map = map_at(info.importable, type).source_map;
            for (const EnemyImportRecord& record : map_at(tables.import_sets, enemy_import_key(type, source_map)).records) {
                expect_imported_definition(stock, patched, static_cast<std::uint16_t>(map), record);
                // The patch points each imported slot's sprite entry at the copy, so that entry is
                // put back from the old section before the comparison.
                front.set_long(header.sprite_entry(record.sprite_slot), old_section.get_long(header.sprite_entry(record.sprite_slot)));
            }
        }
        // Header words may change in the rebuild, so they are put back before the comparison. The
        // exceptions are SPRITE_TABLE and SPRITE_TABLE_END, which must stay where they were so
        // every slot entry keeps its position.
        for (std::size_t word = 0; word < SpriteHeader::WORD_COUNT; ++word) {
            if (word != SpriteHeader::SPRITE_TABLE && word != SpriteHeader::SPRITE_TABLE_END) {
                front.set_long(static_cast<std::uint32_t>(4 * word), old_section.get_long(static_cast<std::uint32_t>(4 * word)));
            }
        }
        EXPECT_EQ(front, old_section);
    }
}

// One parameter set: name becomes the test name's suffix, and mode and seed go to
// randomize_enemies.
struct ModeRun {
    const char* name;
    std::uint8_t mode;
    std::uint32_t seed;
};

class EnemyPatchEndToEnd : public ::testing::TestWithParam<ModeRun> {};

// The whole pass for each mode on the enemy maps of the fixture game files
// with the fixture tables, read back.
TEST_P(EnemyPatchEndToEnd, ImportsAndRebuildsEveryMapThePlanNeeds) {
    // The archive is static, so the fixture is built once and shared by the three mode instances.
    // Each run patches its own copy.
    static const BinaryFile stock = testing::enemy_maps_archive();
    const EnemyTables tables = testing::fixture_enemy_tables();
    const std::vector<EnemyReplacement> plan = randomize_enemies(GetParam().seed, GetParam().mode);
    const EnemyTypesByMap foreign = collect_foreign_enemy_types(plan);
    // The guard makes sure the plan imports into more than ten maps, so the run actually exercises
    // the import path rather than only type bytes.
    ASSERT_GT(foreign.size(), 10u);

    BinaryFile archive = stock;
    TinyWorld tiny;
    PatchRandomizeEnemies patch(plan, tables);
    // randomizer_error returns an empty string when the pass raises no randomizer error.
    ASSERT_EQ(randomizer_error([&] { patch.patch_data_file(archive, tiny.items, tiny.world); }), "");
    EXPECT_EQ(archive.path, stock.path);
    expect_plan_applied(stock, archive, plan, tables);
}

// The name lambda gives each instance the ModeRun's name instead of an index.
INSTANTIATE_TEST_SUITE_P(Modes, EnemyPatchEndToEnd,
                         ::testing::Values(ModeRun{"shuffle", ENEMIES_SHUFFLE, 1}, ModeRun{"switch", ENEMIES_SWITCH, 1},
                                           ModeRun{"swap", ENEMIES_SWAP, 1}),
                         [](const ::testing::TestParamInfo<ModeRun>& info) { return info.param.name; });

}  // namespace
}  // namespace kelmora
