/*
 * Test assertions over an enemy replacement plan. expect_plan_is_sound first checks that the rows
 * match the spawn table one for one. It then makes a single pass over the plan, gathering each
 * map's set of new types and, in swap mode, the stock-to-new pairs. Each new type must be
 * placeable under the mode, each map's full type set must fit that map, and in swap mode each
 * changed stock type may go to only one new type.
 */
#include "support/enemy_plan_checks.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>

#include "base/settings_codes.hpp"
#include "patches/enemies/enemy_spawns.hpp"
#include "patches/enemies/enemy_type_fit.hpp"
#include "tables/enemy_types.hpp"

namespace kelmora {

void expect_plan_rows_follow_spawns(const std::vector<EnemyReplacement>& plan) {
    const std::vector<EnemySpawn>& spawns = enemy_spawns();
    // ASSERT_EQ returns from the function on a size mismatch, so the indexed loop below stays
    // within both vectors.
    ASSERT_EQ(plan.size(), spawns.size());
    for (std::size_t i = 0; i < plan.size(); ++i) {
        EXPECT_EQ((EnemySpawn{plan[i].map, plan[i].entityIndex, plan[i].stockType}), spawns[i]) << i;
    }
}

void expect_plan_is_sound(const std::vector<EnemyReplacement>& plan, uint8_t mode) {
    expect_plan_rows_follow_spawns(plan);
    std::set<uint16_t> placeable(ENEMY_TYPES.begin(), ENEMY_TYPES.end());
    // In switch mode any type of ENEMY_TYPES may be placed; in every other mode only types that
    // already stand at some spawn are allowed.
    if (mode != ENEMIES_SWITCH) {
        placeable.clear();
        for (const EnemySpawn& spawn : enemy_spawns()) placeable.insert(spawn.stockType);
    }
    std::map<uint16_t, std::set<uint16_t>> types_per_map;
    std::map<uint16_t, uint16_t> swapped_to;
    for (const EnemyReplacement& entry : plan) {
        EXPECT_TRUE(placeable.contains(entry.newType)) << entry.map << " " << entry.newType;
        types_per_map[entry.map].insert(entry.newType);
        if (mode == ENEMIES_SWAP && entry.newType != entry.stockType) {
            // One new type per stock type over the whole game.
            auto [it, inserted] = swapped_to.emplace(entry.stockType, entry.newType);
            // emplace keeps the first pairing recorded, so a later row that swaps the same stock
            // type to a different type fails here. Rows left at their stock type are not recorded
            // at all.
            EXPECT_EQ(it->second, entry.newType) << entry.map << " " << entry.stockType;
        }
    }
    // The fit check runs once per map on the whole set of types the plan gives it, so it sees
    // every row of that map together.
    for (const auto& [map, types] : types_per_map) EXPECT_TRUE(enemy_types_fit_map(map, types)) << map;
}

}  // namespace kelmora
