/*
 * Tests World::randomize_doors_and_warps on the default world: the seed picks which dungeon each
 * door leads to and where the boss warps go, recorded in doorsData, and the paths into each
 * dungeon are replaced by paths through a new door node. A requirements text adds alternative
 * paths and source nodes named after the door with a numeric suffix, and item sources named there
 * move onto those nodes. The fixture owns the item table and the world built over it, and
 * lines_from prints the paths from a given index to the end.
 */
#include <gtest/gtest.h>

#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "base/randomizer_exception.hpp"
#include "support/world_checks.hpp"
#include "world/door_tables.hpp"
#include "world/embedded_table.hpp"
#include "world/item_table.hpp"
#include "world/world.hpp"

namespace kelmora {
namespace {

using nlohmann::ordered_json;
using testing::Names;
using testing::message_of;
using testing::path_line;

// Expected doorsData for seed 0, including member order, which the tests check through dump().
const ordered_json SEED_0_DOORS = ordered_json::parse(R"({
    "doors": {
        "lars_crypt": "torla_mountain",
        "tarn_s_manor": "coastal_cave",
        "coastal_cave": "mimics_cave",
        "torla_mountain": "tarn_s_manor",
        "ice_manor": "lars_crypt",
        "nava_s_keep": "nava_s_keep",
        "coal_mine": "ice_manor",
        "mimics_cave": "coal_mine"
    },
    "bossWarps": {"magyscar": "coastal_cave", "wilda": "inoa", "nirude": "nava_s_keep"}
})");

const ordered_json SEED_1_DOORS = ordered_json::parse(R"({
    "doors": {
        "lars_crypt": "nava_s_keep",
        "tarn_s_manor": "torla_mountain",
        "coastal_cave": "mimics_cave",
        "torla_mountain": "coastal_cave",
        "ice_manor": "tarn_s_manor",
        "nava_s_keep": "coal_mine",
        "coal_mine": "ice_manor",
        "mimics_cave": "lars_crypt"
    },
    "bossWarps": {"magyscar": "coastal_cave", "wilda": "lars_crypt", "nirude": "coal_mine"}
})");

class RandomDoors : public ::testing::Test {
protected:
    // Declared before world, so the table exists when world is constructed from it.
    ItemTable items;
    World world{items};
    RandomizerSettings settings;

    // The call under test appends its new paths at the end of world.paths, so this prints just
    // those when given the right start.
    Names lines_from(std::size_t first) const {
        Names lines;
        for (std::size_t i = first; i < world.paths.size(); ++i) lines.push_back(path_line(*world.paths[i]));
        return lines;
    }
};

TEST_F(RandomDoors, SeedsZeroAndOneGiveTheirAssignments) {
    // The door shuffle seeds std::mt19937 with the settings seed XORed with DOOR_SEED_MASK; the
    // first output pins that combination.
    std::mt19937 generator(0 ^ DOOR_SEED_MASK);
    EXPECT_EQ(generator(), 1756930083u);

    settings.seed = 0;
    world.randomize_doors_and_warps(settings, items);
    EXPECT_EQ(world.doorsData, SEED_0_DOORS);
    EXPECT_EQ(world.doorsData.dump(), SEED_0_DOORS.dump());  // members in this order

    // Seed 1 runs on a new table and world, so nothing from the seed-0 run reaches it.
    ItemTable other_items;
    World other(other_items);
    settings.seed = 1;
    other.randomize_doors_and_warps(settings, other_items);
    EXPECT_EQ(other.doorsData.dump(), SEED_1_DOORS.dump());
}

TEST_F(RandomDoors, EntrancesAreRoutedThroughDoorNodes) {
    settings.seed = 0;
    const std::size_t before = world.paths.size();
    world.randomize_doors_and_warps(settings, items);
    const std::size_t first_new = before - 13;  // the thirteen entrances left the list
    // Thirteen entrance paths go and 27 new ones follow; each alternative set of required items is
    // its own path, which is why one door has up to three lines to the same node.
    ASSERT_EQ(world.paths.size(), first_new + 27);
    EXPECT_EQ(lines_from(first_new), (Names{
                                         "ap_overworld --> door_torla_mountain: Bouquet",
                                         "door_torla_mountain --> ap_torla_mountain: Long Boots",
                                         "door_torla_mountain --> ap_torla_mountain: Charm Boots",
                                         "ap_overworld --> door_coastal_cave:",
                                         "door_coastal_cave --> ap_coastal_cave: Merman Boots Iron Flail",
                                         "door_coastal_cave --> ap_coastal_cave: Merman Boots Steel Flail",
                                         "ap_overworld --> door_mimics_cave: Merman Boots Iron Flail",
                                         "ap_overworld --> door_mimics_cave: Merman Boots Steel Flail",
                                         "door_mimics_cave --> ap_mimics_cave:",
                                         "door_mimics_cave --> ap_mimics_cave: Bomb",
                                         "ap_overworld --> door_tarn_s_manor: Long Boots",
                                         "ap_overworld --> door_tarn_s_manor: Charm Boots",
                                         "door_tarn_s_manor --> ap_tarn_s_manor:",
                                         "ap_overworld --> door_lars_crypt: Power Glove",
                                         "ap_overworld --> door_lars_crypt: Fire Wand",
                                         "ap_overworld --> door_lars_crypt: Ice Wand",
                                         "door_lars_crypt --> ap_lars_crypt: Bouquet",
                                         "ap_overworld --> door_nava_s_keep: Merman Boots Bomb",
                                         "door_nava_s_keep --> ap_nava_s_keep: Merman Boots Bomb",
                                         "door_nava_s_keep --> door_nava_s_keep_0: Spring Bean",
                                         "ap_overworld --> door_ice_manor: Bomb",
                                         "door_ice_manor --> ap_ice_manor: Power Glove",
                                         "door_ice_manor --> ap_ice_manor: Fire Wand",
                                         "door_ice_manor --> ap_ice_manor: Ice Wand",
                                         "ap_overworld --> door_coal_mine:",
                                         "ap_overworld --> door_coal_mine: Bomb",
                                         "door_coal_mine --> ap_coal_mine: Bomb",
                                     }));
    // Every new path is one-way with weight 1.
    for (std::size_t i = first_new; i < world.paths.size(); ++i) {
        EXPECT_FALSE(world.paths[i]->twoWay);
        EXPECT_EQ(world.paths[i]->weight, 1);
    }

    // No path from the overworld side leads straight into a dungeon any more;
    // the ways out stay.
    for (std::string_view dungeon : DOOR_DUNGEONS) {
        const WorldNode* access = world.node("ap_" + std::string(dungeon));
        int exits = 0;
        for (const auto& path : world.paths) {
            // Any path into a dungeon's access node must now start at that dungeon's door node.
            if (path->to == access) {
                EXPECT_EQ(path->from->id, "door_" + std::string(dungeon));
            }
            if (path->from == access && path->to == world.node("ap_overworld")) ++exits;
        }
        EXPECT_EQ(exits, 1) << dungeon;
    }
}

TEST_F(RandomDoors, DoorNodesJoinTheDungeonsRegionAndTheCabinChestMoves) {
    settings.seed = 0;
    world.randomize_doors_and_warps(settings, items);
    WorldNode* door = world.node("door_nava_s_keep");
    WorldNode* cabin = world.node("door_nava_s_keep_0");
    const WorldRegion* keep = world.node("ap_nava_s_keep")->region;
    EXPECT_EQ(keep->name, "Nava's Keep");
    EXPECT_EQ(door->region, keep);
    EXPECT_EQ(cabin->region, keep);
    // The door node and then the cabin node are appended to the keep's region.
    EXPECT_EQ(keep->nodes.back(), cabin);
    EXPECT_EQ(keep->nodes[keep->nodes.size() - 2], door);

    // Source 17 is Nava's cabin chest; the embedded requirements move it onto the new cabin node
    // and leave its former ledge node without sources.
    const ItemSource* chest = world.itemSources[17].get();
    EXPECT_EQ(chest->name, "Overworld B4: Chest in Nava's cabin");
    EXPECT_EQ(chest->node, cabin);
    EXPECT_EQ(cabin->itemSources, std::vector<ItemSource*>{world.itemSources[17].get()});
    EXPECT_TRUE(world.node("ap_overworld_b4_nava_s_sector__cabin_ledge")->itemSources.empty());
}

TEST_F(RandomDoors, ExtraRequirementsAddAlternativesAndSourceNodes) {
    settings.seed = 0;  // mimics_cave leads into coal_mine, coal_mine into ice_manor
    // Taken before the call, since thirteen entrance paths are removed and the new ones appended
    // after the rest.
    const std::size_t first_new = world.paths.size() - 13;
    // This text takes the place of the embedded requirements: the '*' member for coal_mine yields
    // two lines into its dungeon, and the named Ice Manor chest yields a node door_ice_manor_0
    // reached by either alternative.
    world.randomize_doors_and_warps(settings, items, R"json({
        "coal_mine": {"*": [["Bomb"], ["Power Glove", "Bomb", "Power Glove"]]},
        "ice_manor": {"Ice Manor: Chest in the cold room (Fire Wand)": [["Bomb", "Bomb"], ["Sand Cape"]]}
    })json");
    Names coal_and_ice;
    for (const std::string& line : lines_from(first_new)) {
        if (line.find("door_coal_mine") != std::string::npos || line.find("door_ice_manor") != std::string::npos) {
            coal_and_ice.push_back(line);
        }
    }
    EXPECT_EQ(coal_and_ice, (Names{
                                "ap_overworld --> door_ice_manor: Bomb",
                                "door_ice_manor --> ap_ice_manor: Power Glove",
                                "door_ice_manor --> ap_ice_manor: Fire Wand",
                                "door_ice_manor --> ap_ice_manor: Ice Wand",
                                "door_ice_manor --> door_ice_manor_0: Bomb Bomb",
                                "door_ice_manor --> door_ice_manor_0: Sand Cape",
                                "ap_overworld --> door_coal_mine:",
                                "ap_overworld --> door_coal_mine: Bomb",
                                "door_coal_mine --> ap_coal_mine: Bomb",
                                "door_coal_mine --> ap_coal_mine: Bomb Power Glove",
                            }));
    // Source 33 is that Ice Manor chest, now on the new source node.
    EXPECT_EQ(world.itemSources[33]->node, world.node("door_ice_manor_0"));
    // Without a member for it, Nava's cabin chest stays where it was.
    EXPECT_EQ(world.nodes.count("door_nava_s_keep_0"), 0u);
    EXPECT_EQ(world.itemSources[17]->node->id, "ap_overworld_b4_nava_s_sector__cabin_ledge");
}

TEST_F(RandomDoors, FailuresNameWhatIsMissing) {
    // Removing the overworld path into lars_crypt leaves that dungeon nothing to reroute, and the
    // message names it.
    std::erase_if(world.paths, [](const auto& path) { return path->leads("ap_overworld", "ap_lars_crypt"); });
    EXPECT_EQ(message_of([&] { world.randomize_doors_and_warps(settings, items); }),
              "No way into lars_crypt for Random Door & Warps");

    // Each later case starts from a fresh table and world, so no earlier call's changes reach it.
    ItemTable table;
    World second(table);
    EXPECT_EQ(message_of([&] {
                  second.randomize_doors_and_warps(settings, table, R"({"coal_mine": {"*": [["Nope"]]}})");
              }),
              "Could not find item with name 'Nope'");

    ItemTable third_items;
    World third(third_items);
    EXPECT_EQ(message_of([&] {
                  third.randomize_doors_and_warps(settings, third_items, R"({"coal_mine": {"Nowhere": [[]]}})");
              }),
              "No ItemSource with name 'Nowhere'");

    ItemTable fourth_items;
    World fourth(fourth_items);
    // Without the overworld node a map lookup throws out_of_range, and its message comes through
    // as it is.
    fourth.nodes.erase("ap_overworld");
    EXPECT_EQ(message_of([&] { fourth.randomize_doors_and_warps(settings, fourth_items); }),
              "map::at:  key not found");
}

TEST_F(RandomDoors, TheEmbeddedRequirementsHoldNavasCabinOnly) {
    // Both the size and the parsed content of the compiled-in requirements are pinned, so any edit
    // to them shows here.
    const std::string_view text = embedded_table_text("door_extra_requirements.json");
    EXPECT_EQ(text.size(), 96u);
    EXPECT_EQ(parse_table(text),
              ordered_json::parse(R"({"nava_s_keep": {"Overworld B4: Chest in Nava's cabin": [["Spring Bean"]]}})"));
}

TEST_F(RandomDoors, SettingsRunThemBeforeProgressiveItemsAndOnlyTheSeedCounts) {
    settings.seed = 0;
    settings.randomDoors = true;
    settings.dreamDungeonMode = true;
    settings.removeArmor = true;
    settings.crestCount = 2;
    items.apply_settings(settings);
    // The items get the settings first, then the world; with randomDoors on, doorsData still
    // matches seed 0 although other options differ.
    world.apply_settings(settings, items);
    EXPECT_EQ(world.doorsData.dump(), SEED_0_DOORS.dump());

    Names into_mimics;
    for (const auto& path : world.paths) {
        if (path->ends_in("door_mimics_cave")) into_mimics.push_back(path_line(*path));
    }
    // The door paths carry Flail upgrade instead of Iron or Steel Flail, one upgrade for Iron and
    // two for Steel, so they were rewritten along with the progressive items.
    EXPECT_EQ(into_mimics, (Names{"ap_overworld --> door_mimics_cave: Merman Boots Flail upgrade",
                                  "ap_overworld --> door_mimics_cave: Merman Boots Flail upgrade Flail upgrade"}));

    ItemTable plain_items;
    World plain(plain_items);
    // A world never given settings keeps null doorsData.
    EXPECT_TRUE(plain.doorsData.is_null());
}

}  // namespace
}  // namespace kelmora
