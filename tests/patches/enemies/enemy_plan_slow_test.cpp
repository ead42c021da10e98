/*
 * Draws plans for seeds 100 to 129 in each of the three enemy modes and checks every plan with
 * expect_plan_is_sound. Along the way it gathers the types that switch mode places, to show that
 * switching can reach types no spawn holds in stock.
 */
#include <gtest/gtest.h>

#include <set>

#include "base/settings_codes.hpp"
#include "patches/enemies/enemy_plan.hpp"
#include "support/enemy_plan_checks.hpp"

namespace kelmora {
namespace {

TEST(RandomizeEnemiesSlow, PlansOfManySeedsFitTheirMaps) {
    std::set<uint16_t> switched_in;
    for (uint8_t mode : {ENEMIES_SHUFFLE, ENEMIES_SWITCH, ENEMIES_SWAP}) {
        for (uint32_t seed = 100; seed < 130; ++seed) {
            SCOPED_TRACE(testing::Message() << "seed " << seed << " mode " << int(mode));
            const std::vector<EnemyReplacement> plan = randomize_enemies(seed, mode);
            expect_plan_is_sound(plan, mode);
            // Only switch mode feeds the set, since the claim below is about switching alone.
            if (mode != ENEMIES_SWITCH) continue;
            for (const EnemyReplacement& entry : plan) switched_in.insert(entry.newType);
        }
    }
    // Switching can place the two types that no spawn holds.
    EXPECT_TRUE(switched_in.contains(0x173));
    EXPECT_TRUE(switched_in.contains(0x1c7));
}

}  // namespace
}  // namespace kelmora
