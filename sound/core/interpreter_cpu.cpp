// The MIPS R3000 core: the step loop of a driver call and the instruction
// set. Branch delay slots are modelled (a branch writes its target into NPC);
// load delay slots, exceptions, interrupts, coprocessor state, caches and
// timing are not. Overflow never traps and division by zero gives the MIPS
// results, so nothing the guest does traps the host.

#include "core/driver_hooks.hpp"
#include "core/interpreter.hpp"
#include "core/interpreter_faults.hpp"
#include "core/interpreter_memory.hpp"

namespace sound {

namespace {

constexpr uint32_t sign_extend16(uint32_t value) {
    return static_cast<uint32_t>(static_cast<int32_t>(static_cast<int16_t>(value & 0xFFFF)));
}

constexpr uint32_t sign_extend8(uint32_t value) {
    return static_cast<uint32_t>(static_cast<int32_t>(static_cast<int8_t>(value & 0xFF)));
}

// The little-endian MIPS I merges of an unaligned word access; k is the byte
// offset of the address inside its aligned word.
constexpr uint32_t merge_lwl(uint32_t reg, uint32_t word, uint32_t k) {
    return (reg & (0x00FFFFFFu >> (8 * k))) | (word << (24 - 8 * k));
}

constexpr uint32_t merge_lwr(uint32_t reg, uint32_t word, uint32_t k) {
    return (reg & ~(0xFFFFFFFFu >> (8 * k))) | (word >> (8 * k));
}

constexpr uint32_t merge_swl(uint32_t reg, uint32_t word, uint32_t k) {
    return (word & ~(0xFFFFFFFFu >> (24 - 8 * k))) | (reg >> (24 - 8 * k));
}

constexpr uint32_t merge_swr(uint32_t reg, uint32_t word, uint32_t k) {
    return (word & ~(0xFFFFFFFFu << (8 * k))) | (reg << (8 * k));
}

[[noreturn]] void bad_op(uint32_t word, uint32_t address) {
    raise_fault(FAULT_BAD_INSTRUCTION, fault_text("bad op %08x at %08x\n", word, address));
}

void divide_signed(uint32_t dividend, uint32_t divisor) {
    const auto n = static_cast<int32_t>(dividend);
    const auto d = static_cast<int32_t>(divisor);
    if (d == 0) {
        cpu.LO = n >= 0 ? 0xFFFFFFFFu : 1u;
        cpu.HI = dividend;
    } else if (dividend == 0x80000000u && d == -1) {
        cpu.LO = 0x80000000u;
        cpu.HI = 0;
    } else {
        cpu.LO = static_cast<uint32_t>(n / d);
        cpu.HI = static_cast<uint32_t>(n % d);
    }
}

void divide_unsigned(uint32_t dividend, uint32_t divisor) {
    if (divisor == 0) {
        cpu.LO = 0xFFFFFFFFu;
        cpu.HI = dividend;
    } else {
        cpu.LO = dividend / divisor;
        cpu.HI = dividend % divisor;
    }
}

// Function field of opcode 0; pc is the instruction's own address.
inline void execute_special(uint32_t w, uint32_t pc) {
    auto& r = cpu.R;
    const uint32_t rs = (w >> 21) & 31;
    const uint32_t rt = (w >> 16) & 31;
    const uint32_t rd = (w >> 11) & 31;
    const uint32_t sa = (w >> 6) & 31;
    switch (w & 63) {
    case 0: r[rd] = r[rt] << sa; return;                                                     // SLL
    case 2: r[rd] = r[rt] >> sa; return;                                                     // SRL
    case 3: r[rd] = static_cast<uint32_t>(static_cast<int32_t>(r[rt]) >> sa); return;        // SRA
    case 4: r[rd] = r[rt] << (r[rs] & 31); return;                                           // SLLV
    case 6: r[rd] = r[rt] >> (r[rs] & 31); return;                                           // SRLV
    case 7: r[rd] = static_cast<uint32_t>(static_cast<int32_t>(r[rt]) >> (r[rs] & 31)); return;  // SRAV
    case 8: cpu.NPC = r[rs]; return;                                                         // JR
    case 9: {                                                                                // JALR
        const uint32_t target = r[rs];
        r[rd] = pc + 8;
        cpu.NPC = target;
        return;
    }
    case 12: return;  // SYSCALL
    case 13: raise_fault(FAULT_BAD_INSTRUCTION, fault_text("break at %08x\n", pc));
    case 16: r[rd] = cpu.HI; return;  // MFHI
    case 17: cpu.HI = r[rs]; return;  // MTHI
    case 18: r[rd] = cpu.LO; return;  // MFLO
    case 19: cpu.LO = r[rs]; return;  // MTLO
    case 24: {                        // MULT
        const auto product = static_cast<uint64_t>(static_cast<int64_t>(static_cast<int32_t>(r[rs])) *
                                                   static_cast<int32_t>(r[rt]));
        cpu.LO = static_cast<uint32_t>(product);
        cpu.HI = static_cast<uint32_t>(product >> 32);
        return;
    }
    case 25: {  // MULTU
        const uint64_t product = static_cast<uint64_t>(r[rs]) * r[rt];
        cpu.LO = static_cast<uint32_t>(product);
        cpu.HI = static_cast<uint32_t>(product >> 32);
        return;
    }
    case 26: divide_signed(r[rs], r[rt]); return;                                               // DIV
    case 27: divide_unsigned(r[rs], r[rt]); return;                                             // DIVU
    case 32: case 33: r[rd] = r[rs] + r[rt]; return;                                            // ADD, ADDU
    case 34: case 35: r[rd] = r[rs] - r[rt]; return;                                            // SUB, SUBU
    case 36: r[rd] = r[rs] & r[rt]; return;                                                     // AND
    case 37: r[rd] = r[rs] | r[rt]; return;                                                     // OR
    case 38: r[rd] = r[rs] ^ r[rt]; return;                                                     // XOR
    case 39: r[rd] = ~(r[rs] | r[rt]); return;                                                  // NOR
    case 42: r[rd] = static_cast<int32_t>(r[rs]) < static_cast<int32_t>(r[rt]) ? 1 : 0; return;  // SLT
    case 43: r[rd] = r[rs] < r[rt] ? 1 : 0; return;                                             // SLTU
    default: raise_fault(FAULT_BAD_INSTRUCTION, fault_text("bad special %08x at %08x\n", w, pc));
    }
}

// Executes one instruction; pc is its own address and cpu.PC already holds
// its delay slot.
inline void execute(uint32_t w, uint32_t pc) {
    auto& r = cpu.R;
    const uint32_t rs = (w >> 21) & 31;
    const uint32_t rt = (w >> 16) & 31;
    const uint32_t imm = sign_extend16(w);
    const uint32_t branch_target = cpu.PC + (imm << 2);
    const uint32_t address = r[rs] + imm;
    switch (w >> 26) {
    case 0: execute_special(w, pc); return;
    case 1: {  // REGIMM: BLTZ, BGEZ, BLTZAL, BGEZAL (bits 17-19 not examined)
        const bool negative = static_cast<int32_t>(r[rs]) < 0;
        const bool taken = (w & (1u << 16)) ? !negative : negative;
        if (w & (1u << 20)) r[31] = pc + 8;
        if (taken) cpu.NPC = branch_target;
        return;
    }
    case 3: r[31] = pc + 8; [[fallthrough]];  // JAL
    case 2: cpu.NPC = (cpu.PC & 0xF0000000u) | ((w & 0x03FFFFFFu) << 2); return;             // J
    case 4: if (r[rs] == r[rt]) cpu.NPC = branch_target; return;                              // BEQ
    case 5: if (r[rs] != r[rt]) cpu.NPC = branch_target; return;                              // BNE
    case 6: if (static_cast<int32_t>(r[rs]) <= 0) cpu.NPC = branch_target; return;            // BLEZ
    case 7: if (static_cast<int32_t>(r[rs]) > 0) cpu.NPC = branch_target; return;             // BGTZ
    case 8: case 9: r[rt] = r[rs] + imm; return;                                              // ADDI, ADDIU
    case 10: r[rt] = static_cast<int32_t>(r[rs]) < static_cast<int32_t>(imm) ? 1 : 0; return;  // SLTI
    case 11: r[rt] = r[rs] < imm ? 1 : 0; return;                                             // SLTIU
    case 12: r[rt] = r[rs] & (w & 0xFFFF); return;                                            // ANDI
    case 13: r[rt] = r[rs] | (w & 0xFFFF); return;                                            // ORI
    case 14: r[rt] = r[rs] ^ (w & 0xFFFF); return;                                            // XORI
    case 15: r[rt] = w << 16; return;                                                         // LUI
    case 16: if (rs == 0) r[rt] = 0; return;  // COP0: MFC0 reads 0, every other form does nothing
    case 18: return;                          // COP2
    case 32: r[rt] = sign_extend8(load8(address)); return;    // LB
    case 33: r[rt] = sign_extend16(load16(address)); return;  // LH
    case 34: r[rt] = merge_lwl(r[rt], load32(address & ~3u), address & 3); return;  // LWL
    case 35: r[rt] = load32(address); return;                 // LW
    case 36: r[rt] = load8(address); return;                  // LBU
    case 37: r[rt] = load16(address); return;                 // LHU
    case 38: r[rt] = merge_lwr(r[rt], load32(address & ~3u), address & 3); return;  // LWR
    case 40: store8(address, r[rt]); return;                  // SB
    case 41: store16(address, r[rt]); return;                 // SH
    case 42: store32(address & ~3u, merge_swl(r[rt], load32(address & ~3u), address & 3)); return;  // SWL
    case 43: store32(address, r[rt]); return;                 // SW
    case 46: store32(address & ~3u, merge_swr(r[rt], load32(address & ~3u), address & 3)); return;  // SWR
    case 50: case 58: return;                                 // LWC2, SWC2
    default: bad_op(w, pc);
    }
}

}  // namespace

int32_t call(uint32_t entry, uint32_t a0, uint32_t a1, uint32_t a2, uint32_t step_limit) {
    auto& r = cpu.R;
    r[REG_V0] = 0;
    r[REG_A0] = a0;
    r[REG_A1] = a1;
    r[REG_A2] = a2;
    r[REG_A3] = 0;
    r[REG_SP] = CALL_STACK_POINTER;
    r[REG_RA] = CALL_END_MARKER;
    cpu.PC = entry;
    cpu.NPC = entry + 4;
    try {
        uint32_t steps = 0;
        do {
            if (steps == step_limit)
                raise_fault(FAULT_RUNAWAY, fault_text("runaway in %08x at %08x\n", entry, cpu.PC));
            const uint32_t pc = cpu.PC;
            if (const DriverHook* hook = find_hook(pc)) {
                r[REG_V0] = serve_hook(*hook);
                cpu.PC = r[REG_RA];
                cpu.NPC = r[REG_RA] + 4;
            } else {
                const uint32_t word = load32(pc);
                cpu.PC = cpu.NPC;
                cpu.NPC = cpu.PC + 4;
                execute(word, pc);
                r[0] = 0;
            }
            ++steps;
        } while (cpu.PC != CALL_END_MARKER);
        return 0;
    } catch (const DriverFault& fault) {
        return fault.code;
    }
}

}  // namespace sound
