/*
 * Checks the shop text patch, which rewrites the purchase offers and receipts of two shops, in
 * maps 258 and 398, from the items placed in their slots. StockedShops places items in the fixture
 * world and runs the data pass. The first test reads back each expected text slot, then restores
 * every expected change and requires the archive to equal the stock one, so no other byte may have
 * moved. The second test builds an archive holding only those two maps and shows that a failure in
 * Lurvy's shop leaves map 398 untouched, while Naomi's map 258 has already been written.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gamefiles/room_text_table.hpp"
#include "gamefiles/textbox.hpp"
#include "patches/texts/patch_apply_shops_text.hpp"
#include "support/dialogue_archive.hpp"
#include "support/game_file_fixture.hpp"
#include "world/item_table.hpp"
#include "world/world.hpp"

namespace kelmora {
namespace {

using testing::map_texts;

// Long enough that the wrapped offer must break across lines.
const std::string LONG_NAME = "Extremely Heavy Dragon Scale Breastplate of the Ancient Kings";

// Formats a text through Textbox, so the expected lines carry the same breaks that textbox layout
// adds.
std::string wrapped(const std::string& text) { return Textbox(text).format(); }

// The fixture world with the shop slots filled: Key costs 0 in the fixture
// item table, Herbs stand in two of Lurvy's slots, and Bomb bears a long
// name.
struct StockedShops {
    ItemTable items;
    World world{items};

    StockedShops() {
        // Item 35 gets the long name and a price of 150, so its offer shows both.
        items.items[35].name = LONG_NAME;
        items.items[35].goldValue = 150;
        // Maps each item source to an item name; the two replacement sources fill Lurvy's fifth
        // slot after it has been bought once and then twice.
        const std::vector<std::pair<std::string, std::string>> placed{
            {"Naomi's Shop: Item #1", "Herbs"},
            {"Naomi's Shop: Item #2", "Key"},
            {"Naomi's Shop: Item #3", "Strength Tonic"},
            {"Naomi's Shop: Item #4", "Ruby Crest"},
            {"Lurvy's Shop: Item #1", "Herbs"},
            {"Lurvy's Shop: Item #2", "Herbs"},
            {"Lurvy's Shop: Item #3", "Sword"},
            {"Lurvy's Shop: Item #4", "Magic Elixyr"},
            {"Lurvy's Shop: Item #5", LONG_NAME},
            {"Lurvy's Shop: Item #5 replacement when bought once", "Life Vessel"},
            {"Lurvy's Shop: Item #5 replacement when bought twice", "Wonder Essence"},
        };
        // item_by_name(LONG_NAME) finds item 35 under its new name.
        for (const auto& [source, item] : placed) world.item_source(source)->set_item(&items.item_by_name(item));
    }

    void patch(BinaryFile& archive) { PatchApplyShopsText().patch_data_file(archive, items, world); }
};

TEST(ShopTexts, PurchaseLinesNameTheItemAndItsPriceAndTheFixedBytesAreWritten) {
    StockedShops shops;
    const BinaryFile stock(testing::stock_fixture_game_files().dataArchive);
    BinaryFile archive = stock;
    shops.patch(archive);

    struct Line {
        std::uint32_t map;
        std::uint32_t slot;
        std::string text;
    };
    const std::string choice = "\\0100\\Y";
    // Expected texts by map and slot: Naomi's offers are slots 1-4 of map 258 and her receipt is
    // slot 57, while Lurvy's are spread over map 398. The Sword offer and the receipts are
    // compared unformatted.
    const std::vector<Line> lines{
        {258, 1,
         wrapped("\\DIf you'd like to purchase Herbs, the cost will be 5 Gilder. Is that satisfactory? " + choice)},
        {258, 2,
         wrapped("\\DAh, yes! Key! The prime choice of adventurers such as yourself! It costs, 0 Gilder, ok? " +
                 choice)},
        {258, 3,
         wrapped("\\DStrength Tonic! For just 20 Gilder, it can be put to work to make all your dreams come true! "
                 "Want it? " + choice)},
        {258, 4,
         wrapped("\\DRuby Crest! Hmm, pricey, but a prime choice for the especially discriminating. It's 800 Gilder, "
                 "ok? " + choice)},
        {258, 57, "\\BReceived a Ruby Crest."},
        {398, 7, wrapped("\\CThat there Herbs'll run you 5 Gilder. Okay? " + choice)},
        {398, 8, wrapped("\\CHerbs'll run ya 5 Gilder these days. Soun' like a deal?" + choice)},
        {398, 34, "\\CSword costs 200 Gilder 'round here." + choice},
        {398, 9, wrapped("\\CMagic Elixyr costs 0 Gilder. Ya still in the market for one?" + choice)},
        {398, 17,
         wrapped("\\CThat there's a " + LONG_NAME + ". It's a steal of a deal, at only 150 Gilder. Deal?" + choice)},
        {398, 18, wrapped("\\CI don't need that Life Vessel. 0 Gilder'n the thing's yurs. Want it?" + choice)},
        {398, 19, wrapped("\\CWonder Essence, hm? How 'bout 0 Gilder?" + choice)},
        {398, 35, "\\BReceived " + LONG_NAME + "."},
        {398, 36, "\\BReceived Life Vessel."},
    };
    for (const Line& line : lines) {
        // at() throws on an absent slot, which fails the test instead of reading past the table.
        EXPECT_EQ(map_texts(archive, line.map).at(line.slot), line.text) << line.map << " " << line.slot;
    }
    // The long name breaks the offer over lines; the receipt stays whole.
    EXPECT_NE(map_texts(archive, 398).at(17).find("\\N"), std::string::npos);

    // Outside the two text blocks only the fixed bytes change.
    struct Edit {
        std::uint32_t offset;
        ByteArray bytes;
    };
    // Fixed bytes the patch writes outside the two text blocks, listed by archive offset.
    const std::vector<Edit> edits{
        {32242130, {0, 0, 0, 0}}, {32242152, {0}},          {32242172, {0}},          {32242192, {0}},
        {90963098, {2, 8, 0}},    {90963129, {2, 0x0A, 0}}, {90963143, {2, 9, 0}},    {90963152, {2, 4, 0}},
    };
    // Each edit is checked and then put back to its stock bytes, so the final comparison covers
    // everything else.
    for (const Edit& edit : edits) {
        const std::uint32_t end = edit.offset + static_cast<std::uint32_t>(edit.bytes.size());
        EXPECT_EQ(archive.slice(edit.offset, end), edit.bytes) << edit.offset;
        archive.set_bytes(edit.offset, stock.slice(edit.offset, end));
    }
    // Also restores both maps' text blocks; after that the archive must equal the stock one,
    // proving no other byte changed.
    for (const std::uint32_t map : {258u, 398u}) {
        const RoomTextTable table(map, stock);
        archive.set_bytes(table.block_offset, stock.slice(table.block_offset, table.block_offset + table.block_size));
    }
    EXPECT_TRUE(archive == stock);
}

// The two shops' maps alone, with stand-in texts up to the last slot
// written.
testing::FixtureMaps shop_maps(std::size_t lurvy_texts = 37) {
    // Map 258 gets 58 texts, enough for slot 57. Map 398 gets lurvy_texts, whose default of 37
    // covers slot 36, the highest Lurvy slot in the expected lines.
    testing::FixtureMaps maps;
    for (const auto& [map, count] : {std::pair<std::uint32_t, std::size_t>{258, 58}, {398, lurvy_texts}}) {
        maps[map].textBlockSize = 4096;
        for (std::size_t slot = 0; slot < count; ++slot) maps[map].set_text(slot, "\\CStock line.");
    }
    return maps;
}

TEST(ShopTexts, AnUnknownPriceOrAMissingSlotStopsBeforeItsShopIsWritten) {
    struct Case {
        const char* what;
        std::size_t lurvy_texts;
        bool sword_price_known;
        std::string message;
    };
    // Each case breaks Lurvy's shop one way: an unknown Sword price, or a table one slot short,
    // where the failing lookup's own message, "vector", reaches the caller.
    const std::vector<Case> cases{
        {"price", 37, false, "This build lacks the gold value of the item 'Sword'"},
        {"slot", 36, true, "vector"},
    };
    for (const Case& c : cases) {
        StockedShops shops;
        // Item 2 is the Sword placed in Lurvy's third slot.
        if (!c.sword_price_known) shops.items.items[2].goldValue.reset();
        const BinaryFile stock = testing::archive_with_maps(shop_maps(c.lurvy_texts));
        BinaryFile archive = stock;
        std::string message;
        try {
            shops.patch(archive);
        } catch (const std::exception& e) {
            message = e.what();
        }
        EXPECT_EQ(message, c.message) << c.what;
        // Naomi's map has already been written when Lurvy's shop fails, but Lurvy's map stays
        // stock, so a shop is written only after all of its texts are built.
        EXPECT_NE(map_texts(archive, 258), map_texts(stock, 258)) << c.what;
        EXPECT_EQ(map_texts(archive, 398), map_texts(stock, 398)) << c.what;
    }
}

}  // namespace
}  // namespace kelmora
