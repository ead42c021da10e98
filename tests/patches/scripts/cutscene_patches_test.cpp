/*
 * Tests the cutscene patches by running each on the stock fixture archive, a cut archive or a
 * filler archive, and checking both the exact bytes written and how many bytes differ from stock.
 * Most tests reuse one archive and call restore_bytes before each case, so earlier runs do not
 * leak into later ones. Failures are told apart by their text: a read past the end reports
 * "vector", and a write past the end reports the ByteArray offset error. The last test builds the
 * patch list from settings and runs only the two patches that take a value from them.
 */
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/randomizer_settings.hpp"
#include "patches/scripts/cutscene_patches.hpp"
#include "patches/patch_list.hpp"
#include "support/changed_bytes.hpp"
#include "support/game_file_fixture.hpp"
#include "support/out_of_range_message.hpp"
#include "support/stock_patch_run.hpp"

namespace kelmora {
namespace {

using testing::changed_bytes;
using testing::stock_archive_patched_by;
using testing::stock_fixture_game_files;

const ByteArray& stock_archive() { return stock_fixture_game_files().dataArchive; }

// prepare appends {0xD3C8, 7} even though the list already ends with that flag, so a duplicate is
// kept rather than merged.
TEST(PatchRemoveCutscenes, ANewGameStartsWithTheFlagAfterThoseHeldBefore) {
    TinyWorld tiny;
    tiny.items.newGameFlags = {{0xD001, 2}, {0xD3C8, 7}};
    PatchRemoveCutscenes().prepare(tiny.items);
    const std::vector<NewGameFlag> flags{{0xD001, 2}, {0xD3C8, 7}, {0xD3C8, 7}};
    EXPECT_EQ(tiny.items.newGameFlags, flags);
}

TEST(PatchRemoveCutscenes, CopiesEightArchiveBytesBehindANoOp) {
    PatchRemoveCutscenes patch;
    const BinaryFile archive = stock_archive_patched_by(patch);
    EXPECT_EQ(archive.slice(0x47C9E15, 0x47C9E15 + 8), stock_archive().slice(0x67C51C7, 0x67C51C7 + 8));
    EXPECT_EQ(archive.slice(0x47C9E12, 0x47C9E15), (ByteArray{0x02, 0x03, 0x00}));
    // The copy, and 13 edits of 40 bytes, less two bytes that the filler
    // already held.
    EXPECT_EQ(changed_bytes(stock_archive(), archive), 8u + 40u - 2u);
}

TEST(PatchRemoveCutscenes, ACopySourcePastTheEndFailsBeforeAnyWrite) {
    TinyWorld tiny;
    // The cut ends at 0x67C51C7 + 7, so the last of the eight source bytes lies one past the end.
    BinaryFile archive(stock_archive().slice(0, 0x67C51C7 + 7));
    const ByteArray before = archive;
    EXPECT_EQ(out_of_range_message([&] { PatchRemoveCutscenes().patch_data_file(archive, tiny.items, tiny.world); }),
              "vector");
    // Zero changed bytes shows the source is read before any edit is made.
    EXPECT_EQ(changed_bytes(before, archive), 0u);
}

TEST(PatchSetKingSnowDeathCount, WritesTheCountAsOneByte) {
    TinyWorld tiny;
    BinaryFile archive(stock_archive());
    // Each count must change exactly one byte, so the stock byte at 0x29B4BD differs from 0, 20
    // and 255.
    for (const std::uint8_t count : {0, 20, 255}) {
        testing::restore_bytes(archive, stock_archive());
        PatchSetKingSnowDeathCount(count).patch_data_file(archive, tiny.items, tiny.world);
        EXPECT_EQ(archive.get_byte(0x29B4BD), count);
        EXPECT_EQ(changed_bytes(stock_archive(), archive), 1u) << int{count};
    }
}

TEST(PatchRemoveNavaInstances, TwentyThreePlacesGetThreeBytes) {
    PatchRemoveNavaInstances patch;
    const BinaryFile archive = stock_archive_patched_by(patch);
    std::vector<std::uint32_t> places;
    // Twenty-one places lie 14 bytes apart. The last is 34514913 + 14 * 20 = 34515193, which the
    // next line checks in hex. Two more places follow at 6 and 20 bytes past it.
    for (std::uint32_t k = 0; k <= 20; ++k) places.push_back(34514913 + 14 * k);
    EXPECT_EQ(places.back(), 0x20EA8F9u);
    places.push_back(34515199);
    places.push_back(34515213);
    for (std::uint32_t place : places) EXPECT_EQ(archive.slice(place, place + 3), (ByteArray{0x31, 0, 0})) << place;
    // All 69 written bytes differ from stock, so no byte of any place already held its new value.
    EXPECT_EQ(changed_bytes(stock_archive(), archive), 23u * 3u);
}

TEST(PatchAdaptBlueChest, EditsTheScriptsAroundTheChest) {
    PatchAdaptBlueChest patch;
    // Bytes 3 and 4 of the 12-byte window keep their stock values, so the expectation reads them
    // from the stock archive.
    const BinaryFile archive = stock_archive_patched_by(patch);
    // The jump at step 10 lands on the warp of step 8.
    EXPECT_EQ(archive.slice(0x3AEABF4, 0x3AEABF4 + 12),
              (ByteArray{0x02, 0x05, 0x00, stock_archive()[0x3AEABF7], stock_archive()[0x3AEABF8], 0x11, 0x53, 0xF2,
                         0x00, 0x07, 0x08, 0x01}));
    EXPECT_EQ(archive.get_word_be(0x36F3907), 0xFFFFu);
    // Ten edits of 32 bytes.
    EXPECT_EQ(changed_bytes(stock_archive(), archive), 32u);
}

TEST(PatchSetCasinoWinCount, WritesTheRowOfOneToThreeWins) {
    // Each case gives a win count and the three words it should leave at the positions, or none
    // when the count must leave the archive as it was.
    struct Case {
        std::uint8_t wins;
        std::optional<std::array<std::uint16_t, 3>> words;  // none: the stock words stay
    };
    const std::vector<Case> cases{
        {1, {{0x061D, 0x0611, 0x0617}}},
        {2, {{0x061E, 0x0612, 0x0618}}},
        {3, {{0x061F, 0x0613, 0x0618}}},
        {0, std::nullopt},
        {4, std::nullopt},
        {5, std::nullopt},
        {255, std::nullopt},
    };
    const std::array<std::uint32_t, 3> positions{0x65978E8, 0x65C7A6E, 0x65FD0B0};
    TinyWorld tiny;
    BinaryFile archive(stock_archive());
    for (const Case& test : cases) {
        SCOPED_TRACE(int{test.wins});
        testing::restore_bytes(archive, stock_archive());
        PatchSetCasinoWinCount(test.wins).patch_data_file(archive, tiny.items, tiny.world);
        if (!test.words) {
            // Counts outside 1 to 3 neither write nor throw.
            EXPECT_EQ(changed_bytes(stock_archive(), archive), 0u);
            continue;
        }
        for (std::size_t i = 0; i < positions.size(); ++i) EXPECT_EQ(archive.get_word(positions[i]), (*test.words)[i]);
        // Each case changes six bytes, so all three words differ from stock, even 0x0618, which
        // counts 2 and 3 share.
        EXPECT_EQ(changed_bytes(stock_archive(), archive), 6u);
    }
}

TEST(CutscenePatches, ADataArchiveTooShortFailsWithTheWriteError) {
    // The factories give each run a fresh patch. PatchRemoveCutscenes is not listed: on an archive
    // this short its copy source already lies past the end, as in the read-error test above.
    const std::vector<std::function<std::unique_ptr<GamePatch>()>> patches{
        [] { return std::make_unique<PatchSetKingSnowDeathCount>(20); },
        [] { return std::make_unique<PatchRemoveNavaInstances>(); },
        [] { return std::make_unique<PatchAdaptBlueChest>(); },
        [] { return std::make_unique<PatchSetCasinoWinCount>(1); },
    };
    for (const auto& make : patches) {
        TinyWorld tiny;
        // The 4096 filler bytes reach none of the patches' offsets, so each patch fails on its
        // first write.
        BinaryFile archive(ByteArray(4096, 0x55));
        const std::string message = out_of_range_message([&] { make()->patch_data_file(archive, tiny.items, tiny.world); });
        EXPECT_TRUE(message.starts_with("Offset ") && message.ends_with(" is out of range from ByteArray")) << message;
    }
}

// The patch list hands each setting to its patch.
TEST(CutscenePatches, TheListHandsTheSettingsToThePatches) {
    RandomizerSettings settings;
    settings.kingSnowDeathCount = 7;
    settings.casinoWinCountForLastReward = 2;
    TinyWorld tiny;
    BinaryFile archive(stock_archive());
    // Only the two named entries run, so the other patches in the list leave the archive
    // untouched.
    for (PatchListEntry& entry : build_patch_list(settings, WorkingFolder())) {
        if (entry.name == "PatchSetKingSnowDeathCount" || entry.name == "PatchSetCasinoWinCount") {
            entry.patch->patch_data_file(archive, tiny.items, tiny.world);
        }
    }
    EXPECT_EQ(archive.get_byte(0x29B4BD), 7);
    // A casino win count of 2 gives 0x061E at the first position, as in the table of the casino
    // test.
    EXPECT_EQ(archive.get_word(0x65978E8), 0x061Eu);
}

}  // namespace
}  // namespace kelmora
