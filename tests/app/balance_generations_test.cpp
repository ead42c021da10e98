#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/game_files_run.hpp"

namespace kelmora {
namespace {

// Whole generations on the patched-files road over the fixture world, with
// the patch list of their settings reduced to the armour strength and
// random stats patches, which edit DATA/BALANCE.BIN of the working folder.
struct BalanceRoad : testing::PatchedFilesRun {
    BalanceRoad() {
        write_files();
        run_only({"PatchArmorStrength", "PatchRandomStats"});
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
