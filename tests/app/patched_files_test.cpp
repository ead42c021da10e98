#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "app/argument_map.hpp"
#include "app/patched_files.hpp"
#include "gamefiles/psx_exe_file.hpp"
#include "support/child_process.hpp"
#include "support/game_files_run.hpp"
#include "support/randomizer_error.hpp"
#include "support/scratch_folder.hpp"

namespace kelmora {
namespace {

namespace fs = std::filesystem;
using testing::read_file;

// The patched-files road: the data archive and the executable under "in/",
// a working folder from an earlier extraction, and recording patches that
// also double the first hit points of the balance file and clear a word of
// END.EXE in the working folder.
struct NamedFiles : testing::GameFilesRun {
    std::vector<ByteArray> balanceLoaded;
    std::string datas = scratch.file("in/DATAS.BIN");
    std::string exe = scratch.file("in/KELM_CD.EXE");

    NamedFiles() {
        testing::write_fixture_working_folder(files, environment.workingFolder.root());
        fs::create_directories(scratch.file("in"));
        testing::write_file(datas, files.dataArchive);
        testing::write_file(exe, files.mainExecutable);
        use_recording_patches();
        moreInDataPass = [this](const WorkingFolder& folder) {
            BinaryFile balance(folder.path(BALANCE_FILE));
            balanceLoaded.push_back(balance);
            balance.set_byte(1026, balance.get_byte(1026) * 2);
            balance.save(balance.path);
        };
        moreInExecutablePass = [](const WorkingFolder& folder) {
            BinaryFile ending(folder.path(ENDING_EXECUTABLE_FILE));
            ending.set_long(16, 0);
            ending.save(ending.path);
        };
    }

    void run(const std::vector<std::string>& options) {
        std::vector<const char*> argv{"kelmora_randomizer"};
        for (const std::string& option : options) argv.push_back(option.c_str());
        const ArgumentMap arguments(static_cast<int>(argv.size()), argv.data());
        patch_named_files(arguments, environment.makePatches(settings, environment.workingFolder), tiny.items,
                          tiny.world, environment, out);
    }
};

TEST(PatchedFiles, PatchedAndSavedIntoTheFolder) {
    NamedFiles road;
    const std::string folder = road.scratch.file("patched out/new");
    road.run({"--datas=" + road.datas, "--exe=" + road.exe, "--patched-dir=" + folder});

    EXPECT_EQ(road.out.str(), "Patched files written to \"" + folder + "\".\n");
    ByteArray archive = road.files.dataArchive;
    archive.set_byte(NamedFiles::MARKED_BYTE, NamedFiles::MARK);
    EXPECT_EQ(read_file(folder + "/DATAS.BIN"), archive);
    const PsxExeFile executable(folder + "/KELM_CD.EXE");
    EXPECT_EQ(executable.size(), road.files.mainExecutable.size() + 4096);
    EXPECT_EQ(executable.load_address, testing::FIXTURE_LOAD_ADDRESS - 4096);
    // The given files stay as they were; the other game files are edited in
    // the working folder.
    EXPECT_EQ(read_file(road.datas), road.files.dataArchive);
    EXPECT_EQ(read_file(road.exe), road.files.mainExecutable);
    EXPECT_EQ(read_file(road.environment.workingFolder.path(ENDING_EXECUTABLE_FILE)).get_long(16), 0u);
}

// A second generation (or run) on the same working folder starts from the
// balance file as it was extracted.
TEST(PatchedFiles, SecondGenerationStartsFromTheExtractedBalanceFile) {
    NamedFiles road;
    const std::vector<std::string> options{"--datas=" + road.datas, "--exe=" + road.exe,
                                           "--patched-dir=" + road.scratch.file("patched")};
    road.run(options);
    road.run(options);
    ASSERT_EQ(road.balanceLoaded.size(), 2u);
    EXPECT_EQ(road.balanceLoaded[0], road.files.balance);
    EXPECT_EQ(road.balanceLoaded[1], road.files.balance);
}

TEST(PatchedFiles, BothFilesAreLoadedFromTheirOptions) {
    NamedFiles road;
    EXPECT_EQ(randomizer_error([&] { road.run({"--exe=" + road.exe}); }), "Could not open binary file ''");
    EXPECT_EQ(randomizer_error([&] { road.run({"--datas=" + road.datas}); }), "Could not open binary file ''");
    EXPECT_EQ(randomizer_error([&] { road.run({"--datas=" + road.datas, "--exe=" + road.scratch.file("none")}); }),
              "Could not open binary file '" + road.scratch.file("none") + "'");
    EXPECT_TRUE(road.no_pass_ran());
}

// The two patched files are written whole before either replaces its
// earlier file, so that a failure on the second (here an earlier executable
// that an ordinary user may not replace) leaves the earlier pair.
TEST(PatchedFiles, FailedSaveLeavesTheEarlierPair) {
    NamedFiles road;
    const std::string folder = road.scratch.file("patched");
    fs::create_directories(folder);
    testing::write_file(folder + "/DATAS.BIN", ByteArray{'o', 'l', 'd'});
    testing::write_file(folder + "/KELM_CD.EXE", ByteArray{'o', 'l', 'd', '!'});
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(road.scratch.path())) {
        fs::permissions(entry.path(), fs::perms(0777));
    }
    fs::permissions(road.scratch.path(), fs::perms(0777));
    fs::permissions(folder + "/KELM_CD.EXE", fs::perms(0444));
    const std::string error = testing::in_child_process([] { testing::drop_superuser(); }, [&] {
        return randomizer_error([&] { road.run({"--datas=" + road.datas, "--exe=" + road.exe, "--patched-dir=" + folder}); });
    });
    EXPECT_EQ(error, "Could not output binary file at '" + folder + "/KELM_CD.EXE': Permission denied");
    EXPECT_EQ(read_file(folder + "/DATAS.BIN"), (ByteArray{'o', 'l', 'd'}));
    EXPECT_EQ(read_file(folder + "/KELM_CD.EXE"), (ByteArray{'o', 'l', 'd', '!'}));
    EXPECT_EQ(testing::names_in(folder), (std::vector<std::string>{"DATAS.BIN", "KELM_CD.EXE"}));
}

}  // namespace
}  // namespace kelmora
