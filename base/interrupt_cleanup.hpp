#pragma once

#include <signal.h>
#include <sys/types.h>

#include <filesystem>
#include <string_view>

namespace kelmora {

// What the process puts right when a signal ends it (SIGINT, SIGTERM,
// SIGHUP), so that an interrupted run leaves the user's files as they were:
// an outside program that runs is ended first, by the same signal, and
// waited for; then the temporary file of an unfinished write is removed and
// a file moved aside is moved back.

// Installs the handlers of those signals; one that the process ignores (as
// under nohup) stays ignored. The handler does the pending work and then
// ends the process by the same signal.
void install_interrupt_cleanup();

// Holds those signals back while it lives, so that no signal comes between
// two steps that belong together (a file made and its removal made
// pending); one that came meanwhile is handled when the hold ends.
class InterruptsHeld {
public:
    InterruptsHeld();
    ~InterruptsHeld() { release(); }
    InterruptsHeld(const InterruptsHeld&) = delete;
    InterruptsHeld& operator=(const InterruptsHeld&) = delete;

    // Ends the hold early.
    void release();

private:
    sigset_t saved_{};
    bool held_ = false;
};

// One piece of that work, pending for as long as the object holds it. A
// path too long to keep (or more pieces than the handler keeps) is simply
// not put right.
class PendingOnInterrupt {
public:
    PendingOnInterrupt() = default;
    ~PendingOnInterrupt() { cancel(); }
    PendingOnInterrupt(PendingOnInterrupt&& other) noexcept : slot_(other.slot_) { other.slot_ = -1; }
    PendingOnInterrupt& operator=(PendingOnInterrupt&& other) noexcept;
    PendingOnInterrupt(const PendingOnInterrupt&) = delete;
    PendingOnInterrupt& operator=(const PendingOnInterrupt&) = delete;

    // Remove the file at the path.
    static PendingOnInterrupt removal(const std::filesystem::path& path);
    // Rename the file at `from` to `to`; when that fails, print the line
    // `failure` on the standard error stream, so that the user learns where
    // the file is.
    static PendingOnInterrupt move_back(const std::filesystem::path& from, const std::filesystem::path& to,
                                        std::string_view failure);
    // Send the signal to the running child process and wait for it to end,
    // before anything else is put right.
    static PendingOnInterrupt child_ending(pid_t child);

    // Nothing is pending any more.
    void cancel();

private:
    explicit PendingOnInterrupt(int slot) : slot_(slot) {}

    int slot_ = -1;
};

}  // namespace kelmora
