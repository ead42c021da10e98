#include "app/tool_runner.hpp"

#if defined(_WIN32)
#error "The outside tools are started with posix_spawn; this platform has no runner yet."
#endif

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <cstring>
#include <string>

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
    pid_t child = 0;
    if (const int error = ::posix_spawn(&child, program.c_str(), streams.actions(), nullptr, argv.data(), environ)) {
        return {ToolEnd::How::NotStarted, error};
    }
    int status = 0;
    while (::waitpid(child, &status, 0) == -1) {
        if (errno != EINTR) return {ToolEnd::How::NotStarted, errno};
    }
    if (WIFSIGNALED(status)) return {ToolEnd::How::Signalled, WTERMSIG(status)};
    if (!WIFEXITED(status)) return {ToolEnd::How::NotStarted, ECHILD};
    return exited(WEXITSTATUS(status));
}

}  // namespace kelmora
