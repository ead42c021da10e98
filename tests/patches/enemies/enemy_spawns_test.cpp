/*
 * Pins the shape of the enemy spawn table. The rows are sorted by map and entity index, the maps
 * match the keys of the native type table, and the per-type counts are fixed. The tests also pin
 * how group_pairs_by_key gathers each map's stock types in order of first appearance. enemy_spawns
 * returns one shared table, which the address comparison checks.
 */
#include "patches/enemies/enemy_spawns.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>

#include "base/standard_errors.hpp"
#include "patches/enemies/enemy_type_fit.hpp"
#include "tables/native_enemy_types.hpp"

namespace kelmora {
namespace {

TEST(EnemySpawns, RowsAreSortedAndDistinct) {
    const std::vector<EnemySpawn>& spawns = enemy_spawns();
    EXPECT_EQ(&spawns, &enemy_spawns());
    ASSERT_EQ(spawns.size(), 602u);
    for (std::size_t i = 1; i < spawns.size(); ++i) {
        // Strictly increasing (map, index) pairs prove both the sort order and that no spawn
        // appears twice.
        EXPECT_LT(std::pair(spawns[i - 1].map, spawns[i - 1].entityIndex),
                  std::pair(spawns[i].map, spawns[i].entityIndex))
            << i;
    }
    EXPECT_EQ(spawns.front(), (EnemySpawn{2, 30, 0x1bb}));
    EXPECT_EQ(spawns.back(), (EnemySpawn{479, 11, 0x152}));
    uint8_t highest_index = 0;
    // The highest entity index is pinned at 91, well inside the uint8_t field.
    for (const EnemySpawn& spawn : spawns) highest_index = std::max(highest_index, spawn.entityIndex);
    EXPECT_EQ(highest_index, 91);
}

TEST(EnemySpawns, MapsAreTheEnemyMaps) {
    std::map<uint16_t, int> spawns_per_map;
    for (const EnemySpawn& spawn : enemy_spawns()) ++spawns_per_map[spawn.map];
    ASSERT_EQ(spawns_per_map.size(), native_enemy_types().size());
    // Both maps iterate in key order and their sizes were asserted equal, so stepping the native
    // table alongside the spawn counts compares the two key sets one key at a time.
    auto natives = native_enemy_types().begin();
    int low_maps = 0;
    for (const auto& [map, count] : spawns_per_map) {
        EXPECT_EQ(map, natives->first);
        ++natives;
        low_maps += map <= 158;
        EXPECT_GE(count, 1);
        EXPECT_LE(count, 21);
    }
    EXPECT_EQ(low_maps, 70);
    EXPECT_EQ(spawns_per_map[85], 19);
}

TEST(EnemySpawns, StockTypes) {
    std::map<uint16_t, int> spawns_per_type;
    std::map<uint16_t, std::set<uint16_t>> maps_per_type;
    for (const EnemySpawn& spawn : enemy_spawns()) {
        ++spawns_per_type[spawn.stockType];
        maps_per_type[spawn.stockType].insert(spawn.map);
        // Each spawn's stock type must be one of its map's native types. map_at throws if the
        // spawn's map has no native entry.
        const std::vector<uint16_t>& natives = map_at(native_enemy_types(), spawn.map);
        EXPECT_NE(std::find(natives.begin(), natives.end(), spawn.stockType), natives.end())
            << spawn.map << " " << spawn.stockType;
    }
    // type: spawns, maps
    const std::map<uint16_t, std::pair<int, std::size_t>> expected{
        {0x149, {67, 10}}, {0x14f, {78, 12}}, {0x152, {33, 8}},  {0x155, {49, 12}}, {0x158, {2, 1}},
        {0x15b, {7, 2}},   {0x15e, {2, 2}},   {0x164, {10, 2}},  {0x16a, {16, 4}},  {0x179, {6, 2}},
        {0x182, {13, 4}},  {0x191, {46, 7}},  {0x19a, {55, 8}},  {0x1a9, {28, 5}},  {0x1ac, {14, 2}},
        {0x1af, {13, 3}},  {0x1b5, {65, 14}}, {0x1b8, {20, 5}},  {0x1b9, {14, 3}},  {0x1bb, {18, 3}},
        {0x1c1, {7, 2}},   {0x1c6, {5, 2}},   {0x1cd, {6, 2}},   {0x1d9, {28, 5}},
    };
    std::map<uint16_t, std::pair<int, std::size_t>> actual;
    // Each type pairs its spawn count with the number of distinct maps it appears on.
    for (const auto& [type, count] : spawns_per_type) actual[type] = {count, maps_per_type[type].size()};
    EXPECT_EQ(actual, expected);
}

TEST(EnemySpawns, GroupedByMapInOrderOfFirstOccurrence) {
    const MapStockTypes groups = group_pairs_by_key(enemy_spawns());
    ASSERT_EQ(groups.size(), 87u);
    EXPECT_EQ(map_at(groups, 3), (std::vector<uint16_t>{0x158, 0x1b5, 0x155}));
    EXPECT_EQ(map_at(groups, 4), (std::vector<uint16_t>{0x1cd, 0x152}));
    EXPECT_EQ(map_at(groups, 2), (std::vector<uint16_t>{0x1bb}));
    std::map<std::size_t, int> maps_by_type_count;
    int maps_with_unused_natives = 0;
    for (const auto& [map, types] : groups) {
        ++maps_by_type_count[types.size()];
        // A map has unused natives when its native list is longer than the set of types its spawns
        // actually hold.
        maps_with_unused_natives += map_at(native_enemy_types(), map).size() > types.size();
    }
    EXPECT_EQ(maps_by_type_count, (std::map<std::size_t, int>{{1, 58}, {2, 25}, {3, 4}}));
    EXPECT_EQ(maps_with_unused_natives, 21);
}

}  // namespace
}  // namespace kelmora
