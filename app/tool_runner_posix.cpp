#include "app/tool_runner.hpp"

#if defined(_WIN32)
#error "The outside tools are started with posix_spawn; this platform has no runner yet."
#endif

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "base/interrupt_cleanup.hpp"

extern char** environ;

namespace kelmora {

namespace {

// Opens the null device on the three standard streams of the child.
class NullStreams {
public:
    NullStreams() {
        ready_ = ::posix_spawn_file_actions_init(&actions_) == 0;
        if (!ready_) return;
        ready_ = ::posix_spawn_file_actions_addopen(&actions_, 0, "/dev/null", O_RDONLY, 0) == 0 &&
                 ::posix_spawn_file_actions_addopen(&actions_, 1, "/dev/null", O_WRONLY, 0) == 0 &&
                 ::posix_spawn_file_actions_addopen(&actions_, 2, "/dev/null", O_WRONLY, 0) == 0;
        initialised_ = true;
    }
    ~NullStreams() {
        if (initialised_) ::posix_spawn_file_actions_destroy(&actions_);
    }
    NullStreams(const NullStreams&) = delete;
    NullStreams& operator=(const NullStreams&) = delete;

    bool ready() const { return ready_; }
    const posix_spawn_file_actions_t* actions() const { return &actions_; }

private:
    posix_spawn_file_actions_t actions_{};
    bool ready_ = false;
    bool initialised_ = false;
};

// The signal state the child starts with: nothing blocked, and SIGXFSZ at
// its default action, since the program ignores it for itself (main) so
// that its own writes past the file size limit fail with "File too large".
// Handlers, as of the interrupts, go back to the default at the start of
// the program by themselves; what the process ignored from its start (as
// SIGHUP under nohup) stays ignored.
class DefaultSignals {
public:
    DefaultSignals() {
        if (::posix_spawnattr_init(&attributes_) != 0) return;
        initialised_ = true;
        sigset_t none;
        sigset_t defaults;
        ::sigemptyset(&none);
        ::sigemptyset(&defaults);
        ::sigaddset(&defaults, SIGXFSZ);
        ready_ = ::posix_spawnattr_setsigmask(&attributes_, &none) == 0 &&
                 ::posix_spawnattr_setsigdefault(&attributes_, &defaults) == 0 &&
                 ::posix_spawnattr_setflags(&attributes_, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF) == 0;
    }
    ~DefaultSignals() {
        if (initialised_) ::posix_spawnattr_destroy(&attributes_);
    }
    DefaultSignals(const DefaultSignals&) = delete;
    DefaultSignals& operator=(const DefaultSignals&) = delete;

    bool ready() const { return ready_; }
    const posix_spawnattr_t* attributes() const { return &attributes_; }

private:
    posix_spawnattr_t attributes_{};
    bool ready_ = false;
    bool initialised_ = false;
};

// Waits for the child to end without reaping it, so that its process
// number stays its own while a signal handler may still send it a signal.
bool wait_without_reaping(pid_t child) {
    siginfo_t info{};
    while (::waitid(P_PID, static_cast<id_t>(child), &info, WEXITED | WNOWAIT) == -1) {
        if (errno != EINTR) return false;
    }
    return true;
}

}  // namespace

std::string tool_end_text(const ToolEnd& end) {
    switch (end.how) {
        case ToolEnd::How::Exited:
            return "ended with status " + std::to_string(end.value);
        case ToolEnd::How::Signalled: {
            const char* const name = ::strsignal(end.value);
            return "was ended by signal " + std::to_string(end.value) + (name ? " (" + std::string(name) + ")" : "");
        }
        case ToolEnd::How::NotStarted:
            break;
    }
    return "could not be run";
}

ToolEnd run_tool(const std::string& program, const std::vector<std::string>& arguments) {
    std::vector<char*> argv;
    argv.reserve(arguments.size() + 2);
    argv.push_back(const_cast<char*>(program.c_str()));
    for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);

    const NullStreams streams;
    if (!streams.ready()) return {ToolEnd::How::NotStarted, errno};
    const DefaultSignals signals;
    if (!signals.ready()) return {ToolEnd::How::NotStarted, errno};

    // From its start to its end, a signal that ends the run ends the child
    // first (install_interrupt_cleanup): none may come before the child is
    // known to the handler, nor after the child is reaped.
    InterruptsHeld held;
    pid_t child = 0;
    if (const int error =
            ::posix_spawn(&child, program.c_str(), streams.actions(), signals.attributes(), argv.data(), environ)) {
        return {ToolEnd::How::NotStarted, error};
    }
    PendingOnInterrupt ending = PendingOnInterrupt::child_ending(child);
    held.release();
    const bool ended = wait_without_reaping(child);
    const int wait_error = errno;

    InterruptsHeld reaping;
    ending.cancel();
    int status = 0;
    if (!ended) return {ToolEnd::How::NotStarted, wait_error};
    while (::waitpid(child, &status, 0) == -1) {
        if (errno != EINTR) return {ToolEnd::How::NotStarted, errno};
    }
    if (WIFSIGNALED(status)) return {ToolEnd::How::Signalled, WTERMSIG(status)};
    if (!WIFEXITED(status)) return {ToolEnd::How::NotStarted, ECHILD};
    return exited(WEXITSTATUS(status));
}

}  // namespace kelmora
