// Whole generations over the fixture world on the full-size synthetic files,
// from the input image to the new image, with the settings of the new-game,
// placed-item, boots and progressive-item patches, and every other patch
// that those settings call for.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "gamefiles/psx_exe_file.hpp"
#include "support/changed_bytes.hpp"
#include "support/disc_generation.hpp"
#include "support/fake_disc_image.hpp"
#include "support/game_file_fixture.hpp"
#include "support/image_generations.hpp"

namespace kelmora {
namespace {

namespace fs = std::filesystem;

TEST(ItemPatchesGenerationSlow, BuildsTheImage) {
    const std::vector<std::string_view> variants{"item-patches split-boots-progressive-items",
                                                 "item-patches progressive-boots",
                                                 "item-patches nightmare-lake-shrine"};
    const testing::FixtureGameFiles& stock = testing::stock_fixture_game_files();
    testing::DiscGeneration generation(stock);

    for (const std::string_view name : variants) {
        SCOPED_TRACE(name);
        const testing::ImageGeneration& variant = testing::image_generation(name);
        generation.out.str("");
        ASSERT_EQ(run_image_generation(generation, variant, "game"), "") << generation.out.str();
        EXPECT_EQ(testing::image_digest_mismatch(generation.image("game"), name), "");

        EXPECT_NE(generation.out.str().find("Randomized game outputted to"), std::string::npos);
        EXPECT_TRUE(fs::exists(generation.scratch.file("out/game.json")));
        const testing::FakeDiscFiles disc = testing::read_fake_disc(generation.image("game"));
        const std::vector<std::uint8_t>& archive_bytes = testing::file_on_disc(disc, "DATA/DATAS.BIN");
        const ByteArray archive(archive_bytes.begin(), archive_bytes.end());
        // Nightmare mode's dream dungeon grows the village map.
        const std::vector<std::string> switches = variant.arguments();
        const bool dream_dungeon = std::find(switches.begin(), switches.end(), "--mode=nightmare") != switches.end();
        if (dream_dungeon) {
            EXPECT_GT(archive.size(), stock.dataArchive.size());
        } else {
            EXPECT_EQ(archive.size(), stock.dataArchive.size());
            EXPECT_GT(testing::changed_bytes(stock.dataArchive, archive), 0u);
        }
        // The code area, its zero block and the new routines, takes two blocks
        // in front of the stock code.
        const std::vector<std::uint8_t>& executable_bytes = testing::file_on_disc(disc, "KELM_CD.EXE");
        const ByteArray executable(executable_bytes.begin(), executable_bytes.end());
        EXPECT_EQ(executable.size(), stock.mainExecutable.size() + 2 * PsxExeFile::CODE_AREA_BLOCK);
        EXPECT_EQ(executable.get_long(PsxExeFile::LOAD_ADDRESS_OFFSET),
                  testing::FIXTURE_LOAD_ADDRESS - 2 * PsxExeFile::CODE_AREA_BLOCK);
        fs::remove(generation.image("game"));
        fs::remove(generation.scratch.file("out/game.json"));
    }
}

}  // namespace
}  // namespace kelmora
