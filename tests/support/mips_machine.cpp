#include "support/mips_machine.hpp"

#include <sstream>
#include <stdexcept>
#include <string>

namespace kelmora::testing {

namespace {

constexpr std::uint32_t RA = 31;

std::string hex(std::uint32_t value) {
    std::ostringstream text;
    text << "0x" << std::hex << value;
    return text.str();
}

// Moves the low `width` bytes to the top and shifts them back arithmetically, so 0xFFF0 with width
// 2 becomes 0xFFFFFFF0.
std::uint32_t sign_extend(std::uint32_t value, std::uint32_t width) {
    const std::uint32_t shift = 32 - 8 * width;
    return static_cast<std::uint32_t>(static_cast<std::int32_t>(value << shift) >> shift);
}

}  // namespace

void MipsMachine::write(std::uint32_t address, const ByteArray& bytes) {
    // Raw bytes need no alignment, unlike write_word and write_halfword.
    for (std::uint32_t i = 0; i < bytes.size(); ++i) memory_[address + i] = bytes[i];
}

void MipsMachine::write_word(std::uint32_t address, std::uint32_t value) { store(address, value, 4); }

void MipsMachine::write_halfword(std::uint32_t address, std::uint32_t value) { store(address, value, 2); }

std::uint8_t MipsMachine::byte(std::uint32_t address) const { return static_cast<std::uint8_t>(load(address, 1)); }

std::uint32_t MipsMachine::word(std::uint32_t address) const { return load(address, 4); }

std::uint16_t MipsMachine::halfword(std::uint32_t address) const {
    return static_cast<std::uint16_t>(load(address, 2));
}

void MipsMachine::store(std::uint32_t address, std::uint32_t value, std::uint32_t width) {
    if (address % width != 0) throw std::runtime_error("unaligned store at " + hex(address));
    // The low byte goes to the lowest address, so 0x11223344 at 0x100 puts 0x44 at 0x100 and 0x11
    // at 0x103.
    for (std::uint32_t i = 0; i < width; ++i) memory_[address + i] = static_cast<std::uint8_t>(value >> 8 * i);
}

std::uint32_t MipsMachine::load(std::uint32_t address, std::uint32_t width) const {
    if (address % width != 0) throw std::runtime_error("unaligned load at " + hex(address));
    std::uint32_t value = 0;
    for (std::uint32_t i = 0; i < width; ++i) {
        const auto found = memory_.find(address + i);
        // A routine that reads memory the test never set fails here instead of reading zero.
        if (found == memory_.end()) throw std::runtime_error("load of unwritten memory at " + hex(address + i));
        value |= std::uint32_t{found->second} << 8 * i;
    }
    return value;
}

void MipsMachine::set(std::uint32_t r, std::uint32_t value) {
    // Writes to register 0 are dropped, so it always reads zero.
    if (r != 0) reg[r] = value;
}

void MipsMachine::run(std::uint32_t start, std::uint32_t stop, std::uint32_t limit) {
    pc = start;
    branching_ = false;
    // The loop goes on at stop while a branch is pending, so the delay slot of the final jump
    // still runs.
    for (std::uint32_t count = 0; pc != stop || branching_;) {
        const auto routine = routines_.find(pc);
        if (!branching_ && routine != routines_.end()) {
            routine->second(*this);
            pc = reg[RA];
            continue;
        }
        if (++count > limit) throw std::runtime_error("no end after " + std::to_string(limit) + " instructions");
        step();
    }
}

void MipsMachine::step() {
    const std::uint32_t instruction = word(pc);
    // The previous instruction's branch state is kept before clearing it, so this instruction runs
    // as that branch's delay slot and then moves to its target.
    const bool in_delay_slot = branching_;
    const std::uint32_t delayed_target = target_;
    branching_ = false;

    const std::uint32_t op = instruction >> 26;
    const std::uint32_t rs = instruction >> 21 & 31;
    const std::uint32_t rt = instruction >> 16 & 31;
    const std::uint32_t rd = instruction >> 11 & 31;
    const std::uint32_t immediate = instruction & 0xFFFF;
    const std::uint32_t simm = sign_extend(immediate, 2);
    const std::uint32_t address = reg[rs] + simm;
    const auto branch = [&](bool taken) {
        branching_ = true;
        // Offsets count in words from the delay slot, so simm 3 at pc 0x100 gives 0x110. A branch
        // not taken continues at pc+8, past its delay slot.
        target_ = taken ? pc + 4 + (simm << 2) : pc + 8;
    };
    const auto jump = [&](std::uint32_t target) {
        branching_ = true;
        target_ = target;
    };
    const auto unknown = [&] { throw std::runtime_error("unknown instruction " + hex(instruction) + " at " + hex(pc)); };

    switch (op) {
    case 0:
        switch (instruction & 63) {
        case 0x00: set(rd, reg[rt] << (instruction >> 6 & 31)); break;
        case 0x08: jump(reg[rs]); break;
        case 0x12: set(rd, lo_); break;
        case 0x18: {
            const std::int64_t product = std::int64_t{static_cast<std::int32_t>(reg[rs])} *
                                         static_cast<std::int32_t>(reg[rt]);
            lo_ = static_cast<std::uint32_t>(product);
            hi_ = static_cast<std::uint32_t>(static_cast<std::uint64_t>(product) >> 32);
            break;
        }
        case 0x19: {
            const std::uint64_t product = std::uint64_t{reg[rs]} * reg[rt];
            lo_ = static_cast<std::uint32_t>(product);
            hi_ = static_cast<std::uint32_t>(product >> 32);
            break;
        }
        case 0x20: {
            const std::int64_t sum = std::int64_t{static_cast<std::int32_t>(reg[rs])} + static_cast<std::int32_t>(reg[rt]);
            // Signed add throws when the sum leaves the 32-bit range; addu (0x21) wraps instead.
            if (sum != static_cast<std::int32_t>(sum)) throw std::runtime_error("add overflows at " + hex(pc));
            set(rd, static_cast<std::uint32_t>(sum));
            break;
        }
        case 0x21: set(rd, reg[rs] + reg[rt]); break;
        case 0x24: set(rd, reg[rs] & reg[rt]); break;
        case 0x2A: set(rd, static_cast<std::int32_t>(reg[rs]) < static_cast<std::int32_t>(reg[rt]) ? 1 : 0); break;
        default: unknown();
        }
        break;
    case 1:
        if (rt == 0) {
            branch(static_cast<std::int32_t>(reg[rs]) < 0);
        } else if (rt == 1) {
            branch(static_cast<std::int32_t>(reg[rs]) >= 0);
        } else {
            unknown();
        }
        break;
    // Keeps the top four bits of the delay slot's address and replaces the rest with the 26-bit
    // index times 4.
    case 2: jump(((pc + 4) & 0xF0000000) | (instruction & 0x03FFFFFF) << 2); break;
    case 3:
        set(RA, pc + 8);
        jump(((pc + 4) & 0xF0000000) | (instruction & 0x03FFFFFF) << 2);
        break;
    case 4: branch(reg[rs] == reg[rt]); break;
    case 5: branch(reg[rs] != reg[rt]); break;
    case 9: set(rt, reg[rs] + simm); break;
    case 10: set(rt, static_cast<std::int32_t>(reg[rs]) < static_cast<std::int32_t>(simm) ? 1 : 0); break;
    case 15: set(rt, immediate << 16); break;
    case 0x20: set(rt, sign_extend(load(address, 1), 1)); break;
    case 0x21: set(rt, sign_extend(load(address, 2), 2)); break;
    case 0x23: set(rt, load(address, 4)); break;
    case 0x28: store(address, reg[rt], 1); break;
    case 0x29: store(address, reg[rt], 2); break;
    case 0x2B: store(address, reg[rt], 4); break;
    default: unknown();
    }

    if (in_delay_slot) {
        // A branch inside a delay slot throws instead of being given a meaning.
        if (branching_) throw std::runtime_error("branch in a delay slot at " + hex(pc));
        pc = delayed_target;
    } else {
        pc += 4;
    }
}

}  // namespace kelmora::testing
