/*
 * Tests Item::create, which builds an item of a given id from a JSON object by starting from
 * defaults and overwriting each key present, and to_json, which writes the fields back in a fixed
 * order. Numbers are narrowed to each field's width, null leaves slot, tier and gold value
 * unknown, unknown keys raise a RandomizerException and wrong value types surface as the JSON
 * library's type_error.
 */
#include "world/item.hpp"

#include <gtest/gtest.h>

#include <string>

#include "base/randomizer_exception.hpp"

namespace kelmora {
namespace {

using nlohmann::ordered_json;

TEST(Item, CreateReadsEveryKeyOverTheDefaults) {
    // The id comes from the first argument, not the JSON; the keys are given out of the writer's
    // order to show reading does not depend on it.
    const auto item = Item::create(
        36, ordered_json::parse(R"({"precious": true, "name": "Herbs", "maxQuantity": 9, "goldValue": 5,
                                    "slot": 12, "tier": 3})"));
    EXPECT_EQ(item->id, 36);
    EXPECT_EQ(item->name, "Herbs");
    EXPECT_EQ(item->maxQuantity, 9);
    EXPECT_EQ(item->goldValue, 5);
    EXPECT_EQ(item->slot, 12);
    EXPECT_EQ(item->tier, 3);
    EXPECT_TRUE(item->precious);

    // An empty object yields the defaults: empty name, maxQuantity 1, a known gold value of 0 and
    // not precious.
    const auto plain = Item::create(4, ordered_json::object());
    EXPECT_EQ(plain->id, 4);
    EXPECT_EQ(plain->name, "");
    EXPECT_EQ(plain->maxQuantity, 1);
    EXPECT_EQ(plain->goldValue, 0);
    EXPECT_FALSE(plain->precious);
}

TEST(Item, NumbersKeepTheirLowBitsAndBooleansCount) {
    const auto item = Item::create(0, ordered_json::parse(R"({"maxQuantity": 300, "slot": true, "tier": 2.9,
                                                               "goldValue": 65537})"));
    // 300 is 0x12C, whose low byte is 0x2C = 44; 65537 is 0x10001, which keeps 1 in 16 bits; true
    // reads as 1 and 2.9 truncates to 2.
    EXPECT_EQ(item->maxQuantity, 44);
    EXPECT_EQ(item->slot, 1);
    EXPECT_EQ(item->tier, 2);
    EXPECT_EQ(item->goldValue, 1);
}

TEST(Item, WriterOrderAndPreciousOnlyWhenSet) {
    Item item;
    item.id = 11;
    item.name = "Sword upgrade";
    item.slot = 1;
    item.tier = 64;
    item.precious = true;
    // Keys come out as name, slot, tier, maxQuantity, goldValue, with precious appended only when
    // true; the id is not written.
    EXPECT_EQ(item.to_json().dump(),
              R"({"name":"Sword upgrade","slot":1,"tier":64,"maxQuantity":1,"goldValue":0,"precious":true})");
    item.precious = false;
    EXPECT_EQ(item.to_json().dump(), R"({"name":"Sword upgrade","slot":1,"tier":64,"maxQuantity":1,"goldValue":0})");
    // The slot stays an unsigned JSON number rather than a signed or floating one.
    EXPECT_TRUE(item.to_json()["slot"].is_number_unsigned());
}

// The items table marks the values it lacks with null: they stay unknown,
// apart from a real 0, and are written back as null.
TEST(Item, NullMarksAValueAsUnknown) {
    const auto item = Item::create(30, ordered_json::parse(R"({"name": "Item 0x1E", "slot": null, "tier": null,
                                                                "goldValue": null})"));
    EXPECT_FALSE(item->slot.has_value());
    EXPECT_FALSE(item->tier.has_value());
    EXPECT_FALSE(item->goldValue.has_value());
    EXPECT_EQ(item->to_json().dump(),
              R"({"name":"Item 0x1E","slot":null,"tier":null,"maxQuantity":1,"goldValue":null})");

    const auto zero = Item::create(0, ordered_json::parse(R"({"goldValue": 0})"));
    EXPECT_EQ(zero->known_gold_value(), 0);
    // load_json applies a further object to an existing item; here it turns the null gold value
    // into a known 7.
    item->load_json(ordered_json::parse(R"({"goldValue": 7})"));
    EXPECT_EQ(item->known_gold_value(), 7);
}

TEST(Item, RefusesUnknownKeysAndWrongTypes) {
    struct Case {
        std::string json;
        std::string message;
        bool own_error;  // RandomizerException rather than the JSON library's type error
    };
    // 'id' is refused because the id only comes through create's argument, and 'Name' because key
    // names are case-sensitive; the library's type errors are matched as substrings since its
    // message carries more text around them.
    const Case cases[] = {
        {R"({"name": "Herbs", "id": 36})", "Unknown key 'id' in Item JSON", true},
        {R"({"Name": "Herbs"})", "Unknown key 'Name' in Item JSON", true},
        {R"({"name": 36})", "type must be string, but is number", false},
        {R"({"slot": "1"})", "type must be number, but is string", false},
        {R"({"precious": 1})", "type must be boolean, but is number", false},
    };
    for (const Case& c : cases) {
        try {
            Item::create(0, ordered_json::parse(c.json));
            ADD_FAILURE() << c.json;
        } catch (const RandomizerException& e) {
            EXPECT_TRUE(c.own_error) << c.json;
            EXPECT_EQ(std::string(e.what()), c.message);
        } catch (const nlohmann::ordered_json::type_error& e) {
            EXPECT_FALSE(c.own_error) << c.json;
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
        }
    }
}

}  // namespace
}  // namespace kelmora
