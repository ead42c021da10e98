#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "patches/apply_game_patches.hpp"
#include "patches/patch_list.hpp"
#include "support/fixture_generation.hpp"
#include "support/game_files_run.hpp"

namespace kelmora {
namespace {

namespace fs = std::filesystem;

// Whole generations on the patched-files road over the fixture world, with
// the patch list of their settings reduced to the armour strength and
// random stats patches, which edit DATA/BALANCE.BIN of the working folder.
struct BalanceRoad : testing::GameFilesRun {
    BalanceRoad() {
        testing::write_fixture_working_folder(files, environment.workingFolder.root());
        fs::create_directories(scratch.file("in"));
        testing::write_file(scratch.file("in/DATAS.BIN"), files.dataArchive);
        testing::write_file(scratch.file("in/KELM_CD.EXE"), files.mainExecutable);
        environment.runPatches = [](BinaryFile& data_archive, PsxExeFile& executable, ItemTable& items, World& world,
                                    const RandomizerSettings& settings, const WorkingFolder& folder) {
            PatchList list;
            for (PatchListEntry& entry : build_patch_list(settings, folder)) {
                if (entry.name == "PatchArmorStrength" || entry.name == "PatchRandomStats") {
                    list.push_back(std::move(entry));
                }
            }
            run_game_patches(list, data_archive, executable, items, world, folder);
        };
    }

    std::string generate(const std::vector<std::string>& switches) {
        std::vector<std::string> options{"--preset=default", "--mode=classic", "--datas=" + scratch.file("in/DATAS.BIN"),
                                         "--exe=" + scratch.file("in/KELM_CD.EXE"),
                                         "--patched-dir=" + scratch.file("patched"),
                                         "--outputlog=" + scratch.file("log.json")};
        options.insert(options.end(), switches.begin(), switches.end());
        return testing::run_fixture_generation(options, environment, out);
    }

    ByteArray balance() const { return testing::read_file(working_file(BALANCE_FILE)); }
};

TEST(BalanceGenerations, EachGenerationEditsTheExtractedBalanceFile) {
    const std::vector<std::string> first{"--armor-strength=quarter", "--random-stats=enemies", "--stat-types=hp"};
    const std::vector<std::string> second{"--armor-strength=half", "--random-stats=both", "--stat-types=hp,atk"};
    BalanceRoad twice;
    ASSERT_EQ(twice.generate(first), "") << twice.out.str();
    const ByteArray after_first = twice.balance();
    ASSERT_EQ(twice.generate(second), "") << twice.out.str();

    BalanceRoad once;
    ASSERT_EQ(once.generate(second), "") << once.out.str();
    EXPECT_NE(after_first, twice.files.balance);
    EXPECT_NE(once.balance(), after_first);
    EXPECT_EQ(twice.balance(), once.balance());
}

}  // namespace
}  // namespace kelmora
