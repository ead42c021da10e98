#include "app/tool_runner.hpp"

#if defined(_WIN32)
#error "The outside tools are started with posix_spawn; this platform has no runner yet."
#endif

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>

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

std::optional<int> run_tool(const std::string& program, const std::vector<std::string>& arguments) {
    std::vector<char*> argv;
    argv.reserve(arguments.size() + 2);
    argv.push_back(const_cast<char*>(program.c_str()));
    for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);

    const NullStreams streams;
    if (!streams.ready()) return std::nullopt;
    pid_t child = 0;
    if (::posix_spawn(&child, program.c_str(), streams.actions(), nullptr, argv.data(), environ) != 0) {
        return std::nullopt;
    }
    int status = 0;
    while (::waitpid(child, &status, 0) == -1) {
        if (errno != EINTR) return std::nullopt;
    }
    if (!WIFEXITED(status)) return std::nullopt;
    return WEXITSTATUS(status);
}

}  // namespace kelmora
