/*
 * Runs whole fixture randomizations many times over. Each case builds a FixtureRun from
 * command-line switches and asserts that reading them gave no failure. The first test then
 * overwrites the enemy mode and compares the keys of the log that randomize() returns. The second
 * drives an ItemRandomizer over the run's world, placing items and hints, and then checks that
 * every source is filled and the goal can be reached.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/fixture_generation.hpp"
#include "world/item_randomizer.hpp"
#include "world/item_source.hpp"

namespace kelmora {
namespace {

using nlohmann::ordered_json;
using testing::FixtureRun;
using testing::keys_of;

// The enemy plan joins the log only with spoilers; swap mode alone adds the
// type mapping.
TEST(RandomizeWorldSlow, EnemyPlanInTheLog) {
    struct Case {
        uint8_t mode;
        std::vector<std::string> keys;
    };
    const std::vector<Case> cases{
        {1,
         {"permalink", "hashSentence", "gameSettings", "randomizerSettings", "enemies", "hints", "itemSources",
          "playthrough"}},
        {2,
         {"permalink", "hashSentence", "gameSettings", "randomizerSettings", "enemies", "hints", "itemSources",
          "playthrough"}},
        {3,
         {"permalink", "hashSentence", "gameSettings", "randomizerSettings", "enemies", "enemyTypes", "hints",
          "itemSources", "playthrough"}},
    };
    for (const Case& test : cases) {
        FixtureRun run({"--mode=classic"});
        ASSERT_EQ(run.failure, "");
        // The mode is written after the switches are read. Of modes 1 to 3, only 3 expects the
        // extra enemyTypes key, which sits between enemies and hints.
        run.reader.settings.enemyRandomization = test.mode;
        const ordered_json log = run.randomize();
        EXPECT_EQ(keys_of(log), test.keys) << int(test.mode);
        EXPECT_FALSE(log["enemies"].empty());
    }
}

// Every placed world can be finished, whatever the seed, the mode and the
// doors.
TEST(ItemRandomizerSlow, EveryPlacedWorldIsSolvable) {
    const std::vector<std::vector<std::string>> settings{
        {"--mode=classic"},
        {"--mode=classic", "--doors=Y"},
        {"--mode=nightmare", "--dream-priority=default"},
        {"--mode=nightmare", "--dream-priority=low"},
        {"--mode=nightmare", "--dream-priority=high", "--doors=Y"},
    };
    for (const auto& switches : settings) {
        // Seeds 1 to 25 become 7919 to 197975, so each of the five switch sets is placed 25 times,
        // 125 placements in all.
        for (uint32_t seed = 1; seed <= 25; ++seed) {
            FixtureRun run(switches, seed * 7919u);
            // ASSERT ends the test at the first setup that fails to read, naming the last switch
            // and the seed.
            ASSERT_EQ(run.failure, "") << switches.back() << " seed " << seed;
            ItemRandomizer randomizer(run.reader.world, run.reader.items, run.reader.settings, run.out);
            randomizer.randomize();
            randomizer.generate_hints();
            // Once placement and hints are done, every source must hold an item; a null item is
            // reported under the source's name.
            for (const auto& source : run.reader.world.itemSources) {
                EXPECT_NE(source->item, nullptr) << source->name;
            }
            EXPECT_TRUE(testing::fixture_goal_reachable(run.reader.world))
                << switches.front() << " " << switches.back() << " seed " << seed;
        }
    }
}

}  // namespace
}  // namespace kelmora
