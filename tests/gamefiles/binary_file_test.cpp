/*
 * Checks BinaryFile, a byte array that loads from a path, keeps that path and saves back. Failures
 * are caught as RandomizerException and compared by their full message. The save tests also check
 * that a failed save leaves the earlier file whole, using a child process whose file size is
 * capped.
 */
#include "gamefiles/binary_file.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <iterator>
#include <string>

#include "base/randomizer_exception.hpp"
#include "support/child_process.hpp"
#include "support/scratch_folder.hpp"

namespace kelmora {
namespace {

using testing::read_file;
using testing::ScratchFolder;
using testing::write_file;

// Runs the call and returns the message of the RandomizerException it throws, or an empty string
// if it throws none; any other exception passes through.
template <typename Call>
std::string randomizer_error(Call call) {
    try {
        call();
    } catch (const RandomizerException& e) {
        return e.what();
    }
    return "";
}

TEST(BinaryFile, LoadsTheWholeFileAndKeepsItsPath) {
    ScratchFolder folder;
    const std::string path = folder.file("game.bin");
    // 0x1A, 0x0D, 0x0A and zero bytes would be changed or cut by a text-mode read, so they show
    // the load is byte-exact.
    const ByteArray bytes = {0, 1, 2, 0xFF, 0x1A, 0x0D, 0x0A, 0};
    write_file(path, bytes);

    const BinaryFile file(path);
    EXPECT_EQ(static_cast<const ByteArray&>(file), bytes);
    EXPECT_EQ(file.path, path);
}

// The data archive grows when patches rebuild maps; the room kept for that
// spares a copy of the whole archive.
TEST(BinaryFile, LoadedFileKeepsRoomToGrowByASixteenth) {
    ScratchFolder folder;
    const std::string path = folder.file("archive.bin");
    write_file(path, ByteArray(1600, 7));
    // A sixteenth of 1600 is 100, so at least 1700 bytes of capacity are expected.
    EXPECT_GE(BinaryFile(path).capacity(), 1700u);
}

TEST(BinaryFile, LoadsAnEmptyFile) {
    ScratchFolder folder;
    write_file(folder.file("empty.bin"), {});
    EXPECT_TRUE(BinaryFile(folder.file("empty.bin")).empty());
}

TEST(BinaryFile, MissingFileFailsToOpen) {
    ScratchFolder folder;
    const std::string path = folder.file("missing.bin");
    EXPECT_EQ(randomizer_error([&] { BinaryFile file(path); }), "Could not open binary file '" + path + "'");
}

TEST(BinaryFile, FolderFailsToReadInsteadOfLoadingPartOfIt) {
    ScratchFolder folder;
    const std::string path = folder.path().string();
    // A folder path gives the read error rather than the open error, and no partial content.
    EXPECT_EQ(randomizer_error([&] { BinaryFile file(path); }), "Could not read binary file '" + path + "'");
}

TEST(BinaryFile, FileFromBytesSavesExactlyThoseBytes) {
    ScratchFolder folder;
    const ByteArray bytes = {0x0A, 0x0D, 0, 0x1A, 0x80};

    BinaryFile file(bytes);
    EXPECT_EQ(file.path, "./file.bin");
    file.save(folder.file("out.bin"));
    EXPECT_EQ(read_file(folder.file("out.bin")), bytes);

    // With a count of 4, the embedded zero byte is kept: the buffer is copied by length, not up to
    // its first zero.
    BinaryFile from_buffer("ab\0c", 4);
    EXPECT_EQ(from_buffer.path, "./file.bin");
    EXPECT_EQ(static_cast<const ByteArray&>(from_buffer), (ByteArray{'a', 'b', 0, 'c'}));
}

TEST(BinaryFile, SaveReplacesALongerFile) {
    ScratchFolder folder;
    const std::string path = folder.file("data.bin");
    write_file(path, ByteArray(100, 7));
    BinaryFile file(path);
    file.resize(3);
    file.save(file.path);
    // Only three bytes remain, so the save must cut the old 100-byte file short, not just
    // overwrite its start.
    EXPECT_EQ(read_file(path), ByteArray(3, 7));
}

TEST(BinaryFile, SaveThatCannotOpenFails) {
    ScratchFolder folder;
    const std::string path = folder.file("no_such_folder/out.bin");
    BinaryFile file(ByteArray{1, 2, 3});
    EXPECT_EQ(randomizer_error([&] { file.save(path); }),
              "Could not output binary file at '" + path + "': No such file or directory");
}

TEST(BinaryFile, SaveThatCannotWriteFailsInsteadOfReportingSuccess) {
    const std::string path = "/dev/full";
    if (!std::filesystem::exists(path)) GTEST_SKIP() << "no " << path << " on this system";
    BinaryFile file(ByteArray(5000, 1));
    EXPECT_EQ(randomizer_error([&] { file.save(path); }),
              "Could not output binary file at '" + path + "': No space left on device");
}

// The game files are saved over the extracted ones: a save that fails part
// way leaves the file as it was.
TEST(BinaryFile, FailedSaveLeavesTheOldFileWhole) {
    ScratchFolder folder;
    const std::string path = folder.file("data.bin");
    write_file(path, ByteArray(100, 7));
    BinaryFile file(path);
    file.resize(10000, 8);
    // The 4096-byte limit is set only in the child, so the test runner is unaffected; 10000 bytes
    // exceed it, and the save fails part way.
    EXPECT_EQ(testing::in_child_process([] { testing::limit_file_size(4096); },
                                        [&] { return randomizer_error([&] { file.save(path); }); }),
              "Could not output binary file at '" + path + "': File too large");
    EXPECT_EQ(read_file(path), ByteArray(100, 7));
    // A single entry left in the folder shows that the failed save leaves no extra file behind.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.path()), std::filesystem::directory_iterator()),
              1);
}

TEST(BinaryFile, CopyIsIndependent) {
    ScratchFolder folder;
    write_file(folder.file("a.bin"), {1, 2, 3});
    BinaryFile original(folder.file("a.bin"));
    BinaryFile copy(original);
    // Writing to the copy must not reach the original, so the copy holds its own bytes.
    copy.set_byte(0, 9);
    EXPECT_EQ(copy.path, original.path);
    EXPECT_EQ(original.get_byte(0), 1);
    EXPECT_EQ(copy.get_byte(0), 9);
}

}  // namespace
}  // namespace kelmora
