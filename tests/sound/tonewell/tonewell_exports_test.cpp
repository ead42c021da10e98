// The names the built library exports.

#include "sound/interpreter_test_support.hpp"
#include "sound/sound_tool_support.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sstream>

namespace sound::test {
namespace {

TEST(TonewellExports, DynamicSymbolTableDefinesExactlyTheThirteenFunctions) {
    TempFolder folder;
    // nm -D --defined-only lists each symbol the library defines in its dynamic table, one line
    // each: address, type letter, name.
    const ProgramRun run = run_program(NM_PROGRAM, {"-D", "--defined-only", TONEWELL_LIBRARY}, folder);
    ASSERT_EQ(run.exit_code, 0) << run.errors;
    std::vector<std::string> names;
    std::istringstream lines(run.output);
    for (std::string line; std::getline(lines, line);) {
        std::istringstream fields(line);
        std::string address, type, name;
        fields >> address >> type >> name;
        // Type "T" is a global symbol in the code section, so any exported data or weak symbol
        // fails here.
        EXPECT_EQ(type, "T") << line;
        names.push_back(name);
    }
    // The order nm prints in does not matter; a name missing or one extra fails the check.
    EXPECT_THAT(names, ::testing::UnorderedElementsAre("snd_busy_ms", "snd_capture", "snd_dead", "snd_gain",
                                                       "snd_init", "snd_music_load", "snd_music_stop", "snd_quit",
                                                       "snd_reset", "snd_seek", "snd_seek_done", "snd_ticks",
                                                       "snd_voices"));
}

}  // namespace
}  // namespace sound::test
