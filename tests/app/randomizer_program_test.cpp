// The randomizer program itself, run in a folder as a player runs it: a
// write past the file size limit is a failure that names the file and
// leaves the earlier one whole, and a file name as long as a folder allows
// can be written.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "support/program_run.hpp"

namespace kelmora {
namespace {

namespace fs = std::filesystem;
using testing::names_in;
using testing::ProgramOutcome;
using testing::RandomizerFolder;
using testing::with;

const std::vector<std::string> LOGIC_ONLY{"--mode=classic", "--preset=default", "--only-logic"};

TEST(RandomizerProgram, WritePastTheFileSizeLimitFailsAndKeepsTheEarlierLog) {
    RandomizerFolder folder(RandomizerFolder::Image::Blank);
    std::ofstream(folder.file("old.json")) << "{\"earlier\": true}";
    const ProgramOutcome run = folder.run(with(LOGIC_ONLY, {"--outputlog=old.json"}), {2048, false});
    EXPECT_EQ(run.signal, std::nullopt);
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.err, "ERROR: Could not write output log file at path 'old.json': File too large\n");
    EXPECT_EQ(testing::read_text_file(folder.file("old.json")), "{\"earlier\": true}");
    EXPECT_EQ(names_in(folder.scratch.path().string()),
              (std::vector<std::string>{"input.bin", "old.json", "presets", "tools"}));
}

// The logic graph is optional: one that cannot be written is a warning, and
// the run goes on to its end.
TEST(RandomizerProgram, LogicGraphThatCannotBeWrittenIsAWarning) {
    RandomizerFolder folder(RandomizerFolder::Image::Blank);
    fs::create_directories(folder.file("logic.dot"));
    const ProgramOutcome run = folder.run(with(LOGIC_ONLY, {"--graph", "--outputlog=log.json"}));
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.err, "");
    const std::size_t warning =
        run.out.find("\"log.json\".\nWarning: Could not write the logic graph file at path \"./logic.dot\": Is a "
                     "directory.\n\nHash sentence: ");
    EXPECT_NE(warning, std::string::npos) << run.out;
    EXPECT_TRUE(fs::exists(folder.file("log.json")));
    EXPECT_TRUE(fs::is_empty(folder.file("logic.dot")));
}

TEST(RandomizerProgram, LongestFileNamesAreWritten) {
    RandomizerFolder folder(RandomizerFolder::Image::Blank);
    const std::string name = std::string(250, 'l') + ".json";
    const ProgramOutcome run = folder.run(with(LOGIC_ONLY, {"--outputlog=" + name}));
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(names_in(folder.scratch.path().string()),
              (std::vector<std::string>{"input.bin", name, "presets", "tools"}));
}

}  // namespace
}  // namespace kelmora
