/*
 * Tests patch_disc_image, which checks the input image, extracts it with dumpsxiso into the
 * working folder, runs the patch list, builds a new image and cue sheet with mkpsxiso, then
 * removes the working folder. DiscRoad runs this road over fixture files with recording patches
 * and a runTool that records each call before handing it to run_tool, so tests can check tool
 * arguments, patch order, and whether the folder existed. Other tests swap runTool or the patch
 * list to make one step fail, then check the message, the working folder and any earlier output
 * files.
 */
#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "app/disc_image.hpp"
#include "app/output_paths.hpp"
#include "base/randomizer_exception.hpp"
#include "support/fake_disc_image.hpp"
#include "support/game_files_run.hpp"
#include "support/randomizer_error.hpp"
#include "support/recording_patch.hpp"
#include "support/scratch_folder.hpp"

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
    // Every call made through runTool, in order; tests read it to see which tools ran and with
    // what.
    std::vector<ToolCall> calls;
    std::string input = scratch.file("input.bin");
    // The image goes into out/, which the constructor makes so the build has a folder to write
    // into.
    std::string output = scratch.file("out/game.bin");

    DiscRoad() {
        // Captures this, so calls land in this road's own list; folderExisted is taken before the
        // tool runs, so the first call shows whether the folder was cleared before extraction.
        environment.runTool = [this](const std::string& program, const std::vector<std::string>& arguments) {
            calls.push_back({program, arguments, fs::exists(environment.workingFolder.root())});
            return run_tool(program, arguments);
        };
        use_recording_patches();
        fs::create_directories(scratch.file("out"));
    }

    void write_input() { testing::write_fixture_disc_image(files, input); }

    // The patch list is made anew on each run, so a test may change makePatches or settings before
    // calling run.
    void run() {
        patch_disc_image(input, output, environment.makePatches(settings, environment.workingFolder), tiny.items,
                         tiny.world, environment, out);
    }
};

TEST(DiscImage, WholeRoadWithTheStandInTools) {
    DiscRoad road;
    road.write_input();
    road.run();

    EXPECT_EQ(road.out.str(), "Checking input image...\nExtracting game files...\nEditing game files...\n"
                              "Building a disc image...\nRandomized game outputted to \"" +
                                  road.output + "\".\n");
    // The stages run across both recording patches before the next starts: prepare, data and
    // executable for A then B, and both are destroyed at the end.
    EXPECT_EQ(road.log, (std::vector<std::string>{"prepare A", "prepare B", "data A", "data B", "executable A",
                                                  "executable B", "destroyed A", "destroyed B"}));
    // The new image holds every file, the two edited ones as saved.
    const testing::FakeDiscFiles disc = testing::read_fake_disc(road.output);
    // The new image must hold as many files as the fixture, none added or dropped.
    ASSERT_EQ(disc.size(), road.files.by_path().size());
    ByteArray archive = road.files.dataArchive;
    // The recording patches set one marked byte in the archive; the expected archive is the
    // fixture's with that byte set.
    archive.set_byte(DiscRoad::MARKED_BYTE, DiscRoad::MARK);
    EXPECT_EQ(testing::file_on_disc(disc, std::string(DATA_ARCHIVE_FILE)), archive);
    const std::vector<std::uint8_t>& executable = testing::file_on_disc(disc, std::string(MAIN_EXECUTABLE_FILE));
    // The patched executable is expected to be 4096 bytes longer than the fixture's.
    EXPECT_EQ(executable.size(), road.files.mainExecutable.size() + 4096);
    EXPECT_EQ(testing::file_on_disc(disc, std::string(BALANCE_FILE)), road.files.balance);
    // rfind with position 0 gives 0 only when the cue sheet starts with that line, naming the
    // image by its file name alone.
    EXPECT_EQ(testing::read_text_file(road.scratch.file("out/game.cue")).rfind("FILE \"game.bin\" BINARY\n", 0), 0u);

    // After a build that succeeds the working folder is gone, and the input image keeps its size.
    EXPECT_FALSE(fs::exists(road.environment.workingFolder.root()));
    EXPECT_EQ(fs::file_size(road.input), INPUT_IMAGE_SIZE);
}

TEST(DiscImage, ToolsGetTheirArgumentsAsTheyAre) {
    DiscRoad road;
    // Quotes, $(...), a semicolon and spaces would act if the paths passed through a shell; here
    // each must reach the tools as one argument, and no file "ran" may appear.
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
    // Both the current folder and the scratch folder are checked, as a stray touch could have run
    // in either.
    EXPECT_FALSE(fs::exists("ran"));
    EXPECT_FALSE(fs::exists(road.scratch.file("ran")));
}

TEST(DiscImage, DefaultToolsAndFolder) {
    const GameFilesEnvironment defaults;
    // The root keeps its trailing slash, and the tool paths are relative to the folder the program
    // runs in.
    EXPECT_EQ(defaults.workingFolder.root(), "./tmp_dump/");
    EXPECT_EQ(extraction_tool(defaults), "tools/dumpsxiso");
    EXPECT_EQ(build_tool(defaults), "tools/mkpsxiso");
}

TEST(DiscImage, CueSheetBesideTheImage) {
    // Only a final ".bin" turns into ".cue", and a name without it gets ".cue" added: the dot in
    // "a.b/" is not taken for an extension, and "game.tar.bin" changes only its last part.
    const std::vector<std::pair<std::string, std::string>> cases{
        {"out/game.bin", "out/game.cue"}, {"./Hash words.bin", "./Hash words.cue"},
        {"a.b/game", "a.b/game.cue"},     {"game.tar.bin", "game.tar.cue"}};
    for (const auto& [image, cue] : cases) EXPECT_EQ(cue_sheet_path(image), cue) << image;
}

// The message asks for the image under the name input.bin and tells where
// the image was looked for.
TEST(DiscImage, MissingInputNamesInputBinAndThePathGiven) {
    // A fresh road for each name, so nothing from an earlier pass can be found at the path.
    for (const std::string name : {"input.bin", "my game.bin", "folder/that/is/not/there.bin"}) {
        DiscRoad road;
        road.input = road.scratch.file(name);
        EXPECT_EQ(randomizer_error([&] { road.run(); }),
                  "Input file 'input.bin' is missing from the randomizer folder. Please place your Kelmora 1.1 US "
                  "disc image in this folder under the name input.bin. No file was found at \"" +
                      road.input + "\".")
            << name;
        // The run stops after the first progress line, before any tool call and before the working
        // folder is made.
        EXPECT_EQ(road.out.str(), "Checking input image...\n");
        EXPECT_TRUE(road.calls.empty());
        EXPECT_FALSE(fs::exists(road.environment.workingFolder.root()));
    }
}

// Only an image of exactly the supported release's size is taken: one byte
// short, one byte over (another release, a padded copy) and an empty file
// are refused before the extraction.
TEST(DiscImage, InputOfTheWrongSize) {
    DiscRoad road;
    road.write_input();
    // The same file is resized in place for each size; growing it pads with zeros, which the size
    // check never reaches.
    for (const std::uintmax_t size : {INPUT_IMAGE_SIZE - 1, INPUT_IMAGE_SIZE + 1, std::uintmax_t{0}}) {
        fs::resize_file(road.input, size);
        EXPECT_EQ(randomizer_error([&] { road.run(); }),
                  "Invalid file size (" + std::to_string(size) +
                      ") on the image file. Make sure you are using a 1.1 US image.");
        EXPECT_TRUE(road.calls.empty());
    }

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
    // A 5000-byte archive of 0xEE and a stray file stand for what a failed run left; had they
    // stayed, the built archive's size would differ from the fixture's.
    fs::create_directories(road.working_file("DATA"));
    testing::write_file(road.working_file(DATA_ARCHIVE_FILE), ByteArray(5000, 0xEE));
    testing::write_file(road.working_file("STALE.BIN"), {1});
    road.run();

    ASSERT_FALSE(road.calls.empty());
    // The first tool call saw no working folder, so it was removed before extraction.
    EXPECT_FALSE(road.calls[0].folderExisted);
    const testing::FakeDiscFiles disc = testing::read_fake_disc(road.output);
    EXPECT_EQ(testing::file_on_disc(disc, std::string(DATA_ARCHIVE_FILE)).size(), road.files.dataArchive.size());
}

// The working folder is emptied before the extraction and removed after the
// build; where a link or a file stands in its place, nothing is removed and
// the run stops before the extraction (the check before the generation
// writes anything refuses it first; this is the removal's own guard).
TEST(DiscImage, WorkingFolderThatIsALinkOrAFileIsRefused) {
    struct Case {
        const char* what;
        // make puts the obstacle at entry, the working folder's path without its trailing slash.
        std::function<void(const testing::ScratchFolder&, const std::string& entry)> make;
        const char* problem;
    };
    const std::vector<Case> cases{
        {"a link to a folder",
         [](const testing::ScratchFolder& scratch, const std::string& entry) {
             fs::create_directories(scratch.file("mine"));
             testing::write_file(scratch.file("mine/keep.txt"), ByteArray{1, 2, 3});
             fs::create_directory_symlink(scratch.file("mine"), entry);
         },
         " is a symbolic link; the randomizer empties and removes that folder, so it must be a folder of its own: "
         "remove the link and run again"},
        {"a link to a file",
         [](const testing::ScratchFolder& scratch, const std::string& entry) {
             testing::write_file(scratch.file("mine.txt"), ByteArray{1, 2, 3});
             fs::create_symlink(scratch.file("mine.txt"), entry);
         },
         " is a symbolic link; the randomizer empties and removes that folder, so it must be a folder of its own: "
         "remove the link and run again"},
        {"a file",
         [](const testing::ScratchFolder&, const std::string& entry) {
             testing::write_file(entry, ByteArray{1, 2, 3});
         },
         " is not a folder; the randomizer extracts the game files into it: move it away and run again"},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.what);
        DiscRoad road;
        road.write_input();
        const std::string root = road.environment.workingFolder.root();
        // Drops the trailing "/" so the link or file is made at the folder's own name, where a
        // lookup with the slash would follow the link.
        const std::string entry = root.substr(0, root.size() - 1);
        test.make(road.scratch, entry);
        EXPECT_EQ(randomizer_error([&] { road.run(); }), "The working folder \"" + root + "\"" + test.problem);
        EXPECT_TRUE(road.calls.empty());
        // symlink_status does not follow links, so this checks the link or file itself is still
        // there.
        EXPECT_TRUE(fs::exists(fs::symlink_status(entry)));
        for (const char* kept : {"mine/keep.txt", "mine.txt"}) {
            // Only the case that made the file checks it; each kept file must still hold its three
            // bytes.
            if (fs::exists(road.scratch.file(kept))) {
                EXPECT_EQ(testing::read_file(road.scratch.file(kept)), (ByteArray{1, 2, 3}));
            }
        }
        // Progress reaches "Extracting" though no tool ran: the refusal comes inside that step,
        // before dumpsxiso.
        EXPECT_EQ(road.out.str(), "Checking input image...\nExtracting game files...\n");
    }
}

// The removal after the build never follows a link that took the working
// folder's place while the tools ran.
TEST(DiscImage, RemovalAfterTheBuildRefusesALink) {
    DiscRoad road;
    road.write_input();
    fs::create_directories(road.scratch.file("mine"));
    testing::write_file(road.scratch.file("mine/keep.txt"), ByteArray{1, 2, 3});
    const std::string root = road.environment.workingFolder.root();
    const std::string entry = root.substr(0, root.size() - 1);
    // After the real build tool ends, the working folder is moved away and a link to "mine" put in
    // its place, so the removal after the build meets a link.
    road.environment.runTool = [&](const std::string& program, const std::vector<std::string>& arguments) {
        const ToolEnd end = run_tool(program, arguments);
        if (program == build_tool(road.environment)) {
            fs::rename(entry, road.scratch.file("moved"));
            fs::create_directory_symlink(road.scratch.file("mine"), entry);
        }
        return end;
    };
    EXPECT_EQ(randomizer_error([&] { road.run(); }),
              "The working folder \"" + root +
                  "\" is a symbolic link; the randomizer empties and removes that folder, so it must be a folder of "
                  "its own: remove the link and run again");
    EXPECT_EQ(testing::read_file(road.scratch.file("mine/keep.txt")), (ByteArray{1, 2, 3}));
    // The built image stays although the removal refused.
    EXPECT_TRUE(fs::exists(road.output));
}

TEST(DiscImage, ExtractionToolFailures) {
    DiscRoad road;
    road.write_input();
    const std::string no_tools = road.scratch.file("no tools");
    // The tools folder does not exist, so dumpsxiso cannot be started.
    road.environment.toolsFolder = no_tools;
    EXPECT_EQ(randomizer_error([&] { road.run(); }),
              "Could not extract the input image: \"" + no_tools + "/dumpsxiso\" could not be run");

    // An image the stand-in cannot read makes it end with status 2.
    road.environment.toolsFolder = FAKE_TOOLS;
    fs::resize_file(road.input, 0);
    fs::resize_file(road.input, INPUT_IMAGE_SIZE);
    EXPECT_EQ(randomizer_error([&] { road.run(); }),
              "Could not extract the input image: \"" + FAKE_TOOLS + "/dumpsxiso\" ended with status 2");
    EXPECT_TRUE(road.no_pass_ran());

    // A tool that a signal ends says so.
    road.environment.runTool = [](const std::string&, const std::vector<std::string>&) {
        return ToolEnd{ToolEnd::How::Signalled, SIGKILL};
    };
    EXPECT_EQ(randomizer_error([&] { road.run(); }),
              "Could not extract the input image: \"" + FAKE_TOOLS + "/dumpsxiso\" was ended by signal 9 (Killed)");
    EXPECT_TRUE(road.no_pass_ran());
}

// After the extraction every failure leaves the working folder as far as
// the road got: partly edited when a patch fails, fully edited when the
// build fails (here the build tool is missing).
TEST(DiscImage, FailuresAfterTheExtractionLeaveTheWorkingFolder) {
    DiscRoad failing_patch;
    failing_patch.write_input();
    // The original maker is copied first so the new one can call it and add a third recording
    // patch, F.
    const PatchListMaker patches = failing_patch.environment.makePatches;
    failing_patch.environment.makePatches = [&](const RandomizerSettings& settings, const WorkingFolder& folder) {
        PatchList list = patches(settings, folder);
        list.push_back({"F", std::make_unique<testing::RecordingPatch>("F", failing_patch.log)});
        // Entry 2 is F; its executable stage throws, after the data stage of every patch has run.
        testing::recording(list, 2).onExecutable = [](PsxExeFile&, ItemTable&) {
            throw RandomizerException("patch failed");
        };
        return list;
    };
    EXPECT_EQ(randomizer_error([&] { failing_patch.run(); }), "patch failed");
    // The working folder is not removed on failure, so its archive can still be read.
    EXPECT_EQ(testing::read_file(failing_patch.working_file(DATA_ARCHIVE_FILE)), failing_patch.files.dataArchive);

    DiscRoad missing_builder;
    missing_builder.write_input();
    const std::string tools = missing_builder.scratch.file("tools");
    fs::create_directories(tools);
    // Only dumpsxiso is copied, so extraction works and the build tool cannot be started.
    fs::copy_file(FAKE_TOOLS + "/dumpsxiso", tools + "/dumpsxiso");
    missing_builder.environment.toolsFolder = tools;
    EXPECT_EQ(randomizer_error([&] { missing_builder.run(); }),
              "Could not build disc image. Maybe the file is currently in use?");
    // All patches were destroyed before the build was tried, and the archive in the working folder
    // carries the mark.
    EXPECT_EQ(missing_builder.log.back(), "destroyed B");
    EXPECT_EQ(testing::read_file(missing_builder.working_file(DATA_ARCHIVE_FILE)).get_byte(DiscRoad::MARKED_BYTE),
              DiscRoad::MARK);
    EXPECT_FALSE(fs::exists(missing_builder.output));
}

// What the build tool does in place of building: writes these files (a
// partial image, say) and ends so.
struct BuildOutcome {
    std::vector<std::pair<std::string, std::string>> writes;  // the file's name in "out/", its text
    ToolEnd end;
};

// The road with a build tool that does what the outcome says.
void build_as(DiscRoad& road, const BuildOutcome& outcome) {
    // road by reference and outcome by copy; every tool other than the build tool still runs for
    // real.
    road.environment.runTool = [&road, outcome](const std::string& program, const std::vector<std::string>& arguments) {
        if (program != build_tool(road.environment)) return run_tool(program, arguments);
        for (const auto& [name, text] : outcome.writes) {
            std::ofstream(road.scratch.file("out/" + name), std::ios::binary) << text;
        }
        return outcome.end;
    };
}

// A build that fails, or that ends well without writing both files, leaves
// the earlier image and cue sheet as they were and nothing else in their
// folder; where there were none, what it wrote is removed.
TEST(DiscImage, FailedBuildKeepsTheEarlierImageAndCueSheet) {
    const std::string mkpsxiso = "\"" + FAKE_TOOLS + "/mkpsxiso\"";
    struct Case {
        const char* what;
        BuildOutcome outcome;
        std::function<std::string(const DiscRoad&)> message;
    };
    // The message for a tool that exited with a nonzero status or could not be started.
    const auto part_message = [](const DiscRoad&) {
        return std::string("Could not build disc image. Maybe the file is currently in use?");
    };
    const std::vector<Case> cases{
        {"a status other than 0 after a partial image", {{{"game.bin", "part"}}, exited(1)}, part_message},
        {"a tool that could not be run", {{}, {ToolEnd::How::NotStarted, ENOENT}}, part_message},
        {"a signal after a partial image",
         {{{"game.bin", "part"}, {"game.cue", "FILE"}}, {ToolEnd::How::Signalled, SIGKILL}},
         [mkpsxiso](const DiscRoad&) {
             return "Could not build disc image: " + mkpsxiso + " was ended by signal 9 (Killed)";
         }},
        {"status 0 without a cue sheet",
         {{{"game.bin", "new"}}, exited(0)},
         [mkpsxiso](const DiscRoad& road) {
             return "Could not build disc image: " + mkpsxiso + " ended without writing the cue sheet \"" +
                    road.scratch.file("out/game.cue") + "\"";
         }},
        {"status 0 without an image",
         {{{"game.cue", "new"}}, exited(0)},
         [mkpsxiso](const DiscRoad& road) {
             return "Could not build disc image: " + mkpsxiso + " ended without writing the output image \"" +
                    road.output + "\"";
         }},
    };
    // Each case runs once with an earlier image and cue sheet in out/ and once with out/ empty.
    for (const bool earlier : {true, false}) {
        for (const Case& test : cases) {
            SCOPED_TRACE(std::string(test.what) + (earlier ? ", with earlier files" : ", without earlier files"));
            DiscRoad road;
            road.write_input();
            if (earlier) {
                std::ofstream(road.output, std::ios::binary) << "earlier image";
                std::ofstream(road.scratch.file("out/game.cue"), std::ios::binary) << "earlier cue";
            }
            build_as(road, test.outcome);
            EXPECT_EQ(randomizer_error([&] { road.run(); }), test.message(road));
            if (earlier) {
                // out/ holds only the two names, so no partial or hidden file is left beside them.
                EXPECT_EQ(testing::names_in(road.scratch.file("out")), (std::vector<std::string>{"game.bin", "game.cue"}));
                EXPECT_EQ(testing::read_text_file(road.output), "earlier image");
                EXPECT_EQ(testing::read_text_file(road.scratch.file("out/game.cue")), "earlier cue");
            } else {
                // Without earlier files, everything the tool wrote is removed.
                EXPECT_EQ(testing::names_in(road.scratch.file("out")), std::vector<std::string>{});
            }
        }
    }
}

// A build that succeeds replaces the earlier files, also through a link to
// the image, and leaves nothing hidden beside them.
TEST(DiscImage, BuildThatSucceedsReplacesTheEarlierFiles) {
    for (const bool through_link : {false, true}) {
        SCOPED_TRACE(through_link ? "through a link" : "in place");
        DiscRoad road;
        road.write_input();
        std::string image = road.output;
        if (through_link) {
            fs::create_directories(road.scratch.file("store"));
            image = road.scratch.file("store/game.bin");
            // The output path is a link to store/game.bin, and the earlier image is written at the
            // link's target.
            fs::create_symlink(image, road.output);
        }
        std::ofstream(image, std::ios::binary) << "earlier image";
        std::ofstream(road.scratch.file("out/game.cue"), std::ios::binary) << "earlier cue";
        road.run();
        EXPECT_FALSE(testing::read_fake_disc(road.output).empty());
        EXPECT_EQ(testing::read_text_file(road.scratch.file("out/game.cue")).rfind("FILE \"game.bin\" BINARY\n", 0), 0u);
        EXPECT_EQ(testing::names_in(road.scratch.file("out")), (std::vector<std::string>{"game.bin", "game.cue"}));
        if (through_link) {
            // The link stays a link and store holds only game.bin, so the image was replaced at
            // the target and no hidden copy was left there.
            EXPECT_TRUE(fs::is_symlink(road.output));
            EXPECT_EQ(testing::names_in(road.scratch.file("store")), std::vector<std::string>{"game.bin"});
        }
    }
}

}  // namespace
}  // namespace kelmora
