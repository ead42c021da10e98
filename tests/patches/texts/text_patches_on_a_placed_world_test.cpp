/*
 * Runs eight text patches through run_game_patches on the full-size fixture archive and executable
 * after a real placement of the fixture world, then spot-checks that the texts name the placed
 * items. The movie, credits and strings patches work on files in a working folder filled from the
 * small fixture, while the other patches edit the in-memory archive and executable. Passing shows
 * that the patches run together in sequence, not that each one's full output is right.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "gamefiles/global_strings.hpp"
#include "gamefiles/room_text_table.hpp"
#include "patches/apply_game_patches.hpp"
#include "patches/texts/patch_apply_hint_text.hpp"
#include "patches/texts/patch_apply_items_info.hpp"
#include "patches/texts/patch_apply_shops_text.hpp"
#include "patches/texts/patch_edit_credits.hpp"
#include "patches/texts/patch_edit_global_strings.hpp"
#include "patches/texts/patch_fix_item_names_in_textboxes.hpp"
#include "patches/texts/patch_remove_items_fanfare.hpp"
#include "patches/texts/patch_remove_videos.hpp"
#include "support/fixture_generation.hpp"
#include "support/game_file_fixture.hpp"
#include "support/scratch_folder.hpp"
#include "world/item.hpp"

namespace kelmora {
namespace {

// The patches of the dialogue, the item records, the strings file, the
// movies and the credits, in the order of the patch list, run on the
// full-size synthetic files after a placement of the fixture world.
TEST(TextPatchesOnAPlacedWorld, EveryPatchRunsAndNamesThePlacedItems) {
    // Classic mode with a fixed seed makes the placement repeatable; an empty failure means the
    // arguments were accepted.
    testing::FixtureRun run({"--mode=classic"}, 2024);
    ASSERT_EQ(run.failure, "");
    run.randomize();
    World& world = run.reader.world;
    ItemTable& items = run.reader.items;

    const testing::FixtureGameFiles& stock = testing::stock_fixture_game_files();
    testing::ScratchFolder scratch;
    const WorkingFolder folder(scratch.file("tmp_dump/"));
    testing::write_fixture_working_folder(testing::small_fixture_game_files(), folder.root());
    BinaryFile archive(stock.dataArchive);
    PsxExeFile executable{BinaryFile(stock.mainExecutable)};

    PatchList list;
    list.push_back({"PatchRemoveItemsFanfare", std::make_unique<PatchRemoveItemsFanfare>()});
    list.push_back({"PatchFixItemNamesInTextboxes", std::make_unique<PatchFixItemNamesInTextboxes>()});
    list.push_back({"PatchApplyHintText", std::make_unique<PatchApplyHintText>()});
    list.push_back({"PatchRemoveVideos", std::make_unique<PatchRemoveVideos>(folder)});
    list.push_back({"PatchEditCredits", std::make_unique<PatchEditCredits>(folder)});
    list.push_back({"PatchApplyShopsText", std::make_unique<PatchApplyShopsText>()});
    list.push_back({"PatchApplyItemsInfo", std::make_unique<PatchApplyItemsInfo>()});
    list.push_back({"PatchEditGlobalStrings", std::make_unique<PatchEditGlobalStrings>(folder)});
    run_game_patches(list, archive, executable, items, world, folder);

    // Reads the name of the item placed at a source, so the checks follow whatever the seed
    // placed.
    const auto placed_name = [&](const char* source) { return world.item_source(source)->item->name; };
    EXPECT_EQ(RoomTextTable(260, archive).texts.at(13),
              "\\BReceived " + placed_name("Inoa: First item in Jess's blue chest") + ".");
    EXPECT_EQ(RoomTextTable(258, archive).texts.at(57), "\\BReceived a " + placed_name("Naomi's Shop: Item #4") + ".");
    EXPECT_EQ(RoomTextTable(260, archive).texts.at(0), RoomTextTable(242, archive).texts.at(0));

    const std::vector<std::string> strings = read_global_strings(BinaryFile(folder.path(GLOBAL_STRINGS_FILE)));
    // Item 36's name is string 512 + 36.
    EXPECT_EQ(strings[512 + 36], "Herbs");
    // The strings patch has rewritten the size word in the executable.
    EXPECT_NE(executable.get_word(53312), stock.mainExecutable.get_word(53312));
    EXPECT_NE(testing::read_file(folder.path(CREDITS_EXECUTABLE_FILE)),
              testing::small_fixture_game_files().creditsExecutable);
}

}  // namespace
}  // namespace kelmora
