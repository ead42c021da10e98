/*
 * Checks the JSON reading and writing of WorldNode, WorldPath, WorldRegion and HintSource, and the
 * row errors raised while a World reads its tables. Each record's from_json is fed a body and
 * checked both for the fields it sets and for the exact text its to_json dump gives back, key
 * order included. Refused input goes through failure(), which turns a thrown std::exception into
 * its message so one expectation can compare it whole or search it. The path and table cases also
 * pin the numeric ranges: int32 graph positions, item quantities from 0 to 255, and fractions cut
 * toward zero.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include "base/randomizer_exception.hpp"
#include "support/tiny_world.hpp"
#include "world/item_table.hpp"
#include "world/hint_source.hpp"
#include "world/world_node.hpp"
#include "world/world_path.hpp"
#include "world/world_region.hpp"

namespace kelmora {
namespace {

using nlohmann::ordered_json;

// The message of what the call throws, or "" when it throws nothing.
template <typename Call>
std::string failure(Call call) {
    // Only std::exception and its subclasses are caught; a throw of any other type escapes and
    // ends the test.
    try {
        call();
    } catch (const std::exception& e) {
        return e.what();
    }
    // A call that returns normally gives an empty string, which the expectations of success
    // compare against.
    return "";
}

// True when part occurs anywhere in text. Used for library messages whose prefix is not pinned.
bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

TEST(WorldNode, EmptyBodyHasNoPosition) {
    const auto node = WorldNode::from_json(ordered_json::object(), "inoa");
    EXPECT_EQ(node->id, "inoa");
    EXPECT_FALSE(node->shouldHaveUniqueItems);
    EXPECT_EQ(node->region, nullptr);
    // A missing graphPos is written as INT32_MIN for both coordinates. With no hints, the hints
    // key is left out of the dump.
    EXPECT_EQ(node->to_json().dump(), R"({"shouldHaveUniqueItems":false,"graphPos":[-2147483648,-2147483648]})");
}

TEST(WorldNode, ReadsAndWritesItsBody) {
    const auto node = WorldNode::from_json(
        ordered_json::parse(R"({"graphPos": [-24, 30, 7], "shouldHaveUniqueItems": true, "hints": ["by the sea"]})"),
        "naomi_shop");
    EXPECT_EQ(node->graphPos.x, -24);
    EXPECT_EQ(node->graphPos.y, 30);
    // The dump orders the keys hints, shouldHaveUniqueItems, graphPos regardless of their order in
    // the input.
    EXPECT_EQ(node->to_json().dump(), R"({"hints":["by the sea"],"shouldHaveUniqueItems":true,"graphPos":[-24,30]})");

    // An empty hints array is dropped on writing, the same as an absent one.
    EXPECT_EQ(WorldNode::from_json(ordered_json::parse(R"({"hints": []})"), "x")->to_json().dump(),
              R"({"shouldHaveUniqueItems":false,"graphPos":[-2147483648,-2147483648]})");
}

TEST(WorldNode, RefusedBodies) {
    // Any key outside the known ones is refused, including id, which is only taken from the second
    // argument.
    EXPECT_EQ(failure([] { WorldNode::from_json(ordered_json::parse(R"({"id": "x"})"), "x"); }),
              "Unknown key 'id' in WorldNode JSON");
    // A one-entry graphPos fails when the second coordinate is read, with the json library's
    // out-of-range message.
    EXPECT_TRUE(contains(failure([] { WorldNode::from_json(ordered_json::parse(R"({"graphPos": [1]})"), "x"); }),
                         "array index 1 is out of range"));
    // hints given as a string fails the library's array type check.
    EXPECT_TRUE(contains(failure([] { WorldNode::from_json(ordered_json::parse(R"({"hints": "x"})"), "x"); }),
                         "type must be array"));
}

TEST(WorldNode, RemovingASourceTwiceFails) {
    WorldNode node;
    node.id = "a";
    ItemSource first;
    ItemSource second;
    // The first source is listed twice, so each removal takes out one occurrence at a time.
    node.itemSources = {&first, &second, &first};
    // Only the earliest match is removed; the later copy of first stays at the end.
    node.remove_item_source(&first);
    EXPECT_EQ(node.itemSources, (std::vector<ItemSource*>{&second, &first}));
    node.remove_item_source(&first);
    // After both copies are gone, a further removal throws with the node id in the message, and
    // the list is left as it was.
    EXPECT_EQ(failure([&] { node.remove_item_source(&first); }),
              "Could not remove item source from node 'a' because it was not contained inside.");
    EXPECT_EQ(node.itemSources, std::vector<ItemSource*>{&second});
}

TEST(WorldPath, UnitsOfRequiredItems) {
    TinyWorld tiny;
    const auto path = WorldPath::from_json(
        ordered_json::parse(R"({"toId": "b", "fromId": "a", "twoWay": true,
            "requiredItems": ["Small Key", {"quantity": 3, "name": "Gilded Falcon", "note": "ignored"}],
            "requiredNodes": ["c"]})"),
        tiny.world.nodes, tiny.items, 0);
    EXPECT_EQ(path->from, tiny.world.node("a"));
    EXPECT_EQ(path->to, tiny.world.node("b"));
    EXPECT_TRUE(path->twoWay);
    // weight is absent from the JSON and defaults to 1.
    EXPECT_EQ(path->weight, 1);
    // The entries the test takes for the key and the falcon, compared by address against the
    // path's list.
    const Item* key = &tiny.items.items[75];
    const Item* falcon = &tiny.items.items[79];
    // A quantity object expands into that many copies of the item. Its extra note key is ignored
    // rather than refused.
    EXPECT_EQ(path->requiredItems, (std::vector<const Item*>{key, falcon, falcon, falcon}));
    // On writing, every copy becomes a plain name string, so the quantity object is not rebuilt.
    // Keys come out in the order fromId, toId, twoWay, requiredItems, requiredNodes.
    EXPECT_EQ(path->to_json().dump(),
              R"({"fromId":"a","toId":"b","twoWay":true,)"
              R"("requiredItems":["Small Key","Gilded Falcon","Gilded Falcon","Gilded Falcon"],"requiredNodes":["c"]})");

    // The counts fold the copies back into one entry per item, so four units give two entries,
    // ordered with the key first and the falcon last.
    const auto counts = path->required_item_counts();
    ASSERT_EQ(counts.size(), 2u);
    EXPECT_EQ(counts.begin()->first, key);
    EXPECT_EQ(counts.begin()->second, 1);
    EXPECT_EQ(counts.rbegin()->first, falcon);
    EXPECT_EQ(counts.rbegin()->second, 3);
}

TEST(WorldPath, CountsFollowItemIds) {
    TinyWorld tiny;
    const auto path = WorldPath::from_json(
        ordered_json::parse(R"({"fromId": "a", "toId": "b", "requiredItems": ["Gilded Falcon", "Bomb", "Gilded Falcon"]})"),
        tiny.world.nodes, tiny.items, 0);
    std::vector<std::pair<std::string, uint16_t>> counts;
    // Bomb is listed between the falcons but comes first, because the counts follow item id rather
    // than position in the list.
    for (const auto& [item, count] : path->required_item_counts()) counts.emplace_back(item->name, count);
    EXPECT_EQ(counts, (std::vector<std::pair<std::string, uint16_t>>{{"Bomb", 1}, {"Gilded Falcon", 2}}));
}

TEST(WorldPath, QuantityZeroAddsNothing) {
    TinyWorld tiny;
    const auto path = WorldPath::from_json(
        ordered_json::parse(R"({"fromId": "a", "toId": "b", "requiredItems": [{"name": "Bomb", "quantity": 0}]})"),
        tiny.world.nodes, tiny.items, 0);
    // A quantity of 0 adds no copies, so the list stays empty.
    EXPECT_TRUE(path->requiredItems.empty());
    // With nothing required and twoWay not set, the dump holds only the two node ids.
    EXPECT_EQ(path->to_json().dump(), R"({"fromId":"a","toId":"b"})");
}

TEST(WorldPath, RefusedPaths) {
    TinyWorld tiny;
    struct Case {
        std::string json;
        std::string message;
    };
    // weight is refused on reading even though the record has a weight. Unknown node ids surface
    // as the std::map::at error. An item object needs both name and quantity, each of the right
    // type.
    const Case cases[] = {
        {R"({"fromId": "a", "toId": "b", "weight": 2})", "Unknown key 'weight' in WorldPath JSON"},
        {R"({"fromId": "a", "toId": "d"})", "map::at:  key not found"},
        {R"({"fromId": "a", "toId": "b", "requiredNodes": ["a", "e"]})", "map::at:  key not found"},
        {R"({"fromId": "a", "toId": "b", "requiredItems": ["Bombs"]})", "Could not find item with name 'Bombs'"},
        {R"({"fromId": "a", "toId": "b", "requiredItems": [{"name": "Bomb"}]})", "key 'quantity' not found"},
        {R"({"fromId": "a", "toId": "b", "requiredItems": [{"quantity": 2}]})", "key 'name' not found"},
        {R"({"fromId": "a", "toId": "b", "requiredItems": [35]})", "type must be string, but is number"},
        {R"({"fromId": "a", "toId": "b", "requiredItems": [{"name": "Bomb", "quantity": "2"}]})",
         "type must be number, but is string"},
    };
    for (const Case& c : cases) {
        // Substring match, because the library messages carry a prefix in front of the pinned
        // text.
        EXPECT_TRUE(contains(failure([&] { WorldPath::from_json(ordered_json::parse(c.json), tiny.world.nodes, tiny.items, 0); }),
                             c.message))
            << c.json;
    }
}

// The world of two nodes "a" and "b" in one region, read from the given
// node and path tables.
std::string two_node_world_failure(const std::string& nodes, const std::string& paths) {
    ItemTable items;
    return failure([&] {
        // Only the node and path tables vary; the region always lists a and b, and the last two
        // tables are empty.
        World world(items, WorldTables{nodes, R"([{"name": "Region", "nodeIds": ["a", "b"]}])", paths, "[]", "{}"});
    });
}

// Row 0 is a plain path. Row 1 needs a Bomb and uses the given text as the falcon's quantity, so
// quantity errors name path 1.
std::string path_table_with_quantity(const std::string& quantity) {
    return R"([{"fromId": "a", "toId": "b"},
               {"fromId": "a", "toId": "b", "requiredItems": ["Bomb", {"name": "Gilded Falcon", "quantity": )" +
           quantity + "}]}]";
}

TEST(WorldTables, RowErrorsNameTableRowAndKey) {
    const std::string nodes = R"({"a": {}, "b": {}})";
    // Coordinates are range-checked before conversion. The message names the node and the
    // coordinate's index.
    const std::string coordinate = " must be an integer from -2147483648 to 2147483647";
    // Quantities must fit 0 to 255; anything else gets this one message naming the row and the
    // item.
    const std::string quantity = "Path 1 in WorldPath JSON: quantity of 'Gilded Falcon' must be an integer from 0 to 255";
    struct Case {
        std::string nodes;
        std::string paths;
        std::string message;
    };
    // Coordinates 1e10, 2147483648 and -2147483649 lie just past the int32 range, and -1e300 far
    // past it. The quantity rows include 2^32-1 and 2^64-1, which would wrap an unsigned cast,
    // along with 256 and -1; all of them give the range message. A string coordinate and a null
    // quantity fail the library's type checks, and a missing id names its row.
    const Case cases[] = {
        {R"({"a": {}, "b": {"graphPos": [0, 1e10]}})", "[]", "Node 'b' in WorldNode JSON: graphPos[1]" + coordinate},
        {R"({"a": {"graphPos": [2147483648, 0]}, "b": {}})", "[]", "Node 'a' in WorldNode JSON: graphPos[0]" + coordinate},
        {R"({"a": {"graphPos": [-2147483649, 0]}, "b": {}})", "[]", "Node 'a' in WorldNode JSON: graphPos[0]" + coordinate},
        {R"({"a": {"graphPos": [-1e300, 0]}, "b": {}})", "[]", "Node 'a' in WorldNode JSON: graphPos[0]" + coordinate},
        {nodes, path_table_with_quantity("1e20"), quantity},
        {nodes, path_table_with_quantity("4294967295"), quantity},
        {nodes, path_table_with_quantity("100000000"), quantity},
        {nodes, path_table_with_quantity("18446744073709551615"), quantity},
        {nodes, path_table_with_quantity("256"), quantity},
        {nodes, path_table_with_quantity("-1"), quantity},
        {R"({"a": {"graphPos": [0, "1"]}, "b": {}})", "[]", "type must be number, but is string"},
        {nodes, R"([{"fromId": "a", "toId": "b"}, {"fromId": "a", "twoWay": true}])",
         "Path 1 in WorldPath JSON: toId is missing"},
        {nodes, R"([{"toId": "b", "requiredItems": ["Bomb"]}])", "Path 0 in WorldPath JSON: fromId is missing"},
        {nodes, path_table_with_quantity("null"), "type must be number, but is null"},
    };
    // The expected message is streamed so a failure shows which case did not match.
    for (const Case& c : cases) EXPECT_TRUE(contains(two_node_world_failure(c.nodes, c.paths), c.message)) << c.message;
}

TEST(WorldTables, NumbersAtTheEdgesOfTheirFieldAreRead) {
    ItemTable items;
    // 2147483647.9 is read as INT32_MAX and -3.7 as -3, so fractions are cut toward zero. 255 is
    // the largest accepted quantity.
    const World world(items, WorldTables{R"({"a": {"graphPos": [-2147483648, 2147483647.9]}, "b": {"graphPos": [-3.7, 0]}})",
                                         R"([{"name": "Region", "nodeIds": ["a", "b"]}])", path_table_with_quantity("255"),
                                         "[]", "{}"});
    EXPECT_EQ(world.node("a")->graphPos.x, INT32_MIN);
    EXPECT_EQ(world.node("a")->graphPos.y, INT32_MAX);
    EXPECT_EQ(world.node("b")->graphPos.x, -3);
    ASSERT_EQ(world.paths.size(), 2u);
    // The counts map is keyed by the item's address, so the lookup uses the table's own entry.
    EXPECT_EQ(world.paths[1]->required_item_counts().at(&items.item_by_name("Gilded Falcon")), 255);

    // A quantity of 2.9 becomes two falcons, which with the Bomb gives three units.
    const World fraction(items, WorldTables{R"({"a": {}, "b": {}})", R"([{"name": "Region", "nodeIds": ["a", "b"]}])",
                                            path_table_with_quantity("2.9"), "[]", "{}"});
    EXPECT_EQ(fraction.paths[1]->requiredItems.size(), 3u);
}

TEST(WorldRegion, HintName) {
    WorldRegion region;
    region.name = "Ice Manor";
    // With no hintName set, hint_name is the region name after "in ". Once hintName is set, it is
    // returned as it is.
    EXPECT_EQ(region.hint_name(), "in Ice Manor");
    region.hintName = "near the lake";
    EXPECT_EQ(region.hint_name(), "near the lake");
}

TEST(WorldRegion, ReadsAndWritesItsForm) {
    TinyWorld tiny;
    const auto region = WorldRegion::from_json(
        ordered_json::parse(R"({"nodeIds": ["c", "a"], "canBeHintedAsRequired": true, "name": "Lake Shrine"})"),
        tiny.world);
    // The nodes keep the listed order, c before a.
    EXPECT_EQ(region->nodes, (std::vector<WorldNode*>{tiny.world.node("c"), tiny.world.node("a")}));
    // The later region takes the node; the earlier one still lists it.
    EXPECT_EQ(tiny.world.node("a")->region, region.get());
    // b is only in the tiny world's first region, and that region still lists all three of its
    // nodes.
    EXPECT_EQ(tiny.world.node("b")->region, tiny.world.regions[0].get());
    EXPECT_EQ(tiny.world.regions[0]->nodes.size(), 3u);
    // An absent hintName is written as an empty string. The dump uses a fixed key order regardless
    // of the input's order.
    EXPECT_EQ(region->to_json().dump(),
              R"({"name":"Lake Shrine","hintName":"","canBeHintedAsRequired":true,"nodeIds":["c","a"]})");

    EXPECT_EQ(failure([&] { WorldRegion::from_json(ordered_json::parse(R"({"nodes": []})"), tiny.world); }),
              "Unknown key 'nodes' in WorldRegion JSON");
    // b comes before the unknown id x in the list, so b is reached before the lookup throws.
    EXPECT_EQ(failure([&] { WorldRegion::from_json(ordered_json::parse(R"({"nodeIds": ["b", "x"]})"), tiny.world); }),
              "map::at:  key not found");
    // A refused region is not left behind as a node's region.
    EXPECT_EQ(tiny.world.node("b")->region, nullptr);
}

TEST(WorldRegion, AddNodeAndItemSources) {
    TinyWorld tiny;
    WorldRegion region;
    WorldNode* b = tiny.world.node("b");
    WorldNode* a = tiny.world.node("a");
    // add_node returns the node it was given and makes the region that node's region.
    EXPECT_EQ(region.add_node(b), b);
    region.add_node(a);
    EXPECT_EQ(b->region, &region);
    ItemSource first;
    ItemSource second;
    ItemSource third;
    // Each source is set to a node of the region. item_sources then lists them node by node in the
    // region's order, so b's two sources come before a's.
    first.set_node(a);
    second.set_node(b);
    third.set_node(b);
    EXPECT_EQ(region.item_sources(), (std::vector<ItemSource*>{&second, &third, &first}));
}

TEST(HintSource, ReadsAndWritesItsForm) {
    TinyWorld tiny;
    const ordered_json json = ordered_json::parse(R"json({"name": "Jess (Inoa)", "nodeId": "a", "text": "Hello"})json");
    // nodeId is resolved in the world, but the hint is not added to that node's itemSources.
    const auto hint = HintSource::from_json(json, tiny.world);
    EXPECT_EQ(hint->node, tiny.world.node("a"));
    // The written form equals the input it was read from.
    EXPECT_EQ(hint->to_json(), json);
    EXPECT_TRUE(tiny.world.node("a")->itemSources.empty());

    const auto without = HintSource::from_json(ordered_json::parse(R"({"text": "Hi", "name": "Nobody"})"), tiny.world);
    // Without nodeId, the node stays null and nodeId is left out of the dump.
    EXPECT_EQ(without->node, nullptr);
    EXPECT_EQ(without->to_json().dump(), R"({"name":"Nobody","text":"Hi"})");

    // Unknown keys are refused, the same as for the other records.
    EXPECT_EQ(failure([&] { HintSource::from_json(ordered_json::parse(R"({"key": "jess"})"), tiny.world); }),
              "Unknown key 'key' in HintSource JSON");
}

}  // namespace
}  // namespace kelmora
