/*
 * Runs programs for the tests in a child process and examines what they leave. run_program forks;
 * the child sets up its folder, streams, process group, signals, user and limits, then calls
 * execv, while the parent waits and reads the captured output. RandomizerFolder prepares a scratch
 * folder with tool links, a preset and an input image for the fixture program. wait_until_ended
 * polls a process named in a pid file, and folder_snapshot turns a folder into sorted text for
 * comparison.
 */
#include "support/program_run.hpp"

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cerrno>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <thread>

#include "app/disc_image.hpp"
#include "support/disc_generation.hpp"
#include "support/game_file_fixture.hpp"

namespace kelmora::testing {

namespace fs = std::filesystem;

namespace {

constexpr uid_t UNPRIVILEGED_USER = 65534;

// In the child, before the program starts: the folder, the limits and the
// streams. Only calls that are safe after fork.
[[noreturn]] void start(const std::string& program, std::vector<char*>& argv, const std::string& folder,
                        const ProgramConditions& conditions, int out, int err) {
    // Standard input comes from /dev/null so the program never waits on input. Any setup failure
    // exits with 126, and a failed execv with 127, which the parent then sees as the exit code.
    const int nothing = ::open("/dev/null", O_RDONLY);
    if (nothing < 0 || ::dup2(nothing, 0) < 0 || ::dup2(out, 1) < 0 || ::dup2(err, 2) < 0) ::_exit(126);
    if (::chdir(folder.c_str()) != 0) ::_exit(126);
    // A process group of its own, as a shell gives a command it starts, so
    // that a signal sent to the program's group never reaches the tests.
    if (::setpgid(0, 0) != 0) ::_exit(126);
    ::signal(SIGXFSZ, SIG_DFL);
    // The same for these, so the program reacts to them as it would when started by a shell.
    for (const int signal_number : {SIGINT, SIGTERM, SIGHUP}) ::signal(signal_number, SIG_DFL);
    // Privileges are dropped only for root. setgid comes first because after setuid the process
    // may no longer change its group.
    if (conditions.unprivileged && ::geteuid() == 0) {
        if (::setgid(UNPRIVILEGED_USER) != 0 || ::setuid(UNPRIVILEGED_USER) != 0) ::_exit(126);
    }
#if !defined(__SANITIZE_ADDRESS__)
    // This is left out under AddressSanitizer, which reserves far more address space than such a
    // limit allows.
    if (conditions.addressSpaceLimit) {
        const rlimit limit{static_cast<rlim_t>(*conditions.addressSpaceLimit),
                           static_cast<rlim_t>(*conditions.addressSpaceLimit)};
        if (::setrlimit(RLIMIT_AS, &limit) != 0) ::_exit(126);
    }
#endif
    if (conditions.fileSizeLimit) {
        const rlimit limit{static_cast<rlim_t>(*conditions.fileSizeLimit), static_cast<rlim_t>(*conditions.fileSizeLimit)};
        if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) ::_exit(126);
    }
    ::execv(program.c_str(), argv.data());
    ::_exit(127);
}

}  // namespace

ProgramOutcome run_program(const std::string& program, const std::vector<std::string>& arguments,
                           const std::string& folder, const ProgramConditions& conditions) {
    const ScratchFolder streams;
    const std::string out_path = streams.file("out");
    const std::string err_path = streams.file("err");
    // dup2's copies on 1 and 2 do not carry O_CLOEXEC, so only these originals close at execv.
    const int out = ::open(out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    const int err = ::open(err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (out < 0 || err < 0) throw std::runtime_error("cannot capture the program's output");

    // argv points into `words`; the first word is the program itself, as execv expects.
    std::vector<std::string> words{program};
    words.insert(words.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (std::string& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);

    const pid_t child = ::fork();
    if (child == 0) start(program, argv, folder, conditions, out, err);
    ::close(out);
    ::close(err);
    if (child < 0) throw std::runtime_error("cannot start " + program);
    int status = 0;
    // waitpid is retried when a signal interrupts it; any other failure throws.
    while (::waitpid(child, &status, 0) < 0) {
        if (errno != EINTR) throw std::runtime_error("lost " + program);
    }
    ProgramOutcome outcome;
    if (WIFEXITED(status)) outcome.exitCode = WEXITSTATUS(status);
    if (WIFSIGNALED(status)) outcome.signal = WTERMSIG(status);
    outcome.out = read_text_file(out_path);
    outcome.err = read_text_file(err_path);
    return outcome;
}

RandomizerFolder::RandomizerFolder(Image image) {
    fs::create_directories(scratch.file("tools"));
    for (const char* tool : {"dumpsxiso", "mkpsxiso"}) {
        // The tools start as links to the shared fake tools. replace_tool removes a link before
        // writing its script, so the shared file is never written through it.
        fs::create_symlink(std::string(KELMORA_FAKE_TOOLS_DIR) + "/" + tool, scratch.file(std::string("tools/") + tool));
    }
    fs::create_directories(scratch.file("presets"));
    nlohmann::ordered_json preset = fixture_preset();
    preset["gameSettings"]["originalGameBalance"] = false;
    std::ofstream(scratch.file("presets/default.json")) << preset.dump();
    const std::string input = scratch.file("input.bin");
    if (image == Image::Fixture) {
        write_fixture_disc_image(stock_fixture_game_files(), input);
    } else {
        // A blank image is the mark followed by zero bytes, which resize_file adds up to
        // INPUT_IMAGE_SIZE.
        std::ofstream(input, std::ios::binary) << BLANK_IMAGE_MARK;
        fs::resize_file(input, INPUT_IMAGE_SIZE);
    }
}

void RandomizerFolder::replace_tool(const std::string& name, const std::string& script) const {
    const std::string path = scratch.file("tools/" + name);
    fs::remove(path);
    std::ofstream(path) << "#!/bin/sh\n" << script << "\n";
    fs::permissions(path, fs::perms(0755));
}

ProgramOutcome RandomizerFolder::run(const std::vector<std::string>& arguments,
                                     const ProgramConditions& conditions) const {
    // Every run puts --nopause before the test's arguments and starts in the scratch folder.
    std::vector<std::string> all{"--nopause"};
    all.insert(all.end(), arguments.begin(), arguments.end());
    return run_program(KELMORA_FIXTURE_PROGRAM, all, scratch.path().string(), conditions);
}

bool wait_until_ended(const std::string& pid_file) {
    constexpr auto LONGEST = std::chrono::seconds(10);
    std::ifstream in(pid_file);
    long pid = 0;
    // A missing or unreadable pid file counts as ended.
    if (!(in >> pid) || pid <= 0) return true;
    const auto deadline = std::chrono::steady_clock::now() + LONGEST;
    while (std::chrono::steady_clock::now() < deadline) {
        // Gone, or a zombie that nobody has reaped yet.
        std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
        std::string line;
        if (!std::getline(stat, line)) return true;
        // The state follows the last ") " of /proc/<pid>/stat, because the command name in
        // parentheses may itself hold such characters.
        const std::size_t state = line.rfind(") ");
        if (state != std::string::npos && state + 2 < line.size() && line[state + 2] == 'Z') return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
}

std::vector<std::string> with(std::vector<std::string> arguments, const std::vector<std::string>& more) {
    arguments.insert(arguments.end(), more.begin(), more.end());
    return arguments;
}

std::string folder_snapshot(const std::string& folder) {
    // Files up to 1 MiB are taken whole. Larger ones are taken by their first and last 1024 bytes,
    // which keeps big images cheap to compare.
    constexpr std::uintmax_t WHOLE_UP_TO = 1 << 20;
    constexpr std::streamoff ENDS = 1024;
    std::vector<std::string> lines;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(folder)) {
        std::string line = entry.path().lexically_relative(folder).string();
        // symlink_status describes the link itself, so links are recorded by their target path and
        // not followed.
        const fs::file_status status = entry.symlink_status();
        line += " mode " + std::to_string(static_cast<unsigned>(status.permissions()));
        if (fs::is_symlink(status)) {
            line += " link to " + fs::read_symlink(entry.path()).string();
        } else if (fs::is_regular_file(status)) {
            const std::uintmax_t size = fs::file_size(entry.path());
            line += " size " + std::to_string(size) + " ";
            std::ifstream in(entry.path(), std::ios::binary);
            std::string bytes(size <= WHOLE_UP_TO ? size : 2 * ENDS, '\0');
            if (size <= WHOLE_UP_TO) {
                in.read(bytes.data(), static_cast<std::streamsize>(size));
            } else {
                in.read(bytes.data(), ENDS);
                in.seekg(-ENDS, std::ios::end);
                in.read(bytes.data() + ENDS, ENDS);
            }
            line += bytes;
        } else if (fs::is_directory(status)) {
            line += " folder";
        }
        lines.push_back(line);
    }
    // Sorting makes the snapshot independent of the order in which the folder is walked.
    std::sort(lines.begin(), lines.end());
    std::string snapshot;
    for (const std::string& line : lines) snapshot += line + "\n";
    return snapshot;
}

}  // namespace kelmora::testing
