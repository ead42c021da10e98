/*
 * Tests the dream tables (dreamer_table, dream_chest_table, dream_gate_destinations) and
 * World::add_dream_chests, which turns those tables into item sources, regions, hint sources and
 * one-way gated paths. The fixture gives each test a fresh ItemTable, a World built on it and
 * default settings. Results are counted on top of the world's existing 55 item sources, 24 regions
 * and 12 hint sources. Several tests change settings first (split boots, progressive items, Olen's
 * dream, dream dungeon mode) to show how each one reshapes the added paths or the added dreams.
 * The last tests go through apply_settings, which adds the chests itself in dream dungeon mode.
 */
#include "world/dream_tables.hpp"

#include <gtest/gtest.h>

#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "base/randomizer_exception.hpp"
#include "support/world_checks.hpp"
#include "world/item_table.hpp"
#include "world/world.hpp"

namespace kelmora {
namespace {

using Gates = std::vector<std::vector<uint32_t>>;
using testing::Names;

TEST(DreamTables, HoldTheEightDreamsAndFortyOneChests) {
    Names keys;
    for (const DreamerEntry& dreamer : dreamer_table()) keys.push_back(std::string(dreamer.key));
    EXPECT_EQ(keys, (Names{"wendell", "bonaire", "giles", "kline", "twins", "elene", "meia", "olen"}));
    EXPECT_EQ(dreamer_table()[0].entryNode, "ap_tarn_s_manor");
    EXPECT_EQ(dreamer_table()[7].gateMap, 362u);

    const auto chests = dream_chest_table();
    ASSERT_EQ(chests.size(), 41u);
    EXPECT_EQ(chests[0].dreamer, "wendell");
    EXPECT_EQ(chests[0].dataOffset, 0xB00A86u);
    // Rows 34 and 35 share one flag, so they become a single item source with two addresses. That
    // merge is how 41 rows yield 40 sources below.
    EXPECT_EQ(chests[34].flag, chests[35].flag);
    EXPECT_EQ(chests[35].dataOffset, 0xD67246u);
    EXPECT_EQ(chests[40].map, 442u);
    EXPECT_EQ(chests[40].stockItem, 83);
}

TEST(DreamGateDestinations, ListTheGatesOfEachMap) {
    // For these maps, the split setting does not change the result; map 53 below is where it
    // matters.
    for (bool split : {true, false}) {
        // A known map with no gates gives an empty list, while map 42 further down is unknown and
        // throws.
        EXPECT_EQ(dream_gate_destinations(44, split), Gates{});
        EXPECT_EQ(dream_gate_destinations(440, split), Gates{});
        EXPECT_EQ(dream_gate_destinations(41, split), (Gates{{35}}));
        EXPECT_EQ(dream_gate_destinations(100, split), (Gates{{9, 10}, {35}}));
        EXPECT_EQ(dream_gate_destinations(109, split), (Gates{{62, 63, 64, 65, 66, 67, 68}}));
    }
    EXPECT_EQ(dream_gate_destinations(53, true), (Gates{{9, 10}, {35}, {27}, {32}, {26}}));
    // With split off, two of map 53's gates widen: {27} becomes {27, 28} and {26} becomes {26, 27,
    // 28}.
    EXPECT_EQ(dream_gate_destinations(53, false), (Gates{{9, 10}, {35}, {27, 28}, {32}, {26, 27, 28}}));
    try {
        dream_gate_destinations(42, true);
        FAIL() << "no exception";
    } catch (const std::invalid_argument& e) {
        EXPECT_STREQ(e.what(), "Unknown dream destination");
    }
}

// items is declared before world because world is constructed from it, and members are initialised
// in declaration order.
class DreamChests : public ::testing::Test {
protected:
    ItemTable items;
    World world{items};
    RandomizerSettings settings;

    const Item* item(const std::string& name) const { return &items.item_by_name(name); }

    // "from --> to: items" for every path that the dreams added.
    Names dream_paths(std::size_t first) const {
        Names lines;
        // Starting at first keeps only the paths appended after the caller took its snapshot of
        // paths.size().
        for (std::size_t i = first; i < world.paths.size(); ++i) {
            lines.push_back(testing::path_line(*world.paths[i]));
        }
        return lines;
    }
};

TEST_F(DreamChests, MakeFortySourcesFromFortyOneRows) {
    // The count is seeded with 4 so the later check 4 + 21 shows the chests add to the existing
    // count instead of overwriting it.
    world.itemDistribution[36] = 4;
    world.add_dream_chests(settings, items);
    ASSERT_EQ(world.itemSources.size(), 55u + 40);

    std::map<std::string, int> stock;
    // Ids from 55 up are exactly the new dream sources. Their stock items add up to 21 + 7 + 7 + 2
    // + 1 + 1 + 1 = 40.
    for (std::size_t id = 55; id < world.itemSources.size(); ++id) ++stock[world.itemSources[id]->vanillaItem->name];
    EXPECT_EQ(stock, (std::map<std::string, int>{{"Herbs", 21},
                                                 {"Gilded Falcon", 7},
                                                 {"Life Vessel", 7},
                                                 {"30 Gilder", 2},
                                                 {"Wonder Essence", 1},
                                                 {"Strength Tonic", 1},
                                                 {"Strength Elixyr", 1}}));
    // Each distribution index grows by the number of chests that stock its item, e.g. 21 added to
    // the 4 seeded at index 36.
    EXPECT_EQ(world.itemDistribution[36], 4 + 21);
    EXPECT_EQ(world.itemDistribution[79], 7);
    EXPECT_EQ(world.itemDistribution[83], 7);
    EXPECT_EQ(world.itemDistribution[72], 2);
    EXPECT_EQ(world.itemDistribution[39], 1);

    const ItemSource* first = world.itemSources[55].get();
    // Names take the form "Dream <key> - map <map> chest <n>".
    EXPECT_EQ(first->name, "Dream wendell - map 44 chest 13");
    EXPECT_EQ(first->node, world.node("dream_wendell"));
    EXPECT_EQ(first->addresses, std::vector<uint32_t>{0xB00A86});
    EXPECT_TRUE(first->spriteAddresses.empty());
    EXPECT_TRUE(first->priceAddresses.empty());
    EXPECT_EQ(first->merrickItemAddress, 0u);
    EXPECT_TRUE(first->progressionAllowed);
    EXPECT_FALSE(first->forbidPreciousItems);
    // No item is placed yet; the stock item is held separately in vanillaItem.
    EXPECT_EQ(first->item, nullptr);
    EXPECT_EQ(world.item_source_index(first), 55u);

    // The merged source gets a "(Herbs)" suffix and holds both rows' addresses, so the second
    // row's own name does not exist and item_source throws.
    const ItemSource* shared = world.item_source("Dream elene - map 54 chest 21 (Herbs)");
    EXPECT_EQ(shared->addresses, (std::vector<uint32_t>{0xD67232, 0xD67246}));
    EXPECT_THROW(world.item_source("Dream elene - map 54 chest 22"), std::out_of_range);
    const auto& elene_sources = world.node("dream_elene")->itemSources;
    EXPECT_EQ(elene_sources.size(), 16u);
}

TEST_F(DreamChests, EachDreamIsARegionWithAHintSource) {
    world.add_dream_chests(settings, items);
    // Regions are appended in dreamer_table order, so Wendell is at 24, Elene (sixth) is at 24 + 5
    // = 29 and Olen is last.
    ASSERT_EQ(world.regions.size(), 24u + 8);
    const WorldRegion* wendell = world.regions[24].get();
    EXPECT_EQ(wendell->name, "Wendell's Dream");
    EXPECT_EQ(wendell->hintName, "in Wendell's Dream");
    EXPECT_FALSE(wendell->canBeHintedAsRequired);
    EXPECT_EQ(wendell->nodes, std::vector<WorldNode*>{world.node("dream_wendell")});
    EXPECT_EQ(world.node("dream_wendell")->region, wendell);
    EXPECT_EQ(world.regions.back()->name, "Olen's Dream");

    Names elene_nodes;
    // Elene's region lists her four gate nodes before the dream node itself.
    for (const WorldNode* node : world.regions[29]->nodes) elene_nodes.push_back(node->id);
    EXPECT_EQ(elene_nodes, (Names{"dream_elene_gate_0", "dream_elene_gate_1", "dream_elene_gate_2",
                                  "dream_elene_gate_3", "dream_elene"}));

    // Hint sources are keyed by the dream's node id and start with empty text.
    const HintSource* septimus = world.hintSources.at("dream_giles").get();
    EXPECT_EQ(septimus->name, "Septimus (after Giles' Dream)");
    EXPECT_EQ(septimus->node, world.node("dream_giles"));
    EXPECT_EQ(septimus->text, "");
    Names keys;
    // The keys come out alphabetically, so the eight dream keys sit among the 12 existing ones.
    for (const auto& [key, hint] : world.hintSources) keys.push_back(key);
    EXPECT_EQ(keys, (Names{"ancient_shrine", "coal_mine", "coastal_cave", "dream_bonaire", "dream_elene",
                           "dream_giles", "dream_kline", "dream_meia", "dream_olen", "dream_twins", "dream_wendell",
                           "fairy_pond", "great_tree", "jess", "lars_crypt", "magyscar", "nava_keep", "nirudes_lair",
                           "reptile_lair", "torla_mountain"}));
}

TEST_F(DreamChests, GatesBecomePathsOfOneItemEach) {
    const std::size_t first = world.paths.size();
    world.add_dream_chests(settings, items);
    // Each required item gets its own path, so several paths between the same two nodes are
    // alternatives. An empty item list is an open path. Gated dreams chain through their gate
    // nodes before reaching the dream node.
    EXPECT_EQ(dream_paths(first), (Names{
                                      "ap_tarn_s_manor --> dream_wendell:",
                                      "inoa --> dream_bonaire: Bomb",
                                      "inoa --> dream_giles_gate_0: Iron Flail",
                                      "inoa --> dream_giles_gate_0: Steel Flail",
                                      "dream_giles_gate_0 --> dream_giles: Bomb",
                                      "inoa --> dream_kline:",
                                      "inoa --> dream_twins: Ruby Crest",
                                      "inoa --> dream_twins: Sapphire Crest",
                                      "inoa --> dream_twins: Topaz Crest",
                                      "inoa --> dream_twins: Agate Crest",
                                      "inoa --> dream_twins: Garnet Crest",
                                      "inoa --> dream_twins: Emerald Crest",
                                      "inoa --> dream_twins: Diamond Crest",
                                      "inoa --> dream_elene_gate_0: Iron Flail",
                                      "inoa --> dream_elene_gate_0: Steel Flail",
                                      "dream_elene_gate_0 --> dream_elene_gate_1: Bomb",
                                      "dream_elene_gate_1 --> dream_elene_gate_2: Merman Boots",
                                      "dream_elene_gate_2 --> dream_elene_gate_3: Sand Cape",
                                      "dream_elene_gate_3 --> dream_elene: Long Boots",
                                      "inoa --> dream_meia:",
                                      "inoa --> dream_olen:",
                                  }));
    // Every added path is one-way, has weight 1 and requires no nodes.
    for (std::size_t i = first; i < world.paths.size(); ++i) {
        EXPECT_FALSE(world.paths[i]->twoWay);
        EXPECT_EQ(world.paths[i]->weight, 1);
        EXPECT_TRUE(world.paths[i]->requiredNodes.empty());
    }
}

TEST_F(DreamChests, UnsplitBootsWidenElenesGates) {
    settings.splitBootsEffects = false;
    settings.progressiveItems = false;
    const std::size_t first = world.paths.size();
    world.add_dream_chests(settings, items);
    Names elene;
    // Only Elene's lines differ from the split case, so the other dreams are filtered out.
    for (const std::string& line : dream_paths(first)) {
        if (line.find("elene") != std::string::npos) elene.push_back(line);
    }
    EXPECT_EQ(elene, (Names{
                         "inoa --> dream_elene_gate_0: Iron Flail",
                         "inoa --> dream_elene_gate_0: Steel Flail",
                         "dream_elene_gate_0 --> dream_elene_gate_1: Bomb",
                         "dream_elene_gate_1 --> dream_elene_gate_2: Merman Boots",
                         "dream_elene_gate_1 --> dream_elene_gate_2: Charm Boots",
                         "dream_elene_gate_2 --> dream_elene_gate_3: Sand Cape",
                         "dream_elene_gate_3 --> dream_elene: Long Boots",
                         "dream_elene_gate_3 --> dream_elene: Merman Boots",
                         "dream_elene_gate_3 --> dream_elene: Charm Boots",
                     }));
}

TEST_F(DreamChests, ProgressiveBootsRewriteTheGatesWhenNotSplit) {
    settings.dreamDungeonMode = true;
    settings.splitBootsEffects = false;
    // Items get the settings first; world.apply_settings then adds the dream chests, because dream
    // dungeon mode is on.
    items.apply_settings(settings);
    world.apply_settings(settings, items);
    const WorldNode* gate = world.node("dream_elene_gate_3");
    const WorldNode* dream = world.node("dream_elene");
    std::vector<std::size_t> upgrades;
    for (const auto& path : world.paths) {
        if (path->from != gate || path->to != dream) continue;
        // With progressive items and unsplit boots, each boots alternative becomes a path needing
        // several copies of the same upgrade item.
        for (const Item* required : path->requiredItems) EXPECT_EQ(required, item("Boots upgrade"));
        upgrades.push_back(path->requiredItems.size());
    }
    EXPECT_EQ(upgrades, (std::vector<std::size_t>{2, 3, 4}));  // Long, Merman and Charm Boots
}

TEST_F(DreamChests, OlenOffLeavesSevenDreams) {
    // Turning Olen's dream off removes his node, region and hint source, yet the item-source count
    // stays at 55 + 40.
    settings.olenDream = false;
    world.add_dream_chests(settings, items);
    EXPECT_EQ(world.regions.size(), 24u + 7);
    EXPECT_EQ(world.nodes.count("dream_olen"), 0u);
    EXPECT_EQ(world.hintSources.count("dream_olen"), 0u);
    EXPECT_EQ(world.hintSources.size(), 12u + 7);
    EXPECT_EQ(world.itemSources.size(), 55u + 40);
}

TEST_F(DreamChests, FullHerbsCountFailsAtTheFirstChest) {
    // A count of 255 leaves no room, so the first chest's item overflows the distribution.
    world.itemDistribution[36] = 255;
    try {
        world.add_dream_chests(settings, items);
        FAIL() << "no exception";
    } catch (const RandomizerException& e) {
        EXPECT_STREQ(e.what(), "Dream chest contents exceed item distribution capacity");
    }
    // The source made before the throw stays in the world; nothing is rolled back.
    EXPECT_EQ(world.itemSources.size(), 55u + 1);
}

TEST_F(DreamChests, NightmareModeRunsThemFromTheSettings) {
    settings.dreamDungeonMode = true;
    // The count comes from the settings, so world.apply_settings copies it before the 7 chests are
    // added.
    settings.itemsDistributions[79] = 3;
    items.apply_settings(settings);
    world.apply_settings(settings, items);
    EXPECT_EQ(world.itemSources.size(), 95u);
    // The distribution is copied first, then the chests are counted.
    EXPECT_EQ(world.itemDistribution[79], 3 + 7);
}

}  // namespace
}  // namespace kelmora
