/*
 * Checks World::apply_settings and the steps it is made of, on the fixture world. The steps fold
 * weapon and armor tiers into upgrade items, apply fixed placements and progression bans by source
 * id, turn armor into Herbs, and guard the Lake Shrine with the pooled crests. They also add the
 * early Lake Shrine and skip-last-dungeon paths. The WorldSettings fixture owns an ItemTable, a
 * World built from it and a RandomizerSettings. Helpers look up items by name, read distribution
 * counts and find the first path between two nodes. Single-step tests call
 * apply_progressive_items, apply_crests or open_lake_shrine_early directly, often on a fresh table
 * and world.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "base/randomizer_exception.hpp"
#include "support/world_checks.hpp"
#include "world/item_table.hpp"
#include "world/world.hpp"

namespace kelmora {
namespace {

using testing::ids_of;
using testing::message_of;
using testing::Names;
using testing::names_of;

// The fixture world with settings to apply; the item table takes them first,
// as a generation does.
class WorldSettings : public ::testing::Test {
protected:
    // Declared before world, which is built from it in its member initializer, so this order of
    // members must be kept.
    ItemTable items;
    World world{items};
    RandomizerSettings settings;

    void apply() {
        items.apply_settings(settings);
        world.apply_settings(settings, items);
    }

    const Item* item(const std::string& name) const { return &items.item_by_name(name); }
    // The world's count for the named item, read from itemDistribution by item id as a uint8_t.
    uint8_t count(const std::string& name) const { return world.itemDistribution[item(name)->id]; }

    // The nodes of the crests in the pool, in the order of the fixture's
    // Lake Shrine path (crest id order).
    Names pool_crest_nodes() const {
        const Names crest_nodes = {"crest_ruby",   "crest_sapphire", "crest_topaz",  "crest_agate",
                                   "crest_garnet", "crest_emerald",  "crest_diamond"};
        Names nodes;
        // A crest counts as pooled only when crestsInPool lists its id exactly once.
        for (uint8_t crest = 62; crest <= 68; ++crest) {
            if (std::count(items.crestsInPool.begin(), items.crestsInPool.end(), crest) == 1) {
                // Ids 62 to 68 map onto the seven names above by offset from 62.
                nodes.push_back(crest_nodes[crest - 62]);
            }
        }
        return nodes;
    }

    // The first path between the two nodes.
    WorldPath* path(const std::string& from, const std::string& to) const {
        for (const auto& path : world.paths) {
            // Paths are searched in table order, so the first path matching from and to wins.
            if (path->leads(from, to)) return path.get();
        }
        // Null when no path joins the two nodes in that direction.
        return nullptr;
    }
};

TEST_F(WorldSettings, DefaultSettingsFoldTiersKeepBootsAndAddTheSkipPath) {
    settings.itemsDistributions[item("Iron Flail")->id] = 2;
    settings.itemsDistributions[item("Steel Flail")->id] = 1;
    settings.itemsDistributions[item("Merman Boots")->id] = 1;
    settings.startingInventory = {17, 25};
    apply();

    // 72 fixture paths plus the skip path, which is appended at the end.
    ASSERT_EQ(world.paths.size(), 73u);
    const WorldPath* skip = world.paths.back().get();
    EXPECT_TRUE(skip->leads("lake_shrine_exterior", "melzas_fight"));
    EXPECT_FALSE(skip->twoWay);
    EXPECT_EQ(skip->weight, 1);
    EXPECT_TRUE(skip->requiredItems.empty());
    EXPECT_TRUE(skip->requiredNodes.empty());

    // Tiered requirements become upgrade items, one per tier step. Under the default settings,
    // Merman Boots stay as they are.
    EXPECT_EQ(names_of(path("ap_overworld", "ap_coastal_cave")->requiredItems),
              (Names{"Merman Boots", "Flail upgrade"}));
    EXPECT_EQ(names_of(path("ap_overworld__riverside", "ap_coastal_cave")->requiredItems),
              (Names{"Merman Boots", "Flail upgrade", "Flail upgrade"}));
    EXPECT_EQ(names_of(path("ap_overworld", "great_tree_tower")->requiredItems),
              (Names{"Sword upgrade", "Sword upgrade"}));

    // Two Iron Flails and one Steel Flail give 3 Flail upgrades: in the distribution each tiered
    // item becomes one upgrade, unlike in path requirements.
    EXPECT_EQ(count("Flail upgrade"), 3);
    EXPECT_EQ(count("Iron Flail"), 0);
    EXPECT_EQ(count("Merman Boots"), 1);
    // Under the default settings all seven crests are pooled once each, and the shrine path
    // requires all seven crest nodes.
    for (const char* crest : {"Ruby Crest", "Sapphire Crest", "Topaz Crest", "Agate Crest", "Garnet Crest",
                              "Emerald Crest", "Diamond Crest"}) {
        EXPECT_EQ(count(crest), 1) << crest;
    }
    EXPECT_EQ(path("overworld_b1", "lake_shrine_exterior")->requiredNodes.size(), 7u);
    // The starting inventory is copied as it is.
    EXPECT_EQ(names_of(world.startingInventory), (Names{"Cloth Armor", "Short Boots"}));
    // doorsData stays null, and no archery node exists unless lakeShrineEarly is set.
    EXPECT_TRUE(world.doorsData.is_null());
    EXPECT_EQ(world.nodes.count("lake_shrine_archery"), 0u);
}

TEST_F(WorldSettings, FixedPlacementsAndBansUseSourceIds) {
    // Pairs of item source id and item id. Ids 5 and 7 are sources that may not hold progression
    // items.
    settings.fixedItemSources = {{3, 18}, {4, 36}};
    settings.itemSourcesWithoutProgression = {5, 7};
    settings.itemsDistributions[18] = 1;
    settings.itemsDistributions[17] = 1;
    apply();
    // The Leather Armor placed here became Armor upgrade, and its count moved along.
    EXPECT_EQ(world.itemSources[3]->item, item("Armor upgrade"));
    // vanillaItem keeps the source's original item after a fixed placement.
    EXPECT_EQ(world.itemSources[3]->vanillaItem, item("Small Key"));
    EXPECT_EQ(world.itemSources[4]->item, item("Herbs"));
    EXPECT_EQ(count("Armor upgrade"), 2);
    EXPECT_EQ(count("Leather Armor"), 0);
    EXPECT_FALSE(world.itemSources[5]->progressionAllowed);
    EXPECT_FALSE(world.itemSources[7]->progressionAllowed);
    // Source 6, which lies between the two banned sources, keeps progression allowed.
    EXPECT_TRUE(world.itemSources[6]->progressionAllowed);
    EXPECT_EQ(count("Nothing"), 0);
}

TEST_F(WorldSettings, IdsOutsideTheWorldOrTheItemTableAreRefused) {
    struct Case {
        std::function<void(RandomizerSettings&)> change;
        const char* message;
    };
    // Source ids 55 and 65535 lie outside the world's sources, and item ids 90 and 255 lie outside
    // the item table; each message names the bad id.
    const Case cases[] = {
        {[](RandomizerSettings& s) { s.fixedItemSources = {{55, 1}}; }, "Unknown item source id 55 in the settings"},
        {[](RandomizerSettings& s) { s.fixedItemSources = {{0, 90}}; }, "Unknown item id 90 in the settings"},
        {[](RandomizerSettings& s) { s.itemSourcesWithoutProgression = {0, 65535}; },
         "Unknown item source id 65535 in the settings"},
        {[](RandomizerSettings& s) { s.startingInventory = {17, 255}; }, "Unknown item id 255 in the settings"},
    };
    for (const Case& c : cases) {
        ItemTable table;
        // A fresh table and world for each case, so no case sees what an earlier one changed.
        World fresh(table);
        RandomizerSettings changed;
        c.change(changed);
        EXPECT_EQ(message_of([&] { fresh.apply_settings(changed, table); }), c.message);
    }
}

TEST_F(WorldSettings, ProgressivePathsTakeTheHighestTierAndOneUnitOfEach) {
    struct Case {
        Names required;
        bool splitBoots;
        Names expected;
    };
    // The expected lists show the highest tier present setting the number of upgrades: Dagger
    // gives 1, Sword with Fiend Blade gives 3, Legend Sword gives 5. Items without tiers stay in
    // place. With splitBootsEffects off, boots fold into Boots upgrade as well.
    const std::vector<Case> cases = {
        {{"Sword", "Fiend Blade"}, true, {"Sword upgrade", "Sword upgrade", "Sword upgrade"}},
        {{"Iron Flail", "Iron Flail"}, true, {"Iron Flail", "Flail upgrade"}},
        {{"Dagger"}, true, {"Sword upgrade"}},
        {{"Steel Flail"}, true, {"Flail upgrade", "Flail upgrade"}},
        {{"Bomb", "Legend Sword", "Willow Bow"},
         true,
         {"Bomb", "Sword upgrade", "Sword upgrade", "Sword upgrade", "Sword upgrade", "Sword upgrade", "Bow upgrade",
          "Bow upgrade"}},
        {{"Fire Book", "Silver Armor"}, true, {"Armor upgrade", "Armor upgrade", "Armor upgrade", "Armor upgrade",
                                              "Fire Magic upgrade", "Fire Magic upgrade"}},
        {{"Merman Boots"}, true, {"Merman Boots"}},
        {{"Merman Boots"}, false, {"Boots upgrade", "Boots upgrade", "Boots upgrade"}},
        {{"Short Boots", "Fire Wand"}, false, {"Fire Wand", "Boots upgrade"}},
    };
    for (const Case& c : cases) {
        ItemTable table;
        World fresh(table);
        // The fixture's first path is used as a probe, with its requirements replaced by each
        // case's list.
        WorldPath* probe = fresh.paths.front().get();
        probe->requiredItems.clear();
        for (const std::string& name : c.required) probe->requiredItems.push_back(&table.item_by_name(name));
        RandomizerSettings changed;
        changed.splitBootsEffects = c.splitBoots;
        // Only the progressive step runs here; the item table is not given the settings first.
        fresh.apply_progressive_items(changed, table);
        EXPECT_EQ(names_of(probe->requiredItems), c.expected) << c.required.front();
    }
}

TEST_F(WorldSettings, ProgressiveStepFailsWithoutUpgradeOrOnCountOverflow) {
    // With Bow upgrade's tier changed to 1, the step finds no valid upgrade item and reports slot
    // 2.
    items.items[item("Bow upgrade")->id].tier = 1;
    EXPECT_EQ(message_of([&] { world.apply_progressive_items(settings, items); }),
              "Could not find a valid upgrade item for slot 2");

    ItemTable table;
    World fresh(table);
    // 200 Daggers plus 56 Swords would make 256 Sword upgrades, one more than a uint8_t count
    // holds, so the step throws.
    fresh.itemDistribution[1] = 200;  // Dagger
    fresh.itemDistribution[2] = 56;   // Sword
    EXPECT_THROW(fresh.apply_progressive_items(settings, table), RandomizerException);
    EXPECT_EQ(fresh.itemDistribution[11], 200);  // Sword upgrade took the Daggers only
    // The Swords have not been folded yet when the step throws, so their count is unchanged.
    EXPECT_EQ(fresh.itemDistribution[2], 56);
}

TEST_F(WorldSettings, ArmorBecomesHerbsUpTo255) {
    settings.progressiveItems = false;
    settings.removeArmor = true;
    // Leather's 3 fit, bringing Herbs to 253. Ancient's 3 would make 256, so the step throws and
    // leaves Ancient at 3.
    settings.itemsDistributions[36] = 250;
    settings.itemsDistributions[18] = 3;
    settings.itemsDistributions[19] = 3;
    EXPECT_EQ(message_of([&] { apply(); }), "Too many Herbs in the item distribution to replace the armors");
    EXPECT_EQ(count("Herbs"), 253);
    EXPECT_EQ(count("Leather Armor"), 0);
    EXPECT_EQ(count("Ancient Armor"), 3);

    // A sum of exactly 255 is stored.
    ItemTable table;
    World fresh(table);
    RandomizerSettings full = settings;
    // 249 + 3 + 3 = 255, which fits exactly, and the armors end at 0.
    full.itemsDistributions[36] = 249;
    table.apply_settings(full);
    EXPECT_EQ(message_of([&] { fresh.apply_settings(full, table); }), "");
    EXPECT_EQ(fresh.itemDistribution[36], 255);
    EXPECT_EQ(fresh.itemDistribution[19], 0);
}

TEST_F(WorldSettings, ArmorRemovalAfterProgressiveItemsMovesArmorUpgrade) {
    settings.removeArmor = true;
    settings.itemsDistributions[36] = 10;
    settings.itemsDistributions[17] = 1;
    settings.itemsDistributions[18] = 3;
    settings.itemsDistributions[19] = 3;
    settings.itemsDistributions[20] = 1;
    apply();
    // 10 + 1 + 3 + 3 + 1 = 18. With progressive items every armor, Cloth included, folds into
    // Armor upgrade, which then becomes Herbs.
    EXPECT_EQ(count("Herbs"), 18);
    for (const char* armor : {"Cloth Armor", "Leather Armor", "Ancient Armor", "Silver Armor", "Armor upgrade"}) {
        EXPECT_EQ(count(armor), 0) << armor;
    }

    // Without progressive items Cloth Armor stays.
    ItemTable table;
    World fresh(table);
    RandomizerSettings plain;
    plain.progressiveItems = false;
    plain.removeArmor = true;
    plain.itemsDistributions[17] = 1;
    plain.itemsDistributions[15] = 2;
    table.apply_settings(plain);
    fresh.apply_settings(plain, table);
    // Without progressive items Cloth Armor keeps its count, and the 2 of id 15 end up counted
    // under id 36.
    EXPECT_EQ(fresh.itemDistribution[17], 1);
    EXPECT_EQ(fresh.itemDistribution[36], 2);
}

TEST_F(WorldSettings, CrestsOfThePoolAreCountedAndGuardTheShrine) {
    settings.crestCount = 3;
    apply();
    // crestCount sets how many of the seven crests are pooled; which ones are chosen is left to
    // the table's settings step.
    ASSERT_EQ(items.crestsInPool.size(), 3u);
    for (uint8_t crest = 62; crest <= 68; ++crest) {
        const bool in_pool = std::count(items.crestsInPool.begin(), items.crestsInPool.end(), crest) == 1;
        // Each pooled crest is in the distribution once, and every other crest has a count of 0.
        EXPECT_EQ(world.itemDistribution[crest], in_pool ? 1 : 0);
    }
    // The path keeps its own order of the crest nodes left.
    EXPECT_EQ(ids_of(path("overworld_b1", "lake_shrine_exterior")->requiredNodes), pool_crest_nodes());
    // The path into the shrine's other entrance keeps its crest items.
    EXPECT_EQ(path("ap_overworld", "ap_lake_shrine")->requiredItems.size(), 7u);
}

TEST_F(WorldSettings, NoCrestInThePoolLeavesTheShrineOpen) {
    settings.crestCount = 0;
    apply();
    for (uint8_t crest = 62; crest <= 68; ++crest) EXPECT_EQ(world.itemDistribution[crest], 0);
    // With no crest pooled, the shrine path requires no crest nodes at all.
    EXPECT_TRUE(path("overworld_b1", "lake_shrine_exterior")->requiredNodes.empty());
}

TEST_F(WorldSettings, CrestStepFailsWithoutTheShrinePathOrOnCountOverflow) {
    items.crestsInPool = {62};
    World fresh(items);
    // Already at 255, so adding the pooled Ruby Crest would overflow the count.
    fresh.itemDistribution[62] = 255;
    EXPECT_EQ(message_of([&] { fresh.apply_crests(items); }), "Too many Ruby Crest in the item distribution");

    // Removing the shrine path leaves apply_crests nothing to attach the crest nodes to.
    std::erase_if(world.paths, [](const auto& p) { return p->leads("overworld_b1", "lake_shrine_exterior"); });
    EXPECT_EQ(message_of([&] { world.apply_crests(items); }),
              "Could not find path to Lake Shrine on crests initialization");
}

TEST_F(WorldSettings, EarlyLakeShrineMovesTheCrestsToTheLastBoss) {
    settings.lakeShrineEarly = true;
    settings.crestCount = 3;
    apply();
    const WorldPath* entrance = path("overworld_b1", "lake_shrine_exterior");
    // Opening the shrine early moves the crest nodes off its entrance and onto the last-boss path.
    // The entrance needs Fire Wand, Flail upgrade and Spring Bean instead.
    EXPECT_TRUE(entrance->requiredNodes.empty());
    EXPECT_EQ(names_of(entrance->requiredItems), (Names{"Fire Wand", "Flail upgrade", "Spring Bean"}));
    const WorldPath* last_boss = path("lake_shrine_interior_behind_spring", "melzas_fight");
    EXPECT_EQ(ids_of(last_boss->requiredNodes), pool_crest_nodes());
    EXPECT_EQ(names_of(last_boss->requiredItems), Names{"Fire Wand"});

    for (const auto& [from, to] : std::vector<std::pair<std::string, std::string>>{
             {"lake_shrine_exterior", "lake_shrine_behind_bow"},
             {"lake_shrine_behind_bow", "lake_shrine_interior"},
             {"lake_shrine_interior", "lake_shrine_interior_behind_flail"},
             {"lake_shrine_interior_behind_flail", "lake_shrine_interior_behind_spring"}}) {
        // The inner shrine paths lose their item requirements, so only the entrance and the boss
        // paths gate the way through.
        EXPECT_TRUE(path(from, to)->requiredItems.empty()) << from;
    }
    EXPECT_EQ(names_of(path("melzas_fight", "end")->requiredItems), Names{"Fire Wand"});
    // No skip path is added when the shrine opens early.
    EXPECT_EQ(path("lake_shrine_exterior", "melzas_fight"), nullptr);

    // The archery path is appended last and needs one Bow upgrade.
    const WorldPath* archery_path = world.paths.back().get();
    EXPECT_TRUE(archery_path->leads("lake_shrine_interior", "lake_shrine_archery"));
    EXPECT_EQ(names_of(archery_path->requiredItems), Names{"Bow upgrade"});
}

TEST_F(WorldSettings, EarlyLakeShrineGivesTheArcheryChestANodeOfItsRegion) {
    settings.lakeShrineEarly = true;
    apply();
    WorldNode* archery = world.node("lake_shrine_archery");
    WorldRegion* shrine = world.node("lake_shrine_interior")->region;
    EXPECT_EQ(archery->region, shrine);
    // The region does not list the node, so region hints never draw on its
    // chest; the spoiler shows the chest under the region all the same.
    EXPECT_EQ(std::count(shrine->nodes.begin(), shrine->nodes.end(), archery), 0);
    const std::vector<ItemSource*> shrine_sources = shrine->item_sources();
    EXPECT_EQ(std::find(shrine_sources.begin(), shrine_sources.end(), world.itemSources[53].get()),
              shrine_sources.end());
    // Item 36 is placed at source 53, so the spoiler entry shown below has a value.
    world.itemSources[53]->set_item(&items.items[36]);
    // After the sources of the listed nodes.
    const nlohmann::ordered_json shown = world.spoiler_to_json()["itemSources"][shrine->name];
    // One entry more than item_sources; the extra one is the archery chest, and it comes last.
    ASSERT_EQ(shown.size(), shrine_sources.size() + 1);
    EXPECT_EQ(shown.back(), "Herbs");
    // Entries are keyed by the source name with its vanilla item in parentheses, while the value
    // is the item placed.
    EXPECT_EQ(shown.contains("Lake Shrine Interior (1F): Chest inside archery trial room (Magic Elixyr)"), true);

    // The archery node holds exactly one source. The exterior keeps only its two garden chests,
    // and ap_lake_shrine holds none.
    ASSERT_EQ(archery->itemSources.size(), 1u);
    EXPECT_EQ(archery->itemSources[0]->name, "Lake Shrine Interior (1F): Chest inside archery trial room");
    std::vector<std::string> exterior;
    for (const ItemSource* source : world.node("lake_shrine_exterior")->itemSources) exterior.push_back(source->name);
    EXPECT_EQ(exterior, (Names{"Lake Shrine Exterior (garden): Left chest", "Lake Shrine Exterior (garden): Right chest"}));
    EXPECT_TRUE(world.node("ap_lake_shrine")->itemSources.empty());
}

TEST_F(WorldSettings, EarlyLakeShrineWithoutProgressiveItemsNeedsFlailAndBow) {
    settings.lakeShrineEarly = true;
    settings.progressiveItems = false;
    apply();
    // Without progressive items the tiered items keep their own names, Iron Flail and Hunter's
    // Bow.
    EXPECT_EQ(names_of(path("overworld_b1", "lake_shrine_exterior")->requiredItems),
              (Names{"Fire Wand", "Iron Flail", "Spring Bean"}));
    EXPECT_EQ(names_of(path("lake_shrine_interior", "lake_shrine_archery")->requiredItems), Names{"Hunter's Bow"});
}

TEST_F(WorldSettings, EarlyLakeShrineNeedsBothPaths) {
    // Only the table takes the settings; the shrine step is then called on its own.
    items.apply_settings(settings);
    // Every path ending in melzas_fight is removed, so the step cannot find its second path.
    std::erase_if(world.paths, [](const auto& p) { return p->ends_in("melzas_fight"); });
    EXPECT_EQ(message_of([&] { world.open_lake_shrine_early(settings, items); }),
              "Could not find the Lake Shrine paths");
}

TEST_F(WorldSettings, NeitherShrineOptionAddsNoPath) {
    settings.skipLastDungeon = false;
    apply();
    // With skipLastDungeon off and lakeShrineEarly at its default, the fixture's 72 paths stay as
    // they are.
    EXPECT_EQ(world.paths.size(), 72u);
}

}  // namespace
}  // namespace kelmora
