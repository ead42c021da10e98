/*
 * Checks the patch that rewrites four loads and sets two bytes in the stock executable of the
 * synthetic files, without adding any code.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "gamefiles/psx_exe_file.hpp"
#include "patches/items/patch_split_boots_effects.hpp"
#include "support/changed_bytes.hpp"
#include "support/game_file_fixture.hpp"
#include "support/tiny_world.hpp"

namespace kelmora {
namespace {

struct SplitBootsRun {
    TinyWorld tiny;
    PsxExeFile executable{BinaryFile(testing::stock_fixture_game_files().mainExecutable)};

    // The patch runs once in the constructor, so each test reads a finished const run.
    SplitBootsRun() { PatchSplitBootsEffects().patch_executable(executable, tiny.items, tiny.world); }
};

TEST(PatchSplitBootsEffects, LoadsOfTheThreeBootsWordsAndTwoBytes) {
    const SplitBootsRun run;
    struct Load {
        std::uint32_t offset;
        std::uint32_t lui;
        std::uint32_t lw;
    };
    // Each lui of 0x801E pairs with a sign-extended lw offset: 0xD8A0 is -0x2760, giving
    // 0x801DD8A0. Likewise 0xD898 and 0xD89C give 0x801DD898 and 0x801DD89C.
    const std::vector<Load> loads{
        {76008, 0x3C02801E, 0x8C42D8A0},  // lui $v0, 0x801E; lw $v0, -0x2760($v0)
        {96524, 0x3C02801E, 0x8C42D898},
        {96872, 0x3C02801E, 0x8C42D898},
        {99780, 0x3C02801E, 0x8C42D89C},
    };
    for (const Load& load : loads) {
        EXPECT_EQ(run.executable.get_long(load.offset), load.lui) << load.offset;
        EXPECT_EQ(run.executable.get_long(load.offset + 4), load.lw) << load.offset;
    }
    EXPECT_EQ(run.executable.get_byte(76020), 1);
    EXPECT_EQ(run.executable.get_byte(99796), 1);
}

TEST(PatchSplitBootsEffects, ChangesEightWordsAndTwoBytes) {
    const SplitBootsRun run;
    // Eight words and two bytes, less one byte that the fixture's filler
    // already holds.
    EXPECT_EQ(testing::changed_bytes(testing::stock_fixture_game_files().mainExecutable, run.executable), 32u + 2u - 1u);
    // The code area keeps its single block, so the patch adds no routine.
    EXPECT_EQ(run.executable.code_area.size(), PsxExeFile::CODE_AREA_BLOCK);
}

}  // namespace
}  // namespace kelmora
