/*
 * Exercises WorldSolver on small worlds built from inline JSON tables and on the compiled-in
 * fixture world. It checks exploration order, the per-step log, blocked paths, inventories,
 * minimal inventories and money. Each test builds a SmallWorld whose sources hold their stock
 * items, and may then empty or refill sources, forbid items or exclude nodes. It then drives the
 * solver through solve, reaches, or setup followed by run_step, and reads the results from the
 * solver's accessors. Money tests create a MoneyValuesGuard first, and some change gold values in
 * their own ItemTable. The last test checks Item::gilder_value, which reads an amount from an
 * item's name.
 */
#include "world/world_solver.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "base/randomizer_exception.hpp"
#include "support/money_values_guard.hpp"
#include "support/scratch_folder.hpp"
#include "support/world_checks.hpp"
#include "world/item_table.hpp"
#include "world/world.hpp"

namespace kelmora {
namespace {

using nlohmann::ordered_json;
using testing::ids_of;
using testing::message_of;
using testing::MoneyValuesGuard;
using testing::Names;
using testing::names_of;

// A world of the given nodes, all in one region, with the given paths and
// item sources (JSON arrays); every source holds its stock item.
struct SmallWorld {
    // Members are initialized in declaration order, so items and the four texts already exist when
    // world is built from them; moving world above them would hand its constructor unbuilt
    // strings.
    ItemTable items;
    std::string nodeText, regionText, pathText, sourceText;
    World world;

    // Builds one region named Region that holds every id, and passes an empty object as the fifth
    // table, the hint sources.
    SmallWorld(const std::vector<std::string>& ids, const std::string& paths, const std::string& sources)
        : nodeText(node_table(ids)),
          regionText(ordered_json::array({{{"name", "Region"}, {"nodeIds", ids}}}).dump()),
          pathText(paths),
          sourceText(sources),
          world(items, WorldTables{nodeText, regionText, pathText, sourceText, "{}"}) {
        // Fills each source with its stock item; tests that need an empty source set it back to
        // nullptr afterwards.
        for (auto& source : world.itemSources) source->set_item(source->vanillaItem);
    }

    const WorldNode* node(const std::string& id) const { return world.node(id); }
    // Returns a pointer into this SmallWorld's own ItemTable, the one its world was built with.
    const Item* item(const std::string& name) const { return &items.item_by_name(name); }

private:
    // Makes a JSON object with one empty node entry per id, keys in the given order; a repeated id
    // would collapse into one key.
    static std::string node_table(const std::vector<std::string>& ids) {
        ordered_json nodes = ordered_json::object();
        for (const std::string& id : ids) nodes[id] = ordered_json::object();
        return nodes.dump();
    }
};

TEST(WorldSolver, StartWithoutPathsIsExploredAlone) {
    SmallWorld small({"a", "b"}, "[]", "[]");
    WorldSolver solver(small.world);
    // With no paths only the start is explored, so a goal elsewhere fails; the log keys steps by
    // their number as a string, starting at "1".
    EXPECT_FALSE(solver.solve(small.node("a"), small.node("b"), {}));
    EXPECT_EQ(ids_of(solver.explored_nodes()), Names{"a"});
    EXPECT_EQ(solver.log(), ordered_json::parse(R"({"steps": {"1": {"exploration": ["Explored a"]}}})"));

    // A goal equal to the start counts as reached even with no paths.
    EXPECT_TRUE(solver.solve(small.node("a"), small.node("a"), {}));
}

TEST(WorldSolver, LogsEveryLineOfAnExplorationInOrder) {
    SmallWorld small({"start", "mid", "goal", "side"}, R"([
        {"fromId": "start", "toId": "mid"},
        {"fromId": "mid", "toId": "goal", "requiredItems": ["Key"]},
        {"fromId": "start", "toId": "side", "twoWay": true}
    ])",
                     R"([{"name": "Side: Chest", "nodeId": "side", "vanillaItem": "Key"}])");
    WorldSolver solver(small.world);
    // start opens mid and side; goal stays blocked behind Key until side is explored and its chest
    // yields Key, and the unlock lands in the same step.
    ASSERT_TRUE(solver.solve(small.node("start"), small.node("goal"), {}));
    EXPECT_EQ(solver.log(), ordered_json::parse(R"({"steps": {"1": {"exploration": [
        "Explored start", "Added mid to accessible nodes", "Added side to accessible nodes",
        "Explored mid", "Found blocked path to goal",
        "Explored side",
        "Added goal to accessible nodes", "Unlocked path mid --> goal",
        "Explored goal"]}}})"));
    // Explored order follows the order nodes were added, and the blocked list empties once its
    // only path is unlocked.
    EXPECT_EQ(ids_of(solver.explored_nodes()), (Names{"start", "mid", "side", "goal"}));
    EXPECT_TRUE(solver.blocked_paths().empty());
    EXPECT_EQ(names_of(solver.inventory()), Names{"Key"});
    ASSERT_EQ(solver.reachable_sources().size(), 1u);
    EXPECT_EQ(solver.reachable_sources()[0]->name, "Side: Chest");
}

TEST(WorldSolver, ItemNeededTwiceNeedsTwoCopies) {
    SmallWorld small({"a", "b"}, R"([{"fromId": "a", "toId": "b",
                                      "requiredItems": [{"name": "Key", "quantity": 2}]}])",
                     "[]");
    const Item* key = small.item("Key");
    WorldSolver solver(small.world);
    // One starting Key covers only one unit of the quantity-2 requirement, so the path stays
    // blocked and missing_items names the one Key short.
    EXPECT_FALSE(solver.solve(small.node("a"), small.node("b"), {key}));
    ASSERT_EQ(solver.blocked_paths().size(), 1u);
    EXPECT_EQ(names_of(solver.missing_items(solver.blocked_paths()[0])), Names{"Key"});
    EXPECT_FALSE(solver.can_cross(solver.blocked_paths()[0]));

    // Two copies in the starting inventory meet the quantity.
    EXPECT_TRUE(solver.solve(small.node("a"), small.node("b"), {key, key}));
}

TEST(WorldSolver, MissingItemsKeepThePathsOrderOneEntryPerUnit) {
    SmallWorld small({"a", "b", "c"}, R"([{"fromId": "a", "toId": "b",
        "requiredItems": ["Bomb", "Key", {"name": "Herbs", "quantity": 2}, "Key"], "requiredNodes": ["c", "a"]}])",
                     "[]");
    WorldSolver solver(small.world);
    solver.solve(small.node("a"), small.node("b"), {small.item("Key"), small.item("Herbs")});
    const WorldPath* path = small.world.paths[0].get();
    // Units are matched in the path's order against the held Key and Herbs: Bomb is missing, the
    // first Key uses the held Key, the first Herbs uses the held Herbs, the second Herbs is
    // missing, and so is the second Key, giving Bomb, Herbs, Key.
    EXPECT_EQ(names_of(solver.missing_items(path)), (Names{"Bomb", "Herbs", "Key"}));
    // a is explored as the start, so of the required nodes c and a only c is listed.
    EXPECT_EQ(ids_of(solver.missing_nodes(path)), Names{"c"});
}

TEST(WorldSolver, TwoWayPathBlockedFromItsToEndNamesThatEnd) {
    SmallWorld small({"a", "b", "c"}, R"([
        {"fromId": "a", "toId": "b"},
        {"fromId": "c", "toId": "b", "twoWay": true, "requiredItems": ["Key"]}
    ])",
                     "[]");
    WorldSolver solver(small.world);
    // From a the solver reaches b and meets the two-way Key path from its to end; the log line
    // names b rather than c.
    EXPECT_FALSE(solver.solve(small.node("a"), small.node("c"), {}));
    EXPECT_EQ(solver.log()["steps"]["1"]["exploration"],
              ordered_json::parse(R"(["Explored a", "Added b to accessible nodes", "Explored b",
                                      "Found blocked path to b"])"));
    ASSERT_EQ(solver.blocked_paths().size(), 1u);

    // Met from both ends it is unlocked toward the end not yet reached.
    EXPECT_TRUE(solver.solve(small.node("a"), small.node("c"), {small.item("Key")}));
}

TEST(WorldSolver, RequiredNodesMustBeExploredFirst) {
    SmallWorld small({"a", "b", "c", "d"}, R"([
        {"fromId": "a", "toId": "b", "requiredNodes": ["d"]},
        {"fromId": "a", "toId": "c"},
        {"fromId": "c", "toId": "d", "requiredItems": ["Bomb"]}
    ])",
                     R"([{"name": "C: Chest", "nodeId": "c", "vanillaItem": "Bomb"}])");
    WorldSolver solver(small.world);
    // From a only c opens at first; c's Bomb unlocks d, and the path to b needs d explored.
    EXPECT_TRUE(solver.solve(small.node("a"), small.node("b"), {}));
    // b opened only in the pass after d was explored.
    EXPECT_EQ(ids_of(solver.explored_nodes()), (Names{"a", "c", "d", "b"}));
}

TEST(WorldSolver, RunStepReportsProgressAndLogsEachStep) {
    SmallWorld small({"a", "b"}, R"([{"fromId": "a", "toId": "b", "requiredItems": ["Key"]}])",
                     R"([{"name": "A: Chest", "nodeId": "a", "vanillaItem": "Herbs"}])");
    // Empties the chest so nothing found at a can open the path to b.
    small.world.itemSources[0]->set_item(nullptr);
    WorldSolver solver(small.world);
    solver.setup(small.node("a"), small.node("b"), {});
    // run_step returns true when the step made progress; the next step finds nothing new and
    // returns false, yet its empty exploration is still logged under step 2.
    EXPECT_TRUE(solver.run_step());
    EXPECT_EQ(solver.step(), 1u);
    EXPECT_FALSE(solver.run_step());
    EXPECT_EQ(solver.log()["steps"]["2"], ordered_json::parse(R"({"exploration": []})"));

    // Placing Key and calling refresh_inventory lets step 3 add b, unlock the path and explore b,
    // in that log order.
    small.world.itemSources[0]->set_item(small.item("Key"));
    solver.refresh_inventory();
    EXPECT_TRUE(solver.run_step());
    EXPECT_TRUE(solver.goal_reached());
    EXPECT_EQ(solver.log()["steps"]["3"]["exploration"],
              ordered_json::parse(R"(["Added b to accessible nodes", "Unlocked path a --> b", "Explored b"])"));

    // A new setup keeps the log an object but empties it.
    solver.setup(small.node("a"), small.node("b"), {});
    EXPECT_EQ(solver.log(), ordered_json::object());
    EXPECT_EQ(solver.step(), 0u);
}

TEST(WorldSolver, RunStepCollectsItemsPlacedSinceTheLastStep) {
    SmallWorld small({"a", "b"}, R"([{"fromId": "a", "toId": "b", "requiredItems": ["Key"]}])",
                     R"([{"name": "A: Chest", "nodeId": "a", "vanillaItem": "Key"}])");
    // Empties the chest after SmallWorld filled it, so the first step cannot cross.
    small.world.itemSources[0]->set_item(nullptr);
    WorldSolver solver(small.world);
    solver.setup(small.node("a"), small.node("b"), {});
    EXPECT_TRUE(solver.run_step());
    EXPECT_FALSE(solver.goal_reached());

    // No refresh in between: the step itself sees the new item.
    small.world.itemSources[0]->set_item(small.item("Key"));
    // Only the chest changed between the steps, and that is enough for this step to collect Key.
    EXPECT_TRUE(solver.run_step());
    EXPECT_TRUE(solver.goal_reached());
    EXPECT_EQ(names_of(solver.inventory()), Names{"Key"});
}

TEST(WorldSolver, ReachesGivesTheAnswerOfSolveWithoutExploringPastTheGoal) {
    SmallWorld small({"a", "b", "c", "d"}, R"([
        {"fromId": "a", "toId": "b"},
        {"fromId": "b", "toId": "c", "requiredItems": ["Key"]},
        {"fromId": "a", "toId": "d"}
    ])",
                     R"([{"name": "D: Chest", "nodeId": "d", "vanillaItem": "Key"}])");
    struct Case {
        const char* goal;
        bool reached;
    };
    // Each goal gets a fresh solver, and solve and reaches must agree with the same expected
    // answer.
    for (const Case& c : {Case{"a", true}, Case{"b", true}, Case{"c", true}}) {
        WorldSolver solver(small.world);
        EXPECT_EQ(solver.solve(small.node("a"), small.node(c.goal), {}), c.reached) << c.goal;
        EXPECT_EQ(solver.reaches(small.node("a"), small.node(c.goal), {}), c.reached) << c.goal;
    }
    WorldSolver solver(small.world);
    // reaches returns once the goal is added to the accessible nodes, so it stops before exploring
    // b.
    ASSERT_TRUE(solver.reaches(small.node("a"), small.node("b"), {}));
    EXPECT_EQ(ids_of(solver.explored_nodes()), Names{"a"});  // b was queued, d never explored

    // Emptying d's chest leaves Key nowhere in the world, so c cannot be reached; a null goal also
    // gives false rather than an exception.
    small.world.itemSources[0]->set_item(nullptr);
    EXPECT_FALSE(solver.reaches(small.node("a"), small.node("c"), {}));
    EXPECT_FALSE(solver.reaches(small.node("a"), nullptr, {}));
}

TEST(WorldSolver, DroppedLogStaysNullAndTheExplorationIsTheSame) {
    SmallWorld small({"a", "b", "c"}, R"([
        {"fromId": "a", "toId": "b", "twoWay": true},
        {"fromId": "b", "toId": "c", "requiredItems": ["Bomb"]}
    ])",
                     R"([{"name": "B: Chest", "nodeId": "b", "vanillaItem": "Bomb"}])");
    WorldSolver kept(small.world);
    // The second solver reuses the first solver's graph and drops its log, so logging is the only
    // difference between the two runs.
    WorldSolver dropped(small.world, kept.graph(), WorldSolver::StepLog::Dropped);
    ASSERT_TRUE(kept.solve(small.node("a"), small.node("c"), {}));
    ASSERT_TRUE(dropped.solve(small.node("a"), small.node("c"), {}));
    // With the log dropped, log() stays a null JSON value instead of an object.
    EXPECT_TRUE(dropped.log().is_null());
    EXPECT_EQ(kept.log()["steps"]["1"]["exploration"].size(), 7u);
    EXPECT_EQ(ids_of(dropped.explored_nodes()), ids_of(kept.explored_nodes()));
    EXPECT_EQ(names_of(dropped.inventory()), names_of(kept.inventory()));
}

TEST(WorldSolver, ForbiddenItemIsNeverCollectedButStartingCopiesCount) {
    SmallWorld small({"a", "b"}, R"([{"fromId": "a", "toId": "b", "requiredItems": ["Key"]}])",
                     R"([{"name": "A: Chest", "nodeId": "a", "vanillaItem": "Key"}])");
    const Item* key = small.item("Key");
    WorldSolver solver(small.world);
    // forbid_item keeps the chest's Key out of the inventory, so the path stays shut; a Key given
    // at the start is still counted.
    solver.forbid_item(key);
    EXPECT_FALSE(solver.solve(small.node("a"), small.node("b"), {}));
    EXPECT_TRUE(solver.inventory().empty());
    EXPECT_TRUE(solver.solve(small.node("a"), small.node("b"), {key}));
    EXPECT_EQ(names_of(solver.inventory()), Names{"Key"});
}

TEST(WorldSolver, ExcludedNodesAreCrossedButNotCollected) {
    SmallWorld small({"a", "b", "c"}, R"([
        {"fromId": "a", "toId": "b"},
        {"fromId": "b", "toId": "c", "requiredItems": ["Bomb"]}
    ])",
                     R"([{"name": "A: Chest", "nodeId": "a", "vanillaItem": "Bomb"},
                         {"name": "B: Chest", "nodeId": "b", "vanillaItem": "Herbs"}])");
    WorldSolver solver(small.world);
    // Excluding b lets the solver pass through b but leaves its Herbs uncollected; b's source
    // still counts as reachable, giving two.
    solver.set_excluded_nodes({small.world.node("b")});
    EXPECT_TRUE(solver.solve(small.node("a"), small.node("c"), {}));
    EXPECT_EQ(names_of(solver.inventory()), Names{"Bomb"});
    EXPECT_EQ(solver.reachable_sources().size(), 2u);

    // Excluding a instead leaves a's Bomb behind, so b is explored and c stays blocked.
    solver.set_excluded_nodes({small.world.node("a")});
    EXPECT_FALSE(solver.solve(small.node("a"), small.node("c"), {}));
    EXPECT_EQ(ids_of(solver.explored_nodes()), (Names{"a", "b"}));
}

TEST(WorldSolver, MinimalInventoryKeepsOnlyTheCopiesTheGoalNeeds) {
    SmallWorld small({"a", "b"}, R"([{"fromId": "a", "toId": "b", "requiredItems": ["Herbs", "Key"]}])",
                     R"([{"name": "A: Key 1", "nodeId": "a", "vanillaItem": "Key"},
                         {"name": "A: Herbs", "nodeId": "a", "vanillaItem": "Herbs"},
                         {"name": "A: Key 2", "nodeId": "a", "vanillaItem": "Key"},
                         {"name": "A: Bomb", "nodeId": "a", "vanillaItem": "Bomb"}])");
    WorldSolver solver(small.world);
    ASSERT_TRUE(solver.solve(small.node("a"), small.node("b"), {}));
    // The inventory follows the order of a's sources in the table, including the unneeded Bomb and
    // both Keys.
    EXPECT_EQ(names_of(solver.inventory()), (Names{"Key", "Herbs", "Key", "Bomb"}));
    // The first Key is withheld for the later tests, so the second is needed.
    EXPECT_EQ(names_of(solver.minimal_inventory()), (Names{"Herbs", "Key"}));
}

TEST(WorldSolver, StartingCopiesAreNeverInTheMinimalInventory) {
    SmallWorld small({"a", "b"}, R"([{"fromId": "a", "toId": "b", "requiredItems": ["Key"]}])",
                     R"([{"name": "A: Chest", "nodeId": "a", "vanillaItem": "Key"}])");
    WorldSolver solver(small.world);
    ASSERT_TRUE(solver.solve(small.node("a"), small.node("b"), {small.item("Key")}));
    // One Key comes from the start and one from the chest; the starting copy alone opens the path,
    // so nothing collected is needed.
    EXPECT_EQ(names_of(solver.inventory()), (Names{"Key", "Key"}));
    EXPECT_TRUE(solver.minimal_inventory().empty());
}

TEST(WorldSolver, MinimalInventoryOfAnIncompleteSolverDumpsTheLogAndFails) {
    SmallWorld small({"a", "b"}, R"([{"fromId": "a", "toId": "b", "requiredItems": ["Key"]}])", "[]");
    WorldSolver solver(small.world);
    ASSERT_FALSE(solver.solve(small.node("a"), small.node("b"), {}));
    testing::ScratchFolder folder;
    const std::string dump = folder.file("crash_dump.json");
    try {
        // Called on a solver that did not reach its goal, minimal_inventory writes the solver's
        // log to the dump file and then throws.
        solver.minimal_inventory({dump, {}});
        FAIL() << "no exception";
    } catch (const RandomizerException& e) {
        EXPECT_STREQ(e.what(), "Tried to find minimal inventory on an incomplete WorldSolver");
    }
    std::ifstream file(dump, std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    // The dump is the log at an indent of 4 with no trailing newline.
    EXPECT_EQ(text.str(), solver.log().dump(4));
    EXPECT_NE(text.str().back(), '\n');
}

TEST(WorldSolver, MoneyCountsGildersAndShopsAreCollectedWhileDropsAreOn) {
    // The expected money starts at the guard's second value, 7, and only gilders found in the
    // world are added to it.
    MoneyValuesGuard money(0, 7);
    SmallWorld small({"a"}, "[]", R"([
        {"name": "Shop: Item #1", "nodeId": "a", "vanillaItem": "Sword", "priceAddress": ["10", "12"]},
        {"name": "A: Purse", "nodeId": "a", "vanillaItem": "30 Gilder"},
        {"name": "A: Coin", "nodeId": "a", "vanillaItem": "5 Gilder"}
    ])");
    WorldSolver solver(small.world);
    solver.solve(small.node("a"), small.node("a"), {small.item("10 Gilder")});
    // The shop's Sword is collected like any other item here, and the starting 10 Gilder comes
    // first in the inventory.
    EXPECT_EQ(names_of(solver.inventory()), (Names{"10 Gilder", "Sword", "30 Gilder", "5 Gilder"}));
    EXPECT_EQ(solver.money(), 7u + 30 + 5);  // the starting inventory adds no money
}

TEST(WorldSolver, WithDropsOffShopsAreBoughtCheapestFirstWhileMoneyLasts) {
    MoneyValuesGuard money(1, 3);
    SmallWorld small({"a", "b"}, R"([{"fromId": "a", "toId": "b", "twoWay": true}])", R"([
        {"name": "Shop: Tonic", "nodeId": "a", "vanillaItem": "Strength Tonic", "priceAddress": ["10", "12"]},
        {"name": "Shop: Bomb", "nodeId": "b", "vanillaItem": "Bomb", "priceAddress": ["20", "22"]},
        {"name": "Shop: Herbs", "nodeId": "a", "vanillaItem": "Herbs", "priceAddress": ["30", "32"]},
        {"name": "Chest: Money", "nodeId": "b", "vanillaItem": "10 Gilder"},
        {"name": "Shop: Cheap money", "nodeId": "b", "vanillaItem": "5 Gilder", "priceAddress": ["40", "42"]}
    ])");
    small.items.items[35].goldValue = 5;   // Bomb costs as much as Herbs (5)
    small.items.items[70].goldValue = 1;   // 5 Gilder for 1
    WorldSolver solver(small.world);
    solver.solve(small.node("a"), small.node("b"), {});
    // Money 3 + 10; 5 Gilder for 1 (17), Herbs and Bomb for 5 each in the
    // order their nodes were explored (7), and the Tonic for 20 is too dear.
    EXPECT_EQ(names_of(solver.inventory()), (Names{"10 Gilder", "5 Gilder", "Herbs", "Bomb"}));
    EXPECT_EQ(solver.money(), 7u);
}

TEST(WorldSolver, WithDropsOffAShopOfAnUnknownPriceStops) {
    MoneyValuesGuard money(1, 100);
    SmallWorld small({"a"}, "[]", R"([
        {"name": "Shop: Bomb", "nodeId": "a", "vanillaItem": "Bomb", "priceAddress": ["20", "22"]}
    ])");
    // Clearing the Bomb's gold value makes buying it fail with a message that names the item.
    small.items.items[35].goldValue.reset();
    WorldSolver solver(small.world);
    EXPECT_EQ(message_of([&] { solver.solve(small.node("a"), small.node("a"), {}); }),
              "This build lacks the gold value of the item 'Bomb'");
}

TEST(WorldSolver, ShopsAreBoughtAgainWithTheMoneyFoundLater) {
    // No starting money, so the Tonic shop at a waits for b's 30 Gilder; 30 - 20 for the Tonic - 5
    // for the Herbs leaves 5.
    MoneyValuesGuard money(1, 0);
    SmallWorld small({"a", "b", "c"}, R"([
        {"fromId": "a", "toId": "b", "requiredItems": ["Herbs"]},
        {"fromId": "b", "toId": "c", "requiredItems": ["Strength Tonic"]}
    ])",
                     R"([
        {"name": "Shop: Tonic", "nodeId": "a", "vanillaItem": "Strength Tonic", "priceAddress": ["10", "12"]},
        {"name": "A: Chest", "nodeId": "a", "vanillaItem": "Herbs"},
        {"name": "B: Purse", "nodeId": "b", "vanillaItem": "30 Gilder"},
        {"name": "Shop: Herbs", "nodeId": "c", "vanillaItem": "Herbs", "priceAddress": ["20", "22"]}
    ])");
    WorldSolver solver(small.world);
    // The Tonic (20) is bought once b's purse is found; in c the Herbs (5)
    // come first by price and both are bought from 30.
    ASSERT_TRUE(solver.solve(small.node("a"), small.node("c"), {}));
    EXPECT_EQ(names_of(solver.inventory()), (Names{"Herbs", "30 Gilder", "Herbs", "Strength Tonic"}));
    EXPECT_EQ(solver.money(), 5u);
}

TEST(WorldSolver, WithDropsOffTheGildersThatPayForANeededShopAreInTheMinimalInventory) {
    // With no starting money the Tonic's price of 20 needs both 10 Gilder coins, so both join the
    // minimal inventory while the Herbs do not.
    MoneyValuesGuard money(1, 0);
    SmallWorld small({"a", "b"}, R"([{"fromId": "a", "toId": "b", "requiredItems": ["Strength Tonic"]}])", R"([
        {"name": "A: Coin 1", "nodeId": "a", "vanillaItem": "10 Gilder"},
        {"name": "A: Herbs", "nodeId": "a", "vanillaItem": "Herbs"},
        {"name": "A: Coin 2", "nodeId": "a", "vanillaItem": "10 Gilder"},
        {"name": "Shop: Tonic", "nodeId": "a", "vanillaItem": "Strength Tonic", "priceAddress": ["10", "12"]}
    ])");
    WorldSolver solver(small.world);
    ASSERT_TRUE(solver.solve(small.node("a"), small.node("b"), {}));
    EXPECT_EQ(names_of(solver.inventory()), (Names{"10 Gilder", "Herbs", "10 Gilder", "Strength Tonic"}));
    EXPECT_EQ(names_of(solver.minimal_inventory()), (Names{"10 Gilder", "10 Gilder", "Strength Tonic"}));
}

TEST(WorldSolver, WithheldShopIsNeitherBoughtNorCollected) {
    // Both shops sell a forbidden item, so neither is bought and the guard's 100 stays whole.
    MoneyValuesGuard money(1, 100);
    SmallWorld small({"a"}, "[]", R"([
        {"name": "Shop: Herbs 1", "nodeId": "a", "vanillaItem": "Herbs", "priceAddress": ["10", "12"]},
        {"name": "Shop: Herbs 2", "nodeId": "a", "vanillaItem": "Herbs", "priceAddress": ["20", "22"]}
    ])");
    WorldSolver solver(small.world);
    solver.forbid_item(small.item("Herbs"));
    solver.solve(small.node("a"), small.node("a"), {});
    EXPECT_TRUE(solver.inventory().empty());
    EXPECT_EQ(solver.money(), 100u);
}

TEST(WorldSolver, FixtureWorldReachesTheEndWithItsStockItems) {
    ItemTable items;
    // Built from the compiled-in fixture tables; every source then gets its stock item.
    World world(items);
    for (auto& source : world.itemSources) source->set_item(source->vanillaItem);
    WorldSolver solver(world);
    ASSERT_TRUE(solver.solve(world.node("inoa"), world.node("end"), {}));
    const std::vector<const Item*> needed = solver.minimal_inventory();
    const Names names = names_of(needed);
    for (const char* name : {"Fire Wand", "Spring Bean", "Hunter's Bow", "Iron Flail", "Ruby Crest"}) {
        EXPECT_NE(std::find(names.begin(), names.end(), name), names.end()) << name;
    }
    // Herbs are collected on the way but are not needed to reach end.
    EXPECT_EQ(std::find(names.begin(), names.end(), "Herbs"), names.end());

    // Without any one of them the end is out of reach.
    for (const Item* item : needed) {
        WorldSolver check(world);
        // A fresh solver per item keeps one forbid from carrying into the next check; forbidding
        // an item keeps every collected copy of it out.
        check.forbid_item(item);
        EXPECT_FALSE(check.solve(world.node("inoa"), world.node("end"), {})) << item->name;
    }
}

struct GilderCase {
    const char* name;
    int32_t value;
};

TEST(ItemGilderValue, ReadsTheAmountBeforeGilder) {
    // Leading spaces and a plus sign are accepted, letters after the digits end the number, an
    // amount past the int32_t range gives 0, and names like Gilder alone, x Gilder, 5 Gilders or
    // Herbs give 0. The lowest value is written as -2147483647 - 1 because the literal 2147483648
    // does not fit an int.
    const GilderCase cases[] = {
        {"1 Gilder", 1},           {"30 Gilder", 30},      {"Gilder", 0},     {"x Gilder", 0},
        {"abc Gilder", 0},         {"  +12 Gilder", 12},   {"-3 Gilder", -3}, {"12x Gilder", 12},
        {"2147483647 Gilder", 2147483647}, {"2147483648 Gilder", 0}, {"-2147483648 Gilder", -2147483647 - 1},
        {"5 Gilders", 0},          {"Herbs", 0},
    };
    for (const GilderCase& c : cases) {
        Item item;
        item.name = c.name;
        EXPECT_EQ(item.gilder_value(), c.value) << c.name;
    }
    const ItemTable items;
    // An item from the real table named 10 Gilder reads as 10.
    EXPECT_EQ(items.item_by_name("10 Gilder").gilder_value(), 10);
}

}  // namespace
}  // namespace kelmora
