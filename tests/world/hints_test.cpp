#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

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

}  // namespace
}  // namespace kelmora
