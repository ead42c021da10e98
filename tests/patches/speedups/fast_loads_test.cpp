/*
 * Runs the fast-loads patch on a fresh copy of the fixture executable and compares the result word
 * by word with the stock bytes. One test expects exactly two words to change and a second run to
 * be refused. The other plants single words so that each check fails and the file stays as it was.
 */
#include "patches/speedups/fast_loads.hpp"

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "support/game_file_fixture.hpp"
#include "support/randomizer_error.hpp"
#include "support/tiny_world.hpp"

namespace kelmora {
namespace {

const std::string UNEXPECTED = "Faster loads: unexpected room-change code";

PsxExeFile fixture_executable() { return PsxExeFile(BinaryFile(testing::stock_fixture_game_files().mainExecutable)); }

std::string run_patch(PsxExeFile& executable) {
    TinyWorld tiny;
    // randomizer_error yields the thrown message, so an empty string here means the patch went
    // through.
    return randomizer_error([&] { PatchFastLoads().patch_executable(executable, tiny.items, tiny.world); });
}

TEST(FastLoads, MakesTheBranchUnconditionalAndRemovesTheOther) {
    PsxExeFile executable = fixture_executable();
    ASSERT_EQ(run_patch(executable), "");
    const ByteArray& stock = testing::stock_fixture_game_files().mainExecutable;
    std::map<uint32_t, uint32_t> changed;
    // Visits each aligned 4-byte word and skips a partial tail: a 10-byte file gives offsets 0 and
    // 4 only.
    for (uint32_t offset = 0; offset + 4 <= stock.size(); offset += 4) {
        if (executable.get_long(offset) != stock.get_long(offset)) changed[offset] = executable.get_long(offset);
    }
    EXPECT_EQ(changed, (std::map<uint32_t, uint32_t>{{178564, 0x10000005}, {178732, 0}}));

    // A second run finds its own words.
    const ByteArray patched = executable;
    // The patched words no longer match what the patch looks for, so it refuses rather than
    // patching twice.
    EXPECT_EQ(run_patch(executable), UNEXPECTED);
    EXPECT_EQ(static_cast<const ByteArray&>(executable), patched);
}

TEST(FastLoads, ChecksChangeNothing) {
    struct Case {
        uint32_t offset;
        uint32_t word;
        std::string message;
    };
    // Planting either patched word on its own is refused, so both words are checked before any is
    // written.
    const Case cases[] = {
        {24, 0x80010000, "Faster loads: incompatible executable load mapping"},
        {178564, 0x10000005, UNEXPECTED},
        {178732, 0, UNEXPECTED},
    };
    for (const Case& test : cases) {
        PsxExeFile executable = fixture_executable();
        executable.set_long(test.offset, test.word);
        const ByteArray before = executable;
        EXPECT_EQ(run_patch(executable), test.message) << test.offset;
        // A refusal must leave every byte as it was.
        EXPECT_EQ(static_cast<const ByteArray&>(executable), before) << test.offset;
    }
}

}  // namespace
}  // namespace kelmora
