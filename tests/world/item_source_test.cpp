/*
 * Tests the address-list helpers and ItemSource. Address lists are read from hex text, either one
 * string or an array, and written back in lower case, as a bare string when there is only one
 * address. ItemSource::from_json checks every key, resolves the vanilla item and the node by name,
 * and adds the source to that node's itemSources. to_json writes keys in a fixed order and leaves
 * empty lists out. set_node keeps the source's node field and the nodes' lists in step.
 */
#include "world/item_source.hpp"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "base/randomizer_exception.hpp"
#include "support/tiny_world.hpp"
#include "world/address_list.hpp"

namespace kelmora {
namespace {

using nlohmann::ordered_json;

TEST(AddressList, ReadsOneStringOrAnArrayOfThem) {
    struct Case {
        std::string json;
        std::vector<uint32_t> addresses;
    };
    // Case does not matter, leading spaces and a "0x" prefix are accepted, and parsing stops at
    // the first character that is not hex, as "12zz" shows.
    const Case cases[] = {
        {R"("49969AE")", {0x49969AE}},
        {R"(["49969ae"])", {0x49969AE}},
        {R"(["1BA5D06", "3aead72", "0x10"])", {0x1BA5D06, 0x3AEAD72, 0x10}},
        {R"([])", {}},
        {R"("  7CE7C")", {0x7CE7C}},
        {R"("12zz")", {0x12}},
        {R"("zz")", {0}},
        {R"("")", {0}},
    };
    for (const Case& c : cases) EXPECT_EQ(address_list_from_json(ordered_json::parse(c.json)), c.addresses) << c.json;
    // A non-string element, or a bare number, throws nlohmann's type_error.
    EXPECT_THROW(address_list_from_json(ordered_json::parse(R"(["7CE7C", 12])")), ordered_json::type_error);
    EXPECT_THROW(address_list_from_json(ordered_json::parse("12")), ordered_json::type_error);
}

TEST(AddressList, WritesOneAddressAsAStringAndOthersAsAnArray) {
    // Zero addresses give an empty array and two give an array. Digits are lower case with no
    // padding, so 0 is written as "0".
    EXPECT_EQ(address_list_to_json({0x49969AE}).dump(), R"("49969ae")");
    EXPECT_EQ(address_list_to_json({0x0, 0xFFFFFFFF}).dump(), R"(["0","ffffffff"])");
    EXPECT_EQ(address_list_to_json({}).dump(), "[]");
}

TEST(ItemSource, DisplayNameAndPlacementPriority) {
    TinyWorld tiny;
    ItemSource source;
    source.name = "Naomi's Shop: Item #1";
    EXPECT_EQ(source.display_name(), "Naomi's Shop: Item #1");
    source.vanillaItem = &tiny.items.item_by_name("Herbs");
    EXPECT_EQ(source.display_name(), "Naomi's Shop: Item #1 (Herbs)");

    // The flag adds 1 and node b adds 2 where node a adds nothing, so b together with the flag
    // gives 3.
    EXPECT_EQ(source.placement_priority(), 0);
    source.set_node(tiny.world.node("a"));
    EXPECT_EQ(source.placement_priority(), 0);
    source.forbidPreciousItems = true;
    EXPECT_EQ(source.placement_priority(), 1);
    source.set_node(tiny.world.node("b"));
    EXPECT_EQ(source.placement_priority(), 3);
    source.forbidPreciousItems = false;
    EXPECT_EQ(source.placement_priority(), 2);
}

TEST(ItemSource, ReadsAndWritesItsJsonForm) {
    TinyWorld tiny;
    // Keys in another order than the writer's; every key given.
    const ordered_json json = ordered_json::parse(R"({
        "vanillaItem": "Topaz Crest", "name": "Nirude's Lair: Boss reward chest", "hints": ["in a lair"],
        "forbidPreciousItems": true, "merrickItemAddress": ["7CE7C", "7CE80"], "priceAddress": ["10", "12"],
        "spriteAddress": ["3AEAD72", "3AEAD74"], "address": ["A", "B", "C", "D"], "nodeId": "c"})");
    const auto source = ItemSource::from_json(json, tiny.items, tiny.world);
    EXPECT_EQ(source->name, "Nirude's Lair: Boss reward chest");
    EXPECT_EQ(source->node, tiny.world.node("c"));
    EXPECT_EQ(tiny.world.node("c")->itemSources, std::vector<ItemSource*>{source.get()});
    // The name "Topaz Crest" resolves to table entry 64.
    EXPECT_EQ(source->vanillaItem, &tiny.items.items[64]);
    EXPECT_EQ(source->item, nullptr);
    EXPECT_EQ(source->addresses, (std::vector<uint32_t>{0xA, 0xB, 0xC, 0xD}));
    // Only the first of the two Merrick addresses is kept, and to_json writes it back alone as a
    // string.
    EXPECT_EQ(source->merrickItemAddress, 0x7CE7Cu);
    // progressionAllowed is true when the JSON does not mention it.
    EXPECT_TRUE(source->progressionAllowed);
    EXPECT_EQ(source->to_json().dump(),
              R"({"name":"Nirude's Lair: Boss reward chest","nodeId":"c","address":["a","b","c","d"],)"
              R"("spriteAddress":["3aead72","3aead74"],"priceAddress":["10","12"],"merrickItemAddress":"7ce7c",)"
              R"("hints":["in a lair"],"vanillaItem":"Topaz Crest","forbidPreciousItems":true})");

    // The common form comes back as it was; an empty list leaves its key out.
    const ordered_json common = ordered_json::parse(
        R"({"name":"Inoa: Chest in Lutas's house","nodeId":"a","address":"49969ae","vanillaItem":"Secret Pass"})");
    const auto plain = ItemSource::from_json(common, tiny.items, tiny.world);
    EXPECT_EQ(plain->to_json(), common);
    ordered_json without = common;
    without["spriteAddress"] = ordered_json::array();
    // An empty spriteAddress list is accepted, unlike an empty merrickItemAddress, and its key is
    // dropped on write.
    const auto empty_list = ItemSource::from_json(without, tiny.items, tiny.world);
    EXPECT_TRUE(empty_list->spriteAddresses.empty());
    EXPECT_EQ(empty_list->to_json(), common);
}

TEST(ItemSource, RefusedRowsLeaveNoSourceBehindInTheirNode) {
    TinyWorld tiny;
    struct Case {
        std::string json;
        std::string message;
    };
    // Item names are matched with case, so "herbs" fails, and an unknown node id fails in the
    // map's at().
    const Case cases[] = {
        {R"({"nodeId": "a", "item": "Herbs"})", "Unknown key 'item' in ItemSource JSON"},
        {R"({"nodeId": "a", "merrickItemAddress": []})",
         "Empty address list for key 'merrickItemAddress' in ItemSource JSON"},
        {R"({"nodeId": "a", "vanillaItem": "herbs"})", "Could not find item with name 'herbs'"},
        {R"({"nodeId": "A"})", "map::at:  key not found"},
        {R"({"nodeId": "a", "address": 1234})", "type must be string, but is number"},
    };
    for (const Case& c : cases) {
        try {
            ItemSource::from_json(ordered_json::parse(c.json), tiny.items, tiny.world);
            ADD_FAILURE() << c.json;
        } catch (const std::exception& e) {
            // A substring is searched for because the exception text may hold more than the
            // message.
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
        }
        // Each refused row leaves node a's list empty, so a failed read does not leave its source
        // behind in the node.
        EXPECT_TRUE(tiny.world.node("a")->itemSources.empty()) << c.json;
    }
}

TEST(ItemSource, SetNodeMovesTheSourceToTheEndOfTheNewList) {
    TinyWorld tiny;
    WorldNode* a = tiny.world.node("a");
    WorldNode* b = tiny.world.node("b");
    ItemSource first;
    ItemSource second;
    first.set_node(a);
    second.set_node(a);
    // Setting the same node again moves first to the end, after second.
    first.set_node(a);
    EXPECT_EQ(a->itemSources, (std::vector<ItemSource*>{&second, &first}));
    second.set_node(b);
    EXPECT_EQ(a->itemSources, std::vector<ItemSource*>{&first});
    EXPECT_EQ(b->itemSources, std::vector<ItemSource*>{&second});
    EXPECT_EQ(second.node, b);

    // A node that does not list the source refuses to let it go, and the
    // source keeps its node.
    b->itemSources.clear();
    // With b's list cleared, the removal fails and throws RandomizerException before second is
    // added to a.
    try {
        second.set_node(a);
        ADD_FAILURE();
    } catch (const RandomizerException& e) {
        EXPECT_EQ(std::string(e.what()), "Could not remove item source from node 'b' because it was not contained inside.");
    }
    EXPECT_EQ(second.node, b);
    EXPECT_EQ(a->itemSources, std::vector<ItemSource*>{&first});
}

TEST(ItemSource, SetItemStoresAndEmpties) {
    TinyWorld tiny;
    ItemSource source;
    source.set_item(&tiny.items.items[36]);
    EXPECT_EQ(source.item, &tiny.items.items[36]);
    source.set_item(nullptr);
    EXPECT_EQ(source.item, nullptr);
    // With no node, item or lists set, only the name key is written.
    EXPECT_EQ(source.to_json().dump(), R"({"name":""})");
}

}  // namespace
}  // namespace kelmora
