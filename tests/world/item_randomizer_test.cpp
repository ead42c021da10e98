/*
 * Tests ItemRandomizer on small hand-built worlds. PlacementWorld turns JSON text into an
 * ItemTable and a World, and each test makes a new randomizer over that world, its items, its
 * settings and an output stream. Tests call the steps in the order they use them: build_item_pool
 * before any filling, and solver().solve from "inoa" to "end" before asking for offers or a
 * source. Most tests loop over a case table and rebuild the world for each case, so no placement
 * carries over from one case to the next. Tests that call randomize() run the whole placement and
 * then check the result, the playthrough or the solver log.
 */
#include "world/item_randomizer.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "support/settings_source_generations.hpp"
#include "support/money_values_guard.hpp"
#include "support/world_checks.hpp"
#include "world/item_ids.hpp"
#include "world/item_table.hpp"
#include "world/world.hpp"

namespace kelmora {
namespace {

using nlohmann::ordered_json;
using testing::message_of;
using testing::MoneyValuesGuard;

// A world of the nodes "inoa" and "end" (one region), a one-way path from
// one to the other with the given requirements, and the given item sources
// in "inoa" unless they name a node.
struct PlacementWorld {
    ItemTable items;
    // The "shop" node sets shouldHaveUniqueItems, so two sources placed there can be used to test
    // that one such node does not hold the same item twice.
    std::string nodeText = R"({"inoa": {}, "end": {}, "shop": {"shouldHaveUniqueItems": true}})";
    std::string regionText = R"([{"name": "Region", "nodeIds": ["inoa", "end", "shop"]}])";
    // Both are built in the constructor from its arguments before the world reads them.
    std::string pathText, sourceText;
    // Declared after the table and the texts it is built from. Members are initialised in
    // declaration order, so moving this member up would build the world from strings that are not
    // yet constructed.
    World world;
    RandomizerSettings settings;
    // Collects the randomizer's warnings; tests compare its whole text, so an empty string means
    // nothing was written.
    std::ostringstream out;

    // end_needs is JSON array text spliced into requiredItems. For example, R"(["Key"])" makes the
    // path to "end" need a Key, while "[]" leaves the path open.
    PlacementWorld(const std::string& end_needs, ordered_json sources)
        : pathText(R"([{"fromId": "inoa", "toId": "end", "requiredItems": )" + end_needs + "}]"),
          sourceText(with_default_node(std::move(sources)).dump()),
          world(items, WorldTables{nodeText, regionText, pathText, sourceText, "{}"}) {}

    // Returns the address of the table's own entry, so tests can compare it directly with
    // source->item.
    const Item* item(const std::string& name) const { return &items.item_by_name(name); }
    // The pointer refers to the world's own source, so renaming or filling the source through it
    // changes the world the randomizer sees.
    ItemSource* source(const std::string& name) const { return world.item_source(name); }

private:
    // Adds "inoa" only to rows that lack a nodeId, so rows set to "shop" or "end" keep their node.
    static ordered_json with_default_node(ordered_json sources) {
        for (auto& source : sources) {
            if (!source.contains("nodeId")) source["nodeId"] = "inoa";
        }
        return sources;
    }
};

// For example, {"A", "B"} gives [{"name":"A"},{"name":"B"}]; the node is added later by
// PlacementWorld.
ordered_json named_sources(const std::vector<std::string>& names) {
    ordered_json sources = ordered_json::array();
    for (const std::string& name : names) sources.push_back({{"name", name}});
    return sources;
}

// The three sources of the shop slot whose items the placer chains.
ordered_json lurvy_shop_sources() {
    // Row order matters: tests set these sources' items by index 0 to 2 in this order.
    return ordered_json::array(
        {{{"name", "Lurvy's Shop: Item #5"}, {"vanillaItem", "Leather Armor"}},
         {{"name", "Lurvy's Shop: Item #5 replacement when bought once"}, {"vanillaItem", "Life Vessel"}},
         {{"name", "Lurvy's Shop: Item #5 replacement when bought twice"}, {"vanillaItem", "Wonder Essence"}}});
}

// Keeps the order and the repeats, so a source that is offered several times appears several
// times.
std::vector<std::string> names_in(const std::vector<ItemSource*>& sources) {
    std::vector<std::string> names;
    for (const ItemSource* source : sources) names.push_back(source->name);
    return names;
}

// With no empty source, the pool stays empty and no warning is written, even though the
// distribution asks for five Bombs and only two are placed.
TEST(ItemRandomizer, WorldAlreadyFullHasAnEmptyPoolAndFillsNothing) {
    PlacementWorld placed("[]", named_sources({"A", "B"}));
    placed.world.itemDistribution[placed.item("Bomb")->id] = 5;
    for (auto& source : placed.world.itemSources) source->set_item(placed.item("Bomb"));
    ItemRandomizer randomizer(placed.world, placed.items, placed.settings, placed.out);
    randomizer.build_item_pool();
    EXPECT_TRUE(randomizer.item_pool().empty());
    randomizer.fill_remaining_sources();
    EXPECT_EQ(placed.out.str(), "");
    EXPECT_EQ(placed.source("A")->item, placed.item("Bomb"));
}

// One Bomb plus two Keys, less the Key already in A, leaves one Bomb and one Key for B and C. The
// pool is sorted because its order is not part of the check.
TEST(ItemRandomizer, PoolIsTheDistributionLessWhatIsPlaced) {
    PlacementWorld placed("[]", named_sources({"A", "B", "C"}));
    placed.world.itemDistribution[placed.item("Bomb")->id] = 1;
    placed.world.itemDistribution[placed.item("Key")->id] = 2;
    placed.source("A")->set_item(placed.item("Key"));
    ItemRandomizer randomizer(placed.world, placed.items, placed.settings, placed.out);
    randomizer.build_item_pool();
    std::vector<std::string> pool;
    for (const Item* item : randomizer.item_pool()) pool.push_back(item->name);
    std::sort(pool.begin(), pool.end());
    EXPECT_EQ(pool, (std::vector<std::string>{"Bomb", "Key"}));
}

TEST(ItemRandomizer, PoolFailuresAndShortfall) {
    struct Case {
        uint8_t bombs;
        uint8_t keys;
        std::string message;
        std::string output;
    };
    // Worked cases with A already holding a Key: zero Keys allowed makes the placed Key one too
    // many; three Bombs against the two empty sources B and C is a mismatch; one Bomb for those
    // two sources is a shortfall that warns and is not an error.
    const std::vector<Case> cases{
        {0, 0, "There are more Key already placed than the expected number in the item pool", ""},
        {3, 1, "The number of items in item pool is not the same as the number of empty item sources (3 =/= 2)", ""},
        {1, 1, "",
         "Warning: Item pool (1 items) is smaller than the empty item sources pool (2 item sources).\n"
         "Remaining sources will remain empty.\n\n"},
    };
    for (const Case& test : cases) {
        PlacementWorld placed("[]", named_sources({"A", "B", "C"}));
        placed.world.itemDistribution[placed.item("Bomb")->id] = test.bombs;
        placed.world.itemDistribution[placed.item("Key")->id] = test.keys;
        placed.source("A")->set_item(placed.item("Key"));
        ItemRandomizer randomizer(placed.world, placed.items, placed.settings, placed.out);
        // An empty message stands for a build_item_pool call that returned normally.
        EXPECT_EQ(message_of([&] { randomizer.build_item_pool(); }), test.message);
        EXPECT_EQ(placed.out.str(), test.output);
        // Only a build that succeeded is checked: the shortfall of one is made up by exactly one
        // empty item in the pool.
        if (test.message.empty()) {
            EXPECT_EQ(std::count(randomizer.item_pool().begin(), randomizer.item_pool().end(),
                                 &placed.items.items[item_ids::NOTHING]),
                      1);
        }
    }
}

TEST(ItemRandomizer, OfferCountsFallFromFourToOne) {
    PlacementWorld placed("[]", named_sources({"Chest", "Dream chest"}));
    // The renamed source is the dream chest in the checks below; with dreamDungeonMode off it is
    // still offered in the normal list.
    placed.source("Dream chest")->name = "Dream Wendell: Chest";
    placed.settings.dreamProgressionWeight = 2;
    ItemRandomizer randomizer(placed.world, placed.items, placed.settings, placed.out);
    randomizer.solver().solve(placed.world.node("inoa"), placed.world.node("end"), {});

    // Each call offers Chest one time fewer, down to a floor of one. The fifth turn shows that the
    // floor holds.
    const std::vector<long> expected{4, 3, 2, 1, 1};
    for (std::size_t turn = 0; turn < expected.size(); ++turn) {
        const auto offered = randomizer.offered_sources(placed.item("Bomb"), {});
        EXPECT_TRUE(offered.dream.empty());
        EXPECT_EQ(std::count(offered.normal.begin(), offered.normal.end(), placed.source("Chest")), expected[turn]);
        // dreamProgressionWeight 2 doubles each count, giving 8, 6, 4, 2 and 2.
        EXPECT_EQ(std::count(offered.normal.begin(), offered.normal.end(), placed.source("Dream Wendell: Chest")),
                  2 * expected[turn]);
    }
    // A source chosen for the same path is not offered again.
    const auto offered = randomizer.offered_sources(placed.item("Bomb"), {placed.source("Chest")});
    // Two copies: the weight of 2 times the floor count of 1 reached above.
    EXPECT_EQ(names_in(offered.normal), std::vector<std::string>(2, "Dream Wendell: Chest"));
}

TEST(ItemRandomizer, DreamPriorityDeckAndCarry) {
    PlacementWorld placed("[]", named_sources({}));
    placed.settings.dreamDungeonMode = true;
    placed.settings.dreamPriority = 50;
    {
        // At dreamPriority 50, four turns give exactly two dream turns, and nothing is left owed
        // either way.
        ItemRandomizer randomizer(placed.world, placed.items, placed.settings, placed.out);
        int dream_turns = 0;
        for (int turn = 0; turn < 4; ++turn) dream_turns += randomizer.use_dream_list(false, false) ? 1 : 0;
        EXPECT_EQ(dream_turns, 2);
        EXPECT_EQ(randomizer.priority_carry(), 0);
    }
    ItemRandomizer randomizer(placed.world, placed.items, placed.settings, placed.out);
    // No dream source offered: each wanted dream placement is owed.
    for (int turn = 0; turn < 4; ++turn) EXPECT_FALSE(randomizer.use_dream_list(true, false));
    // Two of the four turns were meant to be dream turns and all four were refused, so the carry
    // counts two owed dream placements.
    EXPECT_EQ(randomizer.priority_carry(), 2);
    // The debt is repaid first, whatever the deck draws.
    EXPECT_TRUE(randomizer.use_dream_list(false, false));
    EXPECT_TRUE(randomizer.use_dream_list(false, false));
    // Nothing else offered: the dream list is used and a normal placement owed.
    ItemRandomizer other(placed.world, placed.items, placed.settings, placed.out);
    int owed = 0;
    for (int turn = 0; turn < 4; ++turn) owed += other.use_dream_list(false, true) ? 1 : 0;
    EXPECT_EQ(owed, 4);
    // The share wanted two normal turns, and both were taken from the dream list instead, so the
    // carry goes negative by two.
    EXPECT_EQ(other.priority_carry(), -2);
}

TEST(ItemRandomizer, ASourceBarredFromProgressionIsNeverOffered) {
    PlacementWorld placed("[]", named_sources({"Chest", "Barred"}));
    placed.source("Barred")->progressionAllowed = false;
    ItemRandomizer randomizer(placed.world, placed.items, placed.settings, placed.out);
    randomizer.solver().solve(placed.world.node("inoa"), placed.world.node("end"), {});
    // Chest appears four times and Barred never, because progressionAllowed false keeps it out of
    // the Key's offers.
    EXPECT_EQ(names_in(randomizer.offered_sources(placed.item("Key"), {}).normal),
              std::vector<std::string>(4, "Chest"));
}

TEST(ItemRandomizer, GildedFalconUsesBothListsWithoutTheDeckOrTheDreamWeight) {
    ordered_json sources = named_sources({"Chest", "Dream chest", "Merrick"});
    // The merrickItemAddress key is all that sets the third row apart; its value plays no part
    // here.
    sources[2]["merrickItemAddress"] = "80010000";
    PlacementWorld placed("[]", sources);
    placed.source("Dream chest")->name = "Dream Wendell: Chest";
    placed.settings.dreamDungeonMode = true;
    placed.settings.dreamPriority = 75;
    // The dream weight counts only without a dream priority.
    placed.settings.dreamProgressionWeight = 3;
    ItemRandomizer randomizer(placed.world, placed.items, placed.settings, placed.out);
    randomizer.solver().solve(placed.world.node("inoa"), placed.world.node("end"), {});
    const Item* falcon = &placed.items.items[item_ids::GILDED_FALCON];

    const auto offered = randomizer.offered_sources(falcon, {});
    EXPECT_EQ(names_in(offered.normal), std::vector<std::string>(4, "Chest"));
    // Four copies, not twelve: a dreamProgressionWeight of 3 does not apply while dreamPriority is
    // set.
    EXPECT_EQ(names_in(offered.dream), std::vector<std::string>(4, "Dream Wendell: Chest"));
    const ItemSource* chosen = randomizer.choose_source(falcon, {});
    EXPECT_NE(chosen->name, "Merrick");
    // Choosing a place for the falcon draws nothing from the priority deck and changes no carry.
    EXPECT_TRUE(randomizer.priority_deck().empty());
    EXPECT_EQ(randomizer.priority_carry(), 0);
}

TEST(ItemRandomizer, ItemFitsSource) {
    ordered_json sources = named_sources({"Plain", "Shop", "Merrick", "Guarded", "Unique one", "Unique two"});
    sources[1]["priceAddress"] = "10";
    sources[2]["merrickItemAddress"] = "80010000";
    sources[3]["forbidPreciousItems"] = true;
    sources[4]["nodeId"] = "shop";
    sources[5]["nodeId"] = "shop";
    PlacementWorld placed("[]", sources);
    // Unique one holds Herbs, so a second Herbs is refused in Unique two, which is in the same
    // unique-items "shop" node.
    placed.source("Unique one")->set_item(placed.item("Herbs"));
    ItemRandomizer randomizer(placed.world, placed.items, placed.settings, placed.out);
    const Item* nothing = &placed.items.items[item_ids::NOTHING];
    const Item* falcon = &placed.items.items[item_ids::GILDED_FALCON];

    struct Case {
        const Item* item;
        std::string source;
        bool fits;
    };
    // The cases pin these rules: a priced source refuses the Bomb and the empty item but takes
    // Herbs; the Merrick source refuses Gilded Falcon; a source with forbidPreciousItems refuses
    // the Key but takes the Bomb.
    const std::vector<Case> cases{
        {placed.item("Key"), "Plain", true},         {falcon, "Plain", true},
        {placed.item("Bomb"), "Shop", false},        {nothing, "Shop", false},
        {placed.item("Herbs"), "Shop", true},        {falcon, "Merrick", false},
        {placed.item("Key"), "Merrick", true},       {placed.item("Key"), "Guarded", false},
        {placed.item("Bomb"), "Guarded", true},      {placed.item("Herbs"), "Unique two", false},
        {placed.item("Bomb"), "Unique two", true},
    };
    for (const Case& test : cases) {
        EXPECT_EQ(randomizer.item_fits_source(test.item, placed.source(test.source)), test.fits)
            << test.item->name << " in " << test.source;
    }
    // The empty item may stand twice in a node that wants unique items.
    placed.source("Unique one")->set_item(nothing);
    EXPECT_TRUE(randomizer.item_fits_source(nothing, placed.source("Unique two")));
}

// A shop needs the item's gold value; where the item table lacks it, the
// placement stops rather than reading it as 0 (which keeps items out of
// shops).
TEST(ItemRandomizer, AShopNeedsAGoldValueThatIsKnown) {
    ordered_json sources = named_sources({"Plain", "Shop"});
    sources[1]["priceAddress"] = "10";
    PlacementWorld placed("[]", sources);
    // goldValue is optional. After the reset, the plain source below still takes the Bomb, and
    // only the shop check throws.
    placed.items.items[35].goldValue.reset();  // Bomb
    ItemRandomizer randomizer(placed.world, placed.items, placed.settings, placed.out);
    const Item* bomb = placed.item("Bomb");
    EXPECT_TRUE(randomizer.item_fits_source(bomb, placed.source("Plain")));
    EXPECT_EQ(message_of([&] { randomizer.item_fits_source(bomb, placed.source("Shop")); }),
              "This build lacks the gold value of the item 'Bomb'");
}

TEST(ItemRandomizer, ShopIsOfferedOnlyWhenTheMoneyCoversThePrice) {
    ordered_json sources = named_sources({"Shop"});
    sources[0]["priceAddress"] = "10";
    PlacementWorld placed("[]", sources);
    const Item* crest = placed.item("Ruby Crest");  // 800 gold
    // 799 and 800 sit on each side of the crest's 800-gold price: the shop gets no offer at 799
    // and its four copies at 800.
    for (const uint16_t gold : {uint16_t{799}, uint16_t{800}}) {
        MoneyValuesGuard money(1, gold);
        // A new randomizer inside each guard's scope, so each solve runs while that gold amount is
        // set.
        ItemRandomizer randomizer(placed.world, placed.items, placed.settings, placed.out);
        randomizer.solver().solve(placed.world.node("inoa"), placed.world.node("end"), {});
        EXPECT_EQ(randomizer.offered_sources(crest, {}).normal.size(), gold >= 800 ? 4u : 0u) << gold;
    }
}

TEST(ItemRandomizer, NoSourceForAKeyItem) {
    PlacementWorld placed(R"(["Key"])", named_sources({"Shop"}));
    // The same list that the JSON "priceAddress": "10" gives in the other tests, since addresses
    // are read as hex.
    placed.source("Shop")->priceAddresses = {0x10};
    placed.world.itemDistribution[placed.item("Key")->id] = 1;
    ItemRandomizer randomizer(placed.world, placed.items, placed.settings, placed.out);
    randomizer.build_item_pool();
    randomizer.solver().solve(placed.world.node("inoa"), placed.world.node("end"), {});
    // The Key fits nowhere, so choose_source throws, and the count in the message is the number of
    // candidate sources.
    EXPECT_EQ(message_of([&] { randomizer.choose_source(placed.item("Key"), {}); }),
              "Could not place Key in any of the 1 possible sources.");
}

TEST(ItemRandomizer, ShopChainShowsTheEmptyItemLast) {
    const ordered_json sources = lurvy_shop_sources();
    struct Case {
        std::vector<std::string> before;
        std::vector<std::string> after;
    };
    // After chaining, the items that are not empty keep their order at the front and the empty
    // items move to the end. For example, Nothing, Bomb, Herbs becomes Bomb, Herbs, Nothing, while
    // a chain with no empty item stays as it was.
    const std::vector<Case> cases{
        {{"Nothing", "Herbs", "Nothing"}, {"Herbs", "Nothing", "Nothing"}},
        {{"Nothing", "Nothing", "Herbs"}, {"Herbs", "Nothing", "Nothing"}},
        {{"Bomb", "Nothing", "Herbs"}, {"Bomb", "Herbs", "Nothing"}},
        {{"Nothing", "Bomb", "Herbs"}, {"Bomb", "Herbs", "Nothing"}},
        {{"Key", "Bomb", "Herbs"}, {"Key", "Bomb", "Herbs"}},
    };
    for (const Case& test : cases) {
        PlacementWorld placed("[]", sources);
        for (std::size_t i = 0; i < 3; ++i) placed.world.itemSources[i]->set_item(placed.item(test.before[i]));
        ItemRandomizer randomizer(placed.world, placed.items, placed.settings, placed.out);
        randomizer.chain_shop_replacements();
        std::vector<std::string> after;
        for (const auto& source : placed.world.itemSources) after.push_back(source->item->name);
        EXPECT_EQ(after, test.after) << test.before[0] << ", " << test.before[1] << ", " << test.before[2];
    }
}

TEST(ItemRandomizer, DreamShareTarget) {
    // The target is the count times the percent, rounded half up: 6 at 25 gives 1.5, which rounds
    // to 2, and 1 at 25 gives 0.25, which rounds to 0.
    EXPECT_EQ(dream_share_target(6, 25), 2);
    EXPECT_EQ(dream_share_target(2, 25), 1);  // 0.5 rounds up
    EXPECT_EQ(dream_share_target(1, 25), 0);
    EXPECT_EQ(dream_share_target(4, 75), 3);
}

// One key item, the one that "end" needs, goes to the only empty source;
// the dream share then wants it moved (into a dream chest at 50 and 75
// percent, out of one at 25) to the one source of the other kind. That
// source takes it unless the settings fix it or bar it from progression or
// it holds the empty item; Gilded Falcon is never moved.
TEST(ItemRandomizer, DreamShareGivesOnlyToFreeSources) {
    enum class Other { Free, Fixed, Barred, Empty };
    struct Case {
        uint8_t priority;
        bool keyInADream;  // the empty source is the dream chest
        Other other;
        std::string keyItem = "Key";
    };
    const std::vector<Case> cases{
        {50, false, Other::Free},   {50, false, Other::Fixed}, {75, false, Other::Free},
        {75, false, Other::Fixed},  {25, true, Other::Free},   {25, true, Other::Fixed},
        {50, false, Other::Barred}, {25, true, Other::Barred}, {50, false, Other::Empty},
        {25, true, Other::Empty},   {75, false, Other::Free, "Gilded Falcon"},
    };
    for (const Case& test : cases) {
        ordered_json sources = named_sources({"Empty", "Other"});
        for (auto source : lurvy_shop_sources()) sources.push_back(source);
        PlacementWorld placed(ordered_json::array({test.keyItem}).dump(), sources);
        ItemSource* empty = placed.source("Empty");
        ItemSource* other = placed.source("Other");
        (test.keyInADream ? empty : other)->name = "Dream Wendell: Chest";
        const Item* other_item = test.other == Other::Empty ? &placed.items.items[item_ids::NOTHING]
                                                            : placed.item("Herbs");
        other->set_item(other_item);
        other->progressionAllowed = test.other != Other::Barred;
        // The shop chain's sources are full and take no part.
        for (std::size_t i = 2; i < 5; ++i) {
            placed.world.itemSources[i]->set_item(placed.item("Herbs"));
            placed.world.itemSources[i]->progressionAllowed = false;
        }
        placed.world.itemDistribution[placed.item(test.keyItem)->id] = 1;
        // += because other_item may itself be Herbs, in which case its count and the chain's three
        // add up to four.
        placed.world.itemDistribution[other_item->id] += 1;
        placed.world.itemDistribution[placed.item("Herbs")->id] += 3;
        placed.settings.dreamDungeonMode = true;
        placed.settings.dreamPriority = test.priority;
        // Fixes the second source, Other, to the item it already holds.
        if (test.other == Other::Fixed) placed.settings.fixedItemSources = {{1, other_item->id}};

        ItemRandomizer randomizer(placed.world, placed.items, placed.settings, placed.out);
        randomizer.randomize();
        // The key moves only when Other is free and the key is not Gilded Falcon.
        const bool moved = test.other == Other::Free && test.keyItem == "Key";
        SCOPED_TRACE(std::to_string(test.priority) + " " + test.keyItem + ", other source " +
                     std::to_string(static_cast<int>(test.other)));
        EXPECT_EQ(other->item->name, moved ? test.keyItem : other_item->name);
        EXPECT_EQ(empty->item->name, moved ? other_item->name : test.keyItem);
        // Exactly one key source is recorded: the source holding the key after the share has run.
        EXPECT_EQ(names_in(randomizer.key_item_sources()),
                  (std::vector<std::string>{(moved ? other : empty)->name}));
    }
}

// Generations on the fixture world with sources that the preset fixes or
// bars from progression: in classic mode and at every dream priority the
// fixed sources keep their items and the barred ones take no key item. A
// few seeds here; the slow tests run many more.
TEST(ItemRandomizer, FixedAndBarredSourcesHoldInEveryMode) {
    for (const std::vector<std::string>& switches : testing::SOURCE_SETTING_MODES) {
        for (uint32_t seed = 1; seed <= 20; ++seed) {
            // The last switch labels the mode in the failure output; an empty fault list means
            // every check passed for that seed.
            EXPECT_EQ(testing::settings_source_faults(switches, seed), std::vector<std::string>{})
                << switches.back() << ", seed " << seed;
        }
    }
}

TEST(ItemRandomizer, PlaysThroughToTheGoalAndLogsTheStep) {
    // The shop chain needs its three sources; they are filled already.
    PlacementWorld with_shop(R"(["Key"])", [] {
        ordered_json all = named_sources({"A", "B"});
        for (auto source : lurvy_shop_sources()) {
            // The chain sits in "end", behind the path that needs the Key, so the Key must go to A
            // or B in "inoa".
            source["nodeId"] = "end";
            all.push_back(source);
        }
        return all;
    }());
    for (std::size_t i = 2; i < 5; ++i) with_shop.world.itemSources[i]->set_item(with_shop.item("Herbs"));
    with_shop.world.itemDistribution[with_shop.item("Key")->id] = 1;
    with_shop.world.itemDistribution[with_shop.item("Bomb")->id] = 1;
    // One Key and one Bomb for the two empty sources A and B, plus the chain's three Herbs already
    // placed.
    with_shop.world.itemDistribution[with_shop.item("Herbs")->id] = 3;

    ItemRandomizer randomizer(with_shop.world, with_shop.items, with_shop.settings, with_shop.out);
    randomizer.randomize();
    ASSERT_EQ(randomizer.key_item_sources().size(), 1u);
    const ItemSource* key_source = randomizer.key_item_sources().front();
    EXPECT_EQ(key_source->item, with_shop.item("Key"));
    EXPECT_EQ(randomizer.playthrough_to_json(), ordered_json({{key_source->name, "Key"}}));

    const ordered_json& log = randomizer.solver_log();
    // Step "1" of the log records the blocked path, the path chosen and the key items placed for
    // it.
    EXPECT_EQ(log["steps"]["1"]["blockedPaths"], ordered_json::array({"inoa --> end"}));
    EXPECT_EQ(log["steps"]["1"]["chosenPath"], "inoa --> end");
    EXPECT_EQ(log["steps"]["1"]["placedKeyItems"], ordered_json({{key_source->name, "Key"}}));
    EXPECT_EQ(log["requiredItems"], ordered_json::array({"Key"}));
    // ordered_json keeps insertion order, so back() being requiredItems shows that it is the last
    // key written to the log.
    EXPECT_EQ(log.back(), log["requiredItems"]);
}

}  // namespace
}  // namespace kelmora
