#pragma once

// Shared helpers of the tests that run the built sound tools: starting a
// program with its own environment and reading what it wrote.

#include "core/reg_write_record.hpp"
#include "sound/interpreter_test_support.hpp"
#include "tunerun/tick_trace.hpp"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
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

// Runs the program with the arguments and waits for it. The tools' own
// environment variables are removed unless the changes set them; standard
// output and standard error go to files in the folder.
inline ProgramRun run_program(const std::string& program, const std::vector<std::string>& arguments,
                              const TempFolder& folder, const EnvironmentChanges& changes = {}) {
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
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, output_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, errors_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    ProgramRun run;
    if (spawned != 0) {
        ADD_FAILURE() << "cannot start " << program;
        return run;
    }
    int status = 0;
    while (waitpid(pid, &status, 0) < 0) {
    }
    run.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    run.errors = read_text(errors_path);
    run.output = read_text(output_path);
    std::filesystem::remove(output_path);
    std::filesystem::remove(errors_path);
    return run;
}

// Runs the program as run_program does, with the files it writes limited to
// about `bytes` (in the shell's blocks of 512 bytes): a write beyond the
// limit fails with "File too large" instead of ending the program.
inline ProgramRun run_program_with_file_size_limit(const std::string& program, const std::vector<std::string>& arguments,
                                                   const TempFolder& folder, uint64_t bytes) {
    std::vector<std::string> shell{"-c", "trap '' XFSZ; ulimit -f " + std::to_string(bytes / 512) + "; exec \"$0\" \"$@\"",
                                   program};
    shell.insert(shell.end(), arguments.begin(), arguments.end());
    return run_program("/bin/sh", shell, folder);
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
