#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <map>

#include "gamefiles/byte_array.hpp"

namespace kelmora::testing {

// Runs the routines that the patches write into the game, for the tests: a
// MIPS I machine with the instructions that MipsCode emits (branch delay
// slots included, loads without a delay), over a sparse memory in which
// only written bytes may be read. Calls into the game's own routines reach
// stand-ins given by the test. Every fault throws std::runtime_error.
class MipsMachine {
public:
    // A stand-in for a routine of the game: it sees the machine when the
    // call arrives and returns to $ra afterwards.
    using Routine = std::function<void(MipsMachine&)>;

    void write(std::uint32_t address, const ByteArray& bytes);
    void write_word(std::uint32_t address, std::uint32_t value);
    void write_halfword(std::uint32_t address, std::uint32_t value);
    std::uint8_t byte(std::uint32_t address) const;
    std::uint32_t word(std::uint32_t address) const;
    std::uint16_t halfword(std::uint32_t address) const;
    // Whether the byte has been written.
    bool holds(std::uint32_t address) const { return memory_.contains(address); }

    void stand_in(std::uint32_t address, Routine routine) { routines_[address] = std::move(routine); }

    // Runs from `start` until the program counter reaches `stop`; more than
    // `limit` instructions is a fault.
    void run(std::uint32_t start, std::uint32_t stop, std::uint32_t limit = 100000);

    std::array<std::uint32_t, 32> reg{};
    std::uint32_t pc = 0;

private:
    // Runs the instruction at pc; a branch or jump sets the pending target.
    void step();
    void store(std::uint32_t address, std::uint32_t value, std::uint32_t width);
    std::uint32_t load(std::uint32_t address, std::uint32_t width) const;
    void set(std::uint32_t r, std::uint32_t value);

    std::map<std::uint32_t, std::uint8_t> memory_;
    std::map<std::uint32_t, Routine> routines_;
    std::uint32_t lo_ = 0;
    std::uint32_t hi_ = 0;
    bool branching_ = false;
    std::uint32_t target_ = 0;
};

}  // namespace kelmora::testing
