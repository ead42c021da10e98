#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/settings_source_generations.hpp"

namespace kelmora {
namespace {

// Sources that the preset fixes keep their items, and those it bars from
// progression take no key item, in classic mode and through the dream share
// at every dream priority: 300 generations on the fixture world in each
// mode, enough to meet the seeds where the placement or the share would
// want one of them.
TEST(ItemRandomizerSlow, FixedAndBarredSourcesHoldOverManySeeds) {
    for (const std::vector<std::string>& switches : testing::SOURCE_SETTING_MODES) {
        for (uint32_t seed = 1; seed <= 300; ++seed) {
            EXPECT_EQ(testing::settings_source_faults(switches, seed), std::vector<std::string>{})
                << switches.back() << ", seed " << seed;
        }
    }
}

}  // namespace
}  // namespace kelmora
