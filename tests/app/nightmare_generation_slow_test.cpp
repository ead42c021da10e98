#include <gtest/gtest.h>

#include <string>

#include "gamefiles/map_archive.hpp"
#include "gamefiles/map_header.hpp"
#include "patches/dream/dream_dungeon_tables.hpp"
#include "support/disc_generation.hpp"
#include "support/dream_village_fixture.hpp"
#include "support/fake_disc_image.hpp"
#include "support/game_file_fixture.hpp"
#include "support/image_generations.hpp"

namespace kelmora {
namespace {

// A Nightmare-mode generation on the full-size synthetic files, from the
// input image to the new image, with every patch the Nightmare mode's
// settings call for (the dream dungeon among them, with the fixture's
// digests of the hooked code).
TEST(NightmareGenerationSlow, BuildsItsImageWithTheDreamDungeon) {
    testing::DiscGeneration generation;
    const testing::ImageGeneration& nightmare = testing::image_generation("nightmare dream-dungeon");
    ASSERT_EQ(run_image_generation(generation, nightmare, "game"), "") << generation.out.str();
    EXPECT_NE(generation.out.str().find("Randomized game outputted to"), std::string::npos);
    EXPECT_EQ(testing::image_digest_mismatch(generation.image("game"), nightmare.name), "");

    // The new image's village holds a prompt and a door-effect script per
    // dream door; its executable changed.
    const testing::FakeDiscFiles disc = testing::read_fake_disc(generation.image("game"));
    bool village_checked = false;
    for (const auto& [path, bytes] : disc) {
        if (path == "DATA/DATAS.BIN") {
            const ByteArray section =
                extract_map_section(BinaryFile(ByteArray(bytes.begin(), bytes.end())), INOA_MAP, MapHeader::OBJECT_SECTION);
            EXPECT_EQ((section.get_long(32) - section.get_long(28)) / 2, testing::VILLAGE_B_ROOTS + 14);
            village_checked = true;
        }
        if (path == "KELM_CD.EXE") {
            EXPECT_NE(ByteArray(bytes.begin(), bytes.end()), testing::stock_fixture_game_files().mainExecutable);
        }
    }
    EXPECT_TRUE(village_checked);
}

}  // namespace
}  // namespace kelmora
