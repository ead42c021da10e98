#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "app/argument_map.hpp"
#include "app/patched_files.hpp"
#include "gamefiles/psx_exe_file.hpp"
#include "support/game_files_run.hpp"
#include "support/randomizer_error.hpp"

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
    std::string log_path = scratch.file("log.json");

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
        patch_named_files(arguments, log_path, environment.makePatches(settings, environment.workingFolder), tiny.items,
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

// Saving the patched files may not replace the files given with "datas" or
// "exe", whatever the spelling of the folder, nor may the log; the log's
// folder must exist. Each is refused before anything is loaded or patched.
TEST(PatchedFiles, OutputsThatWouldReplaceTheGivenFilesAreRefused) {
    const auto replaces = [](const std::string& path, const std::string& given, const std::string& option) {
        return "The " + std::string(option == "outputlog" ? "log" : "patched file") + " \"" + path +
               "\" is the file given with --" + given + ", which it would replace: name another with --" + option;
    };
    struct Case {
        const char* what;
        // The options of the road, and the message they give.
        std::function<std::vector<std::string>(NamedFiles&)> options;
        std::function<std::string(const NamedFiles&)> message;
    };
    const std::vector<Case> cases{
        {"the folder of the data archive",
         [](NamedFiles& road) {
             return std::vector<std::string>{"--datas=" + road.datas, "--exe=" + road.exe,
                                             "--patched-dir=" + road.scratch.file("in")};
         },
         [&](const NamedFiles& road) { return replaces(road.scratch.file("in/DATAS.BIN"), "datas", "patched-dir"); }},
        {"another spelling of it",
         [](NamedFiles& road) {
             return std::vector<std::string>{"--datas=" + road.datas, "--exe=" + road.exe,
                                             "--patched-dir=" + road.scratch.file("in/../in/")};
         },
         [&](const NamedFiles& road) { return replaces(road.scratch.file("in/../in/DATAS.BIN"), "datas", "patched-dir"); }},
        {"the names crossed",
         [](NamedFiles& road) {
             return std::vector<std::string>{"--datas=" + road.exe, "--exe=" + road.datas,
                                             "--patched-dir=" + road.scratch.file("in")};
         },
         [&](const NamedFiles& road) { return replaces(road.scratch.file("in/DATAS.BIN"), "exe", "patched-dir"); }},
        {"the log is the executable",
         [](NamedFiles& road) {
             road.log_path = road.exe;
             return std::vector<std::string>{"--datas=" + road.datas, "--exe=" + road.exe};
         },
         [&](const NamedFiles& road) { return replaces(road.exe, "exe", "outputlog"); }},
        {"no folder for the log",
         [](NamedFiles& road) {
             road.log_path = road.scratch.file("nowhere/log.json");
             return std::vector<std::string>{"--datas=" + road.datas, "--exe=" + road.exe};
         },
         [](const NamedFiles& road) {
             return "The folder \"" + road.scratch.file("nowhere") +
                    "\" of the log does not exist: create it or name another place with --outputlog";
         }},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.what);
        NamedFiles road;
        const std::vector<std::string> options = test.options(road);
        EXPECT_EQ(randomizer_error([&] { road.run(options); }), test.message(road));
        EXPECT_TRUE(road.no_pass_ran());
        EXPECT_EQ(read_file(road.datas), road.files.dataArchive);
        EXPECT_EQ(read_file(road.exe), road.files.mainExecutable);
    }
}

}  // namespace
}  // namespace kelmora
