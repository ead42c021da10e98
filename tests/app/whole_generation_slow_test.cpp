#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "support/disc_generation.hpp"
#include "support/fake_disc_image.hpp"
#include "support/game_file_fixture.hpp"

namespace kelmora {
namespace {

namespace fs = std::filesystem;

// The switches that build every patch of the list, with the preset below.
const std::vector<std::string> EVERY_OPTION{
    "--preset=every-option", "--mode=nightmare", "--dream-cutscenes=Y", "--olen-dream=N", "--enemies=shuffle",
    "--random-stats=both", "--stat-types=hp,atk,spd", "--stat-colors=random", "--armor-strength=half",
    "--lake-shrine=Y", "--fast-loads=Y", "--instant-text=Y"};

// Generations on the disc image road with the fixture presets "default" and
// "every-option" (the default one with a balance override).
struct WholeGeneration : testing::DiscGeneration {
    explicit WholeGeneration(const testing::FixtureGameFiles& files = testing::stock_fixture_game_files())
        : DiscGeneration(files) {
        nlohmann::ordered_json preset = testing::fixture_preset();
        preset["gameSettings"]["balanceOverrides"] = nlohmann::ordered_json::parse(R"([{"entry": 47, "maxHp": 5}])");
        write_preset("every-option", preset);
    }
};

std::vector<std::uint8_t> file_bytes(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

const std::vector<std::string> CLASSIC{"--preset=default", "--mode=classic"};

std::vector<std::string> classic_with(std::vector<std::string> switches) {
    switches.insert(switches.begin(), CLASSIC.begin(), CLASSIC.end());
    return switches;
}

// A whole generation with every patch on the full-size synthetic files,
// from the input image to the new image and the log.
TEST(WholeGenerationSlow, EveryPatchOnTheFixtureFiles) {
    WholeGeneration generation;
    ASSERT_EQ(generation.run(EVERY_OPTION, "game"), "") << generation.out.str();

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
    WholeGeneration generation;
    ASSERT_EQ(generation.run(CLASSIC, "game"), "") << generation.out.str();
    EXPECT_NE(generation.out.str().find("Randomized game outputted to"), std::string::npos);
    EXPECT_TRUE(fs::exists(generation.scratch.file("out/game.json")));
    EXPECT_FALSE(fs::exists(generation.gameFiles.workingFolder.root()));
}

// Every generation of the table builds its image and cue sheet and writes
// its log, leaving no working folder behind.
TEST(WholeGenerationSlow, SettingsTable) {
    const std::vector<std::pair<std::string, std::vector<std::string>>> cases{
        {"default", CLASSIC},
        {"nightmare-every-option", EVERY_OPTION},
        {"stats-and-colours", classic_with({"--random-stats=both", "--stat-types=hp,atk,spd", "--stat-colors=changed"})},
        {"enemies-shuffle", classic_with({"--enemies=shuffle"})},
        {"enemies-switch", classic_with({"--enemies=switch"})},
        {"enemies-swap", classic_with({"--enemies=swap"})},
    };
    for (const auto& [name, switches] : cases) {
        SCOPED_TRACE(name);
        WholeGeneration generation;
        ASSERT_EQ(generation.run(switches, name), "") << generation.out.str();
        EXPECT_TRUE(fs::exists(generation.image(name)));
        EXPECT_TRUE(fs::exists(generation.scratch.file("out/" + name + ".cue")));
        EXPECT_TRUE(fs::exists(generation.scratch.file("out/" + name + ".json")));
        EXPECT_FALSE(fs::exists(generation.gameFiles.workingFolder.root()));
    }
}

// Two generations from one permalink build the same image, byte for byte.
TEST(WholeGenerationSlow, OnePermalinkGivesOneImage) {
    WholeGeneration first;
    ASSERT_EQ(first.run(EVERY_OPTION, "first"), "") << first.out.str();
    const std::string permalink = first.permalink();
    ASSERT_FALSE(permalink.empty()) << first.out.str();

    // Stat colours and fast loads travel outside the permalink.
    const std::vector<std::string> again{"--permalink=" + permalink, "--stat-colors=random", "--fast-loads=Y"};
    WholeGeneration second;
    ASSERT_EQ(second.run(again, "again"), "") << second.out.str();
    WholeGeneration third;
    ASSERT_EQ(third.run(again, "again"), "") << third.out.str();
    const std::vector<std::uint8_t> image = file_bytes(second.image("again"));
    EXPECT_FALSE(image.empty());
    EXPECT_TRUE(image == file_bytes(third.image("again")));
}

// A generation whose patch fails reports one error line and leaves the
// input image as it was.
TEST(WholeGenerationSlow, FailingPatchLeavesTheInputImage) {
    // The dialogue routine that instant text checks is not the stock one.
    testing::FixtureGameFiles files = testing::stock_fixture_game_files();
    files.mainExecutable.set_long(0x277B4, 0);
    WholeGeneration generation(files);
    const std::vector<std::uint8_t> input = file_bytes(generation.input());
    std::string err;
    EXPECT_EQ(generation.run_main_routine(classic_with({"--instant-text=Y"}), "failed", err), 1);
    EXPECT_EQ(err.rfind("ERROR: ", 0), 0u) << err;
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
    EXPECT_TRUE(file_bytes(generation.input()) == input);
    EXPECT_FALSE(fs::exists(generation.image("failed")));
    EXPECT_FALSE(fs::exists(generation.scratch.file("out/failed.json")));
}

}  // namespace
}  // namespace kelmora
