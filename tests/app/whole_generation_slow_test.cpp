#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "app/game_files_environment.hpp"
#include "base/randomizer_settings.hpp"
#include "patches/apply_game_patches.hpp"
#include "patches/patch_list.hpp"
#include "patches/unbuilt_patch.hpp"
#include "support/built_patches.hpp"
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

// The patches this build lacks among those the settings call for.
std::vector<std::string> patches_not_built(const RandomizerSettings& settings) {
    std::vector<std::string> missing;
    for (const PatchListEntry& entry : build_patch_list(settings, WorkingFolder())) {
        if (dynamic_cast<const UnbuiltPatch*>(entry.patch.get()) != nullptr) missing.emplace_back(entry.name);
    }
    return missing;
}

// The patches this build lacks among all of them.
std::vector<std::string> patches_not_built() {
    RandomizerSettings every_option;
    every_option.lakeShrineEarly = every_option.instantText = every_option.dreamDungeonMode = true;
    every_option.balanceOverrides = nlohmann::ordered_json::parse(R"([{"entry": 47, "maxHp": 5}])");
    every_option.armorStrength = ARMOR_HALF;
    every_option.randomStats = RANDOM_STATS_BOTH;
    every_option.statTypes = STAT_TYPE_HP | STAT_TYPE_ATK | STAT_TYPE_SPD;
    every_option.statColors = STAT_COLORS_RANDOM;
    every_option.enemyRandomization = ENEMIES_SHUFFLE;
    return patches_not_built(every_option);
}

// A whole generation with every patch on the full-size synthetic files,
// from the input image to the new image and the log. It runs once the
// patch list holds no patch this build lacks.
TEST(WholeGenerationSlow, EveryPatchOnTheFixtureFiles) {
    const std::vector<std::string> missing = patches_not_built();
    if (!missing.empty()) {
        GTEST_SKIP() << missing.size() << " patches are not built yet, the first being " << missing.front();
    }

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
    game_files.runPatches = testing::apply_built_game_patches;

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
// files builds its image. It runs once every patch of the default list is
// built.
TEST(WholeGenerationSlow, DefaultSettingsOnTheFixtureFiles) {
    const std::vector<std::string> missing = patches_not_built(RandomizerSettings());
    if (!missing.empty()) {
        GTEST_SKIP() << missing.size() << " patches are not built yet, the first being " << missing.front();
    }

    testing::ScratchFolder scratch;
    fs::create_directories(scratch.file("out"));
    const testing::FixtureGameFiles& stock = testing::stock_fixture_game_files();
    testing::write_fixture_disc_image(stock, scratch.file("input.bin"));
    GameFilesEnvironment game_files;
    game_files.workingFolder = WorkingFolder(scratch.file("tmp_dump/"));
    game_files.toolsFolder = KELMORA_FAKE_TOOLS_DIR;
    game_files.runPatches = testing::apply_built_game_patches;

    const std::vector<std::string> options{"--preset=default", "--mode=classic", "--input=" + scratch.file("input.bin"),
                                           "--outputrom=" + scratch.file("out/game.bin")};
    std::ostringstream out;
    ASSERT_EQ(testing::run_fixture_generation(options, game_files, out), "") << out.str();
    EXPECT_NE(out.str().find("Randomized game outputted to"), std::string::npos);
    EXPECT_TRUE(fs::exists(scratch.file("out/game.json")));
    EXPECT_FALSE(fs::exists(game_files.workingFolder.root()));
}

}  // namespace
}  // namespace kelmora
