// The randomizer program on the disc image road with stand-in build tools
// that meet signals, run in a folder as a player runs it: a signal that
// ends the run ends the tool before the earlier image goes back, only what
// the run made is removed, the tool starts with the signal actions at their
// default, and an earlier image that cannot go back is named with the place
// where it is kept.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/types.h>

#include <algorithm>
#include <csignal>
#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "support/game_file_fixture.hpp"
#include "support/program_run.hpp"

namespace kelmora {
namespace {

namespace fs = std::filesystem;
using testing::names_in;
using testing::ProgramOutcome;
using testing::RandomizerFolder;
using testing::read_text_file;
using testing::with;

const std::vector<std::string> BUILD_GAME_BIN{"--mode=classic", "--instant-text=N", "--preset=default",
                                              "--outputrom=game.bin"};

// The stand-in writes its process number first, so that the test can wait
// for it also where it outlives the run.
std::string tool_script(const std::string& body) { return "echo $$ > tool.pid\n" + body; }

// Waits until the randomizer is gone ($PPID then names nobody).
const std::string UNTIL_THE_RUN_HAS_ENDED = "while kill -0 $PPID 2>/dev/null; do sleep 0.05; done\n";

// A run ended while the image is built leaves the earlier image and cue
// sheet as they were, whatever the build tool does on that signal: it is
// ended by the same signal and waited for before they go back.
TEST(BuildToolSignals, SignalEndsTheToolBeforeTheEarlierImageGoesBack) {
    struct Case {
        const char* what;
        std::string script;
        int signal;
    };
    const std::vector<Case> cases{
        // A front end stops the randomizer alone; the tool would go on and
        // write its image over the earlier one.
        {"the randomizer alone is ended",
         "printf part > \"$3\"\nkill -TERM $PPID\n" + UNTIL_THE_RUN_HAS_ENDED +
             "printf late > \"$3\"\nprintf late > \"$5\"\n",
         SIGTERM},
        // Ctrl-C reaches the whole group; the tool removes its output by
        // name on the way out, which would be the earlier image put back.
        {"an interrupt reaches both",
         "trap 'sleep 0.3; rm -f \"$3\" \"$5\"; exit 130' INT\nprintf part > \"$3\"\nkill -INT 0\n"
         "while :; do sleep 0.05; done\n",
         SIGINT},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.what);
        RandomizerFolder folder;
        testing::write_text_file(folder.file("game.bin"), "earlier image");
        testing::write_text_file(folder.file("game.cue"), "earlier cue");
        folder.replace_tool("mkpsxiso", tool_script(test.script));
        const ProgramOutcome run = folder.run(BUILD_GAME_BIN);
        EXPECT_TRUE(testing::wait_until_ended(folder.file("tool.pid")));
        EXPECT_EQ(run.signal, test.signal) << run.out << run.err;
        EXPECT_EQ(read_text_file(folder.file("game.bin")), "earlier image");
        EXPECT_EQ(read_text_file(folder.file("game.cue")), "earlier cue");
        EXPECT_EQ(names_in(folder.scratch.path()), (std::vector<std::string>{"game.bin", "game.cue", "input.bin",
                                                                             "presets", "tmp_dump", "tool.pid",
                                                                             "tools"}));
    }
}

bool is_null_device(const std::string& path) {
    struct stat status {};
    return ::lstat(path.c_str(), &status) == 0 && S_ISCHR(status.st_mode);
}

// An output image that is a device (here a null device made in the folder,
// as a player who wants only the log might name /dev/null through a link)
// is written in place and never removed; the cue sheet beside it, which
// the run made, is removed when the run fails.
TEST(BuildToolSignals, OnlyWhatTheRunMadeIsRemoved) {
    struct Case {
        const char* what;
        std::string script;
        std::optional<int> signal;
        std::optional<int> exitCode;
        std::string error;
        bool cueSheetStays;
    };
    const std::string writes_both = "printf image > \"$3\"\nprintf cue > \"$5\"\n";
    const std::vector<Case> cases{
        {"a signal ends the run", writes_both + "kill -TERM $PPID\n" + UNTIL_THE_RUN_HAS_ENDED, SIGTERM,
         std::nullopt, "", false},
        {"the build fails", writes_both + "exit 1\n", std::nullopt, 1,
         "ERROR: Could not build disc image. Maybe the file is currently in use?\n", false},
        {"the build writes both", writes_both + "exit 0\n", std::nullopt, 0, "", true},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.what);
        RandomizerFolder folder;
        if (::mknod(folder.file("game.bin").c_str(), S_IFCHR | 0666, makedev(1, 3)) != 0) {
            GTEST_SKIP() << "no device node can be made here";
        }
        folder.replace_tool("mkpsxiso", tool_script(test.script));
        const ProgramOutcome run = folder.run(BUILD_GAME_BIN);
        EXPECT_TRUE(testing::wait_until_ended(folder.file("tool.pid")));
        EXPECT_EQ(run.signal, test.signal) << run.out << run.err;
        EXPECT_EQ(run.exitCode, test.exitCode) << run.err;
        EXPECT_EQ(run.err, test.error);
        EXPECT_TRUE(is_null_device(folder.file("game.bin")));
        EXPECT_EQ(fs::exists(folder.file("game.cue")), test.cueSheetStays);
    }
}

// The signal masks that /proc tells of a process, by their name.
std::map<std::string, std::uint64_t> signal_masks(const std::string& report) {
    std::map<std::string, std::uint64_t> masks;
    std::istringstream lines(report);
    std::string name;
    std::string hex;
    while (lines >> name >> hex) masks[name] = std::stoull(hex, nullptr, 16);
    return masks;
}

std::uint64_t bit_of(int signal_number) { return std::uint64_t{1} << (signal_number - 1); }

// The build tool starts with no signal blocked and with SIGXFSZ at its
// default, which the randomizer ignores for itself: past the file size
// limit the tool is ended by that signal, and the run says so.
TEST(BuildToolSignals, ToolStartsWithTheDefaultSignalActions) {
    {
        SCOPED_TRACE("the tool tells what it blocks and ignores");
        RandomizerFolder folder;
        fs::remove(folder.file("tools/mkpsxiso"));
        fs::create_symlink(std::string(KELMORA_FAKE_TOOLS_DIR) + "/report_signals", folder.file("tools/mkpsxiso"));
        const ProgramOutcome run = folder.run(BUILD_GAME_BIN);
        EXPECT_EQ(run.exitCode, 1) << run.err;
        const std::map<std::string, std::uint64_t> masks = signal_masks(read_text_file(folder.file("signals")));
        ASSERT_EQ(masks.size(), 2u);
        EXPECT_EQ(masks.at("SigBlk:"), 0u);
        EXPECT_EQ(masks.at("SigIgn:") & bit_of(SIGXFSZ), 0u);
    }
    {
        SCOPED_TRACE("the stand-in writes past the file size limit");
        const testing::FixtureGameFiles& files = testing::stock_fixture_game_files();
        std::uintmax_t largest = 0;
        std::uintmax_t total = 0;
        for (const auto& [path, bytes] : files.by_path()) {
            largest = std::max<std::uintmax_t>(largest, bytes->size());
            total += bytes->size();
        }
        // Room for every file that the randomizer writes, patched, but not
        // for the image that holds them all.
        const std::uintmax_t limit = largest + (total - largest) / 2;
        RandomizerFolder folder;
        const ProgramOutcome run = folder.run(BUILD_GAME_BIN, {limit, false});
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_EQ(run.err,
                  "ERROR: Could not build disc image: \"tools/mkpsxiso\" was ended by signal 25 (File size limit "
                  "exceeded)\n");
        EXPECT_FALSE(fs::exists(folder.file("game.bin")));
    }
}

// The hidden name that a message names after "it is kept as ", or "" when
// it names none of the form ".game.bin.<process number>.earlier".
std::string hidden_name_in(const std::string& message) {
    const std::string before = "it is kept as \"";
    const std::size_t start = message.find(before);
    if (start == std::string::npos) return "";
    const std::size_t first = start + before.size();
    const std::string name = message.substr(first, message.find('"', first) - first);
    const std::string head = ".game.bin.";
    const std::string tail = ".earlier";
    if (!name.starts_with(head) || !name.ends_with(tail) || name.size() == head.size() + tail.size()) return "";
    const std::string number = name.substr(head.size(), name.size() - head.size() - tail.size());
    return number.find_first_not_of("0123456789") == std::string::npos ? name : "";
}

// An earlier image that cannot go back (something now stands at its path)
// is named with the hidden name it is kept under, on failure and when a
// signal ends the run.
TEST(BuildToolSignals, EarlierImageThatCannotGoBackIsNamed) {
    struct Case {
        const char* what;
        std::string script;
        std::optional<int> signal;
        std::string error;  // with KEPT where the hidden name stands
    };
    const std::string folder_in_its_place = "rm -f \"$3\"\nmkdir \"$3\"\n";
    const std::vector<Case> cases{
        {"the build fails", folder_in_its_place + "exit 1\n", std::nullopt,
         "ERROR: Could not build disc image. Maybe the file is currently in use? The earlier output image could not "
         "be put back at \"game.bin\" (Is a directory); it is kept as \"KEPT\".\n"},
        {"a signal ends the run", folder_in_its_place + "kill -TERM $PPID\n" + UNTIL_THE_RUN_HAS_ENDED, SIGTERM,
         "The earlier output image could not be put back at \"game.bin\"; it is kept as \"KEPT\".\n"},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.what);
        RandomizerFolder folder;
        testing::write_text_file(folder.file("game.bin"), "earlier image");
        folder.replace_tool("mkpsxiso", tool_script(test.script));
        const ProgramOutcome run = folder.run(BUILD_GAME_BIN);
        EXPECT_TRUE(testing::wait_until_ended(folder.file("tool.pid")));
        EXPECT_EQ(run.signal, test.signal) << run.err;
        const std::string kept = hidden_name_in(run.err);
        ASSERT_NE(kept, "") << run.err;
        std::string error = test.error;
        error.replace(error.find("KEPT"), 4, kept);
        EXPECT_EQ(run.err, error);
        EXPECT_EQ(read_text_file(folder.file(kept)), "earlier image");
        EXPECT_TRUE(fs::is_directory(folder.file("game.bin")));
    }
}

}  // namespace
}  // namespace kelmora
