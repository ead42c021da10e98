#include <gtest/gtest.h>

#include <array>
#include <numeric>
#include <string>

#include "support/settings_reader.hpp"

namespace kelmora {
namespace {

// tests/world/fixtures/presets/default.json is the preset of the fixture
// world: read from that folder it must give a valid record whose item pool
// fills the fixture world's item sources exactly.
TEST(FixturePreset, FitsTheFixtureWorld) {
    SettingsReader reader;
    reader.workingFolder = KELMORA_TEST_DATA_DIR "/world/fixtures";
    ASSERT_EQ(reader.read({}, "\nc\n\n"), "");
    EXPECT_NE(reader.output.find("Preset: './presets/default.json'\n"), std::string::npos);

    const RandomizerSettings& settings = reader.settings;
    ASSERT_EQ(settings.crestCount, 7);  // every crest joins the pool

    std::array<int, ITEM_COUNT> stock{};
    for (const auto& source : reader.world.itemSources) ++stock.at(source->vanillaItem->id);
    for (std::size_t id = 0; id < ITEM_COUNT; ++id) {
        const bool crest = reader.items.items[id].name.ends_with(" Crest");
        EXPECT_EQ(settings.itemsDistributions[id] + (crest ? 1 : 0), stock[id]) << reader.items.items[id].name;
    }
    EXPECT_EQ(std::accumulate(settings.itemsDistributions.begin(), settings.itemsDistributions.end(), 0u) +
                  settings.crestCount,
              reader.world.itemSources.size());
}

}  // namespace
}  // namespace kelmora
