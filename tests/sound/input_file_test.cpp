// Reading input files whole, and what a failure says.

#include "core/input_file.hpp"

#include "sound/interpreter_test_support.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace sound::test {
namespace {

TEST(InputFile, ReadsTheWholeFileUpToTheMemoryLimit) {
    TempFolder folder;
    std::vector<uint8_t> contents(3 << 20);  // more than one read piece
    for (std::size_t i = 0; i < contents.size(); ++i) contents[i] = static_cast<uint8_t>(i * 7);
    const std::string path = folder.write("game.bin", contents);
    std::vector<uint8_t> bytes{9};
    const InputResult read = read_whole_file(path, contents.size(), bytes);
    EXPECT_TRUE(read.opened);
    EXPECT_EQ(read.failure, "");
    EXPECT_EQ(bytes, contents);

    const InputResult refused = read_whole_file(path, contents.size() - 1, bytes);
    EXPECT_TRUE(refused.opened);
    EXPECT_EQ(refused.failure, path + ": too large to hold in memory\n");
    EXPECT_TRUE(bytes.empty());
}

struct FailureCase {
    std::string name;
    std::string path;
    bool opened;
    std::string reason;
};

// Only a file that cannot be opened counts as not opened: the interpreter
// names that one alone.
TEST(InputFile, FileThatCannotBeReadWholeSaysWhy) {
    TempFolder folder;
    const std::string pipe = folder.file("pipe");
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0644), 0);
    // With a writer holding the pipe open, opening it to read does not wait.
    const int writer = ::open(pipe.c_str(), O_RDWR);
    ASSERT_GE(writer, 0);
    std::vector<FailureCase> cases = {
        {"missing file", folder.file("missing.bin"), false, "No such file or directory"},
        {"folder", folder.file(""), true, "Is a directory"},
        {"pipe", pipe, true, "Illegal seek"},
    };
    // A kernel file reports a page as its length but holds less.
    const std::string kernel_file = "/sys/kernel/mm/transparent_hugepage/enabled";
    if (std::filesystem::exists(kernel_file)) {
        cases.push_back({"file shorter than its length", kernel_file, true, "ended before its measured length"});
    }
    for (const FailureCase& c : cases) {
        std::vector<uint8_t> bytes{1, 2, 3};
        const InputResult read = read_whole_file(c.path, UINT64_MAX, bytes);
        EXPECT_EQ(read.opened, c.opened) << c.name;
        EXPECT_EQ(read.failure, c.path + ": " + c.reason + "\n") << c.name;
    }
    ::close(writer);
}

}  // namespace
}  // namespace sound::test
