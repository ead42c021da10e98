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
#include <utility>

#include "support/scratch_folder.hpp"

namespace kelmora::testing {

namespace {

std::optional<std::string> find_program(const std::string& name) {
    const char* path = std::getenv("PATH");
    std::stringstream folders(path ? path : "/usr/bin:/bin");
    std::string folder;
    while (std::getline(folders, folder, ':')) {
        if (folder.empty()) continue;
        const std::filesystem::path candidate = std::filesystem::path(folder) / name;
        if (::access(candidate.c_str(), X_OK) == 0) return candidate.string();
    }
    return std::nullopt;
}

// Runs a tool; "" when it succeeded, else what it printed.
std::string run_tool(const std::string& program, const std::vector<std::string>& arguments,
                     const std::string& folder) {
    const std::string log = folder + "tool.log";
    if (run_program(program, arguments, log) == 0) return "";
    return program + " failed:\n" + read_text_file(log);
}

}  // namespace

std::optional<GnuMipsTools> find_gnu_mips_tools() {
    for (const auto& [prefix, endian] : std::vector<std::pair<std::string, std::vector<std::string>>>{
             {"mipsel-linux-gnu-", {}}, {"mips-linux-gnu-", {"-EL"}}}) {
        auto as = find_program(prefix + "as");
        auto objcopy = find_program(prefix + "objcopy");
        auto objdump = find_program(prefix + "objdump");
        if (as && objcopy && objdump) return GnuMipsTools{*as, *objcopy, *objdump, endian};
    }
    return std::nullopt;
}

int run_program(const std::string& program, const std::vector<std::string>& arguments, const std::string& output) {
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(program.c_str()));
    for (const auto& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
    pid_t pid = 0;
    const int spawned = ::posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) return -1;
    int status = 0;
    if (::waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return -1;
    return WEXITSTATUS(status);
}

std::string gnu_assemble(const GnuMipsTools& tools, const std::string& source, const std::string& folder,
                         ByteArray& text) {
    const std::string source_path = folder + "code.s";
    std::ofstream(source_path, std::ios::binary) << source;
    std::vector<std::string> as_arguments = {"-march=r3000", "-mabi=32", "-EL"};
    as_arguments.insert(as_arguments.end(), {"-o", folder + "code.o", source_path});
    std::string failure = run_tool(tools.as, as_arguments, folder);
    if (failure.empty()) {
        failure = run_tool(tools.objcopy, {"-O", "binary", "-j", ".text", folder + "code.o", folder + "code.bin"},
                           folder);
    }
    if (failure.empty()) text = read_file(folder + "code.bin");
    return failure;
}

std::vector<std::string> hex_words(const ByteArray& bytes, std::uint32_t start, std::uint32_t end) {
    std::vector<std::string> words;
    for (std::uint32_t p = start; p + 4 <= end; p += 4) {
        std::ostringstream word;
        word << std::hex << std::setw(8) << std::setfill('0') << bytes.get_long(p);
        words.push_back(word.str());
    }
    return words;
}

}  // namespace kelmora::testing
