#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <iterator>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "app/argument_map.hpp"
#include "app/game_files_environment.hpp"
#include "app/generate_seed.hpp"
#include "app/main_routine.hpp"
#include "app/settings_environment.hpp"
#include "base/randomizer_settings.hpp"
#include "support/fixture_patch_driver.hpp"
#include "support/fake_disc_image.hpp"
#include "support/fixture_generation.hpp"
#include "support/game_file_fixture.hpp"
#include "support/scratch_folder.hpp"

namespace kelmora {
namespace {

namespace fs = std::filesystem;

// The switches that build every patch of the list, with the preset below.
const std::vector<std::string> EVERY_OPTION{
    "--preset=every-option", "--mode=nightmare", "--dream-cutscenes=Y", "--olen-dream=N", "--enemies=shuffle",
    "--random-stats=both", "--stat-types=hp,atk,spd", "--stat-colors=random", "--armor-strength=half",
    "--lake-shrine=Y", "--fast-loads=Y", "--instant-text=Y"};

// A whole generation with every patch on the full-size synthetic files,
// from the input image to the new image and the log.
TEST(WholeGenerationSlow, EveryPatchOnTheFixtureFiles) {
    testing::ScratchFolder scratch;
    fs::create_directories(scratch.file("presets"));
    fs::create_directories(scratch.file("out"));
    nlohmann::ordered_json preset = nlohmann::ordered_json::parse(
        std::ifstream(KELMORA_TEST_DATA_DIR "/world/fixtures/presets/default.json"), nullptr, true, true);
    preset["gameSettings"]["balanceOverrides"] = nlohmann::ordered_json::parse(R"([{"entry": 47, "maxHp": 5}])");
    std::ofstream(scratch.file("presets/every-option.json")) << preset.dump();

    const testing::FixtureGameFiles& stock = testing::stock_fixture_game_files();
    testing::write_fixture_disc_image(stock, scratch.file("input.bin"));
    GameFilesEnvironment game_files;
    game_files.workingFolder = WorkingFolder(scratch.file("tmp_dump/"));
    game_files.toolsFolder = KELMORA_FAKE_TOOLS_DIR;
    // The patch driver with the fixture's values of the game data that the
    // test build lacks.
    game_files.runPatches = testing::apply_game_patches_with_fixture_data;

    std::vector<std::string> options = EVERY_OPTION;
    options.push_back("--input=" + scratch.file("input.bin"));
    options.push_back("--outputrom=" + scratch.file("out/game.bin"));
    std::ostringstream out;
    ASSERT_EQ(testing::run_fixture_generation(options, game_files, out, scratch.path()), "") << out.str();

    EXPECT_NE(out.str().find("Randomized game outputted to"), std::string::npos);
    EXPECT_TRUE(fs::exists(scratch.file("out/game.json")));
    EXPECT_FALSE(fs::exists(game_files.workingFolder.root()));
    // Every file that a patch edits differs from the stock one; the movies
    // are left out of the new image.
    const testing::FakeDiscFiles disc = testing::read_fake_disc(scratch.file("out/game.bin"));
    std::vector<std::string> paths;
    for (const auto& [path, bytes] : disc) {
        paths.push_back(path);
        for (const auto& [stock_path, stock_bytes] : stock.by_path()) {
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
    testing::ScratchFolder scratch;
    fs::create_directories(scratch.file("out"));
    const testing::FixtureGameFiles& stock = testing::stock_fixture_game_files();
    testing::write_fixture_disc_image(stock, scratch.file("input.bin"));
    GameFilesEnvironment game_files;
    game_files.workingFolder = WorkingFolder(scratch.file("tmp_dump/"));
    game_files.toolsFolder = KELMORA_FAKE_TOOLS_DIR;
    game_files.runPatches = testing::apply_game_patches_with_fixture_data;

    const std::vector<std::string> options{"--preset=default", "--mode=classic", "--input=" + scratch.file("input.bin"),
                                           "--outputrom=" + scratch.file("out/game.bin")};
    std::ostringstream out;
    ASSERT_EQ(testing::run_fixture_generation(options, game_files, out), "") << out.str();
    EXPECT_NE(out.str().find("Randomized game outputted to"), std::string::npos);
    EXPECT_TRUE(fs::exists(scratch.file("out/game.json")));
    EXPECT_FALSE(fs::exists(game_files.workingFolder.root()));
}

// Whole generations from an input image in a scratch folder, with the
// stand-in disc tools, the fixture presets "default" and "every-option"
// and the fixture values of the game data that the test build lacks.
struct WholeGeneration {
    testing::ScratchFolder scratch;
    GameFilesEnvironment gameFiles;
    std::ostringstream out;

    explicit WholeGeneration(const testing::FixtureGameFiles& files = testing::stock_fixture_game_files()) {
        fs::create_directories(scratch.file("presets"));
        fs::create_directories(scratch.file("out"));
        nlohmann::ordered_json preset = nlohmann::ordered_json::parse(
            std::ifstream(KELMORA_TEST_DATA_DIR "/world/fixtures/presets/default.json"), nullptr, true, true);
        std::ofstream(scratch.file("presets/default.json")) << preset.dump();
        preset["gameSettings"]["balanceOverrides"] = nlohmann::ordered_json::parse(R"([{"entry": 47, "maxHp": 5}])");
        std::ofstream(scratch.file("presets/every-option.json")) << preset.dump();
        testing::write_fixture_disc_image(files, input());
        gameFiles.workingFolder = WorkingFolder(scratch.file("tmp_dump/"));
        gameFiles.toolsFolder = KELMORA_FAKE_TOOLS_DIR;
        gameFiles.runPatches = testing::apply_game_patches_with_fixture_data;
    }

    std::string input() const { return scratch.file("input.bin"); }
    std::string image(const std::string& name) const { return scratch.file("out/" + name + ".bin"); }

    std::vector<std::string> options(std::vector<std::string> switches, const std::string& name) const {
        switches.push_back("--input=" + input());
        switches.push_back("--outputrom=" + image(name));
        return switches;
    }

    // One generation; the message of its error, or "".
    std::string run(const std::vector<std::string>& switches, const std::string& name) {
        return testing::run_fixture_generation(options(switches, name), gameFiles, out, scratch.path());
    }

    // The main routine over one generation: its exit code, with what it
    // printed on the error stream in `err`.
    int run_main_routine(const std::vector<std::string>& switches, const std::string& name, std::string& err) {
        std::vector<std::string> arguments = options(switches, name);
        arguments.insert(arguments.begin(), "kelmora_randomizer");
        arguments.push_back("--pause=false");
        std::vector<const char*> argv;
        for (const std::string& argument : arguments) argv.push_back(argument.c_str());
        std::istringstream in;
        std::ostringstream errors;
        const SettingsEnvironment environment{in, out, [] { return uint64_t{12345}; }, scratch.path()};
        const int code = run_main(static_cast<int>(argv.size()), argv.data(), in, out, errors,
                                  [&](const ArgumentMap& map) { generate_seed(map, environment, gameFiles); });
        err = errors.str();
        return code;
    }

    std::string permalink() const {
        const std::string text = out.str();
        const std::string mark = "\nPermalink: ";
        const std::size_t at = text.rfind(mark);
        if (at == std::string::npos) return "";
        const std::size_t start = at + mark.size();
        return text.substr(start, text.find('\n', start) - start);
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
