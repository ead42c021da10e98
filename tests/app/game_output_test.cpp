#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "support/fixture_generation.hpp"
#include "support/game_files_run.hpp"

namespace kelmora {
namespace {

namespace fs = std::filesystem;

// A whole generation over the fixture world whose game output goes to
// "out/game.bin" of the scratch folder, from an input image of the small
// synthetic files.
struct GameOutput : testing::GameFilesRun {
    std::string input = scratch.file("input.bin");

    GameOutput() {
        fs::create_directories(scratch.file("out"));
        testing::write_fixture_disc_image(files, input);
    }

    std::string generate(std::vector<std::string> options) {
        options.insert(options.begin(), {"--preset=default", "--mode=classic", "--input=" + input,
                                         "--outputrom=" + scratch.file("out/game.bin")});
        return testing::run_fixture_generation(options, environment, out);
    }
};

// The image is built before the log is written.
TEST(GameOutput, DiscImageThenLog) {
    GameOutput run;
    run.use_recording_patches();
    ASSERT_EQ(run.generate({}), "");

    const std::string text = run.out.str();
    const std::size_t built = text.find("Building a disc image...\nRandomized game outputted to \"" +
                                        run.scratch.file("out/game.bin") + "\".\n");
    ASSERT_NE(built, std::string::npos) << text;
    EXPECT_GT(text.find("Spoiler log written into \"" + run.scratch.file("out/game.json") + "\".\n"), built);
    EXPECT_EQ(run.log.back(), "destroyed B");
    EXPECT_TRUE(fs::exists(run.scratch.file("out/game.bin")));
    EXPECT_TRUE(fs::exists(run.scratch.file("out/game.cue")));
    EXPECT_TRUE(fs::exists(run.scratch.file("out/game.json")));
}

// The files named by options win over "only-logic".
TEST(GameOutput, NamedFilesBeforeLogicOnly) {
    GameOutput run;
    run.use_recording_patches();
    const std::string missing = run.scratch.file("none.bin");
    EXPECT_EQ(run.generate({"--only-logic", "--datas=" + missing}), "Could not open binary file '" + missing + "'");
    EXPECT_FALSE(fs::exists(run.scratch.file("out/game.json")));
    EXPECT_EQ(run.generate({"--only-logic"}), "");
    EXPECT_TRUE(run.no_pass_ran());
}

}  // namespace
}  // namespace kelmora
