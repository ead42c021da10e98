#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "support/generation_run.hpp"
#include "world/item_randomizer.hpp"
#include "world/item_table.hpp"
#include "world/world.hpp"

namespace kelmora {
namespace {

using nlohmann::ordered_json;

// The hintable items but Bomb, by name (progressive items on, boots split).
const std::vector<std::string> OTHER_HINTABLE_ITEMS{
    "Ruby Crest", "Sapphire Crest", "Diamond Crest", "Emerald Crest", "Topaz Crest", "Garnet Crest", "Agate Crest",
    "Sand Cape",  "Spring Bean",    "Fire Wand",     "Ice Wand",      "Bouquet",     "Tree Gem",     "Secret Pass",
    "Power Glove", "Flail upgrade", "Long Boots",    "Merman Boots"};

// "inoa" leads to "cave" (its own region) and to "end", which needs the
// Key that lies in the cave chest when the key is needed. The hint source
// "Hermit" stands in "hut", behind every hintable item but Bomb, whose
// copies lie in "inoa"; Bomb lies in the cave chest when asked.
struct HintWorld {
    ItemTable items;
    std::string nodeText = R"({"inoa": {}, "hut": {}, "cave": {}, "end": {}})";
    std::string regionText, pathText, sourceText;
    std::string hintText = R"({"hermit": {"name": "Hermit", "nodeId": "hut", "text": "table text"}})";
    World world;
    RandomizerSettings settings;
    std::ostringstream out;

    HintWorld(bool cave_hintable, bool key_needed, bool bomb_in_cave)
        : regionText(regions(cave_hintable)),
          pathText(paths(key_needed)),
          sourceText(sources()),
          world(items, WorldTables{nodeText, regionText, pathText, sourceText, hintText}) {
        world.item_source("Cave: Chest")->set_item(&items.item_by_name(bomb_in_cave ? "Bomb" : "Key"));
        world.item_source("Cave: Shelf")->set_item(&items.item_by_name("Key"));
        for (const std::string& name : OTHER_HINTABLE_ITEMS) {
            world.item_source("Inoa: " + name)->set_item(&items.item_by_name(name));
        }
    }

    std::string hint() const { return world.hintSources.at("hermit")->text; }

private:
    static std::string regions(bool cave_hintable) {
        return ordered_json::array({{{"name", "Village"}, {"nodeIds", {"inoa", "hut", "end"}}},
                                    {{"name", "Cave"},
                                     {"hintName", "deep in the cave"},
                                     {"canBeHintedAsRequired", cave_hintable},
                                     {"nodeIds", {"cave"}}}})
            .dump();
    }
    static std::string paths(bool key_needed) {
        ordered_json to_end = {{"fromId", "inoa"}, {"toId", "end"}};
        if (key_needed) to_end["requiredItems"] = {"Key"};
        return ordered_json::array({{{"fromId", "inoa"}, {"toId", "cave"}},
                                    to_end,
                                    {{"fromId", "inoa"}, {"toId", "hut"}, {"requiredItems", OTHER_HINTABLE_ITEMS}}})
            .dump();
    }
    static std::string sources() {
        ordered_json list = ordered_json::array({{{"name", "Cave: Chest"}, {"nodeId", "cave"}},
                                                 {{"name", "Cave: Shelf"}, {"nodeId", "cave"}}});
        for (const std::string& name : OTHER_HINTABLE_ITEMS) {
            list.push_back({{"name", "Inoa: " + name}, {"nodeId", "inoa"}});
        }
        return list.dump();
    }
};

TEST(Hints, TextsOfEachKind) {
    struct Case {
        bool caveHintable, keyNeeded, bombInCave;
        std::string text;
    };
    const std::vector<Case> cases{
        {true, true, true, "something useful lies deep in the cave"},
        {true, false, true, "nothing of interest can be found deep in the cave"},
        {false, true, true, "Bomb can be found deep in the cave"},
        {false, true, false, "Bomb can be found in an unknown place"},
    };
    for (const Case& test : cases) {
        HintWorld hinted(test.caveHintable, test.keyNeeded, test.bombInCave);
        ItemRandomizer randomizer(hinted.world, hinted.items, hinted.settings, hinted.out);
        randomizer.generate_hints();
        EXPECT_EQ(hinted.hint(), test.text) << test.caveHintable << test.keyNeeded << test.bombInCave;
    }
}

TEST(Hints, SourceThatCanTakeNoHintKeepsItsText) {
    HintWorld hinted(false, true, true);
    // Bomb is needed on the way to the hut as well now.
    hinted.world.paths.back()->requiredItems.push_back(&hinted.items.item_by_name("Bomb"));
    ItemRandomizer randomizer(hinted.world, hinted.items, hinted.settings, hinted.out);
    randomizer.generate_hints();
    EXPECT_EQ(hinted.hint(), "table text");
}

TEST(Hints, RegionHintNameFallsBackToTheRegionName) {
    HintWorld hinted(true, true, true);
    hinted.world.region_by_name("Cave")->hintName.clear();
    ItemRandomizer randomizer(hinted.world, hinted.items, hinted.settings, hinted.out);
    randomizer.generate_hints();
    EXPECT_EQ(hinted.hint(), "something useful lies in Cave");
}

// The flail and the boots that item hints may name follow two settings. The
// upgrade items only where progressive items fold the tiers into them: Flail
// upgrade with progressive items on, Iron Flail with them off; the boots
// upgrade only with progressive items on and the boots not split, Long Boots
// and Merman Boots in the three other cases, where the game hands out the
// boots themselves.
struct TierSettings {
    bool progressiveItems;
    bool splitBootsEffects;
};

const std::vector<std::pair<TierSettings, std::set<std::string>>> HINTABLE_TIERED_ITEMS{
    {{true, true}, {"Flail upgrade", "Long Boots", "Merman Boots"}},
    {{true, false}, {"Flail upgrade", "Boots upgrade"}},
    {{false, true}, {"Iron Flail", "Long Boots", "Merman Boots"}},
    {{false, false}, {"Iron Flail", "Long Boots", "Merman Boots"}},
};

std::string tier_settings_text(const TierSettings& tiers) {
    return std::string("progressive items ") + (tiers.progressiveItems ? "on" : "off") + ", split boots " +
           (tiers.splitBootsEffects ? "on" : "off");
}

// The item an item hint names.
std::string hinted_item(const std::string& text) {
    const std::size_t end = text.find(" can be found ");
    return end == std::string::npos ? "" : text.substr(0, end);
}

// Four hint sources stand in "hut", behind every hintable item but the
// flail and the boots, which lie in "inoa", and no region can be hinted:
// each hint source takes an item hint for a flail or boots still hintable,
// or keeps its text.
TEST(Hints, HintableFlailAndBootsFollowProgressiveItemsAndSplitBoots) {
    const std::vector<std::string> hut_needs{
        "Ruby Crest", "Sapphire Crest", "Diamond Crest", "Emerald Crest", "Topaz Crest", "Garnet Crest",
        "Agate Crest", "Bomb", "Sand Cape", "Spring Bean", "Fire Wand", "Ice Wand",
        "Bouquet", "Tree Gem", "Secret Pass", "Power Glove"};
    const std::string nodes = R"({"inoa": {}, "hut": {}, "end": {}})";
    const std::string regions = R"([{"name": "Village", "nodeIds": ["inoa", "hut", "end"]}])";
    const std::string paths =
        ordered_json::array({{{"fromId", "inoa"}, {"toId", "end"}},
                             {{"fromId", "inoa"}, {"toId", "hut"}, {"requiredItems", hut_needs}}})
            .dump();
    ordered_json sources = ordered_json::array();
    for (const std::string& name : hut_needs) sources.push_back({{"name", "Inoa: " + name}, {"nodeId", "inoa"}});
    ordered_json hints = ordered_json::object();
    for (const char* key : {"a", "b", "c", "d"}) {
        hints[key] = {{"name", key}, {"nodeId", "hut"}, {"text", "table text"}};
    }
    for (const auto& [tiers, expected] : HINTABLE_TIERED_ITEMS) {
        for (const uint32_t seed : {1u, 2u, 3u}) {
            ItemTable items;
            World world(items, WorldTables{nodes, regions, paths, sources.dump(), hints.dump()});
            for (const std::string& name : hut_needs) {
                world.item_source("Inoa: " + name)->set_item(&items.item_by_name(name));
            }
            RandomizerSettings settings;
            settings.seed = seed;
            settings.progressiveItems = tiers.progressiveItems;
            settings.splitBootsEffects = tiers.splitBootsEffects;
            std::ostringstream out;
            ItemRandomizer randomizer(world, items, settings, out);
            randomizer.generate_hints();

            std::set<std::string> named;
            std::size_t kept = 0;
            for (const auto& [key, hint] : world.hintSources) {
                if (hint->text == "table text") {
                    ++kept;
                } else {
                    named.insert(hinted_item(hint->text));
                }
            }
            SCOPED_TRACE(tier_settings_text(tiers) + ", seed " + std::to_string(seed));
            EXPECT_EQ(named, expected);
            EXPECT_EQ(kept, 4 - expected.size());
        }
    }
}

// Whole generations on the fixture world with each pair of the two
// settings: no hint names a flail or boots outside that pair's hintable ones
// (with both off, the boots upgrade is an item that the game does not have),
// and over 40 seeds each of the hintable ones is hinted.
TEST(Hints, GenerationsHintOnlyTheFlailAndBootsOfTheirSettings) {
    const std::set<std::string> every_tiered_item{"Iron Flail",   "Steel Flail", "Flail upgrade",
                                                  "Short Boots",  "Long Boots",  "Merman Boots",
                                                  "Charm Boots",  "Boots upgrade"};
    const WorldTables tables = testing::generation_world("fixture");
    for (const auto& [tiers, expected] : HINTABLE_TIERED_ITEMS) {
        SCOPED_TRACE(tier_settings_text(tiers));
        nlohmann::ordered_json preset = testing::stock_item_preset(tables);
        preset["gameSettings"] = {{"progressiveItems", tiers.progressiveItems},
                                  {"splitBootsEffects", tiers.splitBootsEffects}};
        std::set<std::string> hinted;
        for (uint32_t seed = 1; seed <= 40; ++seed) {
            const testing::GenerationOutcome outcome =
                testing::run_generation(tables, preset, testing::generation_mode("classic"), seed);
            ASSERT_EQ(outcome.failure, "") << "seed " << seed;
            for (const auto& [source, text] : outcome.log.at("hints").items()) {
                const std::string item = hinted_item(text.get<std::string>());
                if (!every_tiered_item.contains(item)) continue;
                EXPECT_TRUE(expected.contains(item)) << "seed " << seed << ", " << source << ": " << text;
                hinted.insert(item);
            }
        }
        EXPECT_EQ(hinted, expected);
    }
}

}  // namespace
}  // namespace kelmora
