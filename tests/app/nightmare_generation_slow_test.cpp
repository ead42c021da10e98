#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "app/game_files_environment.hpp"
#include "gamefiles/map_archive.hpp"
#include "gamefiles/map_header.hpp"
#include "patches/dream/dream_dungeon_tables.hpp"
#include "support/fixture_patch_driver.hpp"
#include "support/dream_village_fixture.hpp"
#include "support/fake_disc_image.hpp"
#include "support/fixture_generation.hpp"
#include "support/game_file_fixture.hpp"
#include "support/scratch_folder.hpp"

namespace kelmora {
namespace {

namespace fs = std::filesystem;

// A Nightmare-mode generation on the full-size synthetic files, from the
// input image to the new image, with the patches this build has (the dream
// dungeon among them, with the fixture's digests of the hooked code).
TEST(NightmareGenerationSlow, BuildsItsImageWithTheDreamDungeon) {
    testing::ScratchFolder scratch;
    fs::create_directories(scratch.file("out"));
    const testing::FixtureGameFiles& stock = testing::stock_fixture_game_files();
    testing::write_fixture_disc_image(stock, scratch.file("input.bin"));
    GameFilesEnvironment game_files;
    game_files.workingFolder = WorkingFolder(scratch.file("tmp_dump/"));
    game_files.toolsFolder = KELMORA_FAKE_TOOLS_DIR;
    game_files.runPatches = testing::apply_game_patches_with_fixture_data;

    std::ostringstream out;
    ASSERT_EQ(testing::run_fixture_generation({"--mode=nightmare", "--olen-dream=Y", "--input=" + scratch.file("input.bin"),
                                               "--outputrom=" + scratch.file("out/game.bin")},
                                              game_files, out),
              "")
        << out.str();
    EXPECT_NE(out.str().find("Randomized game outputted to"), std::string::npos);

    // The new image's village holds a prompt and a door-effect script per
    // dream door; its executable changed.
    const testing::FakeDiscFiles disc = testing::read_fake_disc(scratch.file("out/game.bin"));
    bool village_checked = false;
    for (const auto& [path, bytes] : disc) {
        if (path == "DATA/DATAS.BIN") {
            const ByteArray section =
                extract_map_section(BinaryFile(ByteArray(bytes.begin(), bytes.end())), INOA_MAP, MapHeader::OBJECT_SECTION);
            EXPECT_EQ((section.get_long(32) - section.get_long(28)) / 2, testing::VILLAGE_B_ROOTS + 14);
            village_checked = true;
        }
        if (path == "KELM_CD.EXE") {
            EXPECT_NE(ByteArray(bytes.begin(), bytes.end()), stock.mainExecutable);
        }
    }
    EXPECT_TRUE(village_checked);
}

}  // namespace
}  // namespace kelmora
