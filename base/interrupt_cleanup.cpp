#include "base/interrupt_cleanup.hpp"

#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>

namespace kelmora {

namespace {

// The work the handler may find pending at one time: a write's temporary
// file, two files moved aside and a running outside program.
constexpr std::size_t SLOT_COUNT = 16;
constexpr std::size_t PATH_BYTES = 4096;
constexpr std::size_t MESSAGE_BYTES = 2 * PATH_BYTES + 256;

enum SlotState : int { FREE, FILLING, REMOVE, MOVE_BACK, END_CHILD };

// The handler reads the slots between any two steps of the program, so a
// slot's contents are written while it is FILLING and only then marked.
struct Slot {
    std::atomic<int> state{FREE};
    std::array<char, PATH_BYTES> first{};
    std::array<char, PATH_BYTES> second{};
    std::array<char, MESSAGE_BYTES> failure{};
    pid_t child = 0;
};

std::array<Slot, SLOT_COUNT> slots;

constexpr std::array<int, 3> INTERRUPTS{SIGINT, SIGTERM, SIGHUP};

template <std::size_t Size>
bool copy_text(std::string_view text, std::array<char, Size>& into) {
    if (text.size() >= into.size()) return false;
    std::memcpy(into.data(), text.data(), text.size());
    into[text.size()] = '\0';
    return true;
}

// A free slot, marked FILLING, or -1.
int claim() {
    for (std::size_t index = 0; index < slots.size(); ++index) {
        int expected = FREE;
        if (slots[index].state.compare_exchange_strong(expected, FILLING)) return static_cast<int>(index);
    }
    return -1;
}

int claim_paths(SlotState kind, const std::filesystem::path& first, const std::filesystem::path& second,
                std::string_view failure) {
    const int index = claim();
    if (index < 0) return -1;
    Slot& slot = slots[static_cast<std::size_t>(index)];
    if (!copy_text(first.native(), slot.first) || !copy_text(second.native(), slot.second)) {
        slot.state.store(FREE);
        return -1;
    }
    // A line too long to keep is left out; the work is done all the same.
    if (!copy_text(failure, slot.failure)) slot.failure[0] = '\0';
    slot.state.store(kind);
    return index;
}

void write_line(const char* text) {
    std::size_t left = std::strlen(text);
    while (left > 0) {
        const ssize_t written = ::write(STDERR_FILENO, text, left);
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) return;
        text += written;
        left -= static_cast<std::size_t>(written);
    }
}

// Only calls that are safe in a signal handler.
extern "C" void put_right_and_end(int signal_number) {
    const int saved_error = errno;
    // The outside program first, so that nothing it does afterwards undoes
    // what is put back.
    for (Slot& slot : slots) {
        if (slot.state.load() != END_CHILD) continue;
        ::kill(slot.child, signal_number);
        while (::waitpid(slot.child, nullptr, 0) == -1 && errno == EINTR) {
        }
    }
    for (Slot& slot : slots) {
        const int state = slot.state.load();
        if (state == REMOVE) ::unlink(slot.first.data());
        if (state == MOVE_BACK && std::rename(slot.first.data(), slot.second.data()) != 0 && slot.failure[0] != '\0') {
            write_line(slot.failure.data());
            write_line("\n");
        }
    }
    // Ends the process by the same signal once the handler returns.
    struct sigaction standard {};
    standard.sa_handler = SIG_DFL;
    ::sigemptyset(&standard.sa_mask);
    ::sigaction(signal_number, &standard, nullptr);
    ::raise(signal_number);
    errno = saved_error;
}

sigset_t interrupt_set() {
    sigset_t set;
    ::sigemptyset(&set);
    for (const int signal_number : INTERRUPTS) ::sigaddset(&set, signal_number);
    return set;
}

}  // namespace

void install_interrupt_cleanup() {
    for (const int signal_number : INTERRUPTS) {
        struct sigaction current {};
        if (::sigaction(signal_number, nullptr, &current) != 0 || current.sa_handler == SIG_IGN) continue;
        struct sigaction handler {};
        handler.sa_handler = put_right_and_end;
        handler.sa_mask = interrupt_set();
        ::sigaction(signal_number, &handler, nullptr);
    }
}

InterruptsHeld::InterruptsHeld() {
    const sigset_t interrupts = interrupt_set();
    held_ = ::sigprocmask(SIG_BLOCK, &interrupts, &saved_) == 0;
}

void InterruptsHeld::release() {
    if (!held_) return;
    held_ = false;
    ::sigprocmask(SIG_SETMASK, &saved_, nullptr);
}

PendingOnInterrupt& PendingOnInterrupt::operator=(PendingOnInterrupt&& other) noexcept {
    if (this != &other) {
        cancel();
        slot_ = other.slot_;
        other.slot_ = -1;
    }
    return *this;
}

PendingOnInterrupt PendingOnInterrupt::removal(const std::filesystem::path& path) {
    return PendingOnInterrupt(claim_paths(REMOVE, path, "", ""));
}

PendingOnInterrupt PendingOnInterrupt::move_back(const std::filesystem::path& from, const std::filesystem::path& to,
                                                 std::string_view failure) {
    return PendingOnInterrupt(claim_paths(MOVE_BACK, from, to, failure));
}

PendingOnInterrupt PendingOnInterrupt::child_ending(pid_t child) {
    const int index = claim();
    if (index >= 0) {
        slots[static_cast<std::size_t>(index)].child = child;
        slots[static_cast<std::size_t>(index)].state.store(END_CHILD);
    }
    return PendingOnInterrupt(index);
}

void PendingOnInterrupt::cancel() {
    if (slot_ < 0) return;
    slots[static_cast<std::size_t>(slot_)].state.store(FREE);
    slot_ = -1;
}

}  // namespace kelmora
