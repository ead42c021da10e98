/*
 * Checks WorldGraph, the indexed view built from a World. On a grown world of the real game's
 * size, node indices must follow the iteration order of world.nodes, and the paths touching each
 * node must match World::paths_touching in the same order. A small hand-written world then checks
 * how a path's needs are summed. Item units are summed per item, required nodes are kept as
 * indices in their listed order, and item_opens_paths separates items some path needs from the
 * rest. A two-way path from a node to itself is counted once.
 */
#include "world/world_graph.hpp"

#include <gtest/gtest.h>

#include <map>
#include <vector>

#include "support/synthetic_world.hpp"
#include "world/item_table.hpp"
#include "world/world.hpp"

namespace kelmora {
namespace {

// Maps the graph's path indices for a node back to WorldPath pointers, so they can be compared
// directly with the World's own list.
std::vector<const WorldPath*> graph_paths_touching(const WorldGraph& graph, const WorldNode* node) {
    std::vector<const WorldPath*> paths;
    for (const uint32_t index : graph.paths_touching(graph.index_of(node))) paths.push_back(graph.path(index).path);
    return paths;
}

TEST(WorldGraph, ListsThePathsTouchingEachNodeAsTheWorldDoes) {
    const testing::SyntheticWorld grown = testing::grow_world(WorldTables::embedded(), testing::REAL_GAME_WORLD_SIZE);
    ItemTable items;
    World world(items, grown.tables());
    const WorldGraph graph(world);
    ASSERT_EQ(graph.node_count(), world.nodes.size());
    // Advanced alongside the map iteration, so the nth node in world.nodes order must have index n
    // both ways.
    uint32_t index = 0;
    for (const auto& [id, node] : world.nodes) {
        EXPECT_EQ(graph.index_of(node.get()), index);
        EXPECT_EQ(graph.node(index++), node.get());
        const std::vector<WorldPath*> expected = world.paths_touching(node.get());
        EXPECT_EQ(graph_paths_touching(graph, node.get()),
                  std::vector<const WorldPath*>(expected.begin(), expected.end()))
            << id;
    }
    // A null node has no index and gives the NO_NODE sentinel instead of throwing.
    EXPECT_EQ(graph.index_of(nullptr), WorldGraph::NO_NODE);
}

TEST(WorldGraph, CountsTheUnitsEachPathNeedsPerItem) {
    ItemTable items;
    // Three nodes in one region. Path 0 names Key twice and Herbs once with quantity 2, and path 1
    // is a two-way loop on c. The last two tables are empty.
    World world(items, WorldTables{R"({"a": {}, "b": {}, "c": {}})", R"([{"name": "R", "nodeIds": ["a", "b", "c"]}])",
                                   R"([{"fromId": "a", "toId": "b", "requiredNodes": ["c", "a"],
                                        "requiredItems": ["Bomb", "Key", {"name": "Herbs", "quantity": 2}, "Key"]},
                                       {"fromId": "c", "toId": "c", "twoWay": true}])",
                                   "[]", "{}"});
    const WorldGraph graph(world);
    // Path 0 is the first row of the path table.
    const WorldGraph::Path& path = graph.path(0);
    std::map<std::string, uint16_t> needs;
    // Keyed by item name, so the check does not depend on the order in which item_needs lists the
    // items.
    for (const WorldGraph::ItemNeed& need : graph.item_needs(path)) needs[items.items[need.itemId].name] = need.count;
    // Bomb appears once, giving 1. Key appears twice, giving 2. Herbs appears once with quantity
    // 2, also giving 2.
    EXPECT_EQ(needs, (std::map<std::string, uint16_t>{{"Bomb", 1}, {"Herbs", 2}, {"Key", 2}}));
    // Node c has index 2 and a has index 0. The list keeps the order c, a from the JSON rather
    // than sorting it.
    EXPECT_EQ(std::vector<uint32_t>(graph.required_nodes(path).begin(), graph.required_nodes(path).end()),
              (std::vector<uint32_t>{2, 0}));
    // Herbs is needed by path 0, while no path in this world names Sword.
    EXPECT_TRUE(graph.item_opens_paths(items.item_by_name("Herbs").id));
    EXPECT_FALSE(graph.item_opens_paths(items.item_by_name("Sword").id));

    // A two-way path from a node to itself touches it once.
    EXPECT_EQ(graph.paths_touching(2).size(), 1u);
}

}  // namespace
}  // namespace kelmora
