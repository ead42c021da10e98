#pragma once

// Shared helpers of the tests that run the built sound tools: starting a
// program with its own environment and reading what it wrote.

#include "core/reg_write_record.hpp"
#include "sound/interpreter_test_support.hpp"
#include "tunerun/tick_trace.hpp"

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

extern char** environ;

namespace sound::test {

struct ProgramRun {
    int exit_code = -1;  // 128 + the signal when a signal ended the program
    std::string errors;  // what it wrote to standard error
    std::string output;  // what it wrote to standard output
};

inline std::vector<uint8_t> read_bytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline std::string read_text(const std::string& path) {
    const std::vector<uint8_t> bytes = read_bytes(path);
    return std::string(bytes.begin(), bytes.end());
}

// Environment settings of a run: a value, or none to remove the variable.
using EnvironmentChanges = std::vector<std::pair<std::string, std::optional<std::string>>>;

// Limits of a run: the bytes the program may write to a file (0 for no
// limit) and the seconds it may run before it is killed and the test fails.
struct RunLimits {
    uint64_t file_size_bytes = 0;
    int seconds = 300;
};

// Runs the program with the arguments and waits for it. The tools' own
// environment variables are removed unless the changes set them; standard
// output and standard error go to files in the folder. The program starts
// with SIGXFSZ at its default action, as from a shell, whatever this process
// does with the signal: a program that does not ignore it is ended by a write
// beyond the file size limit.
inline ProgramRun run_program(const std::string& program, const std::vector<std::string>& arguments,
                              const TempFolder& folder, const EnvironmentChanges& changes = {},
                              const RunLimits& limits = {}) {
    std::vector<std::string> environment;
    auto changed = [&](const std::string& entry) {
        const std::string name = entry.substr(0, entry.find('='));
        if (name == "TUNERUN_VOL" || name == "TUNERUN_TRACE") return true;
        for (const auto& change : changes)
            if (change.first == name) return true;
        return false;
    };
    for (char** entry = environ; *entry; ++entry)
        if (!changed(*entry)) environment.emplace_back(*entry);
    for (const auto& [name, value] : changes)
        if (value) environment.push_back(name + "=" + *value);

    std::vector<char*> argv{const_cast<char*>(program.c_str())};
    for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    std::vector<char*> envp;
    for (std::string& entry : environment) envp.push_back(entry.data());
    envp.push_back(nullptr);

    const std::string output_path = folder.file("program.stdout");
    const std::string errors_path = folder.file("program.stderr");
    const rlimit file_size{static_cast<rlim_t>(limits.file_size_bytes), static_cast<rlim_t>(limits.file_size_bytes)};
    const pid_t pid = ::fork();
    if (pid == 0) {
        // Only calls that are safe between fork and exec.
        const int output = ::open(output_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const int errors = ::open(errors_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (output < 0 || errors < 0 || ::dup2(output, STDOUT_FILENO) < 0 || ::dup2(errors, STDERR_FILENO) < 0) ::_exit(126);
        ::close(output);
        ::close(errors);
        if (::signal(SIGXFSZ, SIG_DFL) == SIG_ERR) ::_exit(126);
        if (limits.file_size_bytes != 0 && ::setrlimit(RLIMIT_FSIZE, &file_size) != 0) ::_exit(126);
        ::execve(program.c_str(), argv.data(), envp.data());
        ::_exit(127);
    }
    ProgramRun run;
    if (pid < 0) {
        ADD_FAILURE() << "cannot start " << program;
        return run;
    }
    int status = 0;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(limits.seconds);
    bool killed = false;
    for (;;) {
        const pid_t ended = ::waitpid(pid, &status, WNOHANG);
        if (ended == pid) break;
        if (ended < 0 && errno != EINTR) {
            ADD_FAILURE() << "cannot wait for " << program;
            return run;
        }
        if (!killed && std::chrono::steady_clock::now() > deadline) {
            ADD_FAILURE() << program << " still ran after " << limits.seconds << " seconds";
            ::kill(pid, SIGKILL);
            killed = true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    run.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    run.errors = read_text(errors_path);
    run.output = read_text(output_path);
    std::filesystem::remove(output_path);
    std::filesystem::remove(errors_path);
    return run;
}

// Runs the program as run_program does, with the files it writes limited to
// `bytes`: a write beyond the limit fails with "File too large" when the
// program ignores SIGXFSZ, and otherwise ends it.
inline ProgramRun run_program_with_file_size_limit(const std::string& program, const std::vector<std::string>& arguments,
                                                   const TempFolder& folder, uint64_t bytes) {
    return run_program(program, arguments, folder, {}, RunLimits{.file_size_bytes = bytes});
}

// Everything under the folder: each entry's path with a file's length and a
// digest of its bytes, a symbolic link's target or a mark for anything else,
// so that a run that creates, writes or truncates anything there shows.
inline std::map<std::string, std::string> folder_contents(const TempFolder& folder) {
    std::map<std::string, std::string> contents;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder.file(""))) {
        const std::string path = entry.path().string();
        if (entry.is_symlink()) {
            contents[path] = "link to " + std::filesystem::read_symlink(entry.path()).string();
        } else if (entry.is_directory()) {
            contents[path] = "folder";
        } else if (entry.is_regular_file()) {
            const std::string bytes = read_text(path);
            contents[path] = std::to_string(bytes.size()) + " bytes, digest " +
                             std::to_string(std::hash<std::string>{}(bytes));
        } else {
            contents[path] = "neither a file nor a folder";
        }
    }
    return contents;
}

// The whole records of a file of fixed-size records.
template <typename Record>
std::vector<Record> read_records(const std::string& path, std::size_t record_bytes, Record (*decode)(const uint8_t*)) {
    const std::vector<uint8_t> bytes = read_bytes(path);
    std::vector<Record> records;
    for (std::size_t at = 0; at + record_bytes <= bytes.size(); at += record_bytes) records.push_back(decode(bytes.data() + at));
    return records;
}

inline std::vector<RegWriteRecord> read_log(const std::string& path) {
    return read_records(path, REG_WRITE_RECORD_BYTES, decode_reg_write_record);
}

inline std::vector<TickTraceRecord> read_trace(const std::string& path) {
    return read_records(path, TICK_TRACE_RECORD_BYTES, decode_tick_trace_record);
}

inline void write_records(const std::string& path, const std::vector<RegWriteRecord>& records) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    for (const RegWriteRecord& record : records) append_reg_write_record(out, record);
}

// The values written to a register, in log order.
inline std::vector<uint32_t> values_written(const std::vector<RegWriteRecord>& log, uint32_t address) {
    std::vector<uint32_t> values;
    for (const RegWriteRecord& record : log)
        if (record.address == address) values.push_back(record.value);
    return values;
}

inline bool all_zero(const std::vector<uint8_t>& bytes) {
    for (const uint8_t byte : bytes)
        if (byte != 0) return false;
    return true;
}

}  // namespace sound::test
