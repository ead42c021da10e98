/*
 * Tests the movie removal and credits patches, which leave the in-memory executable they are
 * handed unchanged and rewrite files in a working folder instead: the boot and ending executables,
 * the image project file and the credits executable. FolderRun copies the small fixture into a
 * scratch folder and runs a patch's executable pass. The tests then compare the files on disk with
 * the fixture, position by position. The failure tests check what is left on disk when opening,
 * writing or a bounds check fails part way through.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "patches/texts/patch_edit_credits.hpp"
#include "patches/texts/patch_remove_videos.hpp"
#include "support/child_process.hpp"
#include "support/game_file_fixture.hpp"
#include "support/randomizer_error.hpp"
#include "support/scratch_folder.hpp"
#include "support/tiny_world.hpp"

namespace kelmora {
namespace {

using testing::read_file;
using testing::read_text_file;

// The small synthetic files in a working folder of a scratch folder.
struct FolderRun {
    testing::ScratchFolder scratch;
    WorkingFolder folder{scratch.file("tmp_dump/")};
    testing::FixtureGameFiles stock = testing::small_fixture_game_files();
    TinyWorld tiny;
    PsxExeFile executable{BinaryFile(stock.mainExecutable)};

    FolderRun() { testing::write_fixture_working_folder(stock, folder.root()); }

    // Takes a temporary patch, so each call builds its own patch and runs only its executable
    // pass.
    void run(GamePatch&& patch) { patch.patch_executable(executable, tiny.items, tiny.world); }
    std::string path(std::string_view file) const { return folder.path(file); }
    // Writes the project text exactly as given, without adding a final line break.
    void write_project(const std::string& text) const {
        testing::write_file(path(IMAGE_PROJECT_FILE), ByteArray(text.begin(), text.end()));
    }
};

// The positions where two files of one size differ.
std::vector<std::uint32_t> changed_positions(const ByteArray& before, const ByteArray& after) {
    EXPECT_EQ(before.size(), after.size());
    std::vector<std::uint32_t> positions;
    // Stops at the shorter length, so unequal sizes fail only the check above.
    for (std::uint32_t i = 0; i < std::min(before.size(), after.size()); ++i) {
        if (before[i] != after[i]) positions.push_back(i);
    }
    return positions;
}

TEST(RemoveVideos, ClearsTheMovieWordsAndDropsTheMovieLines) {
    FolderRun run;
    // Movie names appear in several forms: bare, inside paths, in upper and lower case, and in a
    // line that merely mentions one.
    run.write_project(
        "<project>\n"
        "  <file source=\"MOV/VELDAN.MOV\"/>\n"
        "\t<file name=\"x\" source=\"./tmp_dump/MOV/TREL_OP.MOV\" type=\"data\"/>\n"
        "USA_OP.MOV\n"
        "  <file source=\"mov/trel_end.mov\"/>\n"
        "TREL_END.MOV is named here too\n"
        "\n"
        "</project>");
    const ByteArray executable = run.executable;
    run.run(PatchRemoveVideos(run.folder));

    // Every byte of the cleared words was filler without zero bytes.
    const std::vector<std::uint32_t> boot =
        changed_positions(run.stock.bootExecutable, read_file(run.path(BOOT_EXECUTABLE_FILE)));
    // 23 cleared 4-byte words in the boot executable, lying between 23184 and 24071.
    EXPECT_EQ(boot.size(), 23u * 4);
    EXPECT_EQ(boot.front(), 23184u);
    EXPECT_EQ(boot.back(), 24071u);
    const std::vector<std::uint32_t> ending =
        changed_positions(run.stock.endingExecutable, read_file(run.path(ENDING_EXECUTABLE_FILE)));
    // 11 cleared 4-byte words in the ending executable, lying between 6852 and 6947.
    EXPECT_EQ(ending.size(), 11u * 4);
    EXPECT_EQ(ending.front(), 6852u);
    EXPECT_EQ(ending.back(), 6947u);
    for (const auto& [file, stock] : {std::pair{BOOT_EXECUTABLE_FILE, &run.stock.bootExecutable},
                                      std::pair{ENDING_EXECUTABLE_FILE, &run.stock.endingExecutable}}) {
        const ByteArray patched = read_file(run.path(file));
        // Every changed byte must now be zero.
        for (const std::uint32_t position : changed_positions(*stock, patched)) EXPECT_EQ(patched[position], 0);
    }
    // A lower-case name stays; the last line gets its line break.
    EXPECT_EQ(read_text_file(run.path(IMAGE_PROJECT_FILE)),
              "<project>\n  <file source=\"mov/trel_end.mov\"/>\n\n</project>\n");
    // The in-memory executable is untouched, because the patch works on the files.
    EXPECT_EQ(static_cast<const ByteArray&>(run.executable), executable);

    // Again on the patched folder: nothing more changes.
    const ByteArray boot_once = read_file(run.path(BOOT_EXECUTABLE_FILE));
    const std::string project_once = read_text_file(run.path(IMAGE_PROJECT_FILE));
    // A second run on the patched folder must change nothing.
    run.run(PatchRemoveVideos(run.folder));
    EXPECT_EQ(read_file(run.path(BOOT_EXECUTABLE_FILE)), boot_once);
    EXPECT_EQ(read_text_file(run.path(IMAGE_PROJECT_FILE)), project_once);
}

TEST(RemoveVideos, AProjectFileWithoutMoviesKeepsItsLines) {
    FolderRun run;
    // CRLF line endings survive when no line is dropped.
    run.write_project("a\r\nb\n");
    run.run(PatchRemoveVideos(run.folder));
    EXPECT_EQ(read_text_file(run.path(IMAGE_PROJECT_FILE)), "a\r\nb\n");
}

TEST(RemoveVideos, AProjectFileThatCannotBeOpenedStopsAfterTheExecutables) {
    FolderRun run;
    std::filesystem::remove(run.path(IMAGE_PROJECT_FILE));
    // The executables are patched before the project file is opened, so this error leaves the
    // ending executable already changed.
    EXPECT_EQ(randomizer_error([&] { run.run(PatchRemoveVideos(run.folder)); }),
              "Cannot open build file for read '" + run.path(IMAGE_PROJECT_FILE) + "': No such file or directory");
    EXPECT_NE(read_file(run.path(ENDING_EXECUTABLE_FILE)), run.stock.endingExecutable);

    // A folder in its place opens for reading but not for writing.
    std::filesystem::create_directory(run.path(IMAGE_PROJECT_FILE));
    EXPECT_EQ(randomizer_error([&] { run.run(PatchRemoveVideos(run.folder)); }),
              "Cannot open build file for write '" + run.path(IMAGE_PROJECT_FILE) + "': Is a directory");

    // A missing boot executable fails with the binary file's own message.
    FolderRun missing_executable;
    std::filesystem::remove(missing_executable.path(BOOT_EXECUTABLE_FILE));
    EXPECT_EQ(randomizer_error([&] { missing_executable.run(PatchRemoveVideos(missing_executable.folder)); }),
              "Could not open binary file '" + missing_executable.path(BOOT_EXECUTABLE_FILE) + "'");
}

// The build tool reads the project file later: one that cannot be written
// whole is a failure and stays as it was.
TEST(RemoveVideos, AProjectFileThatCannotBeWrittenStaysWhole) {
    testing::ScratchFolder scratch;
    const std::string path = scratch.file("build.xml");
    std::string project;
    // 200 filler lines make the project well over 4096 bytes, so the child process run under
    // limit_file_size(4096) cannot write its rewrite whole.
    for (int i = 0; i < 200; ++i) project += "  <file name=\"FILE" + std::to_string(i) + "\" source=\"DATA/X.BIN\"/>\n";
    project += "  <file source=\"MOV/VELDAN.MOV\"/>\n";
    testing::write_file(path, ByteArray(project.begin(), project.end()));
    EXPECT_EQ(testing::in_child_process([] { testing::limit_file_size(4096); },
                                        [&] { return randomizer_error([&] { remove_movie_lines(path); }); }),
              "Cannot write build file '" + path + "': File too large");
    // After the failure the file must still read as before, not truncated.
    EXPECT_EQ(read_text_file(path), project);
}

TEST(EditCredits, WritesTheEntryIntoItsPlace) {
    FolderRun run;
    run.run(PatchEditCredits(run.folder));
    const ByteArray& stock = run.stock.creditsExecutable;
    const ByteArray patched = read_file(run.path(CREDITS_EXECUTABLE_FILE));

    // The credits name is zero-padded to a 74-byte field at 2992.
    ByteArray name(74, 0);
    name.set_string(0, CREDITS_NAME.data(), static_cast<std::uint32_t>(CREDITS_NAME.size()));
    EXPECT_EQ(patched.slice(2992, 3066), name);
    EXPECT_EQ(patched.slice(3332, 3343), (ByteArray{'R', 'A', 'N', 'D', 'O', 'M', 'I', 'Z', 'E', 'R', ' '}));
    // Two 32-bit values are written at 66624 and 66632; the word at 66628 between them keeps its
    // stock value, and 40 zero bytes follow.
    EXPECT_EQ(patched.get_long(66624), 0x80020504u);
    EXPECT_EQ(patched.get_long(66632), 0x800203B0u);
    EXPECT_EQ(patched.slice(66636, 66676), ByteArray(40, 0));

    // Nothing else changes, the word between the two pointers included.
    for (const std::uint32_t position : changed_positions(stock, patched)) {
        const bool in_entry = (position >= 2992 && position < 3066) || (position >= 3332 && position < 3343) ||
                              (position >= 66624 && position < 66628) || (position >= 66632 && position < 66676);
        EXPECT_TRUE(in_entry) << position;
    }
}

TEST(EditCredits, AShortFileIsLeftAsItWas) {
    FolderRun run;
    // Cutting the file at 66640 leaves the 40-byte field at 66636 incomplete, so the patch throws
    // out_of_range and writes nothing back.
    const ByteArray short_file = run.stock.creditsExecutable.slice(0, 66640);
    testing::write_file(run.path(CREDITS_EXECUTABLE_FILE), short_file);
    EXPECT_THROW(run.run(PatchEditCredits(run.folder)), std::out_of_range);
    EXPECT_EQ(read_file(run.path(CREDITS_EXECUTABLE_FILE)), short_file);
}

}  // namespace
}  // namespace kelmora
