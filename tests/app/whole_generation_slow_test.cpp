#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "support/disc_generation.hpp"
#include "support/fake_disc_image.hpp"
#include "support/game_file_fixture.hpp"
#include "support/image_generations.hpp"

namespace kelmora {
namespace {

namespace fs = std::filesystem;

using testing::image_generation;
using testing::ImageGeneration;

std::vector<std::uint8_t> file_bytes(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// The switches of a generation of the table with more switches.
std::vector<std::string> with(const ImageGeneration& image_case, const std::vector<std::string>& more) {
    std::vector<std::string> switches = image_case.arguments();
    switches.insert(switches.end(), more.begin(), more.end());
    return switches;
}

// A whole generation with every patch on the full-size synthetic files,
// from the input image to the new image and the log.
TEST(WholeGenerationSlow, EveryPatchOnTheFixtureFiles) {
    testing::DiscGeneration generation;
    const ImageGeneration& every_option = image_generation("whole every-option");
    ASSERT_EQ(run_image_generation(generation, every_option, "game"), "") << generation.out.str();
    EXPECT_EQ(testing::image_digest_mismatch(generation.image("game"), every_option.name), "");

    EXPECT_NE(generation.out.str().find("Randomized game outputted to"), std::string::npos);
    EXPECT_TRUE(fs::exists(generation.scratch.file("out/game.json")));
    EXPECT_FALSE(fs::exists(generation.gameFiles.workingFolder.root()));
    // Every file that a patch edits differs from the stock one; the movies
    // are left out of the new image.
    const testing::FakeDiscFiles disc = testing::read_fake_disc(generation.image("game"));
    std::vector<std::string> paths;
    for (const auto& [path, bytes] : disc) {
        paths.push_back(path);
        for (const auto& [stock_path, stock_bytes] : testing::stock_fixture_game_files().by_path()) {
            if (stock_path == path) {
                EXPECT_NE(bytes, *stock_bytes) << path;
            }
        }
    }
    EXPECT_EQ(paths, (std::vector<std::string>{"SLUS_987.65", "KELM_CD.EXE", "END.EXE", "CLOSING.EXE",
                                               "DATA/DATAS.BIN", "DATA/ETC_USA.R", "DATA/BALANCE.BIN"}));
}

// A whole generation with the default settings on the full-size synthetic
// files builds its image.
TEST(WholeGenerationSlow, DefaultSettingsOnTheFixtureFiles) {
    testing::DiscGeneration generation;
    const ImageGeneration& classic = image_generation("whole default");
    ASSERT_EQ(run_image_generation(generation, classic, "game"), "") << generation.out.str();
    EXPECT_EQ(testing::image_digest_mismatch(generation.image("game"), classic.name), "");
    EXPECT_NE(generation.out.str().find("Randomized game outputted to"), std::string::npos);
    EXPECT_TRUE(fs::exists(generation.scratch.file("out/game.json")));
    EXPECT_FALSE(fs::exists(generation.gameFiles.workingFolder.root()));
}

// Every generation of the table builds its image and cue sheet and writes
// its log, leaving no working folder behind.
TEST(WholeGenerationSlow, SettingsTable) {
    const std::vector<std::pair<std::string, std::string_view>> cases{
        {"default", "whole default"},
        {"nightmare-every-option", "whole every-option"},
        {"stats-and-colours", "whole stats-and-colours"},
        {"enemies-shuffle", "whole enemies-shuffle"},
        {"enemies-switch", "whole enemies-switch"},
        {"enemies-swap", "whole enemies-swap"},
    };
    for (const auto& [name, image_case] : cases) {
        SCOPED_TRACE(name);
        testing::DiscGeneration generation;
        ASSERT_EQ(run_image_generation(generation, image_generation(image_case), name), "") << generation.out.str();
        EXPECT_TRUE(fs::exists(generation.image(name)));
        EXPECT_EQ(testing::image_digest_mismatch(generation.image(name), image_case), "");
        EXPECT_TRUE(fs::exists(generation.scratch.file("out/" + name + ".cue")));
        EXPECT_TRUE(fs::exists(generation.scratch.file("out/" + name + ".json")));
        EXPECT_FALSE(fs::exists(generation.gameFiles.workingFolder.root()));
    }
}

// Two generations from one permalink build the same image, byte for byte:
// that of the generation that printed the permalink.
TEST(WholeGenerationSlow, OnePermalinkGivesOneImage) {
    testing::DiscGeneration first;
    const ImageGeneration& every_option = image_generation("whole every-option");
    ASSERT_EQ(run_image_generation(first, every_option, "first"), "") << first.out.str();
    EXPECT_EQ(testing::image_digest_mismatch(first.image("first"), every_option.name), "");
    const std::string permalink = first.permalink();
    ASSERT_FALSE(permalink.empty()) << first.out.str();

    // Stat colours and fast loads travel outside the permalink.
    const std::vector<std::string> again{"--permalink=" + permalink, "--stat-colors=random", "--fast-loads=Y"};
    testing::DiscGeneration second;
    ASSERT_EQ(second.run(again, "again"), "") << second.out.str();
    testing::DiscGeneration third;
    ASSERT_EQ(third.run(again, "again"), "") << third.out.str();
    const std::vector<std::uint8_t> image = file_bytes(second.image("again"));
    EXPECT_FALSE(image.empty());
    EXPECT_TRUE(image == file_bytes(third.image("again")));
    EXPECT_EQ(testing::image_digest_mismatch(second.image("again"), every_option.name), "");
}

// A generation whose patch fails reports one error line and leaves the
// input image as it was.
TEST(WholeGenerationSlow, FailingPatchLeavesTheInputImage) {
    // The dialogue routine that instant text checks is not the stock one.
    testing::FixtureGameFiles files = testing::stock_fixture_game_files();
    files.mainExecutable.set_long(0x277B4, 0);
    testing::DiscGeneration generation(files);
    const std::vector<std::uint8_t> input = file_bytes(generation.input());
    std::string err;
    const std::vector<std::string> switches = with(image_generation("whole default"), {"--instant-text=Y"});
    EXPECT_EQ(generation.run_main_routine(switches, "failed", err), 1);
    EXPECT_EQ(err.rfind("ERROR: ", 0), 0u) << err;
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
    EXPECT_TRUE(file_bytes(generation.input()) == input);
    EXPECT_FALSE(fs::exists(generation.image("failed")));
    EXPECT_FALSE(fs::exists(generation.scratch.file("out/failed.json")));
}

}  // namespace
}  // namespace kelmora
