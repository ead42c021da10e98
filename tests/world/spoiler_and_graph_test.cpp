/*
 * Tests write_logic_graph, which writes a world's paths and nodes as a Graphviz dot file and
 * reports the outcome through a FileWrite, and World::spoiler_to_json, which lists the hints and
 * the item placed at each source grouped by region. GraphWorld builds a small world from inline
 * tables so the expected dot text and JSON can be spelled out whole.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "support/out_of_range_message.hpp"
#include "support/scratch_folder.hpp"
#include "support/world_checks.hpp"
#include "world/item_table.hpp"
#include "world/logic_graph.hpp"
#include "world/world.hpp"

namespace kelmora {
namespace {

using nlohmann::ordered_json;
using testing::read_text_file;
using testing::ScratchFolder;

// Nodes "inoa", "end", "mid" and "far" ("mid" at (0, 0), "inoa" at (-5, 7),
// the others without a position; "far" in a second region "Town"), paths of each kind,
// three unique sources in "mid" and one in "far", two hint sources.
struct GraphWorld {
    ItemTable items;
    std::string nodeText = R"({
        "mid": {"shouldHaveUniqueItems": true, "graphPos": [0, 0]},
        "inoa": {"graphPos": [-5, 7]}, "end": {}, "far": {}})";
    std::string regionText = R"([{"name": "Town", "nodeIds": ["inoa", "mid"]},
                                 {"name": "Goal", "nodeIds": ["end"]},
                                 {"name": "Town", "nodeIds": ["far"]}])";
    std::string pathText = R"([
        {"fromId": "inoa", "toId": "mid"},
        {"fromId": "mid", "toId": "inoa", "twoWay": true},
        {"fromId": "mid", "toId": "end", "requiredItems": ["Key", {"name": "Bomb", "quantity": 2}],
         "requiredNodes": ["far"]},
        {"fromId": "inoa", "toId": "far"},
        {"fromId": "far", "toId": "end"},
        {"fromId": "inoa", "toId": "end", "requiredItems": ["Bomb"]},
        {"fromId": "end", "toId": "far"},
        {"fromId": "far", "toId": "mid", "twoWay": true, "requiredNodes": ["end"]}])";
    std::string sourceText = R"([
        {"name": "Mid: Chest", "nodeId": "mid", "vanillaItem": "Key"},
        {"name": "Mid: Shelf", "nodeId": "mid"},
        {"name": "Mid: Chest", "nodeId": "mid", "vanillaItem": "Key"},
        {"name": "Far: Chest", "nodeId": "far"}])";
    std::string hintText = R"({"b": {"name": "Second", "text": "two"}, "a": {"name": "First", "text": "one"}})";
    // items is declared first, so the world is built over a table that already exists.
    World world{items, WorldTables{nodeText, regionText, pathText, sourceText, hintText}};
};

TEST(LogicGraph, WritesEdgesAndNodes) {
    GraphWorld graph;
    ScratchFolder folder;
    ASSERT_TRUE(write_logic_graph(graph.world, folder.path() / "logic.dot").written());
    // Here edge colour follows the requirements: items and nodes limegreen, items alone
    // chocolate2, nodes alone indianred2, none plain; item lines come before node lines, with a
    // quantity shown as x2. Nodes come in name order, inoa and end as filled circles, a graphPos
    // pinned with '!', and mid counts three sources although two share a name.
    EXPECT_EQ(read_text_file(folder.file("logic.dot")),
              "digraph {\n"
              "\tgraph [pad=0.5, nodesep=0.7];\n"
              "\tnode[shape=rect];\n"
              "\tlayout = neato;\n\n"
              "\tinoa -> mid []\n"
              "\tmid -> inoa [dir=both ]\n"
              "\tmid -> end [color=limegreen fontcolor=limegreen label=\"Bomb x2\\nKey\\nAccess to far\" ]\n"
              "\tinoa -> far []\n"
              "\tfar -> end []\n"
              "\tinoa -> end [color=chocolate2 fontcolor=chocolate2 label=\"Bomb\" ]\n"
              "\tend -> far []\n"
              "\tfar -> mid [dir=both color=indianred2 fontcolor=indianred2 label=\"Access to end\" ]\n"
              "\n"
              "\tend[ label=\"end\" shape=circle style=filled fillcolor=\"#AAAAFF\" fixedsize=true width=\"2\"]\n"
              "\tfar[ label=\"far\\n(1 items)\"]\n"
              "\tinoa[ pos=\"-5,7!\" label=\"inoa\" shape=circle style=filled fillcolor=\"#AAAAFF\" fixedsize=true "
              "width=\"2\"]\n"
              "\tmid[ pos=\"0,0!\" label=\"mid\\n(3 unique items)\"]\n"
              "}\n");
}

TEST(LogicGraph, FailureToOpenOrWriteIsReportedToTheCaller) {
    GraphWorld graph;
    ScratchFolder folder;
    EXPECT_EQ(write_logic_graph(graph.world, folder.path() / "missing" / "logic.dot").status,
              FileWrite::Status::NotOpened);
    // /dev/full opens but fails every write with no space left, which reaches the NotWritten
    // status and its error text; the check is skipped where the device does not exist.
    if (std::filesystem::exists("/dev/full")) {
        const FileWrite full = write_logic_graph(graph.world, "/dev/full");
        EXPECT_EQ(full.status, FileWrite::Status::NotWritten);
        EXPECT_EQ(full.error, "No space left on device");
    }
}

// A graph that cannot be built whole writes nothing: an earlier graph stays
// as it was, and where there was none there is none.
TEST(LogicGraph, WorldWithoutEndFailsAndLeavesAnEarlierGraph) {
    ItemTable items;
    // The world has no 'end' node, and the graph build's lookup of it throws out_of_range.
    World world(items, WorldTables{R"({"a": {}, "inoa": {}})", R"([{"name": "R", "nodeIds": ["a", "inoa"]}])", "[]",
                                   "[]", "{}"});
    ScratchFolder folder;
    EXPECT_EQ(out_of_range_message([&] { write_logic_graph(world, folder.path() / "logic.dot"); }),
              "map::at:  key not found");
    EXPECT_FALSE(std::filesystem::exists(folder.file("logic.dot")));
    testing::write_file(folder.file("logic.dot"), ByteArray{'o', 'l', 'd'});
    EXPECT_EQ(out_of_range_message([&] { write_logic_graph(world, folder.path() / "logic.dot"); }),
              "map::at:  key not found");
    EXPECT_EQ(read_text_file(folder.file("logic.dot")), "old");
}

TEST(Spoiler, HintsByKeyAndItemsByRegion) {
    GraphWorld graph;
    // Every source gets Herbs, then source 2, the second 'Mid: Chest', gets Bomb.
    for (const auto& source : graph.world.itemSources) source->set_item(&graph.items.item_by_name("Herbs"));
    graph.world.itemSources[2]->set_item(&graph.items.item_by_name("Bomb"));
    // The second "Mid: Chest" keeps the first one's place and gives the
    // value; the two regions named "Town" share one object.
    EXPECT_EQ(graph.world.spoiler_to_json().dump(),
              R"json({"hints":{"First":"one","Second":"two"},)json"
              R"json("itemSources":{"Town":{"Mid: Chest (Key)":"Bomb","Mid: Shelf":"Herbs","Far: Chest":"Herbs"}}})json");
}

TEST(Spoiler, WorldWithoutSourcesOrHintsIsEmpty) {
    ItemTable items;
    World world(items, WorldTables{R"({"a": {}})", R"([{"name": "R", "nodeIds": ["a"]}])", "[]", "[]", "{}"});
    // With no sources and no hints neither member is written, leaving an empty object.
    EXPECT_EQ(world.spoiler_to_json(), ordered_json::object());
}

}  // namespace
}  // namespace kelmora
