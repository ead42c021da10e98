#include "patches/enemies/enemy_import_plan.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gamefiles/map_archive.hpp"
#include "gamefiles/map_header.hpp"
#include "gamefiles/map_table.hpp"
#include "support/out_of_range_message.hpp"
#include "support/randomizer_error.hpp"
#include "support/small_enemy_maps.hpp"

namespace kelmora {
namespace {

using testing::SmallEnemyMaps;

// Tables of map 5: page 0 held whatever the enemies, native type 0x150 on
// page 1. Types that it can import: 0x15F (an import set without records,
// one page), 0x160 (source page 0), 0x170 (source page 1), 0x180 (source
// page 2, which the map already holds on page 3; two records, the second
// on a page outside the set). Map 4 holds all five pages.
struct PlanTables {
    MapEnemyInfoTable infos;
    EnemyImportTable sets;
    NativeEnemyTypeTable natives;

    static EnemyImportRecord record(std::uint16_t slot, std::uint8_t page_bits) {
        return {slot, 6, 0x100, 0x40, 0x1234, std::vector<std::uint32_t>{0x20}, page_bits};
    }

    PlanTables() {
        infos[5] = {0xAABBCCDD,
                    0b00001,
                    {{0x150, 0b00010}},
                    1,
                    {{0x15F, {9, 1, {}}}, {0x160, {6, 1, {}}}, {0x170, {7, 1, {}}}, {0x180, {8, 1, {{2, 3}, {2, 4}}}}}};
        infos[4] = {0, 0b11111, {}, 1, {{0x160, {6, 1, {}}}, {0x180, {8, 1, {{2, 3}}}}}};
        sets[enemy_import_key(0x15F, 9)] = {{}, 0b001};
        sets[enemy_import_key(0x160, 6)] = {{record(0x60, 0b001)}, 0b001};
        sets[enemy_import_key(0x170, 7)] = {{record(0x70, 0b010)}, 0b010};
        sets[enemy_import_key(0x180, 8)] = {{record(0x80, 0b100), record(0x81, 0b1000)}, 0b100};
        natives = {{4, {}}, {5, {0x150}}};
    }
    EnemyTables tables() const { return {infos, sets, natives}; }
};

// The page pairs of each import of the plan, in plan order.
std::vector<std::vector<PagePair>> page_pairs(const EnemyImportPlan& plan) {
    std::vector<std::vector<PagePair>> pairs;
    for (const PlannedTypeImport& type : plan.typeImports) {
        for (const PlannedImport& import : type.imports) pairs.push_back(import.pagePairs);
    }
    return pairs;
}

std::vector<std::uint16_t> planned_types(const EnemyImportPlan& plan) {
    std::vector<std::uint16_t> types;
    for (const PlannedTypeImport& type : plan.typeImports) types.push_back(type.type);
    return types;
}

TEST(PlanEnemyImport, FreePagesGoToTheTypesInAscendingOrder) {
    const PlanTables t;
    const EnemyImportPlan plan = plan_enemy_import(5, {0x150, 0x160, 0x170}, t.tables());
    EXPECT_EQ(plan.stockCheck, 0xAABBCCDDu);
    EXPECT_EQ(planned_types(plan), (std::vector<std::uint16_t>{0x160, 0x170}));
    EXPECT_EQ(page_pairs(plan), (std::vector<std::vector<PagePair>>{{{0, 2}}, {{1, 3}}}));
    const PlannedImport& first = plan.typeImports[0].imports[0];
    EXPECT_EQ(first, (PlannedImport{0x60, 6, 0x100, 0x40, 0x1234, std::vector<std::uint32_t>{0x20}, {{0, 2}}}));
}

TEST(PlanEnemyImport, NativeTypeThatLeavesFreesItsPages) {
    const PlanTables t;
    const EnemyImportPlan plan = plan_enemy_import(5, {0x160, 0x170}, t.tables());
    EXPECT_EQ(page_pairs(plan), (std::vector<std::vector<PagePair>>{{{0, 1}}, {{1, 2}}}));
}

TEST(PlanEnemyImport, PagePairOfTheMapTakesNoFreePage) {
    const PlanTables t;
    // The first pair of source page 2 counts; the second record's page is
    // not in the type's page map, so it gets no pair.
    const EnemyImportPlan plan = plan_enemy_import(5, {0x150, 0x170, 0x180}, t.tables());
    EXPECT_EQ(page_pairs(plan), (std::vector<std::vector<PagePair>>{{{1, 2}}, {{2, 3}}, {}}));
    // Map 4 holds all five pages, yet 0x180 needs none of them.
    EXPECT_EQ(page_pairs(plan_enemy_import(4, {0x180}, t.tables())), (std::vector<std::vector<PagePair>>{{{2, 3}}, {}}));
}

TEST(PlanEnemyImport, ImportSetWithoutRecordsStillTakesItsPage) {
    const PlanTables t;
    const EnemyImportPlan plan = plan_enemy_import(5, {0x150, 0x15F, 0x160}, t.tables());
    EXPECT_EQ(planned_types(plan), (std::vector<std::uint16_t>{0x15F, 0x160}));
    EXPECT_TRUE(plan.typeImports[0].imports.empty());
    EXPECT_EQ(page_pairs(plan), (std::vector<std::vector<PagePair>>{{{0, 3}}}));
}

TEST(PlanEnemyImport, NativeTypesOnlyPlanNothing) {
    const PlanTables t;
    EXPECT_TRUE(plan_enemy_import(5, {0x150}, t.tables()).typeImports.empty());
}

TEST(PlanEnemyImport, Failures) {
    PlanTables t;
    EXPECT_EQ(randomizer_error([&] { plan_enemy_import(4, {0x160}, t.tables()); }),
              "Enemy import: no free texture page on map 4");
    // Four free pages for five types that need one each.
    t.infos[5].importable[0x161] = {6, 1, {}};
    t.infos[5].importable[0x162] = {6, 1, {}};
    t.sets[enemy_import_key(0x161, 6)] = {{}, 0b001};
    t.sets[enemy_import_key(0x162, 6)] = {{}, 0b001};
    EXPECT_EQ(randomizer_error([&] { plan_enemy_import(5, {0x15F, 0x160, 0x161, 0x162}, t.tables()); }), "");
    EXPECT_EQ(randomizer_error([&] { plan_enemy_import(5, {0x15F, 0x160, 0x161, 0x162, 0x170}, t.tables()); }),
              "Enemy import: no free texture page on map 5");
    EXPECT_EQ(out_of_range_message([&] { plan_enemy_import(3, {0x160}, t.tables()); }), "map::at:  key not found");
    t.sets.erase(enemy_import_key(0x170, 7));
    EXPECT_EQ(out_of_range_message([&] { plan_enemy_import(5, {0x170}, t.tables()); }), "map::at:  key not found");
}

// The stock checks on the two small maps: map 0 takes type 0x120 from map 1.
class CheckImportStockData : public ::testing::Test {
protected:
    SmallEnemyMaps small;
    BinaryFile archive = small.archive();
    EnemyImportPlan plan = plan_enemy_import(0, {SmallEnemyMaps::TYPE_0, SmallEnemyMaps::TYPE_1}, small.tables());
    std::set<std::uint16_t> foreign{SmallEnemyMaps::TYPE_1};

    bool check() const { return check_import_stock_data(archive, 0, plan, foreign); }
    PlannedImport& import() { return plan.typeImports.at(0).imports.at(0); }
    // Position in the archive of a byte of section s of map m.
    std::uint32_t position_in(std::uint32_t map, std::size_t section, std::uint32_t offset) const {
        const std::uint32_t start = MapTable::read(archive).entries[map];
        return start + archive.get_long(start + 4 * static_cast<std::uint32_t>(section)) + offset;
    }
};

TEST_F(CheckImportStockData, StockDataPasses) { EXPECT_TRUE(check()); }

TEST_F(CheckImportStockData, ChangedTextureOrBlockFails) {
    const std::uint32_t texture_byte = position_in(0, MapHeader::TEXTURE_SECTION, 10);
    archive[texture_byte] ^= 1;
    EXPECT_FALSE(check());
    archive[texture_byte] ^= 1;
    const std::uint32_t block_byte = position_in(1, MapHeader::OBJECT_SECTION, SmallEnemyMaps::BLOCK_OFFSET + 39);
    archive[block_byte] ^= 1;
    EXPECT_FALSE(check());
    // Blocks of types outside the foreign types are not checked.
    foreign.clear();
    EXPECT_TRUE(check());
}

TEST_F(CheckImportStockData, BlockBounds) {
    const std::uint32_t section_size = static_cast<std::uint32_t>(
        extract_map_section(archive, 1, MapHeader::OBJECT_SECTION).size());
    import().blockSize = 0;
    import().blockCheck = 0;
    import().blockOffset = section_size;
    EXPECT_TRUE(check());
    import().blockCheck = 5;
    EXPECT_FALSE(check());
    // One byte past the end of the section is a mismatch, not an error.
    import().blockOffset = section_size - 3;
    import().blockSize = 4;
    EXPECT_FALSE(check());
    import().blockOffset = 0xFFFFFFF0;
    import().blockSize = 0x20;
    EXPECT_FALSE(check());
}

TEST_F(CheckImportStockData, UnknownCheckWordsStopWithWhatTheBuildLacks) {
    import().blockCheck.reset();
    const std::string without_enemies = "; turn enemy randomization off (--enemies=off) to run without it";
    EXPECT_EQ(randomizer_error([&] { check(); }),
              "Enemy import: this build lacks the check word of the stock sprite block of slot 32 on map 1" +
                  without_enemies);
    plan.stockCheck.reset();
    EXPECT_EQ(randomizer_error([&] { check(); }),
              "Enemy import: this build lacks the check word of the stock texture block of map 0" + without_enemies);
}

TEST_F(CheckImportStockData, MalformedSourceMapFails) {
    // The source map's header no longer starts its sections at 28.
    archive.set_long(MapTable::read(archive).entries[1], 24);
    EXPECT_EQ(randomizer_error([&] { check(); }), "Dream prompt: section0");
}

}  // namespace
}  // namespace kelmora
