/*
 * Tests PatchOriginalGameBalance, which replaces the working folder's balance file with a stored
 * image, and parse_digest_text. The patch accepts an image only of exactly 11171 bytes; with none
 * or with another size it throws and the balance file stays as it was. The tests are built without
 * a stored image, so the patch found in the list from default settings fails.
 */
#include "patches/balance/original_game_balance.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "base/randomizer_settings.hpp"
#include "patches/balance/balance_layout.hpp"
#include "patches/optional_game_data.hpp"
#include "patches/patch_list.hpp"
#include "support/balance_fixture.hpp"
#include "support/game_file_fixture.hpp"
#include "support/randomizer_error.hpp"
#include "support/tiny_world.hpp"

namespace kelmora {
namespace {

using testing::BalanceFolder;

// Runs only the data-file pass, with an empty archive and a small world, since the patch works on
// the balance file on disk.
void run_patch(GamePatch& patch) {
    TinyWorld tiny;
    BinaryFile archive(ByteArray{});
    patch.patch_data_file(archive, tiny.items, tiny.world);
}

TEST(OriginalGameBalance, ReplacesTheBalanceFileWithTheStoredImage) {
    const ByteArray image = testing::fixture_original_balance();
    // The fixture image must have the required size and a supported layout before it can be used
    // to test replacement.
    ASSERT_EQ(image.size(), 11171u);
    ASSERT_TRUE(balance_layout_supported(image));
    BalanceFolder folder(testing::stock_fixture_game_files().balance);
    PatchOriginalGameBalance patch(folder.folder, image);
    run_patch(patch);
    EXPECT_EQ(folder.balance(), image);
}

TEST(OriginalGameBalance, StopsWithoutAStoredImageOfTheRightSize) {
    const ByteArray& stock = testing::stock_fixture_game_files().balance;
    BalanceFolder folder(stock);
    PatchOriginalGameBalance missing(folder.folder, std::nullopt);
    EXPECT_EQ(randomizer_error([&] { run_patch(missing); }),
              "This build lacks the stored original game balance (original_balance.bin of its game data folder), "
              "which originalGameBalance needs");
    ByteArray short_image = testing::fixture_original_balance();
    // One byte short: 11170, which the message below reports.
    short_image.pop_back();
    PatchOriginalGameBalance wrong_size(folder.folder, short_image);
    EXPECT_EQ(randomizer_error([&] { run_patch(wrong_size); }),
              "The stored original game balance of this build is 11170 bytes long, not 11171");
    // Neither failing patch touched the stock balance file.
    EXPECT_EQ(folder.balance(), stock);
}

// The tests are built without game data, like the shipped program: with the
// default settings, on by default, the patch stops the generation.
TEST(OriginalGameBalance, BuildWithoutTheImageStopsTheDefaultRun) {
    EXPECT_FALSE(stored_original_balance().has_value());
    BalanceFolder folder(testing::stock_fixture_game_files().balance);
    const PatchList list = build_patch_list(RandomizerSettings(), folder.folder);
    // Runs the first entry named PatchOriginalGameBalance and returns; the FAIL below runs only
    // when the list has no such entry.
    for (const PatchListEntry& entry : list) {
        if (entry.name != "PatchOriginalGameBalance") continue;
        EXPECT_NE(randomizer_error([&] { run_patch(*entry.patch); }).find("This build lacks"), std::string::npos);
        return;
    }
    FAIL() << "the default settings build no PatchOriginalGameBalance";
}

TEST(OptionalGameData, DigestText) {
    struct Case {
        std::string text;
        std::optional<uint64_t> digest;
    };
    // Exactly 16 hex digits in either case are accepted, with surrounding spaces, tabs and line
    // ends ignored; 15 or 17 digits, a 0x prefix, a non-hex character, an inner space or empty
    // text give no digest.
    const std::vector<Case> cases{
        {"0123456789abcdef", 0x0123456789ABCDEF},
        {"FEDCBA9876543210\n", 0xFEDCBA9876543210},
        {" \t0000000000000000\r\n", 0},
        {"0123456789abcde", std::nullopt},
        {"0123456789abcdef0", std::nullopt},
        {"0x23456789abcdef", std::nullopt},
        {"0123456789abcdeg", std::nullopt},
        {"01234567 89abcdef", std::nullopt},
        {"", std::nullopt},
    };
    for (const Case& test : cases) EXPECT_EQ(parse_digest_text(test.text), test.digest) << test.text;
}

}  // namespace
}  // namespace kelmora
