#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "app/disc_image.hpp"
#include "base/randomizer_exception.hpp"
#include "support/fake_disc_image.hpp"
#include "support/game_files_run.hpp"
#include "support/randomizer_error.hpp"

namespace kelmora {
namespace {

namespace fs = std::filesystem;

const std::string FAKE_TOOLS = KELMORA_FAKE_TOOLS_DIR;

struct ToolCall {
    std::string program;
    std::vector<std::string> arguments;
    bool folderExisted;  // the working folder, when the call began
};

// The disc road with recording patches and every tool call recorded.
struct DiscRoad : testing::GameFilesRun {
    std::vector<ToolCall> calls;
    std::string input = scratch.file("input.bin");
    std::string output = scratch.file("out/game.bin");

    DiscRoad() {
        environment.runTool = [this](const std::string& program, const std::vector<std::string>& arguments) {
            calls.push_back({program, arguments, fs::exists(environment.workingFolder.root())});
            return run_tool(program, arguments);
        };
        use_recording_patches();
        fs::create_directories(scratch.file("out"));
    }

    void write_input() { testing::write_fixture_disc_image(files, input); }
    void run() { patch_disc_image(input, output, tiny.items, tiny.world, settings, environment, out); }
};

TEST(DiscImage, WholeRoadWithTheStandInTools) {
    DiscRoad road;
    road.write_input();
    road.run();

    EXPECT_EQ(road.out.str(), "Checking input image...\nExtracting game files...\nEditing game files...\n"
                              "Building a disc image...\nRandomized game outputted to \"" +
                                  road.output + "\".\n");
    EXPECT_EQ(road.log, (std::vector<std::string>{"prepare A", "prepare B", "data A", "data B", "executable A",
                                                  "executable B", "destroyed A", "destroyed B"}));
    // The new image holds every file, the two edited ones as saved.
    const testing::FakeDiscFiles disc = testing::read_fake_disc(road.output);
    ASSERT_EQ(disc.size(), road.files.by_path().size());
    ByteArray archive = road.files.dataArchive;
    archive.set_byte(DiscRoad::MARKED_BYTE, DiscRoad::MARK);
    EXPECT_EQ(testing::file_on_disc(disc, std::string(DATA_ARCHIVE_FILE)), archive);
    const std::vector<std::uint8_t>& executable = testing::file_on_disc(disc, std::string(MAIN_EXECUTABLE_FILE));
    EXPECT_EQ(executable.size(), road.files.mainExecutable.size() + 4096);
    EXPECT_EQ(testing::file_on_disc(disc, std::string(BALANCE_FILE)), road.files.balance);
    EXPECT_EQ(testing::read_text_file(road.scratch.file("out/game.cue")).rfind("FILE \"game.bin\" BINARY\n", 0), 0u);

    EXPECT_FALSE(fs::exists(road.environment.workingFolder.root()));
    EXPECT_EQ(fs::file_size(road.input), INPUT_IMAGE_SIZE);
}

TEST(DiscImage, ToolsGetTheirArgumentsAsTheyAre) {
    DiscRoad road;
    road.input = road.scratch.file("my \"disc\" $(touch ran); 'x'.bin");
    fs::create_directories(road.scratch.file("out; rm -rf"));
    road.output = road.scratch.file("out; rm -rf/game.bin");
    road.write_input();
    road.run();

    const std::string folder = road.environment.workingFolder.root();
    ASSERT_EQ(road.calls.size(), 2u);
    EXPECT_EQ(road.calls[0].program, FAKE_TOOLS + "/dumpsxiso");
    EXPECT_EQ(road.calls[0].arguments,
              (std::vector<std::string>{road.input, "-x", folder, "-s", folder + "/build.xml"}));
    EXPECT_EQ(road.calls[1].program, FAKE_TOOLS + "/mkpsxiso");
    EXPECT_EQ(road.calls[1].arguments,
              (std::vector<std::string>{folder + "build.xml", "-o", road.output, "-c",
                                        road.scratch.file("out; rm -rf/game.cue"), "-y"}));
    EXPECT_TRUE(fs::exists(road.output));
    EXPECT_FALSE(fs::exists("ran"));
    EXPECT_FALSE(fs::exists(road.scratch.file("ran")));
}

TEST(DiscImage, DefaultToolsAndFolder) {
    const GameFilesEnvironment defaults;
    EXPECT_EQ(defaults.workingFolder.root(), "./tmp_dump/");
    EXPECT_EQ(extraction_tool(defaults), "tools/dumpsxiso");
    EXPECT_EQ(build_tool(defaults), "tools/mkpsxiso");
}

TEST(DiscImage, CueSheetBesideTheImage) {
    const std::vector<std::pair<std::string, std::string>> cases{
        {"out/game.bin", "out/game.cue"}, {"./Hash words.bin", "./Hash words.cue"},
        {"a.b/game", "a.b/game.cue"},     {"game.tar.bin", "game.tar.cue"}};
    for (const auto& [image, cue] : cases) EXPECT_EQ(cue_sheet_path(image), cue) << image;
}

TEST(DiscImage, MissingInputNamesInputBinWhateverThePath) {
    for (const std::string name : {"input.bin", "my game.bin", "folder/that/is/not/there.bin"}) {
        DiscRoad road;
        road.input = road.scratch.file(name);
        EXPECT_EQ(randomizer_error([&] { road.run(); }),
                  "Input file 'input.bin' is missing from the randomizer folder. Please place your Kelmora 1.1 US "
                  "disc image in this folder under the name input.bin.")
            << name;
        EXPECT_EQ(road.out.str(), "Checking input image...\n");
        EXPECT_TRUE(road.calls.empty());
        EXPECT_FALSE(fs::exists(road.environment.workingFolder.root()));
    }
}

TEST(DiscImage, InputOfTheWrongSize) {
    DiscRoad road;
    road.write_input();
    fs::resize_file(road.input, INPUT_IMAGE_SIZE - 1);
    EXPECT_EQ(randomizer_error([&] { road.run(); }),
              "Invalid file size (600359759) on the image file. Make sure you are using a 1.1 US image.");
    EXPECT_TRUE(road.calls.empty());

    // A folder passes the presence test and fails to give a size.
    fs::remove(road.input);
    fs::create_directories(road.input);
    EXPECT_THROW(road.run(), fs::filesystem_error);
    EXPECT_TRUE(road.calls.empty());
}

// What an earlier failed run left in the working folder is removed before
// the extraction, so it never reaches the new image.
TEST(DiscImage, LeftoverWorkingFolderIsEmptiedFirst) {
    DiscRoad road;
    road.write_input();
    fs::create_directories(road.working_file("DATA"));
    testing::write_file(road.working_file(DATA_ARCHIVE_FILE), ByteArray(5000, 0xEE));
    testing::write_file(road.working_file("STALE.BIN"), {1});
    road.run();

    ASSERT_FALSE(road.calls.empty());
    EXPECT_FALSE(road.calls[0].folderExisted);
    const testing::FakeDiscFiles disc = testing::read_fake_disc(road.output);
    EXPECT_EQ(testing::file_on_disc(disc, std::string(DATA_ARCHIVE_FILE)).size(), road.files.dataArchive.size());
}

// The working folder is emptied and removed: the user's image and the new
// one may not lie inside it.
TEST(DiscImage, ImagesInsideTheWorkingFolderAreRefused) {
    DiscRoad road;
    fs::create_directories(road.working_file("sub"));
    road.input = road.working_file("sub/input.bin");
    road.write_input();
    EXPECT_EQ(randomizer_error([&] { road.run(); }),
              "The input image may not lie inside the working folder \"" + road.environment.workingFolder.root() +
                  "\", which the randomizer empties");
    EXPECT_TRUE(fs::exists(road.input));

    road.input = road.scratch.file("input.bin");
    road.write_input();
    road.output = road.working_file("game.bin");
    EXPECT_EQ(randomizer_error([&] { road.run(); }),
              "The output image may not lie inside the working folder \"" + road.environment.workingFolder.root() +
                  "\", which the randomizer removes");
    EXPECT_TRUE(road.calls.empty());
    EXPECT_TRUE(fs::exists(road.working_file("sub/input.bin")));
}

TEST(DiscImage, ExtractionToolFailures) {
    DiscRoad road;
    road.write_input();
    const std::string no_tools = road.scratch.file("no tools");
    road.environment.toolsFolder = no_tools;
    EXPECT_EQ(randomizer_error([&] { road.run(); }),
              "Could not extract the input image: \"" + no_tools + "/dumpsxiso\" could not be run");

    // An image the stand-in cannot read makes it end with status 2.
    road.environment.toolsFolder = FAKE_TOOLS;
    fs::resize_file(road.input, 0);
    fs::resize_file(road.input, INPUT_IMAGE_SIZE);
    EXPECT_EQ(randomizer_error([&] { road.run(); }),
              "Could not extract the input image: \"" + FAKE_TOOLS + "/dumpsxiso\" ended with status 2");
    EXPECT_TRUE(road.log.empty());
}

// After the extraction every failure leaves the working folder as far as
// the road got: partly edited when a patch fails, fully edited when the
// build fails (here the build tool is missing).
TEST(DiscImage, FailuresAfterTheExtractionLeaveTheWorkingFolder) {
    DiscRoad failing_patch;
    failing_patch.write_input();
    const PatchRunner patches = failing_patch.environment.runPatches;
    failing_patch.environment.runPatches = [&](BinaryFile& data, PsxExeFile& executable, ItemTable& items,
                                               World& world, const RandomizerSettings& settings,
                                               const WorkingFolder& folder) {
        patches(data, executable, items, world, settings, folder);
        throw RandomizerException("patch failed");
    };
    EXPECT_EQ(randomizer_error([&] { failing_patch.run(); }), "patch failed");
    EXPECT_EQ(testing::read_file(failing_patch.working_file(DATA_ARCHIVE_FILE)), failing_patch.files.dataArchive);

    DiscRoad missing_builder;
    missing_builder.write_input();
    const std::string tools = missing_builder.scratch.file("tools");
    fs::create_directories(tools);
    fs::copy_file(FAKE_TOOLS + "/dumpsxiso", tools + "/dumpsxiso");
    missing_builder.environment.toolsFolder = tools;
    EXPECT_EQ(randomizer_error([&] { missing_builder.run(); }),
              "Could not build disc image. Maybe the file is currently in use?");
    EXPECT_EQ(missing_builder.log.back(), "destroyed B");
    EXPECT_EQ(testing::read_file(missing_builder.working_file(DATA_ARCHIVE_FILE)).get_byte(DiscRoad::MARKED_BYTE),
              DiscRoad::MARK);
    EXPECT_FALSE(fs::exists(missing_builder.output));
}

}  // namespace
}  // namespace kelmora
