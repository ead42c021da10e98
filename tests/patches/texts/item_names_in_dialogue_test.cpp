/*
 * Builds dialogue maps whose lines name rewards, places chosen items at the matching item sources
 * and runs the item-name patch on the archive. Each line must then name the placed item in place
 * of the first occurrence of its stock wording. The casino summary slots are rebuilt from the two
 * rewards of each game. Further tests use the stock items, remove a search text or a slot, and
 * empty an item source. The first two failures must leave earlier maps written and the failing map
 * untouched.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "patches/texts/patch_fix_item_names_in_textboxes.hpp"
#include "support/dialogue_archive.hpp"
#include "support/out_of_range_message.hpp"
#include "support/randomizer_error.hpp"
#include "world/item_table.hpp"
#include "world/world.hpp"

namespace kelmora {
namespace {

using testing::FixtureMaps;
using testing::map_texts;

// The dialogue before the patch: every line that names a reward, with the
// words the patch replaces, and a text around them that stays.
FixtureMaps stock_dialogue() {
    FixtureMaps maps;
    // operator[] adds a map the first time it is named. Every map written here gets a 2048-byte
    // text block.
    const auto set = [&maps](std::uint32_t map, std::uint32_t slot, std::string text) {
        maps[map].textBlockSize = 2048;
        maps[map].set_text(slot, std::move(text));
    };
    set(7, 0, "\\CYou may take the Legendary\\NSword with you.");
    set(7, 3, "\\CYou have earned the Legendary Sword! Farewell.");
    set(7, 4, "\\CA line that stays.");
    // Maps 17 and 439 hold the same lines and must come out alike.
    for (const std::uint32_t map : {17u, 439u}) {
        set(map, 34, "\\CTake the Topaz Crest. Yes, the Topaz Crest.");
        set(map, 36, "\\CMiming gives you the Aqua Cape.");
    }
    set(474, 44, "\\CYou won a Life Vessel!");
    set(474, 24, "\\CYou also won a Gilded Falcon.");
    set(473, 20, "\\CYou won a Life Vessel!");
    set(473, 24, "\\CYou also won a Gilded Falcon.");
    set(472, 80, "\\CYou won a Life Vessel!");
    set(472, 81, "\\CYou won a fantastic Gilded\\NFalcon!\\NCongratulations.");
    set(472, 24, "\\CYou also won a Gilded Falcon.");
    // These three slots are overwritten in full by the casino summaries, so their text is never
    // searched.
    for (const std::uint32_t slot : {22u, 23u, 24u}) set(394, slot, "\\CThe prizes of a game.");
    set(432, 70, "\\CLook, the Diamond Crest falls from above.");
    set(398, 31, "\\BReceived Ancient Armor.");
    set(260, 13, "\\BReceived Jess's Letter.");
    set(260, 15, "\\BReceived Broken Armor.");
    return maps;
}

// The fixture world with an item placed at each place that the dialogue
// names; both halves of Jess's chest hold the same item.
struct PlacedRewards {
    ItemTable items;
    World world{items};

    PlacedRewards() {
        // Each casino game has a chest and a second reward. Both Jess entries hold Secret Pass, so
        // slots 13 and 15 of map 260 both name it.
        const std::vector<std::pair<std::string, std::string>> placed{
            {"Overworld B3: King Snow reward for dying a specified amount of times", "Fire Wand"},
            {"Nirude's Lair: Boss reward chest", "Ruby Crest"},
            {"Nirude's Lair: Boss reward item given by Miming", "Herbs"},
            {"Riverside Casino: 'Wheel of Fortune' chest", "Bomb"},
            {"Riverside Casino: 'Wheel of Fortune' second reward", "Key"},
            {"Riverside Casino: 'Hit Your Mark' chest", "Sand Cape"},
            {"Riverside Casino: 'Hit Your Mark' second reward", "Power Glove"},
            {"Riverside Casino: 'Slime Smash' chest", "Spring Bean"},
            {"Riverside Casino: 'Slime Smash' second reward", "Tree Gem"},
            {"Nava's Keep: Falling item revealed using Zolist's Stone", "Bouquet"},
            {"Lurvy's Shop: Item obtained after repairing Broken Armor", "Silver Armor"},
            {"Inoa: First item in Jess's blue chest", "Secret Pass"},
            {"Inoa: Second item in Jess's blue chest", "Secret Pass"},
        };
        for (const auto& [source, item] : placed) world.item_source(source)->set_item(&items.item_by_name(item));
    }

    void patch(BinaryFile& archive) { PatchFixItemNamesInTextboxes().patch_data_file(archive, items, world); }
};

TEST(ItemNamesInDialogue, EveryLineNamesThePlacedItem) {
    PlacedRewards rewards;
    BinaryFile archive = testing::archive_with_maps(stock_dialogue());
    rewards.patch(archive);

    struct Expected {
        std::uint32_t map;
        std::uint32_t slot;
        std::string text;
    };
    // Each line's search span is exact and may hold a line break or trailing punctuation. Slot 3
    // of map 7 loses "the" and "!" along with "Legendary Sword".
    const std::vector<Expected> expected{
        {7, 0, "\\CYou may take the Fire Wand with you."},
        {7, 3, "\\CYou have earned Fire Wand Farewell."},
        {7, 4, "\\CA line that stays."},
        // Only the first occurrence is replaced.
        {17, 34, "\\CTake Ruby Crest. Yes, the Topaz Crest."},
        {17, 36, "\\CMiming gives you Herbs."},
        {439, 34, "\\CTake Ruby Crest. Yes, the Topaz Crest."},
        {439, 36, "\\CMiming gives you Herbs."},
        {474, 44, "\\CYou won a Bomb!"},
        {474, 24, "\\CYou also won Key."},
        {473, 20, "\\CYou won a Sand Cape!"},
        {473, 24, "\\CYou also won Power Glove."},
        {472, 80, "\\CYou won a Spring Bean!"},
        {472, 81, "\\CYou won a Tree Gem!\\N\\NCongratulations."},
        {472, 24, "\\CYou also won Tree Gem."},
        {394, 22, "\\C'Slime Smash' rewards:\\N- Spring Bean\\N- Tree Gem"},
        {394, 23, "\\C'Hit Your Mark' rewards:\\N- Sand Cape\\N- Power Glove"},
        {394, 24, "\\C'Wheel of Fortune' rewards:\\N- Bomb\\N- Key"},
        {432, 70, "\\CLook, Bouquet falls from above."},
        {398, 31, "\\BReceived Silver Armor."},
        {260, 13, "\\BReceived Secret Pass."},
        {260, 15, "\\BReceived Secret Pass."},
    };
    const FixtureMaps stock = stock_dialogue();
    for (const Expected& line : expected) {
        const std::vector<std::string> texts = map_texts(archive, line.map);
        // The patch must keep each map's number of texts.
        ASSERT_EQ(texts.size(), stock.at(line.map).texts.size()) << line.map;
        EXPECT_EQ(texts.at(line.slot), line.text) << line.map << " " << line.slot;
    }
    // No other text changes: the texts that differ are the listed ones
    // but the line of map 7 that stays.
    std::size_t changed = 0;
    for (const auto& [map, fixture] : stock) {
        const std::vector<std::string> texts = map_texts(archive, map);
        for (std::size_t slot = 0; slot < texts.size(); ++slot) changed += texts[slot] != fixture.texts[slot] ? 1 : 0;
    }
    // 21 expected lines, less the unchanged slot 4 of map 7, gives 20 changed slots.
    EXPECT_EQ(changed, expected.size() - 1);
}

// With the stock items in place the lines say the item table's names; the
// casino summaries are rebuilt all the same.
TEST(ItemNamesInDialogue, StockItemsGiveTheTableNames) {
    ItemTable items;
    World world(items);
    // Each source gets its stock item, so the output uses the item table's names, such as "Legend
    // Sword" rather than the dialogue's "Legendary Sword".
    for (const auto& source : world.itemSources) source->set_item(source->vanillaItem);
    BinaryFile archive = testing::archive_with_maps(stock_dialogue());
    PatchFixItemNamesInTextboxes().patch_data_file(archive, items, world);
    EXPECT_EQ(map_texts(archive, 7).at(0), "\\CYou may take the Legend Sword with you.");
    EXPECT_EQ(map_texts(archive, 394).at(24), "\\C'Wheel of Fortune' rewards:\\N- Life Vessel\\N- Gilded Falcon");
}

TEST(ItemNamesInDialogue, AMissingSearchTextOrSlotStopsBeforeItsMapIsWritten) {
    FixtureMaps without_text = stock_dialogue();
    // Slot 24 of map 474 no longer holds the search text. The failed search throws from the string
    // operation, after maps 17 and 439 have been written.
    without_text[474].texts[24] = "\\CYou also won a prize.";
    FixtureMaps without_slot = stock_dialogue();
    // Map 439 is cut to slots 0..35, so slot 36 is missing, while map 17 has already been written.
    without_slot[439].texts.resize(36);
    struct Case {
        const char* what;
        FixtureMaps maps;
        std::uint32_t failing_map;
        std::uint32_t written_map;
        std::string message;
    };
    const std::vector<Case> cases{
        {"search text", without_text, 474, 439, "basic_string"},
        {"slot", without_slot, 439, 17, "vector"},
    };
    for (const Case& c : cases) {
        PlacedRewards rewards;
        const BinaryFile stock = testing::archive_with_maps(c.maps);
        BinaryFile archive = stock;
        EXPECT_EQ(out_of_range_message([&] { rewards.patch(archive); }), c.message) << c.what;
        // The earlier maps are written back, the failing one is not.
        EXPECT_NE(map_texts(archive, c.written_map), map_texts(stock, c.written_map)) << c.what;
        EXPECT_EQ(map_texts(archive, c.failing_map), map_texts(stock, c.failing_map)) << c.what;
    }
}

TEST(ItemNamesInDialogue, AnEmptyPlaceIsAClearError) {
    PlacedRewards rewards;
    // An empty source stops the patch with a message that names the source and, in parentheses,
    // its stock item.
    rewards.world.item_source("Inoa: Second item in Jess's blue chest")->set_item(nullptr);
    BinaryFile archive = testing::archive_with_maps(stock_dialogue());
    EXPECT_EQ(randomizer_error([&] { rewards.patch(archive); }),
              "Item source 'Inoa: Second item in Jess's blue chest (Broken Armor)' holds no item");
}

}  // namespace
}  // namespace kelmora
