/*
 * Tests ItemTable: a table parsed from the shipped items text holds each item at the index of its
 * id, the base new-game flags and an empty crest pool, while apply_settings overrides gold values,
 * appends flags for chosen options and fills the crest pool from the seed. Each settings case
 * builds its own table so the added flags are read from a table that saw exactly one
 * apply_settings call. Accessors for a value the table lacks throw an error that names both the
 * item and the missing field.
 */
#include "world/item_table.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "base/randomizer_exception.hpp"
#include "support/randomizer_error.hpp"
#include "support/scratch_folder.hpp"

namespace kelmora {
namespace {

// Flag values a fresh table holds, in order; added_flags slices them off by count, so a change in
// their number shifts every added-flag comparison in the settings tests.
const std::vector<uint32_t> kBaseFlags = {0x6D403, 0xD358, 0x6D3F3, 0x5D3F3, 0x4D370, 0x5D35F,
                                          0x3D34F, 0x6D3E6, 0x7D3E6, 0xD3E7, 0x1D3E9, 0x5D357,
                                          0x3D37A, 0x7D3CE, 0xD34E, 0x7D34D, 0x2D3BE};

// Collects value() of each flag in table order, so the comparisons check order as well as content.
std::vector<uint32_t> flag_values(const ItemTable& table) {
    std::vector<uint32_t> values;
    for (const NewGameFlag& flag : table.newGameFlags) values.push_back(flag.value());
    return values;
}

// The flags appended after the base ones.
std::vector<uint32_t> added_flags(const ItemTable& table) {
    const std::vector<uint32_t> all = flag_values(table);
    // Precondition: the table holds at least as many flags as kBaseFlags; the result is whatever
    // follows them, in the order they were appended.
    return std::vector<uint32_t>(all.begin() + static_cast<std::ptrdiff_t>(kBaseFlags.size()), all.end());
}

// Seven crests with megaliths and the last-dungeon skip both off; the crest cases show that a
// count of 7 puts all drawn crests in the pool and appends no crest flags, and the flag cases show
// that all options off appends nothing.
RandomizerSettings all_crests() {
    RandomizerSettings settings;
    settings.megalithsEnabledOnStart = false;
    settings.skipLastDungeon = false;
    settings.crestCount = 7;
    return settings;
}

// The items table that the program ships; the tests compile in the fixture
// world's table instead.
std::string shipped_items_text() {
    // The macro is a string literal joined to the file name by adjacent-literal concatenation, so
    // the path is fixed when the test is compiled.
    return testing::read_text_file(KELMORA_SHIPPED_TABLES_DIR "/items.json");
}

TEST(ItemTable, FreshTableHoldsTheItemsAndTheBaseFlags) {
    const ItemTable table(shipped_items_text());
    EXPECT_EQ(flag_values(table), kBaseFlags);
    EXPECT_EQ(table.newGameFlags[0], (NewGameFlag{0xD403, 6}));
    EXPECT_TRUE(table.crestsInPool.empty());
    // Each item's id equals its index, which is what lets the later tests reach an item as
    // items[id].
    for (std::size_t id = 0; id < ITEM_COUNT; ++id) EXPECT_EQ(table.items[id].id, id);

    using Value = std::optional<uint16_t>;
    // An empty optional stands for a value the shipped table lacks, so each row checks presence as
    // well as the number.
    const Value unknown;
    struct Row {
        uint8_t id;
        const char* name;
        Value slot, tier, gold;
        uint8_t max;
        bool precious;
    };
    const Row rows[] = {
        {0, "Nothing", 0, 0, 0, 0, false},
        {2, "Sword", 1, 1, 200, 1, false},
        {5, "Hunter's Bow", 2, 0, unknown, 1, false},
        {7, "Spirit Wand", unknown, unknown, 2000, 1, false},
        {11, "Sword upgrade", 1, 64, unknown, 1, true},
        {12, "Flail upgrade", 3, 64, unknown, 1, true},
        {13, "Bow upgrade", 2, 64, unknown, 1, true},
        {29, "Boots upgrade", 9, 64, unknown, 1, true},
        {36, "Herbs", unknown, unknown, 5, 9, false},
        {41, "Strength Tonic", unknown, unknown, 20, 1, false},
        {61, "Key", 0, 0, unknown, 99, true},
        {66, "Garnet Crest", 24, 3, 1200, 1, false},
        {68, "Diamond Crest", 24, 5, 1500, 1, false},
        {72, "30 Gilder", 25, 30, unknown, 0, true},
        {79, "Gilded Falcon", 0, 0, unknown, 0, true},
        {89, "Curious Key", unknown, unknown, unknown, 1, false},
    };
    for (const Row& row : rows) {
        const Item& item = table.items[row.id];
        EXPECT_EQ(item.name, row.name);
        EXPECT_EQ(item.slot, row.slot) << row.name;
        EXPECT_EQ(item.tier, row.tier) << row.name;
        EXPECT_EQ(item.goldValue, row.gold) << row.name;
        EXPECT_EQ(item.maxQuantity, row.max) << row.name;
        EXPECT_EQ(item.precious, row.precious) << row.name;
    }
    int precious = 0;
    int known_slots = 0;
    int known_gold_values = 0;
    for (const Item& item : table.items) {
        precious += item.precious ? 1 : 0;
        // Slot and tier are present or absent together for every item, which is why known_slots
        // alone counts both.
        EXPECT_EQ(item.slot.has_value(), item.tier.has_value()) << item.name;
        known_slots += item.slot ? 1 : 0;
        known_gold_values += item.goldValue ? 1 : 0;
    }
    EXPECT_EQ(precious, 15);
    // What world/data/README.md says the table lacks: 35 slots and tiers,
    // and the gold values of all but 12 items.
    EXPECT_EQ(known_slots, 90 - 35);
    EXPECT_EQ(known_gold_values, 12);
}

// The fixture world's table is the shipped one with a value wherever the
// shipped one lacks it.
TEST(ItemTable, FixtureTableFillsWhatTheShippedTableLacks) {
    const ItemTable shipped(shipped_items_text());
    const ItemTable fixture;
    for (std::size_t id = 0; id < ITEM_COUNT; ++id) {
        const Item& known = shipped.items[id];
        const Item& filled = fixture.items[id];
        EXPECT_EQ(filled.name, known.name);
        EXPECT_EQ(filled.maxQuantity, known.maxQuantity) << known.name;
        EXPECT_EQ(filled.precious, known.precious) << known.name;
        // Pointers to members let one loop cover the three optional fields: the fixture must have
        // each, and must equal the shipped value wherever the shipped one has it.
        for (const auto field : {&Item::slot, &Item::tier, &Item::goldValue}) {
            // ASSERT ends the whole test at the first field the fixture lacks instead of reporting
            // every later item.
            ASSERT_TRUE((filled.*field).has_value()) << filled.name;
            if ((known.*field).has_value()) {
                EXPECT_EQ(filled.*field, known.*field) << known.name;
            }
        }
    }
}

TEST(ItemTable, AValueTheTableLacksStopsWhatNeedsIt) {
    const ItemTable table(shipped_items_text());
    const Item& bow = table.items[5];
    // The Bow has a slot but no gold value and the Wand the reverse, so each known_ accessor is
    // seen both returning its value and throwing.
    EXPECT_EQ(bow.known_slot(), 2);
    // randomizer_error runs the lambda and yields the message of the error it throws; the text
    // names the field and the item.
    EXPECT_EQ(randomizer_error([&] { bow.known_gold_value(); }),
              "This build lacks the gold value of the item 'Hunter's Bow'");
    const Item& wand = table.items[7];
    EXPECT_EQ(wand.known_gold_value(), 2000);
    EXPECT_EQ(randomizer_error([&] { wand.known_slot(); }), "This build lacks the slot of the item 'Spirit Wand'");
    EXPECT_EQ(randomizer_error([&] { wand.known_tier(); }), "This build lacks the tier of the item 'Spirit Wand'");

    // A gold value of the settings makes it known.
    ItemTable priced(shipped_items_text());
    RandomizerSettings settings = all_crests();
    // A gold value of 0 from the settings still counts as known: known_gold_value returns 0
    // afterwards instead of throwing.
    settings.itemGilderValues = {{5, 0}};
    priced.apply_settings(settings);
    EXPECT_EQ(priced.items[5].known_gold_value(), 0);
}

TEST(ItemTable, ItemByNameIsExact) {
    const ItemTable table;
    // item_by_name returns a reference into items, so comparing addresses shows it finds the
    // stored item itself.
    EXPECT_EQ(&table.item_by_name("Herbs"), &table.items[36]);
    EXPECT_EQ(&table.item_by_name("Item 0x1E"), &table.items[30]);
    // A change of case, a leading or trailing space, a prefix and the empty string all fail, so
    // the match is on the whole name, case-sensitive.
    for (const char* name : {"herbs", " Herbs", "Herb", "Herbs ", ""}) {
        try {
            table.item_by_name(name);
            // Reached only when the lookup did not throw.
            ADD_FAILURE() << name;
        } catch (const RandomizerException& e) {
            EXPECT_EQ(std::string(e.what()), "Could not find item with name '" + std::string(name) + "'");
        }
    }
}

TEST(ItemTable, GoldValuesOfTheSettings) {
    ItemTable table;
    RandomizerSettings settings = all_crests();
    // Settings map item ids to gold values; ids outside the map keep the table's value, as item
    // 2's 200 and the untouched table's Herbs at 5 show.
    settings.itemGilderValues = {{36, 7}, {0, 3}};
    table.apply_settings(settings);
    EXPECT_EQ(table.items[36].goldValue, 7);
    EXPECT_EQ(table.items[0].goldValue, 3);
    EXPECT_EQ(table.items[2].goldValue, 200);

    ItemTable untouched;
    untouched.apply_settings(all_crests());
    EXPECT_EQ(untouched.items[36].goldValue, 5);
}

TEST(ItemTable, FlagsOfTheSettings) {
    // Flags appended for an early lake shrine; skip begins with the same five and adds seven more.
    const std::vector<uint32_t> shrine = {0x7D3B2, 0x7D3C1, 0xD3C2, 0x6D3C2, 0x2D3B3};
    std::vector<uint32_t> skip = shrine;
    skip.insert(skip.end(), {0x3D3B3, 0x4D3B3, 0x5D3B3, 0x6D3B3, 0x7D3B3, 0xD3B4, 0x1D3B4});
    // Joins two lists by value, so a case can put the megaliths flag in front of another list.
    auto with = [](std::vector<uint32_t> front, const std::vector<uint32_t>& back) {
        front.insert(front.end(), back.begin(), back.end());
        return front;
    };
    struct Case {
        bool megaliths, early, skip;
        std::vector<uint32_t> added;
    };
    // With both early and skip set only the five shrine flags appear, so skip's seven extra flags
    // come only when the shrine is not early; when megaliths are on, their flag always comes
    // first.
    const Case cases[] = {
        {false, false, false, {}},
        {true, false, false, {0xD3E6}},
        {false, true, false, shrine},
        {false, false, true, skip},
        {false, true, true, shrine},
        {true, true, true, with({0xD3E6}, shrine)},
        {true, false, true, with({0xD3E6}, skip)},
    };
    for (const Case& c : cases) {
        ItemTable table;
        RandomizerSettings settings = all_crests();
        settings.megalithsEnabledOnStart = c.megaliths;
        settings.lakeShrineEarly = c.early;
        settings.skipLastDungeon = c.skip;
        table.apply_settings(settings);
        // The three booleans are streamed to tell failing cases apart.
        EXPECT_EQ(added_flags(table), c.added) << c.megaliths << c.early << c.skip;
    }
}

TEST(ItemTable, CrestShuffle) {
    struct Case {
        uint32_t seed;
        uint8_t count;
        std::vector<uint8_t> pool;
        std::vector<uint32_t> flags;
    };
    // The pool is the first count crests of the seed's draw order, and each crest left out appends
    // one flag: count 3 leaves four out and adds four flags, count 0 adds seven, count 5 with seed
    // 1 adds two.
    const Case cases[] = {
        // Seed 0 draws 65, 66, 67, 68, 63, 64, 62.
        {0, 7, {65, 66, 67, 68, 63, 64, 62}, {}},
        {0, 3, {65, 66, 67}, {0x6D3CA, 0x1D3CA, 0x2D3CA, 0xD3CA}},
        {0, 0, {}, {0x5D3CA, 0x3D3CA, 0x4D3CA, 0x6D3CA, 0x1D3CA, 0x2D3CA, 0xD3CA}},
        // Seed 1 draws 64, 68, 66, 67, 62, 63, 65.
        {1, 5, {64, 68, 66, 67, 62}, {0x1D3CA, 0x5D3CA}},
    };
    for (const Case& c : cases) {
        ItemTable table;
        RandomizerSettings settings = all_crests();
        settings.seed = c.seed;
        settings.crestCount = c.count;
        table.apply_settings(settings);
        // int() prints the uint8_t count as a number rather than a character.
        EXPECT_EQ(table.crestsInPool, c.pool) << c.seed << " " << int(c.count);
        EXPECT_EQ(added_flags(table), c.flags) << c.seed << " " << int(c.count);
    }
}

TEST(ItemTable, CrestOrderDependsOnTheSeedAlone) {
    RandomizerSettings plain = all_crests();
    plain.seed = 258;
    RandomizerSettings other = plain;
    // The second settings change the shrine option, crest 62's gold value and the dream mode, yet
    // the pool order must still be seed 258's.
    other.lakeShrineEarly = true;
    other.itemGilderValues[62] = 1;
    other.dreamDungeonMode = true;
    ItemTable first;
    first.apply_settings(plain);
    ItemTable second;
    second.apply_settings(other);
    EXPECT_EQ(first.crestsInPool, (std::vector<uint8_t>{62, 63, 67, 64, 66, 68, 65}));
    EXPECT_EQ(second.crestsInPool, first.crestsInPool);
}

}  // namespace
}  // namespace kelmora
