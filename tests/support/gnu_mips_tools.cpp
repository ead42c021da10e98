/*
 * Finds the GNU MIPS binutils on the PATH and runs them as child processes to check the project's
 * own assembled code. find_program walks the PATH folders, and run_program spawns a program with
 * its output sent to a file. GnuMipsTest skips its tests when the tools are missing. Otherwise it
 * writes the source into its scratch folder, assembles it with as, and extracts the raw .text
 * bytes with objcopy. It then compares them word by word in hex.
 */
#include "support/gnu_mips_tools.hpp"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iomanip>
#include <sstream>
#include <stdexcept>

namespace kelmora::testing {

namespace {

std::optional<std::string> find_program(const std::string& name) {
    const char* path = std::getenv("PATH");
    // When PATH is unset, "/usr/bin:/bin" is searched instead.
    std::stringstream folders(path ? path : "/usr/bin:/bin");
    std::string folder;
    while (std::getline(folders, folder, ':')) {
        if (folder.empty()) continue;
        const std::filesystem::path candidate = std::filesystem::path(folder) / name;
        // The first executable match in PATH order wins.
        if (::access(candidate.c_str(), X_OK) == 0) return candidate.string();
    }
    return std::nullopt;
}

}  // namespace

std::optional<GnuMipsTools> find_gnu_mips_tools() {
    // A prefix counts only when all three tools are found under it, so tools of the two prefixes
    // are never mixed.
    for (const std::string prefix : {"mipsel-linux-gnu-", "mips-linux-gnu-"}) {
        auto as = find_program(prefix + "as");
        auto objcopy = find_program(prefix + "objcopy");
        auto objdump = find_program(prefix + "objdump");
        if (as && objcopy && objdump) return GnuMipsTools{*as, *objcopy, *objdump};
    }
    return std::nullopt;
}

int run_program(const std::string& program, const std::vector<std::string>& arguments, const std::string& output) {
    std::vector<char*> argv;
    // argv[0] is the program path itself, and the array ends with nullptr as posix_spawn requires.
    argv.push_back(const_cast<char*>(program.c_str()));
    for (const auto& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Standard output is opened on the file, truncating it, and then standard error is duplicated
    // onto it. The dup2 action must come after the open, or it would copy the old descriptor.
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
    pid_t pid = 0;
    // posix_spawn does not search the PATH, so program must be a path, such as those that
    // find_program returns. environ lets the child inherit the environment.
    const int spawned = ::posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // -1 covers a spawn failure, a waitpid error and a child that did not exit normally. Any other
    // result is the child's exit code.
    if (spawned != 0) return -1;
    int status = 0;
    if (::waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return -1;
    return WEXITSTATUS(status);
}

std::vector<std::string> hex_words(const ByteArray& bytes, std::uint32_t start, std::uint32_t end) {
    std::vector<std::string> words;
    // Only whole words are read; 1 to 3 trailing bytes are dropped. For example, start 0 and end
    // 10 give the words at 0 and 4, each as 8 zero-padded hex digits.
    for (std::uint32_t p = start; p + 4 <= end; p += 4) {
        std::ostringstream word;
        word << std::hex << std::setw(8) << std::setfill('0') << bytes.get_long(p);
        words.push_back(word.str());
    }
    return words;
}

std::vector<std::string> hex_words(const ByteArray& bytes) {
    return hex_words(bytes, 0, static_cast<std::uint32_t>(bytes.size()));
}

void GnuMipsTest::SetUp() {
    tools_ = find_gnu_mips_tools();
    // GTEST_SKIP in SetUp keeps the test body from running.
    if (!tools_) GTEST_SKIP() << "the GNU assembler for MIPS is not installed";
}

ByteArray GnuMipsTest::assemble(const std::string& source) {
    const std::string source_path = folder_.file("code.s");
    // Each call overwrites the same code.s. The final newline ends the source's last line.
    std::ofstream(source_path, std::ios::binary) << ".set noreorder\n.set noat\n.set nomacro\n.text\n" << source << "\n";
    const auto run = [this](const std::string& program, const std::vector<std::string>& arguments) {
        const std::string log = folder_.file("tool.log");
        // Both steps log to the same tool.log, whose text goes into the exception when a tool
        // returns nonzero or -1.
        if (run_program(program, arguments, log) != 0) {
            throw std::runtime_error(program + " failed:\n" + read_text_file(log));
        }
    };
    std::vector<std::string> as_arguments = {"-march=r3000", "-mabi=32", "-EL"};
    as_arguments.insert(as_arguments.end(), {"-o", folder_.file("code.o"), source_path});
    run(tools_->as, as_arguments);
    // A raw binary of the .text section alone, so code.bin holds no headers.
    run(tools_->objcopy, {"-O", "binary", "-j", ".text", folder_.file("code.o"), folder_.file("code.bin")});
    return read_file(folder_.file("code.bin"));
}

void GnuMipsTest::expect_same_words(const ByteArray& ours, const std::string& gnu_source) {
    const ByteArray gnu = assemble(gnu_source);
    // GNU output may be longer only by padding: fewer than 16 extra bytes, all of them zero. For
    // example, 20 bytes of ours against 32 of GNU's leaves 12 bytes that must each be zero.
    ASSERT_GE(gnu.size(), ours.size());
    ASSERT_LT(gnu.size() - ours.size(), 16u);
    for (std::size_t i = ours.size(); i < gnu.size(); ++i) EXPECT_EQ(gnu[i], 0) << "padding at " << i;
    EXPECT_EQ(hex_words(ours), hex_words(gnu, 0, static_cast<std::uint32_t>(ours.size())));
}

}  // namespace kelmora::testing
