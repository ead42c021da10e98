#pragma once

#include <filesystem>

namespace kelmora {

// What the process puts right when a signal ends it (SIGINT, SIGTERM,
// SIGHUP), so that an interrupted run leaves the user's files as they were:
// the temporary file of an unfinished write is removed and a file moved
// aside is moved back.

// Installs the handlers of those signals; one that the process ignores (as
// under nohup) stays ignored. The handler does the pending work and then
// ends the process by the same signal.
void install_interrupt_cleanup();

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
    // Rename the file at `from` to `to`.
    static PendingOnInterrupt move_back(const std::filesystem::path& from, const std::filesystem::path& to);

    // Nothing is pending any more.
    void cancel();

private:
    explicit PendingOnInterrupt(int slot) : slot_(slot) {}

    int slot_ = -1;
};

}  // namespace kelmora
