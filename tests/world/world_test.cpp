/*
 * Checks World as built from the compiled-in fixture tables. It covers map iteration order, list
 * order, lookups of item sources, paths and regions, and building the same world twice. It also
 * checks that the tables written back as JSON files rebuild an identical world. Other tests build
 * World from inline tables that must make construction throw, and check what write_json_file
 * reports. DumpFolder gives each dump test its own emptied temporary folder.
 */
#include "world/world.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "base/randomizer_exception.hpp"
#include "base/write_json_file.hpp"
#include "world/item_table.hpp"

namespace kelmora {
namespace {

// The tests are built with the fixture world of tests/world/fixtures/world.
class FixtureWorld : public testing::Test {
protected:
    ItemTable items;
    World world{items};
};

// Returns the text of the out_of_range thrown by item_source, or an empty string when the lookup
// succeeds, so a comparison with the expected message fails visibly.
std::string out_of_range_message(const World& world, const std::string& name) {
    try {
        world.item_source(name);
    } catch (const std::out_of_range& e) {
        return e.what();
    }
    return "";
}

// Collects the keys of any map whose elements bind as key/value pairs, in the map's iteration
// order.
std::vector<std::string> keys_of(const auto& map) {
    std::vector<std::string> keys;
    for (const auto& [key, value] : map) keys.push_back(key);
    return keys;
}

TEST_F(FixtureWorld, MapsIterateInByteOrder) {
    const std::vector<std::string> ids = keys_of(world.nodes);
    EXPECT_EQ(ids.size(), 59u);
    EXPECT_EQ(ids.front(), "ancient_shrine");
    EXPECT_EQ(ids[1], "ap_coal_mine");
    EXPECT_EQ(ids.back(), "underground_waterway");
    // Keys come out in ascending std::string order, which compares bytes.
    EXPECT_TRUE(std::is_sorted(ids.begin(), ids.end()));
    // "ap_overworld" before "ap_overworld__riverside" before "ap_overworld_b4_...": '_' sorts after letters.
    EXPECT_LT(std::find(ids.begin(), ids.end(), "ap_overworld__riverside"),
              std::find(ids.begin(), ids.end(), "ap_overworld_b4_nava_s_sector__cabin_ledge"));

    EXPECT_EQ(keys_of(world.hintSources),
              (std::vector<std::string>{"ancient_shrine", "coal_mine", "coastal_cave", "fairy_pond", "great_tree", "jess",
                                        "lars_crypt", "magyscar", "nava_keep", "nirudes_lair", "reptile_lair",
                                        "torla_mountain"}));
    EXPECT_EQ(world.hintSources.at("jess")->name, "Jess (Inoa)");
    EXPECT_EQ(world.hintSources.at("jess")->node, world.node("inoa"));
}

TEST_F(FixtureWorld, ListsKeepTableOrderAndEveryNodeHasARegion) {
    EXPECT_EQ(world.itemSources.size(), 55u);
    EXPECT_EQ(world.itemSources.front()->name, "Inoa: Chest in Lutas's house");
    EXPECT_EQ(world.paths.size(), 72u);
    EXPECT_EQ(world.paths[0]->to, world.node("naomi_shop"));
    EXPECT_EQ(world.regions.size(), 24u);
    EXPECT_EQ(world.regions.front()->name, "Inoa");
    // Every node must have a region, and each source a node lists must point back to that node.
    for (const auto& [id, node] : world.nodes) {
        ASSERT_NE(node->region, nullptr) << id;
        for (const ItemSource* source : node->itemSources) EXPECT_EQ(source->node, node.get());
    }
    for (const auto& source : world.itemSources) {
        const auto& listed = source->node->itemSources;
        // Each source appears exactly once in its own node's list.
        EXPECT_EQ(std::count(listed.begin(), listed.end(), source.get()), 1) << source->name;
    }
    // A node's sources follow the table order.
    std::vector<std::string> casino;
    for (const ItemSource* source : world.node("riverside_casino")->itemSources) casino.push_back(source->name);
    EXPECT_EQ(casino.front(), "Riverside Casino: 'Wheel of Fortune' chest");
    EXPECT_EQ(casino.back(), "Riverside Casino: 'Slime Smash' second reward");
    EXPECT_EQ(casino.size(), 6u);

    // A freshly built world has an all-zero distribution, an empty starting inventory and null
    // door data.
    EXPECT_TRUE(std::all_of(world.itemDistribution.begin(), world.itemDistribution.end(), [](uint8_t n) { return n == 0; }));
    EXPECT_TRUE(world.startingInventory.empty());
    EXPECT_TRUE(world.doorsData.is_null());
}

TEST_F(FixtureWorld, ItemSourceByDisplayNameThenPlainName) {
    // A display name is the plain name followed by the stock item in parentheses.
    ItemSource* lurvy = world.item_source("Lurvy's Shop: Item #1 (Herbs)");
    EXPECT_EQ(lurvy->name, "Lurvy's Shop: Item #1");
    EXPECT_EQ(world.item_source("Lurvy's Shop: Item #1"), lurvy);
    EXPECT_EQ(world.item_source_index(lurvy), 39u);
    // Lookup is exact: case is not folded and a trailing space is not trimmed.
    EXPECT_EQ(out_of_range_message(world, "lurvy's shop: item #1"), "No ItemSource with name 'lurvy's shop: item #1'");
    EXPECT_EQ(out_of_range_message(world, "Lurvy's Shop: Item #1 "), "No ItemSource with name 'Lurvy's Shop: Item #1 '");
    // A display name wins over a plain name, and a source named like another's display name is still found by it.
    EXPECT_EQ(world.item_source("Lurvy's Shop: Item #5 replacement when bought once (Life Vessel)")->vanillaItem->name,
              "Life Vessel");
}

TEST_F(FixtureWorld, SameNamesWithDifferentStockItems) {
    ItemSource* first = world.item_source("Naomi's Shop: Item #1");
    ItemSource* second = world.item_source("Naomi's Shop: Item #2");
    // Giving the second source the first's name makes the plain name ambiguous, while the display
    // names still tell the two apart by stock item.
    second->name = first->name;
    EXPECT_EQ(world.item_source("Naomi's Shop: Item #1 (Herbs)"), first);
    EXPECT_EQ(world.item_source("Naomi's Shop: Item #1 (Strength Tonic)"), second);
    EXPECT_EQ(out_of_range_message(world, "Naomi's Shop: Item #1"), "Ambiguous ItemSource name 'Naomi's Shop: Item #1'");
}

TEST_F(FixtureWorld, ItemSourceIndex) {
    EXPECT_EQ(world.item_source_index(world.itemSources.front().get()), 0u);
    EXPECT_EQ(world.item_source_index(world.itemSources.back().get()), 54u);
    // A source not stored in the world has no index, so the lookup throws.
    ItemSource stranger;
    try {
        world.item_source_index(&stranger);
        ADD_FAILURE();
    } catch (const std::out_of_range& e) {
        EXPECT_EQ(std::string(e.what()), "ItemSource was not found when looking for its ID");
    }
    // The index is the position in itemSources, so a source appended later is found at 55, the old
    // size.
    world.itemSources.push_back(std::make_unique<ItemSource>());
    EXPECT_EQ(world.item_source_index(world.itemSources.back().get()), 55u);
}

TEST_F(FixtureWorld, PathsTouchingANode) {
    // Leaving "inoa", and two-way paths arriving there; the one-way path from
    // "ap_overworld" arriving at "inoa" is not listed.
    std::vector<std::size_t> positions;
    for (const WorldPath* path : world.paths_touching(world.node("inoa"))) {
        for (std::size_t i = 0; i < world.paths.size(); ++i) {
            if (world.paths[i].get() == path) positions.push_back(i);
        }
    }
    EXPECT_EQ(positions, (std::vector<std::size_t>{0, 1, 2, 3, 6}));
    EXPECT_EQ(world.paths[3]->to, world.node("inoa"));
    EXPECT_EQ(world.paths[7]->to, world.node("inoa"));
    EXPECT_FALSE(world.paths[7]->twoWay);
    // end has no paths leaving it and no two-way paths arriving there.
    EXPECT_TRUE(world.paths_touching(world.node("end")).empty());
}

TEST_F(FixtureWorld, ItemSourcesHolding) {
    const Item* herbs = &items.item_by_name("Herbs");
    // No fixture source holds an item until one is set.
    EXPECT_TRUE(world.item_sources_holding(herbs).empty());
    ItemSource* late = world.itemSources[50].get();
    ItemSource* early = world.itemSources[3].get();
    late->set_item(herbs);
    early->set_item(herbs);
    world.itemSources[4]->set_item(&items.item_by_name("Bomb"));
    // Results follow the table order, not the order the items were set, and the source holding a
    // Bomb is left out.
    EXPECT_EQ(world.item_sources_holding(herbs), (std::vector<ItemSource*>{early, late}));
}

TEST_F(FixtureWorld, RegionByName) {
    EXPECT_EQ(world.region_by_name("Lake Shrine"), world.node("end")->region);
    EXPECT_EQ(world.region_by_name("Lake Shrine")->nodes.size(), 8u);
    // Region names match exactly; a lower-case name gives nullptr.
    EXPECT_EQ(world.region_by_name("lake shrine"), nullptr);
    EXPECT_EQ(world.region_by_name("Tower of the Great Tree")->hint_name(), "inside the Great Tree");
    EXPECT_EQ(world.region_by_name("Coal Mine")->hint_name(), "in Coal Mine");
}

TEST_F(FixtureWorld, BuildsTheSameTwice) {
    // A second world built from the same ItemTable must give identical source JSON and node keys.
    const World again(items);
    ASSERT_EQ(again.itemSources.size(), world.itemSources.size());
    for (std::size_t i = 0; i < world.itemSources.size(); ++i) {
        EXPECT_EQ(again.itemSources[i]->to_json(), world.itemSources[i]->to_json());
    }
    EXPECT_EQ(keys_of(again.nodes), keys_of(world.nodes));
}

std::string read_file(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

class DumpFolder : public FixtureWorld {
protected:
    // The folder is named after the running test and is removed before and after it, so leftovers
    // from an earlier run cannot affect a test.
    void SetUp() override {
        folder = std::filesystem::temp_directory_path() /
                 ("kelmora_world_dump_" + std::string(testing::UnitTest::GetInstance()->current_test_info()->name()));
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
    }
    void TearDown() override { std::filesystem::remove_all(folder); }

    std::filesystem::path folder;
};

TEST_F(DumpFolder, DumpedTablesBuildTheSameWorld) {
    world.dump_json_files(folder);
    const std::string nodes = read_file(folder / "world_node.json");
    const std::string regions = read_file(folder / "world_region.json");
    const std::string paths = read_file(folder / "world_path.json");
    const std::string sources = read_file(folder / "item_sources.json");
    // Files are written with an indent of 4 and no trailing newline.
    EXPECT_EQ(nodes.substr(0, 25), "{\n    \"ancient_shrine\": {");
    EXPECT_NE(nodes.back(), '\n');

    // Hint sources are not among the dumped files, so the rebuild takes them from the embedded
    // tables; dumping the rebuilt world must then give byte-identical files.
    const World rebuilt(items, WorldTables{nodes, regions, paths, sources, WorldTables::embedded().hintSources});
    std::filesystem::create_directories(folder / "again");
    rebuilt.dump_json_files(folder / "again");
    for (const char* file : {"world_node.json", "world_region.json", "world_path.json", "item_sources.json"}) {
        EXPECT_EQ(read_file(folder / "again" / file), read_file(folder / file)) << file;
    }
}

TEST_F(DumpFolder, MissingFolderIsSkipped) {
    // Dumping into a folder that does not exist writes nothing and does not create it;
    // write_json_file reports NotOpened for such a path.
    world.dump_json_files(folder / "missing");
    EXPECT_FALSE(std::filesystem::exists(folder / "missing"));
    EXPECT_EQ(write_json_file(nlohmann::ordered_json::object(), folder / "missing" / "x.json").status,
              FileWrite::Status::NotOpened);
    EXPECT_TRUE(write_json_file(nlohmann::ordered_json::parse(R"({"a": [1]})"), folder / "x.json").written());
    EXPECT_EQ(read_file(folder / "x.json"), "{\n    \"a\": [\n        1\n    ]\n}");
}

TEST(WriteJsonFile, FailedWriteIsToldApartFromAFileThatCannotBeOpened) {
    // /dev/full opens but every write to it fails, so the result is NotWritten with the system's
    // error text rather than NotOpened.
    if (!std::filesystem::exists("/dev/full")) GTEST_SKIP() << "no /dev/full to fail the writes";
    const FileWrite write = write_json_file(nlohmann::ordered_json::parse(R"({"a": [1]})"), "/dev/full");
    EXPECT_EQ(write.status, FileWrite::Status::NotWritten);
    EXPECT_EQ(write.error, "No space left on device");
}

TEST(World, NodeWithoutRegionStopsTheConstruction) {
    const ItemTable items;
    // zeta comes first in the text and also has no region, yet beta is reported, matching the byte
    // order alpha, beta, gamma, zeta that the node map iterates in.
    const WorldTables tables{R"({"zeta": {}, "beta": {}, "alpha": {}, "gamma": {}})",
                             R"([{"name": "Some", "nodeIds": ["alpha", "gamma"]}])", "[]", "[]", "{}"};
    try {
        World world(items, tables);
        ADD_FAILURE();
    } catch (const RandomizerException& e) {
        EXPECT_EQ(std::string(e.what()), "Node 'beta' doesn't belong to any region");
    }
}

TEST(World, ReadersStopTheConstruction) {
    const ItemTable items;
    const std::string nodes = R"({"a": {}, "b": {}})";
    const std::string regions = R"([{"name": "R", "nodeIds": ["a", "b"]}])";
    struct Case {
        WorldTables tables;
        std::string message;
    };
    // Each case breaks one reader: a path to the unknown node c, an unknown ItemSource key, a
    // non-string hint text, and a comment in the region JSON. Messages are matched as substrings.
    const Case cases[] = {
        {{nodes, regions, R"([{"fromId": "a", "toId": "c"}])", "[]", "{}"}, "map::at:  key not found"},
        {{nodes, regions, "[]", R"([{"name": "x", "nodeId": "a", "vanillaItem": "Nothing", "weight": 1}])", "{}"},
         "Unknown key 'weight' in ItemSource JSON"},
        {{nodes, regions, "[]", "[]", R"({"k": {"name": "x", "nodeId": "a", "text": 1}})"}, "type must be string"},
        {{nodes, "[] // comment", "[]", "[]", "{}"}, "parse error"},
    };
    for (const Case& c : cases) {
        try {
            World world(items, c.tables);
            ADD_FAILURE() << c.message;
        } catch (const std::exception& e) {
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
        }
    }
}

}  // namespace
}  // namespace kelmora
