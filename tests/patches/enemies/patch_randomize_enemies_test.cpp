#include "patches/enemies/patch_randomize_enemies.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gamefiles/map_archive.hpp"
#include "gamefiles/map_header.hpp"
#include "gamefiles/map_table.hpp"
#include "gamefiles/map_object_section.hpp"
#include "support/enemy_map_fixture.hpp"
#include "support/map_archive_fixture.hpp"
#include "support/out_of_range_message.hpp"
#include "support/randomizer_error.hpp"
#include "support/small_enemy_maps.hpp"
#include "support/tiny_world.hpp"

namespace kelmora {
namespace {

using testing::SmallEnemyMaps;
constexpr std::uint16_t T0 = SmallEnemyMaps::TYPE_0;
constexpr std::uint16_t T1 = SmallEnemyMaps::TYPE_1;
const std::string WITHOUT_ENEMIES = "; turn enemy randomization off (--enemies=off) to run without it";

// Positions of the bytes in which two archives differ.
std::vector<std::uint32_t> differing_bytes(const ByteArray& a, const ByteArray& b) {
    std::vector<std::uint32_t> positions;
    for (std::uint32_t i = 0; i < a.size() && i < b.size(); ++i) {
        if (a[i] != b[i]) positions.push_back(i);
    }
    return positions;
}

// The enemy patch on the small maps: map 0 spawns 0x110, 0x110 and a
// non-enemy record; map 1 spawns 0x120.
class EnemyPatchPass : public ::testing::Test {
protected:
    SmallEnemyMaps small;
    TinyWorld tiny;
    BinaryFile stock = small.archive();
    BinaryFile archive = stock;

    // The error of the pass with the plan ("" on success).
    std::string run(const std::vector<EnemyReplacement>& plan) {
        PatchRandomizeEnemies patch(plan, small.tables());
        return randomizer_error([&] { patch.patch_data_file(archive, tiny.items, tiny.world); });
    }
    std::uint32_t record(std::uint32_t map, std::uint8_t index) const { return find_entity_record(stock, map, index); }
};

TEST_F(EnemyPatchPass, UnchangedTypesWriteTheirOwnBytes) {
    // No check word is needed when nothing is imported.
    small.infos[0].stock_check.reset();
    small.record_into(0).stock_check.reset();
    EXPECT_EQ(run({{0, 0, T0, T0}, {0, 1, T0, T0}, {1, 0, T1, T1}}), "");
    EXPECT_EQ(archive, stock);
}

TEST_F(EnemyPatchPass, TypesMovedWithinAMapOnlyChangeTypeBytes) {
    small.natives[0] = {T0, 0x111};
    small.infos[0].stock_check.reset();
    EXPECT_EQ(run({{0, 0, T0, 0x111}, {0, 1, T0, T0}}), "");
    EXPECT_EQ(differing_bytes(stock, archive), std::vector<std::uint32_t>{record(0, 0) + ENTITY_TYPE});
    EXPECT_EQ(archive[record(0, 0) + ENTITY_TYPE], 0x11);
}

TEST_F(EnemyPatchPass, MapsTakeEachOthersTypesFromTheirStockData) {
    // Both spawns of map 0 switched to the same type: imported once.
    ASSERT_EQ(run({{0, 0, T0, T1}, {0, 1, T0, T1}, {1, 0, T1, T0}}), "");
    for (std::uint32_t map = 0; map < 2; ++map) {
        const ByteArray section = extract_map_section(archive, map, MapHeader::OBJECT_SECTION);
        const SpriteHeader header = read_sprite_header(section);
        const std::uint32_t foreign_slot = map == 0 ? (T1 & 0xFF) : (T0 & 0xFF);
        const std::uint32_t offset = section.get_long(header.sprite_entry(foreign_slot));
        const ByteArray stock_source = extract_map_section(stock, 1 - map, MapHeader::OBJECT_SECTION);
        // The copy is the source's stock definition, rebased.
        EXPECT_EQ(section.get_long(offset), stock_source.get_long(48) + offset - 48) << map;
        EXPECT_EQ(section.slice(offset + 26, offset + 40), stock_source.slice(48 + 26, 88)) << map;
        EXPECT_EQ(header.palette_count(), 3u) << map;
        EXPECT_EQ(section[header.words[SpriteHeader::ENTITY_LIST] + ENTITY_TYPE], foreign_slot & 0xFF) << map;
    }
    // Map 0 kept no spawn of its own type: page 1 is free for the import.
    const ByteArray section = extract_map_section(archive, 0, MapHeader::OBJECT_SECTION);
    const SpriteHeader header = read_sprite_header(section);
    const std::uint32_t offset = section.get_long(header.sprite_entry(T1 & 0xFF));
    EXPECT_EQ(section[offset + 20] & QUAD_PAGE_BITS, 1);
    EXPECT_EQ(section[header.words[SpriteHeader::ENTITY_LIST] + ENTITY_RECORD_SIZE + ENTITY_TYPE], T1 & 0xFF);
}

TEST_F(EnemyPatchPass, EntryChecksInPlanOrder) {
    struct Case {
        std::vector<EnemyReplacement> plan;
        std::string error;
    };
    const std::vector<Case> cases = {
        {{{0, 3, T0, T0}}, "Enemy patch: entity record outside list"},
        {{{0, 2, 0x10, 0x10}}, "Enemy patch: map 0 record 2 is not the expected enemy"},  // flags 0x80
        {{{0, 1, T1, T1}}, "Enemy patch: map 0 record 1 is not the expected enemy"},
        {{{0, 1, 0x0010, T0}}, ""},  // the stock type's high byte is not compared
        {{{0, 1, T0, 0x0049}}, "Enemy patch: invalid replacement type"},
        {{{0, 1, T0, 0x0249}}, "Enemy patch: invalid replacement type"},
        {{{0, 2, T0, 0x0049}}, "Enemy patch: map 0 record 2 is not the expected enemy"},
        {{{0, 1, T0, T0}, {1, 0, T0, T0}}, "Enemy patch: map 1 record 0 is not the expected enemy"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(run(c.plan), c.error) << c.error;
        EXPECT_EQ(archive, stock) << c.error;
    }
    small.natives.erase(1);
    EXPECT_EQ(out_of_range_message([&] { run({{1, 0, T1, T1}}); }), "map::at:  key not found");
}

TEST_F(EnemyPatchPass, LowestFailingMapIsNamedBeforeAnyWrite) {
    // Type 0x130 cannot go to either map.
    EXPECT_EQ(run({{1, 0, T1, 0x130}, {0, 0, T0, 0x130}}), "Enemy patch: map 0 has no room for its new enemy types");
    EXPECT_EQ(archive, stock);

    // Map 0 passes everything; map 1's texture is not its stock one.
    small.infos[1].stock_check = *small.infos[1].stock_check ^ 1;
    EXPECT_EQ(run({{0, 0, T0, T1}, {1, 0, T1, T0}}), "Enemy patch: map 1 cannot take enemies from other maps");
    EXPECT_EQ(archive, stock);
}

TEST_F(EnemyPatchPass, FailedRebuildLeavesTheArchiveAsItWas) {
    // Map 1 holds more palettes than its table row says; the import of map
    // 0 succeeds, that of map 1 passes the palette limit.
    small.maps[1].parts.palettes.resize(41, testing::palette_of(77));
    for (std::uint32_t i = 0; i < 41; ++i) small.maps[1].parts.palettes[i] = testing::palette_of(300 + i);
    stock = small.archive();
    archive = stock;
    EXPECT_EQ(run({{0, 0, T0, T1}, {1, 0, T1, T0}}), "Enemy import: palette count above the largest stock map");
    EXPECT_EQ(archive, stock);
}

TEST_F(EnemyPatchPass, FailedReplaceOfTheMapsPutsTheTypeBytesBack) {
    // A byte past the sentinel: only the final replacement of the rebuilt
    // maps checks the sentinel, after the new type bytes are in.
    stock.add_byte(0);
    archive = stock;
    EXPECT_EQ(run({{0, 0, T0, T1}, {0, 1, T0, T0}, {1, 0, T1, T0}}), "Dream prompt: map sentinel");
    EXPECT_EQ(archive, stock);
}

TEST_F(EnemyPatchPass, MissingCheckWordsStopTheImportOnly) {
    small.infos[0].stock_check.reset();
    EXPECT_EQ(run({{0, 0, T0, T1}}), "Enemy import: this build lacks the check word of the stock texture block of map 0" +
                                         WITHOUT_ENEMIES);
    small.record_into(1).quad_offsets.reset();
    EXPECT_EQ(run({{1, 0, T1, T0}}),
              "Enemy import: this build lacks the quad offsets of the sprite block of slot 16 on map 0" + WITHOUT_ENEMIES);
    EXPECT_EQ(archive, stock);
}

// Asked before any game file is read: what the plan's imports need of the
// tables and the tables lack, grouped by kind.
TEST_F(EnemyPatchPass, MissingGameDataNamesWhatThePlansImportsLack) {
    const auto missing = [&](const std::vector<EnemyReplacement>& plan) {
        return PatchRandomizeEnemies(plan, small.tables()).missing_game_data();
    };
    const auto lacked = [](const std::string& what) { return MissingGameData{what, "its enemy tables", "--enemies=off"}; };
    const std::vector<EnemyReplacement> both_import{{0, 0, T0, T1}, {1, 0, T1, T0}};
    EXPECT_EQ(missing(both_import), std::vector<MissingGameData>{});

    // Types that stay native need nothing of the tables.
    small.infos[0].stock_check.reset();
    small.infos[1].stock_check.reset();
    small.record_into(0).stock_check.reset();
    small.record_into(1).stock_check.reset();
    EXPECT_EQ(missing({{0, 0, T0, T0}, {1, 0, T1, T1}}), std::vector<MissingGameData>{});

    EXPECT_EQ(missing({{0, 0, T0, T1}}),
              (std::vector<MissingGameData>{lacked("check word of the stock texture block of map 0"),
                                            lacked("check word of the stock sprite block of slot 32 on map 1")}));
    small.record_into(0).quad_offsets.reset();
    small.record_into(1).quad_offsets.reset();
    EXPECT_EQ(missing(both_import),
              (std::vector<MissingGameData>{
                  lacked("check words of the stock texture blocks of maps 0 and 1"),
                  lacked("check words of the stock sprite blocks of slot 16 on map 0 and slot 32 on map 1"),
                  lacked("quad offsets of the sprite blocks of slot 16 on map 0 and slot 32 on map 1")}));
}

TEST(FindEntityRecord, ARecordLiesWholeInsideTheSection) {
    using namespace testing;
    ObjectSectionParts parts;
    parts.entities = {enemy_record(0x110)};
    ByteArray section = build_object_section(parts);
    section.add_bytes(ByteArray(24, 0x11));  // record bytes up to the section's end
    const auto size = static_cast<std::uint32_t>(section.size());
    // The entity list moved to 20 or 19 bytes before the section's end.
    for (const std::uint32_t from_end : {20u, 19u}) {
        section.set_long(4 * SpriteHeader::ENTITY_LIST, size - from_end);
        const BinaryFile archive = make_archive({enemy_map(section, {})});
        const std::uint32_t map = MapTable::read(archive).entries[0];
        const std::uint32_t record = map + archive.get_long(map + 4 * MapHeader::OBJECT_SECTION) + size - from_end;
        if (from_end == 20) {
            EXPECT_EQ(find_entity_record(archive, 0, 0), record);
        } else {
            EXPECT_EQ(randomizer_error([&] { find_entity_record(archive, 0, 0); }), "Enemy patch: entity record outside list");
        }
    }
}

TEST(FindEntityRecord, MalformedMaps) {
    using namespace testing;
    ObjectSectionParts empty_list;
    ObjectSectionParts one_enemy;
    one_enemy.entities = {enemy_record(0x110)};
    BinaryFile archive = make_archive({enemy_map(build_object_section(empty_list), {}), make_map({{}, {}, {}, {}, {}, {}, {}}),
                                       enemy_map(build_object_section(one_enemy), {})});
    const std::uint32_t one_enemy_section =
        MapTable::read(archive).entries[2] + archive.get_long(MapTable::read(archive).entries[2] + 12);
    EXPECT_EQ(find_entity_record(archive, 2, 0), one_enemy_section + archive.get_long(one_enemy_section));
    struct Case {
        std::uint32_t map;
        std::uint8_t index;
        std::string error;
    };
    for (const Case& c : {Case{0, 0, "Enemy patch: entity record outside list"},
                          Case{1, 0, "Enemy patch: invalid map sections"},
                          Case{2, 1, "Enemy patch: entity record outside list"}}) {
        EXPECT_EQ(randomizer_error([&] { find_entity_record(archive, c.map, c.index); }), c.error) << c.map;
    }
    // A list that runs to the end of the section without its end record.
    BinaryFile cut = archive;
    cut.set_long(one_enemy_section, archive.get_long(one_enemy_section + 4 * SpriteHeader::EVENT_LIST) + 4);
    EXPECT_EQ(randomizer_error([&] { find_entity_record(cut, 2, 0); }), "Enemy patch: entity record outside list");
    // Table entries out of order, too close, or past the archive.
    for (const std::uint32_t entry : {0u, MapTable::read(archive).entries[0] + 27,
                                      static_cast<std::uint32_t>(archive.size() + 1)}) {
        BinaryFile bad = archive;
        bad.set_long(MapTable::entry_position(1), entry);
        EXPECT_EQ(randomizer_error([&] { find_entity_record(bad, 0, 0); }), "Enemy patch: invalid map table") << entry;
    }
}

}  // namespace
}  // namespace kelmora
