/*
 * Grows the embedded world tables to REAL_GAME_WORLD_SIZE and checks the result. The grown world
 * must have exactly that many nodes, paths, item sources and regions. With every source holding
 * its vanilla item, the solver must reach the end from inoa and explore every added synthetic
 * node. The file also checks that stock_item_preset rebuilds the settings of the fixture preset
 * file, and that growing throws when the target size is smaller than the base it starts from.
 */
#include "support/synthetic_world.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <stdexcept>

#include "support/money_values_guard.hpp"
#include "world/item_table.hpp"
#include "world/world.hpp"
#include "world/world_solver.hpp"

namespace kelmora {
namespace {

using nlohmann::ordered_json;
using testing::grow_world;
using testing::REAL_GAME_WORLD_SIZE;
using testing::stock_item_preset;
using testing::SyntheticWorld;

TEST(SyntheticWorld, HasTheRealGamesSizeAndEveryAddedNodeIsReachableWithTheStockItems) {
    // The grown world owns the table texts, so it must outlive the World built from grown.tables()
    // below.
    const SyntheticWorld grown = grow_world(WorldTables::embedded(), REAL_GAME_WORLD_SIZE);
    ItemTable items;
    World world(items, grown.tables());
    EXPECT_EQ(world.nodes.size(), REAL_GAME_WORLD_SIZE.nodes);
    EXPECT_EQ(world.paths.size(), REAL_GAME_WORLD_SIZE.paths);
    EXPECT_EQ(world.itemSources.size(), REAL_GAME_WORLD_SIZE.itemSources);
    EXPECT_EQ(world.regions.size(), REAL_GAME_WORLD_SIZE.regions);

    // With the stock items in place the goal is reached, and so is every
    // node of the added regions.
    for (const auto& source : world.itemSources) source->set_item(source->vanillaItem);
    // Built with two zeros and kept in a named object so it stays in scope across the solve and
    // the checks that follow.
    const testing::MoneyValuesGuard money(0, 0);
    WorldSolver solver(world);
    // The list read through explored_nodes() in the loop below is the one this solve leaves
    // behind.
    EXPECT_TRUE(solver.solve(world.node("inoa"), world.node("end"), {}));
    for (const auto& [id, node] : world.nodes) {
        // Only the added nodes are required to be reached; a base node left unexplored does not
        // fail the test.
        if (!id.starts_with("synthetic_")) continue;
        // Linear search of the explored list for each node; on failure the streamed id names the
        // node that was not reached.
        EXPECT_NE(std::find(solver.explored_nodes().begin(), solver.explored_nodes().end(), node.get()),
                  solver.explored_nodes().end())
            << id;
    }
}

TEST(SyntheticWorld, StockPresetOfTheFixtureWorldIsItsPreset) {
    // Binary mode passes the file's bytes to the parser unchanged.
    std::ifstream file(KELMORA_TEST_DATA_DIR "/world/fixtures/presets/default.json", std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    // No callback, exceptions enabled, and the last true makes the parser skip comments in the
    // preset file.
    const ordered_json preset = ordered_json::parse(text.str(), nullptr, true, true);

    const ordered_json stock = stock_item_preset(WorldTables::embedded());
    const ordered_json& expected = preset["randomizerSettings"];
    const ordered_json& made = stock["randomizerSettings"];
    // Starting inventory and crest count are compared as they are, order included.
    EXPECT_EQ(made["startingInventory"], expected["startingInventory"]);
    EXPECT_EQ(made["crestCount"], expected["crestCount"]);
    // The same counts; the order of the members does not matter.
    EXPECT_EQ(nlohmann::json(made["itemsDistribution"]), nlohmann::json(expected["itemsDistribution"]));
}

TEST(SyntheticWorld, GrowingRefusesABaseBiggerThanTheSize) {
    testing::WorldSize smaller = REAL_GAME_WORLD_SIZE;
    // Ten paths is fewer than the embedded base already holds, so the size cannot be reached by
    // adding rows.
    smaller.paths = 10;
    EXPECT_THROW(grow_world(WorldTables::embedded(), smaller), std::invalid_argument);
}

}  // namespace
}  // namespace kelmora
