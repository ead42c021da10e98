// Whole generations over the fixture world on the full-size synthetic files,
// from the input image to the new image, with the settings of the new-game,
// placed-item, boots and progressive-item patches, and the patches that
// this build has.

#include <gtest/gtest.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "gamefiles/psx_exe_file.hpp"
#include "support/changed_bytes.hpp"
#include "support/disc_generation.hpp"
#include "support/fake_disc_image.hpp"
#include "support/game_file_fixture.hpp"

namespace kelmora {
namespace {

namespace fs = std::filesystem;

TEST(ItemPatchesGenerationSlow, BuildsTheImage) {
    struct Variant {
        const char* name;
        const char* gameSettings;  // over the fixture world's preset
        std::vector<std::string> switches;
    };
    const std::vector<Variant> variants{
        {"split boots and progressive items", "{}", {"--mode=classic"}},
        {"progressive boots", R"({"splitBootsEffects": false, "startingGold": 500})", {"--mode=classic"}},
        {"Nightmare mode, Lake Shrine open early", R"({"progressiveItems": false})",
         {"--mode=nightmare", "--lake-shrine=Y"}},
    };
    const testing::FixtureGameFiles& stock = testing::stock_fixture_game_files();
    testing::DiscGeneration generation(stock);

    for (const Variant& variant : variants) {
        SCOPED_TRACE(variant.name);
        nlohmann::ordered_json preset = testing::fixture_preset();
        preset["gameSettings"] = nlohmann::ordered_json::parse(variant.gameSettings);
        generation.write_preset("variant", preset);

        std::vector<std::string> switches{"--preset=variant"};
        switches.insert(switches.end(), variant.switches.begin(), variant.switches.end());
        generation.out.str("");
        ASSERT_EQ(generation.run(switches, "game"), "") << generation.out.str();

        EXPECT_NE(generation.out.str().find("Randomized game outputted to"), std::string::npos);
        EXPECT_TRUE(fs::exists(generation.scratch.file("out/game.json")));
        const testing::FakeDiscFiles disc = testing::read_fake_disc(generation.image("game"));
        const std::vector<std::uint8_t>& archive_bytes = testing::file_on_disc(disc, "DATA/DATAS.BIN");
        const ByteArray archive(archive_bytes.begin(), archive_bytes.end());
        // Nightmare mode's dream dungeon grows the village map.
        const bool dream_dungeon = variant.switches.front() == "--mode=nightmare";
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
