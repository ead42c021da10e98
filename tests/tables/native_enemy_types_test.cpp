/*
 * Tests the table returned by native_enemy_types(), which maps each map id to a list of enemy
 * types. The table must be one shared instance whose keys follow map_enemy_infos() in the same
 * order. Each list must be sorted, free of duplicates and drawn from ENEMY_TYPES. Native and
 * importable types together must split ENEMY_TYPES on every map. Spot checks and per-type counts
 * pin the exact contents, and a missing key must throw std::map's own out_of_range text.
 */
#include "tables/native_enemy_types.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <stdexcept>

#include "base/standard_errors.hpp"
#include "support/out_of_range_message.hpp"
#include "tables/enemy_types.hpp"
#include "tables/map_enemy_infos.hpp"

namespace kelmora {
namespace {

TEST(NativeEnemyTypes, IsBuiltOnceWithTheKeysOfTheMapEnemyTable) {
    const NativeEnemyTypeTable& table = native_enemy_types();
    // A second call returning the same address shows the table is built once and handed out by
    // reference.
    EXPECT_EQ(&table, &native_enemy_types());
    ASSERT_EQ(table.size(), 87u);
    // Walking both tables in step checks that the keys match one for one in the same order; an
    // extra key in this table stops at the ASSERT.
    auto infos = map_enemy_infos().begin();
    for (const auto& [map, types] : table) {
        ASSERT_NE(infos, map_enemy_infos().end());
        EXPECT_EQ(map, infos->first);
        ++infos;
    }
    EXPECT_EQ(table.begin()->first, 2);
    EXPECT_EQ(table.rbegin()->first, 479);
}

TEST(NativeEnemyTypes, ListsAreShortAscendingAndMadeOfTheEnemyTypes) {
    std::size_t total = 0;
    std::map<std::size_t, int> maps_by_length;
    for (const auto& [map, types] : native_enemy_types()) {
        SCOPED_TRACE(map);
        total += types.size();
        ++maps_by_length[types.size()];
        EXPECT_TRUE(std::is_sorted(types.begin(), types.end()));
        // On a sorted list, adjacent_find finds any repeated type, so together with is_sorted this
        // requires strictly ascending lists.
        EXPECT_EQ(std::adjacent_find(types.begin(), types.end()), types.end());
        for (uint16_t type : types) {
            EXPECT_NE(std::find(ENEMY_TYPES.begin(), ENEMY_TYPES.end(), type), ENEMY_TYPES.end()) << type;
        }
    }
    EXPECT_EQ(total, 146u);
    // The buckets must agree with both totals: 42 + 32 + 12 + 1 = 87 maps and 42·1 + 32·2 + 12·3 +
    // 1·4 = 146 types.
    EXPECT_EQ(maps_by_length, (std::map<std::size_t, int>{{1, 42}, {2, 32}, {3, 12}, {4, 1}}));
}

TEST(NativeEnemyTypes, EveryEnemyTypeIsNativeOrImportableOnEveryMap) {
    for (const auto& [map, types] : native_enemy_types()) {
        SCOPED_TRACE(map);
        const MapEnemyInfo& info = map_at(map_enemy_infos(), map);
        std::set<uint16_t> all(types.begin(), types.end());
        for (const auto& [type, entry] : info.importable) {
            // insert returns false when the type is already in the native list, so a type that is
            // both native and importable fails here.
            EXPECT_TRUE(all.insert(type).second) << "native and importable: " << type;
        }
        // With no overlap allowed, this equality means each enemy type is exactly one of native or
        // importable on the map.
        EXPECT_EQ(all, std::set<uint16_t>(ENEMY_TYPES.begin(), ENEMY_TYPES.end()));
    }
}

TEST(NativeEnemyTypes, SingleMaps) {
    const NativeEnemyTypeTable& table = native_enemy_types();
    EXPECT_EQ(map_at(table, 386), (std::vector<uint16_t>{0x15b, 0x15e, 0x164, 0x1bb}));
    EXPECT_EQ(map_at(table, 3), (std::vector<uint16_t>{0x155, 0x158, 0x1b5}));
    EXPECT_EQ(map_at(table, 2), (std::vector<uint16_t>{0x15b, 0x164, 0x1bb}));
    EXPECT_EQ(map_at(table, 479), (std::vector<uint16_t>{0x152}));
}

TEST(NativeEnemyTypes, TypeCountsOverTheMaps) {
    std::map<uint16_t, int> maps_by_type;
    for (const auto& [map, types] : native_enemy_types()) {
        for (uint16_t type : types) ++maps_by_type[type];
    }
    // The counts add up to 146, matching the total of list lengths in the test above.
    const std::map<uint16_t, int> expected{
        {0x149, 13}, {0x14f, 14}, {0x152, 8}, {0x155, 12}, {0x158, 1}, {0x15b, 8}, {0x15e, 3},
        {0x164, 4},  {0x16a, 4},  {0x173, 2}, {0x179, 4},  {0x182, 4}, {0x191, 9}, {0x19a, 9},
        {0x1a9, 5},  {0x1ac, 2},  {0x1af, 3}, {0x1b5, 15}, {0x1b8, 5}, {0x1b9, 3}, {0x1bb, 3},
        {0x1c1, 3},  {0x1c6, 2},  {0x1c7, 3}, {0x1cd, 2},  {0x1d9, 5},
    };
    EXPECT_EQ(maps_by_type, expected);
}

TEST(NativeEnemyTypes, MissingMapFailsWithTheMapText) {
    // Ids below the first key (2), above the last key (479) and in the gaps between keys must all
    // fail the same way.
    for (uint16_t map : {0, 1, 6, 17, 159, 342, 480}) {
        EXPECT_EQ(out_of_range_message([&] { map_at(native_enemy_types(), map); }), "map::at:  key not found");
    }
}

}  // namespace
}  // namespace kelmora
