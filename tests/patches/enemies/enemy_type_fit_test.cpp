#include "patches/enemies/enemy_type_fit.hpp"

#include <gtest/gtest.h>

#include "base/standard_errors.hpp"
#include "support/out_of_range_message.hpp"
#include "tables/map_enemy_infos.hpp"
#include "tables/native_enemy_types.hpp"

namespace kelmora {
namespace {

TEST(EnemyTypesFitMap, EmptyAndNativeSets) {
    for (const auto& [map, natives] : native_enemy_types()) {
        EXPECT_TRUE(enemy_types_fit_map(map, {})) << map;
        EXPECT_TRUE(enemy_types_fit_map(map, {natives.begin(), natives.end()})) << map;
    }
    EXPECT_TRUE(enemy_types_fit_map(386, {0x15b, 0x15e, 0x164, 0x1bb}));
    // Maps without an entry hold nothing.
    EXPECT_FALSE(enemy_types_fit_map(0, {}));
    EXPECT_FALSE(enemy_types_fit_map(480, {}));
}

TEST(EnemyTypesFitMap, Budgets) {
    struct Case {
        const char* what;
        uint16_t map;
        std::set<uint16_t> types;
        bool fits;
    };
    const Case cases[] = {
        // Map 443 holds 24 palettes: 5 + 6 + 6 more make 41, 6 + 6 + 6 make 42.
        {"41 palettes", 443, {0x149, 0x164, 0x19a}, true},
        {"42 palettes", 443, {0x164, 0x19a, 0x1cd}, false},
        // Map 8 holds all five pages, but a page pair puts the import on one.
        {"5 pages with a page pair", 8, {0x1b9}, true},
        {"6 pages", 2, {0x149}, false},
        // Map 4 holds page 2; its natives 0x152 and 0x1cd hold pages 1 and 0
        // only while they stay; 0x1c7 takes no page thanks to its pair.
        {"imports on pages the natives left", 4, {0x14f, 0x155, 0x158, 0x1c7}, true},
        {"one native stays", 4, {0x14f, 0x152, 0x155, 0x158, 0x1c7}, true},
        {"both natives stay", 4, {0x14f, 0x152, 0x155, 0x158, 0x1c7, 0x1cd}, false},
        {"page pair saves a page", 4, {0x14f, 0x152, 0x155, 0x1c7, 0x1cd}, true},
        {"a type the map cannot take", 4, {0x14f, 0x100}, false},
    };
    for (const Case& c : cases) EXPECT_EQ(enemy_types_fit_map(c.map, c.types), c.fits) << c.what;
}

TEST(TryAddEnemyType, LeavesThePlannedSetAlone) {
    PlannedEnemyTypes planned;
    EXPECT_FALSE(try_add_enemy_type(planned, 2, 0x149));
    ASSERT_TRUE(planned.contains(2));
    EXPECT_TRUE(planned[2].empty());
    EXPECT_FALSE(try_add_enemy_type(planned, 0, 0x149));
    EXPECT_TRUE(planned.contains(0));

    EXPECT_TRUE(try_add_enemy_type(planned, 2, 0x1bb));
    EXPECT_TRUE(planned[2].empty());
    // A planned type passes at once, even when the set no longer fits.
    planned[2] = {0x149, 0x14f};
    EXPECT_TRUE(try_add_enemy_type(planned, 2, 0x149));
    EXPECT_FALSE(try_add_enemy_type(planned, 2, 0x1bb));
    EXPECT_EQ(planned[2], (std::set<uint16_t>{0x149, 0x14f}));
}

TEST(AcceptedReplacements, TriesTheTypesInListOrder) {
    // Map 75 holds four pages; it can take one new type but not two.
    const EnemyTypeMapping mapping{{0x1b5, 0x149}, {0x155, 0x14f}};
    EXPECT_EQ(accepted_replacements(75, {0x1b5, 0x155}, mapping), (std::set<uint16_t>{0x1b5}));
    EXPECT_EQ(accepted_replacements(75, {0x155, 0x1b5}, mapping), (std::set<uint16_t>{0x155}));
    // Map 73 has room for both, so both are accepted, as is a type mapped to
    // itself.
    EXPECT_EQ(accepted_replacements(73, {0x1b5, 0x155}, mapping), (std::set<uint16_t>{0x1b5, 0x155}));
    EXPECT_EQ(accepted_replacements(73, {0x1b5, 0x155}, {{0x1b5, 0x1b5}, {0x155, 0x14f}}),
              (std::set<uint16_t>{0x1b5, 0x155}));
    EXPECT_TRUE(accepted_replacements(2, {0x1bb}, {{0x1bb, 0x149}}).empty());
    EXPECT_EQ(out_of_range_message([] { accepted_replacements(75, {0x1b5, 0x155}, {{0x1b5, 0x149}}); }),
              "map::at:  key not found");
}

TEST(AcceptedReplacementScore, CountsEachAcceptedChangeOncePerMap) {
    const MapStockTypes groups{{73, {0x1b5, 0x155}}, {75, {0x1b5, 0x155}}};
    const StockCounts counts{{0x1b5, 65}, {0x155, 49}};
    const EnemyTypeMapping mapping{{0x1b5, 0x149}, {0x155, 0x14f}};
    EXPECT_EQ(accepted_replacement_score(groups, counts, mapping), 65u + 49u + 65u);
    EXPECT_EQ(accepted_replacement_score(groups, {{0x155, 49}}, mapping), 49u);  // no count, no weight
    EXPECT_EQ(accepted_replacement_score(groups, counts, {{0x1b5, 0x1b5}, {0x155, 0x155}}), 0u);
}

TEST(FreeEnemyPages, PagesOfGraphicsThatStayAreClosed) {
    EXPECT_EQ(free_enemy_pages(2), 1u);   // all five held, one by a native
    EXPECT_EQ(free_enemy_pages(3), 5u);   // nothing held
    EXPECT_EQ(free_enemy_pages(13), 4u);  // natives on two of three held pages
    EXPECT_EQ(free_enemy_pages(41), 0u);
    EXPECT_EQ(free_enemy_pages(0), 0u);  // no entry
    // Row 0 is on map 2, row 3 on map 3.
    EXPECT_TRUE(compare_by_free_pages(0, 3));
    EXPECT_FALSE(compare_by_free_pages(3, 0));
    EXPECT_FALSE(compare_by_free_pages(0, 1));
}

}  // namespace
}  // namespace kelmora
