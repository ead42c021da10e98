/*
 * Checks how the item-source patch writes placed items into the data archive and the executable of
 * the synthetic files. Each test builds an ItemSourcesRun, adds named sources with their item and
 * the addresses they own, runs one of the two patch calls, and compares the result with a copy
 * taken before it. The data-archive tests check item bytes, sprite objects, prices and two fixed
 * bytes. The executable test checks the trade slots. The dream-chest tests check that a chest not
 * in its stock state raises an error naming its source before anything is written.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "gamefiles/psx_exe_file.hpp"
#include "patches/items/patch_apply_item_sources.hpp"
#include "support/changed_bytes.hpp"
#include "support/fixture_generation.hpp"
#include "support/game_file_fixture.hpp"
#include "support/randomizer_error.hpp"
#include "support/tiny_world.hpp"
#include "world/dream_tables.hpp"

namespace kelmora {
namespace {

// The first bytes of the synthetic data archive: enough for the sources of
// the tests and the fixed bytes, quicker to copy than the whole.
BinaryFile archive_front(std::uint32_t size = 32242127) {
    // The default size of 32242127 ends the copy just past offset 32242126, the later of the two
    // fixed bytes checked below.
    const ByteArray& archive = testing::stock_fixture_game_files().dataArchive;
    return BinaryFile(ByteArray(archive.begin(), archive.begin() + size));
}

// Item sources of the test's own on the synthetic files (the data archive
// set by the tests that edit it).
struct ItemSourcesRun {
    TinyWorld tiny;
    // Starts empty. Each data-archive test assigns it before patching, while the executable test
    // leaves it empty, since patch_executable is not given it.
    BinaryFile archive{ByteArray{}};
    PsxExeFile executable{BinaryFile(testing::stock_fixture_game_files().mainExecutable)};

    // Returns the new source so that a test can set its addresses in the same statement.
    ItemSource& add(const std::string& name, std::uint8_t item_id) {
        ItemSource& source = add_empty(name);
        source.set_item(item(item_id));
        return source;
    }
    ItemSource& add_empty(const std::string& name) {
        // Sources are held by unique_ptr, so a reference from last() stays valid when later
        // sources are pushed.
        tiny.world.itemSources.push_back(std::make_unique<ItemSource>());
        last().name = name;
        return last();
    }
    ItemSource& last() { return *tiny.world.itemSources.back(); }
    // at() makes an id outside the item table throw instead of reading past it.
    Item* item(std::uint8_t id) { return &tiny.items.items.at(id); }

    void patch_data_file() { PatchApplyItemSources().patch_data_file(archive, tiny.items, tiny.world); }
    void patch_executable() { PatchApplyItemSources().patch_executable(executable, tiny.items, tiny.world); }
};

// For example, bytes_at(a, 72040, 2) holds the bytes at 72040 and 72041.
ByteArray bytes_at(const ByteArray& file, std::uint32_t offset, std::uint32_t count) {
    return file.slice(offset, offset + count);
}

TEST(PatchApplyItemSources, ChestsEmptySourcesAndShopPrices) {
    ItemSourcesRun run;
    run.archive = archive_front();
    // 300 is 0x012C, so each shop price address gets 0x2C then 0x01, low byte first.
    run.item(40)->goldValue = 300;
    ItemSource& chest = run.add("chest", 36);
    chest.addresses = {70000, 70010};
    chest.spriteAddresses = {70020};
    ItemSource& nothing = run.add("nothing", 0);
    nothing.addresses = {71000};
    nothing.spriteAddresses = {71020, 71040};
    ItemSource& empty = run.add_empty("not placed");
    empty.addresses = {72000};
    empty.spriteAddresses = {72020};
    empty.priceAddresses = {72040, 72050};
    ItemSource& shop = run.add("shop slot", 40);
    shop.addresses = {73000};
    shop.spriteAddresses = {73020};
    shop.priceAddresses = {73040, 73050};
    // Copied before the patch so that the bytes that must be kept can be compared with their stock
    // values.
    const ByteArray stock = run.archive;

    run.patch_data_file();

    const ByteArray& archive = run.archive;
    EXPECT_EQ(archive[70000], 36);
    EXPECT_EQ(archive[70010], 36);
    // The expected sprite bytes 66 and 70 are the item ids 36 and 40 plus 30. The source holding
    // item 0 gets 30, the same as the source without an item.
    EXPECT_EQ(archive[70020], 66);
    // An object that shows nothing: sprite 30, the ten bytes from 4 on
    // cleared, its other bytes kept.
    for (const std::uint32_t sprite : {71020u, 71040u, 72020u}) {
        EXPECT_EQ(archive[sprite], 30) << sprite;
        EXPECT_EQ(bytes_at(archive, sprite + 1, 3), bytes_at(stock, sprite + 1, 3)) << sprite;
        EXPECT_EQ(bytes_at(archive, sprite + 4, 10), ByteArray(10, 0)) << sprite;
        EXPECT_EQ(archive[sprite + 14], stock[sprite + 14]) << sprite;
    }
    // Both the item 0 source and the source without an item write 0 to their item addresses.
    EXPECT_EQ(archive[71000], 0);
    EXPECT_EQ(archive[72000], 0);
    // A source without an item keeps its prices.
    EXPECT_EQ(bytes_at(archive, 72040, 2), bytes_at(stock, 72040, 2));
    EXPECT_EQ(bytes_at(archive, 72050, 2), bytes_at(stock, 72050, 2));
    EXPECT_EQ(archive[73000], 40);
    EXPECT_EQ(archive[73020], 70);
    EXPECT_EQ(bytes_at(archive, 73040, 2), (ByteArray{0x2C, 0x01}));
    EXPECT_EQ(bytes_at(archive, 73050, 2), (ByteArray{0x2C, 0x01}));
    // The two fixed bytes.
    EXPECT_EQ(archive[28990725], 0);
    EXPECT_EQ(archive[32242126], 30);
}

TEST(PatchApplyItemSources, ChangesOnlyTheSourcesBytesAndTheFixedOnes) {
    ItemSourcesRun run;
    // The whole archive, so a stray write anywhere in it would show in the count.
    run.archive = BinaryFile(testing::stock_fixture_game_files().dataArchive);
    ItemSource& chest = run.add("chest", 36);
    chest.addresses = {70000, 70010};
    ItemSource& nothing = run.add("nothing", 0);
    nothing.spriteAddresses = {71020};
    run.patch_data_file();
    const ByteArray& stock = testing::stock_fixture_game_files().dataArchive;
    // Two item bytes, a sprite byte with its ten cleared bytes, and the two
    // fixed bytes.
    EXPECT_EQ(testing::changed_bytes(stock, run.archive), 2u + 11u + 2u);
}

// Each trade slot takes a pointer: for item 5 it is 0x800C7DE4 + 8 × 5 = 0x800C7E0C, and the
// source without an item gets 0x800C7DE4 itself.
TEST(PatchApplyItemSources, MerrickTradeSlotsPointAtTheItemRecord) {
    ItemSourcesRun run;
    run.add("trade 1", 5).merrickItemAddress = 2048;
    run.add_empty("trade 2").merrickItemAddress = 2052;
    run.add("chest", 36).addresses = {70000};
    const ByteArray stock = run.executable;

    run.patch_executable();

    EXPECT_EQ(run.executable.get_long(2048), 0x800C7E0Cu);
    EXPECT_EQ(run.executable.get_long(2052), 0x800C7DE4u);
    // Two four-byte pointers only; the chest's archive address changes nothing in the executable.
    EXPECT_EQ(testing::changed_bytes(stock, run.executable), 8u);
}

TEST(PatchApplyItemSources, ADreamChestNotInItsStockStateStopsBeforeAnyWrite) {
    const DreamChestEntry& dream = dream_chest_table().front();
    struct Case {
        const char* what;
        std::uint32_t offset;  // from the chest's item byte
        std::uint8_t value;
    };
    const std::vector<Case> cases{
        {"another item", 0, static_cast<std::uint8_t>(dream.stockItem + 1)},
        {"the byte after it not zero", 1, 5},
    };
    for (const Case& test : cases) {
        ItemSourcesRun run;
        // Two bytes from dataOffset cover the chest's item byte and the byte after it, both of
        // which are checked.
        run.archive = archive_front(dream.dataOffset + 2);
        // The ordinary chest is added first, so zero changed bytes below shows that the check
        // fails before earlier sources are written.
        run.add("chest", 36).addresses = {70000};
        run.add("Dream chest", 79).addresses = {dream.dataOffset};
        run.archive.set_byte(dream.dataOffset + test.offset, test.value);
        const ByteArray before = run.archive;
        EXPECT_EQ(randomizer_error([&] { run.patch_data_file(); }), "Dream chest preimage mismatch: Dream chest")
            << test.what;
        EXPECT_EQ(testing::changed_bytes(before, run.archive), 0u) << test.what;
    }

    // An archive that ends on the chest's item byte.
    ItemSourcesRun run;
    // A missing byte after the item byte gives the same mismatch error, not an out-of-range one.
    run.archive = archive_front(dream.dataOffset + 1);
    run.add("Dream chest", 79).addresses = {dream.dataOffset};
    EXPECT_EQ(randomizer_error([&] { run.patch_data_file(); }), "Dream chest preimage mismatch: Dream chest");
}

// The fixture world placed in each mode, on the synthetic files whose dream
// chests hold their stock items.
TEST(PatchApplyItemSources, DreamChestsOfAPlacedWorld) {
    const DreamChestEntry& dream = dream_chest_table().front();

    testing::FixtureRun classic({"--mode=classic"});
    ASSERT_EQ(classic.failure, "");
    classic.randomize();
    BinaryFile front = archive_front();
    // In classic mode this nonzero byte raises no error and the item byte keeps its stock value,
    // because no classic source writes there.
    front.set_byte(dream.dataOffset + 1, 5);
    PatchApplyItemSources().patch_data_file(front, classic.reader.items, classic.reader.world);
    EXPECT_EQ(front[dream.dataOffset], dream.stockItem) << "Classic mode has no dream chests";

    testing::FixtureRun nightmare({"--mode=nightmare"});
    ASSERT_EQ(nightmare.failure, "");
    nightmare.randomize();
    const World& world = nightmare.reader.world;
    const ItemSource* chest = nullptr;
    // Finds the source that owns the dream chest's item byte. If several match, the last one is
    // kept.
    for (const auto& source : world.itemSources) {
        for (std::uint32_t address : source->addresses) {
            if (address == dream.dataOffset) chest = source.get();
        }
    }
    ASSERT_NE(chest, nullptr);
    BinaryFile archive(testing::stock_fixture_game_files().dataArchive);
    archive.set_byte(dream.dataOffset + 1, 5);
    // Uses the whole archive, so the only mismatch is the byte set to 5, and the error names the
    // found source.
    EXPECT_EQ(randomizer_error([&] {
                  PatchApplyItemSources().patch_data_file(archive, nightmare.reader.items, nightmare.reader.world);
              }),
              "Dream chest preimage mismatch: " + chest->name);

    archive.set_byte(dream.dataOffset + 1, 0);
    PatchApplyItemSources().patch_data_file(archive, nightmare.reader.items, nightmare.reader.world);
    // A dream-chest source without an item writes 0, as unplaced sources do.
    EXPECT_EQ(archive[dream.dataOffset], chest->item ? chest->item->id : 0);
}

}  // namespace
}  // namespace kelmora
