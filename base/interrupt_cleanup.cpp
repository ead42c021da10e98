#include "base/interrupt_cleanup.hpp"

#include <unistd.h>

#include <array>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>

namespace kelmora {

namespace {

// The work the handler may find pending at one time: a write's temporary
// file, and two files moved aside.
constexpr std::size_t SLOT_COUNT = 16;
constexpr std::size_t PATH_BYTES = 4096;

enum SlotState : int { FREE, FILLING, REMOVE, MOVE_BACK };

// The handler reads the slots between any two steps of the program, so a
// slot's paths are written while it is FILLING and only then marked.
struct Slot {
    std::atomic<int> state{FREE};
    std::array<char, PATH_BYTES> first{};
    std::array<char, PATH_BYTES> second{};
};

std::array<Slot, SLOT_COUNT> slots;

constexpr std::array<int, 3> INTERRUPTS{SIGINT, SIGTERM, SIGHUP};

bool copy_path(const std::filesystem::path& path, std::array<char, PATH_BYTES>& into) {
    const std::string& text = path.native();
    if (text.size() >= into.size()) return false;
    std::memcpy(into.data(), text.c_str(), text.size() + 1);
    return true;
}

int claim(SlotState kind, const std::filesystem::path& first, const std::filesystem::path& second) {
    for (std::size_t index = 0; index < slots.size(); ++index) {
        int expected = FREE;
        if (!slots[index].state.compare_exchange_strong(expected, FILLING)) continue;
        if (!copy_path(first, slots[index].first) || !copy_path(second, slots[index].second)) {
            slots[index].state.store(FREE);
            return -1;
        }
        slots[index].state.store(kind);
        return static_cast<int>(index);
    }
    return -1;
}

extern "C" void put_right_and_end(int signal_number) {
    const int saved_error = errno;
    for (Slot& slot : slots) {
        const int state = slot.state.load();
        if (state == REMOVE) ::unlink(slot.first.data());
        if (state == MOVE_BACK) std::rename(slot.first.data(), slot.second.data());
    }
    // Ends the process by the same signal once the handler returns.
    struct sigaction standard {};
    standard.sa_handler = SIG_DFL;
    ::sigemptyset(&standard.sa_mask);
    ::sigaction(signal_number, &standard, nullptr);
    ::raise(signal_number);
    errno = saved_error;
}

}  // namespace

void install_interrupt_cleanup() {
    for (const int signal_number : INTERRUPTS) {
        struct sigaction current {};
        if (::sigaction(signal_number, nullptr, &current) != 0 || current.sa_handler == SIG_IGN) continue;
        struct sigaction handler {};
        handler.sa_handler = put_right_and_end;
        ::sigemptyset(&handler.sa_mask);
        for (const int other : INTERRUPTS) ::sigaddset(&handler.sa_mask, other);
        ::sigaction(signal_number, &handler, nullptr);
    }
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
    return PendingOnInterrupt(claim(REMOVE, path, ""));
}

PendingOnInterrupt PendingOnInterrupt::move_back(const std::filesystem::path& from, const std::filesystem::path& to) {
    return PendingOnInterrupt(claim(MOVE_BACK, from, to));
}

void PendingOnInterrupt::cancel() {
    if (slot_ < 0) return;
    slots[static_cast<std::size_t>(slot_)].state.store(FREE);
    slot_ = -1;
}

}  // namespace kelmora
