// A generation whose patches need game data that the build lacks stops
// before it reads any game file, with one line naming every missing piece
// and the setting that does without it.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "patches/balance/original_game_balance.hpp"
#include "patches/patch_list.hpp"
#include "support/disc_generation.hpp"
#include "support/game_file_fixture.hpp"

namespace kelmora {
namespace {

namespace fs = std::filesystem;

const std::string LACKS = "ERROR: This build lacks game data that these settings need: ";
const std::string BALANCE = "the stored original game balance (original_balance.bin of its game data folder; turn off "
                            "originalGameBalance in the preset's gameSettings)";
const std::string DIALOGUE =
    "the digest of the stock dialogue routine (dialogue_routine_digest.txt of its game data folder; --instant-text=N)";
const std::string CHOICE_HANDLER =
    "the digest of the stock choice handler (choice_handler_digest.txt of its game data folder; --mode=classic)";
const std::string CHOICE_ROUTINE =
    "the digest of the stock choice routine (choice_routine_digest.txt of its game data folder; --mode=classic)";

// The disc image road with the test build's own patch list, which holds
// none of the stored game data; the preset "no-balance" turns the original
// balance off.
struct LackingGeneration : testing::DiscGeneration {
    LackingGeneration() : DiscGeneration(testing::small_fixture_game_files()) {
        gameFiles.makePatches = build_patch_list;
        nlohmann::ordered_json preset = testing::fixture_preset();
        preset["gameSettings"]["originalGameBalance"] = false;
        write_preset("no-balance", preset);
    }

    // Runs the main routine; gives what it printed on the error stream and
    // checks that it stopped with one error line before the extraction,
    // leaving no working folder, image or log.
    std::string stops(const std::vector<std::string>& switches) {
        std::string err;
        EXPECT_EQ(run_main_routine(switches, "game", err), 1);
        EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
        EXPECT_EQ(out.str().find("Extracting game files..."), std::string::npos) << out.str();
        EXPECT_FALSE(fs::exists(gameFiles.workingFolder.root()));
        EXPECT_FALSE(fs::exists(image("game")));
        EXPECT_FALSE(fs::exists(scratch.file("out/game.json")));
        return err;
    }
};

TEST(GameDataCheck, EveryMissingPieceIsNamedBeforeTheExtraction) {
    struct Case {
        const char* what;
        std::vector<std::string> switches;
        std::string error;
    };
    const std::vector<Case> cases{
        {"the balance image", {"--preset=default", "--mode=classic", "--instant-text=N"}, LACKS + BALANCE + "\n"},
        {"the balance image and instant text",
         {"--preset=default", "--mode=classic", "--instant-text=Y"},
         LACKS + BALANCE + ", " + DIALOGUE + "\n"},
        {"both digests of the dream dungeon",
         {"--preset=no-balance", "--mode=nightmare", "--instant-text=N"},
         LACKS + CHOICE_HANDLER + ", " + CHOICE_ROUTINE + "\n"},
        {"nothing missing but the input image", {"--preset=no-balance", "--mode=classic", "--instant-text=N"}, ""},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.what);
        LackingGeneration generation;
        if (test.error.empty()) {
            // With every piece there the road goes on to the input image.
            fs::remove(generation.input());
            std::string err;
            EXPECT_EQ(generation.run_main_routine(test.switches, "game", err), 1);
            EXPECT_EQ(err.rfind("ERROR: Input file 'input.bin' is missing", 0), 0u) << err;
            continue;
        }
        EXPECT_EQ(generation.stops(test.switches), test.error);
        EXPECT_EQ(generation.out.str().find("Checking input image..."), std::string::npos);
    }
}

// A stored balance image of another size than the balance file's, which the
// patch itself would refuse after the extraction, is told before it.
TEST(GameDataCheck, StoredBalanceOfTheWrongSizeIsNamedBeforeTheExtraction) {
    LackingGeneration generation;
    generation.gameFiles.makePatches = [](const RandomizerSettings& settings, const WorkingFolder& folder) {
        PatchList list = build_patch_list(settings, folder);
        for (PatchListEntry& entry : list) {
            if (entry.name == "PatchOriginalGameBalance") {
                entry.patch = std::make_unique<PatchOriginalGameBalance>(folder, ByteArray(ORIGINAL_BALANCE_SIZE + 1, 0));
            }
        }
        return list;
    };
    EXPECT_EQ(generation.stops({"--preset=default", "--mode=classic", "--instant-text=N"}),
              LACKS + "the stored original game balance (original_balance.bin of its game data folder, which is "
                      "11172 bytes long, not 11171; turn off originalGameBalance in the preset's gameSettings)\n");
}

// An enemy mode whose plan takes types into maps needs the check words and
// quad offsets of the enemy tables, which the shipped tables lack.
TEST(GameDataCheck, EnemyImportsNameWhatTheEnemyTablesLack) {
    LackingGeneration generation;
    const std::string err = generation.stops({"--preset=no-balance", "--mode=classic", "--instant-text=N",
                                              "--enemies=shuffle"});
    EXPECT_EQ(err.rfind(LACKS + "the check word", 0), 0u) << err;
    EXPECT_NE(err.find("(its enemy tables; --enemies=off)\n"), std::string::npos) << err;
    EXPECT_EQ(err.find("ERROR: ", 1), std::string::npos) << err;
}

// On the patched-files road the check comes before the files are loaded.
TEST(GameDataCheck, PatchedFilesRoadStopsBeforeLoading) {
    LackingGeneration generation;
    const std::string missing = generation.scratch.file("none.bin");
    EXPECT_EQ(generation.stops({"--preset=default", "--mode=classic", "--instant-text=N", "--datas=" + missing,
                                "--exe=" + missing, "--patched-dir=" + generation.scratch.file("patched")}),
              LACKS + BALANCE + "\n");
    EXPECT_FALSE(fs::exists(generation.scratch.file("patched")));
}

// A missing output folder stops the run before the input image is checked
// and the extraction, whatever game data the build holds.
TEST(GameDataCheck, MissingOutputFolderStopsBeforeTheExtraction) {
    testing::DiscGeneration generation(testing::small_fixture_game_files());
    fs::remove_all(generation.scratch.file("out"));
    std::string err;
    EXPECT_EQ(generation.run_main_routine({"--preset=default", "--mode=classic", "--instant-text=N"}, "game", err), 1);
    EXPECT_EQ(err, "ERROR: The folder \"" + generation.scratch.file("out") +
                       "\" of the output image does not exist: create it or name another place with --outputrom\n");
    EXPECT_EQ(generation.out.str().find("Checking input image..."), std::string::npos);
    EXPECT_EQ(generation.out.str().find("Extracting game files..."), std::string::npos);
    EXPECT_FALSE(fs::exists(generation.gameFiles.workingFolder.root()));
}

}  // namespace
}  // namespace kelmora
