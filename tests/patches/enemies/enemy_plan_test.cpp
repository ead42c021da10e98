#include "patches/enemies/enemy_plan.hpp"

#include <gtest/gtest.h>

#include <map>
#include <set>

#include "base/settings_codes.hpp"
#include "patches/enemies/enemy_spawns.hpp"
#include "support/enemy_plan_checks.hpp"

namespace kelmora {
namespace {

uint32_t fnv1a_of_new_types(const std::vector<EnemyReplacement>& plan) {
    uint32_t hash = 0x811c9dc5;
    for (const EnemyReplacement& entry : plan) {
        for (uint8_t byte : {static_cast<uint8_t>(entry.newType), static_cast<uint8_t>(entry.newType >> 8)}) {
            hash = (hash ^ byte) * 0x01000193;
        }
    }
    return hash;
}

TEST(RandomizeEnemies, OffGivesNoPlan) { EXPECT_TRUE(randomize_enemies(12345, ENEMIES_OFF).empty()); }

// Reference plans: the number of changed spawns, a hash of the new types in
// plan order and the new types of the first rows (map 2, then map 3). These
// are pinned regression values, taken from this planner's own output: they
// catch a change of the draw order, not a planner that was wrong from the
// start (the fit tests below check what a plan must satisfy).
TEST(RandomizeEnemies, ReferencePlans) {
    struct Case {
        uint32_t seed;
        uint8_t mode;
        int changed;
        uint32_t hash;
        std::vector<uint16_t> first_types;
    };
    const Case cases[] = {
        {0, ENEMIES_SHUFFLE, 479, 0xa1084d42, {0x164, 0x1bb, 0x164, 0x152, 0x164, 0x1b9, 0x1b8, 0x1b8}},
        {12345, ENEMIES_SHUFFLE, 487, 0xa5b73ef2, {0x164, 0x1bb, 0x1bb, 0x1a9, 0x1b8, 0x1a9, 0x179, 0x1af}},
        {0, ENEMIES_SWITCH, 516, 0x94ac07e1, {0x15b, 0x15b, 0x164, 0x14f, 0x15e, 0x1c6, 0x14f, 0x1ac}},
        {12345, ENEMIES_SWITCH, 511, 0x692a9db4, {0x164, 0x1bb, 0x164, 0x1af, 0x1b9, 0x173, 0x1a9, 0x1a9}},
        {0, ENEMIES_SWAP, 549, 0xc77d9206, {0x15b, 0x15b, 0x15b, 0x15e, 0x1b9, 0x1b9, 0x15e, 0x14f}},
        {12345, ENEMIES_SWAP, 551, 0xc9c8a904, {0x15b, 0x15b, 0x15b, 0x1ac, 0x1b9, 0x1b9, 0x1ac, 0x14f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "seed " << c.seed << " mode " << int(c.mode));
        const std::vector<EnemyReplacement> plan = randomize_enemies(c.seed, c.mode);
        expect_plan_rows_follow_spawns(plan);
        int changed = 0;
        for (const EnemyReplacement& entry : plan) changed += entry.newType != entry.stockType;
        EXPECT_EQ(changed, c.changed);
        EXPECT_EQ(fnv1a_of_new_types(plan), c.hash);
        std::vector<uint16_t> first_types;
        for (std::size_t i = 0; i < c.first_types.size(); ++i) first_types.push_back(plan[i].newType);
        EXPECT_EQ(first_types, c.first_types);
    }
}

TEST(RandomizeEnemies, SameSeedAndModeGiveTheSamePlan) {
    for (uint8_t mode : {ENEMIES_SHUFFLE, ENEMIES_SWITCH, ENEMIES_SWAP}) {
        EXPECT_EQ(randomize_enemies(77, mode), randomize_enemies(77, mode)) << int(mode);
        EXPECT_NE(randomize_enemies(77, mode), randomize_enemies(78, mode)) << int(mode);
    }
}

TEST(RandomizeEnemies, UnknownModesShuffle) {
    const std::vector<EnemyReplacement> shuffled = randomize_enemies(5, ENEMIES_SHUFFLE);
    EXPECT_EQ(randomize_enemies(5, 4), shuffled);
    EXPECT_EQ(randomize_enemies(5, 255), shuffled);
}

TEST(RandomizeEnemies, PlansFitTheirMaps) {
    for (uint8_t mode : {ENEMIES_SHUFFLE, ENEMIES_SWITCH, ENEMIES_SWAP}) {
        for (uint32_t seed : {1u, 0xdeadbeefu}) {
            SCOPED_TRACE(testing::Message() << "seed " << seed << " mode " << int(mode));
            expect_plan_is_sound(randomize_enemies(seed, mode), mode);
        }
    }
}

}  // namespace
}  // namespace kelmora
