/*
 * Gives tests a separate process to work in. in_child_process forks, runs prepare and then call in
 * the child, and sends call's text back over a pipe. The parent reads to end of file before
 * waiting, and any abnormal end is turned into "child process failed". signal_ending_child reports
 * only the signal that ended a forked child. limit_file_size, limit_address_space_growth and
 * drop_superuser change the process that calls them, so they suit a prepare step inside the child.
 */
#include "support/child_process.hpp"

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <exception>
#include <fstream>
#include <stdexcept>

namespace kelmora::testing {

namespace {

// Used as both user and group id.
constexpr uid_t UNPRIVILEGED_USER = 65534;

#if defined(__SANITIZE_ADDRESS__)
constexpr bool ADDRESS_SANITIZER = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool ADDRESS_SANITIZER = true;
#else
constexpr bool ADDRESS_SANITIZER = false;
#endif
#else
constexpr bool ADDRESS_SANITIZER = false;
#endif

// The bytes of address space that the process holds now.
std::uint64_t address_space_in_use() {
    std::ifstream statm("/proc/self/statm");
    std::uint64_t pages = 0;
    statm >> pages;
    // The first field of statm is the total size in pages, multiplied here into bytes.
    return pages * static_cast<std::uint64_t>(::sysconf(_SC_PAGESIZE));
}

void write_all(int descriptor, const std::string& text) {
    for (std::size_t done = 0; done < text.size();) {
        const ssize_t written = ::write(descriptor, text.data() + done, text.size() - done);
        // Stops on an error or a zero write, so the parent then gets only part of the text.
        if (written <= 0) return;
        done += static_cast<std::size_t>(written);
    }
}

}  // namespace

std::string in_child_process(const std::function<void()>& prepare, const std::function<std::string()>& call) {
    int channel[2];
    if (::pipe(channel) != 0) return "child process failed";
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(channel[0]);
        std::string result;
        try {
            prepare();
            result = call();
        } catch (const std::exception& e) {
            result = std::string("exception: ") + e.what();
        }
        // _exit skips static destructors and atexit handlers, so the child ends without running
        // the parent's copied cleanup.
        write_all(channel[1], result);
        ::_exit(0);
    }
    ::close(channel[1]);
    std::string result;
    char buffer[4096];
    for (;;) {
        const ssize_t got = ::read(channel[0], buffer, sizeof buffer);
        // A read interrupted by a signal is retried, not taken as the end.
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) break;
        result.append(buffer, static_cast<std::size_t>(got));
    }
    ::close(channel[0]);
    int status = 0;
    // After a failed fork no writer is left once channel[1] is closed, so the read loop ends at
    // once and this check reports the failure.
    if (child < 0 || ::waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        return "child process failed";
    }
    return result;
}

std::optional<int> signal_ending_child(const std::function<void()>& call) {
    const pid_t child = ::fork();
    if (child == 0) {
        try {
            call();
        } catch (...) {
        }
        ::_exit(0);
    }
    int status = 0;
    // A child that returns, even after swallowing an exception, exits with 0 and gives nullopt.
    if (child < 0 || ::waitpid(child, &status, 0) != child || !WIFSIGNALED(status)) return std::nullopt;
    return WTERMSIG(status);
}

void limit_file_size(std::uint64_t bytes) {
    // With SIGXFSZ ignored, a write past the limit fails with EFBIG and does not kill the process.
    std::signal(SIGXFSZ, SIG_IGN);
    // The soft and hard limits are equal, so the process cannot raise the limit again.
    const rlimit limit{static_cast<rlim_t>(bytes), static_cast<rlim_t>(bytes)};
    ::setrlimit(RLIMIT_FSIZE, &limit);
}

void limit_address_space_growth(std::uint64_t bytes) {
    if (ADDRESS_SANITIZER) return;
    // The limit is the current size plus the allowance, measured just before it is set.
    const auto limit_bytes = static_cast<rlim_t>(address_space_in_use() + bytes);
    const rlimit limit{limit_bytes, limit_bytes};
    if (::setrlimit(RLIMIT_AS, &limit) != 0) throw std::runtime_error("cannot limit the address space");
}

void drop_superuser() {
    if (::geteuid() != 0) return;
    // setgid must come first: after setuid the process could no longer change its group.
    if (::setgid(UNPRIVILEGED_USER) != 0 || ::setuid(UNPRIVILEGED_USER) != 0) {
        throw std::runtime_error("cannot drop the superuser's rights");
    }
}

}  // namespace kelmora::testing
