// Reading input files whole, and what a failure says.

#include "core/input_file.hpp"

#include "sound/interpreter_test_support.hpp"

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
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
        {"device", "/dev/null", true, "not a regular file"},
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

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define KELMORA_SANITIZED_MEMORY 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define KELMORA_SANITIZED_MEMORY 1
#endif
#endif

// A file within the memory limit that still cannot be held (the allocation
// fails while it is read) is too large, not an abort. The child process
// reads it under a limit of its address space.
TEST(InputFile, FileThatOutgrowsTheMemoryWhileReadIsTooLarge) {
#ifdef KELMORA_SANITIZED_MEMORY
    GTEST_SKIP() << "the sanitizers reserve more address space than the limit allows";
#else
    TempFolder folder;
    const std::string path = folder.file("large.bin");
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ASSERT_GE(fd, 0);
    const bool sparse = ::ftruncate(fd, off_t{1} << 32) == 0;
    ::close(fd);
    if (!sparse) GTEST_SKIP() << "no sparse file of 4 GiB here";

    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The address space in use now, and 256 MiB more.
        std::ifstream statm("/proc/self/statm");
        unsigned long pages = 0;
        statm >> pages;
        const rlim_t limit = static_cast<rlim_t>(pages) * static_cast<rlim_t>(::sysconf(_SC_PAGE_SIZE)) + (256u << 20);
        const rlimit address_space{limit, limit};
        if (pages == 0 || ::setrlimit(RLIMIT_AS, &address_space) != 0) ::_exit(2);
        // An exception must not reach the test framework of the child.
        try {
            std::vector<uint8_t> bytes;
            const InputResult read = read_whole_file(path, UINT64_MAX, bytes);
            ::_exit(read.failure == path + ": too large to hold in memory\n" ? 0 : 1);
        } catch (...) {
            ::_exit(3);
        }
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status)) << "the child ended with signal " << WTERMSIG(status);
    EXPECT_EQ(WEXITSTATUS(status), 0);
#endif
}

}  // namespace
}  // namespace sound::test
