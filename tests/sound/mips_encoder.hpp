#pragma once

// A small MIPS I encoder for the tiny guest programs of the interpreter tests
// and benchmark. Branch offsets count instructions from the delay slot, as
// the machine does.

#include <cstdint>
#include <initializer_list>
#include <vector>

namespace sound::test::mips {

// Enumerators are numbered in order, from zero = 0 up to ra = 31.
enum Reg : uint32_t {
    zero, at, v0, v1, a0, a1, a2, a3, t0, t1, t2, t3, t4, t5, t6, t7,
    s0, s1, s2, s3, s4, s5, s6, s7, t8, t9, k0, k1, gp, sp, fp, ra,
};

constexpr uint32_t itype(uint32_t op, uint32_t rs, uint32_t rt, int32_t imm) {
    // The immediate keeps only its low 16 bits, so an offset of -2 is stored as 0xFFFE.
    return op << 26 | rs << 21 | rt << 16 | (static_cast<uint32_t>(imm) & 0xFFFF);
}
constexpr uint32_t special(uint32_t function, uint32_t rs, uint32_t rt, uint32_t rd, uint32_t sa = 0) {
    // The opcode field stays 0; the function goes in the low 6 bits and the shift amount in bits 6
    // to 10.
    return rs << 21 | rt << 16 | rd << 11 | sa << 6 | function;
}
// Bits 2 to 27 of the address are kept, so jal(0x80083F04) gives 0x0C000000 | 0x00020FC1 =
// 0x0C020FC1; the top four address bits are not encoded.
constexpr uint32_t jtype(uint32_t op, uint32_t target) { return op << 26 | ((target >> 2) & 0x03FFFFFF); }

// The all-zero word, which is sll zero, zero, 0.
constexpr uint32_t nop() { return 0; }

// SPECIAL
constexpr uint32_t sll(Reg rd, Reg rt, uint32_t sa) { return special(0, 0, rt, rd, sa); }
constexpr uint32_t srl(Reg rd, Reg rt, uint32_t sa) { return special(2, 0, rt, rd, sa); }
constexpr uint32_t sra(Reg rd, Reg rt, uint32_t sa) { return special(3, 0, rt, rd, sa); }
constexpr uint32_t sllv(Reg rd, Reg rt, Reg rs) { return special(4, rs, rt, rd); }
constexpr uint32_t srlv(Reg rd, Reg rt, Reg rs) { return special(6, rs, rt, rd); }
constexpr uint32_t srav(Reg rd, Reg rt, Reg rs) { return special(7, rs, rt, rd); }
constexpr uint32_t jr(Reg rs) { return special(8, rs, 0, 0); }
constexpr uint32_t jalr(Reg rd, Reg rs) { return special(9, rs, 0, rd); }
constexpr uint32_t syscall() { return special(12, 0, 0, 0); }
// The break code goes in bits 6 to 25 under opcode 0 and function 13.
constexpr uint32_t break_(uint32_t code = 0) { return code << 6 | 13; }
constexpr uint32_t mfhi(Reg rd) { return special(16, 0, 0, rd); }
constexpr uint32_t mthi(Reg rs) { return special(17, rs, 0, 0); }
constexpr uint32_t mflo(Reg rd) { return special(18, 0, 0, rd); }
constexpr uint32_t mtlo(Reg rs) { return special(19, rs, 0, 0); }
constexpr uint32_t mult(Reg rs, Reg rt) { return special(24, rs, rt, 0); }
constexpr uint32_t multu(Reg rs, Reg rt) { return special(25, rs, rt, 0); }
constexpr uint32_t div(Reg rs, Reg rt) { return special(26, rs, rt, 0); }
constexpr uint32_t divu(Reg rs, Reg rt) { return special(27, rs, rt, 0); }
constexpr uint32_t add(Reg rd, Reg rs, Reg rt) { return special(32, rs, rt, rd); }
constexpr uint32_t addu(Reg rd, Reg rs, Reg rt) { return special(33, rs, rt, rd); }
constexpr uint32_t sub(Reg rd, Reg rs, Reg rt) { return special(34, rs, rt, rd); }
constexpr uint32_t subu(Reg rd, Reg rs, Reg rt) { return special(35, rs, rt, rd); }
constexpr uint32_t and_(Reg rd, Reg rs, Reg rt) { return special(36, rs, rt, rd); }
constexpr uint32_t or_(Reg rd, Reg rs, Reg rt) { return special(37, rs, rt, rd); }
constexpr uint32_t xor_(Reg rd, Reg rs, Reg rt) { return special(38, rs, rt, rd); }
constexpr uint32_t nor(Reg rd, Reg rs, Reg rt) { return special(39, rs, rt, rd); }
constexpr uint32_t slt(Reg rd, Reg rs, Reg rt) { return special(42, rs, rt, rd); }
constexpr uint32_t sltu(Reg rd, Reg rs, Reg rt) { return special(43, rs, rt, rd); }

// REGIMM
constexpr uint32_t bltz(Reg rs, int32_t offset) { return itype(1, rs, 0, offset); }
constexpr uint32_t bgez(Reg rs, int32_t offset) { return itype(1, rs, 1, offset); }
constexpr uint32_t bltzal(Reg rs, int32_t offset) { return itype(1, rs, 16, offset); }
constexpr uint32_t bgezal(Reg rs, int32_t offset) { return itype(1, rs, 17, offset); }

// Jumps and branches
constexpr uint32_t j(uint32_t target) { return jtype(2, target); }
constexpr uint32_t jal(uint32_t target) { return jtype(3, target); }
// beq(zero, zero, -2) as the second word of a loop has its delay slot at word 2, so it goes back
// to word 0.
constexpr uint32_t beq(Reg rs, Reg rt, int32_t offset) { return itype(4, rs, rt, offset); }
constexpr uint32_t bne(Reg rs, Reg rt, int32_t offset) { return itype(5, rs, rt, offset); }
constexpr uint32_t blez(Reg rs, int32_t offset) { return itype(6, rs, 0, offset); }
constexpr uint32_t bgtz(Reg rs, int32_t offset) { return itype(7, rs, 0, offset); }

// Immediates
constexpr uint32_t addi(Reg rt, Reg rs, int32_t imm) { return itype(8, rs, rt, imm); }
constexpr uint32_t addiu(Reg rt, Reg rs, int32_t imm) { return itype(9, rs, rt, imm); }
constexpr uint32_t slti(Reg rt, Reg rs, int32_t imm) { return itype(10, rs, rt, imm); }
constexpr uint32_t sltiu(Reg rt, Reg rs, int32_t imm) { return itype(11, rs, rt, imm); }
// The unsigned immediate is cast and then masked by itype, so any bits above 0xFFFF are lost.
constexpr uint32_t andi(Reg rt, Reg rs, uint32_t imm) { return itype(12, rs, rt, static_cast<int32_t>(imm)); }
constexpr uint32_t ori(Reg rt, Reg rs, uint32_t imm) { return itype(13, rs, rt, static_cast<int32_t>(imm)); }
constexpr uint32_t xori(Reg rt, Reg rs, uint32_t imm) { return itype(14, rs, rt, static_cast<int32_t>(imm)); }
// The value given is the upper half itself, and rs is 0.
constexpr uint32_t lui(Reg rt, uint32_t imm) { return itype(15, 0, rt, static_cast<int32_t>(imm)); }

// Coprocessors
constexpr uint32_t mfc0(Reg rt, uint32_t rd) { return 16u << 26 | 0u << 21 | rt << 16 | rd << 11; }
constexpr uint32_t mtc0(Reg rt, uint32_t rd) { return 16u << 26 | 4u << 21 | rt << 16 | rd << 11; }
// A fixed word, since rfe takes no operands.
constexpr uint32_t rfe() { return 0x42000010; }
constexpr uint32_t mfc1(Reg rt, uint32_t rd) { return 17u << 26 | rt << 16 | rd << 11; }
constexpr uint32_t mfc2(Reg rt, uint32_t rd) { return 18u << 26 | rt << 16 | rd << 11; }
// Bit 25 marks a command word, whose low 25 bits carry the command.
constexpr uint32_t cop2(uint32_t command) { return 18u << 26 | 1u << 25 | (command & 0x1FFFFFF); }

// Loads and stores
constexpr uint32_t lb(Reg rt, Reg base, int32_t offset) { return itype(32, base, rt, offset); }
constexpr uint32_t lh(Reg rt, Reg base, int32_t offset) { return itype(33, base, rt, offset); }
constexpr uint32_t lwl(Reg rt, Reg base, int32_t offset) { return itype(34, base, rt, offset); }
constexpr uint32_t lw(Reg rt, Reg base, int32_t offset) { return itype(35, base, rt, offset); }
constexpr uint32_t lbu(Reg rt, Reg base, int32_t offset) { return itype(36, base, rt, offset); }
constexpr uint32_t lhu(Reg rt, Reg base, int32_t offset) { return itype(37, base, rt, offset); }
constexpr uint32_t lwr(Reg rt, Reg base, int32_t offset) { return itype(38, base, rt, offset); }
constexpr uint32_t sb(Reg rt, Reg base, int32_t offset) { return itype(40, base, rt, offset); }
constexpr uint32_t sh(Reg rt, Reg base, int32_t offset) { return itype(41, base, rt, offset); }
constexpr uint32_t swl(Reg rt, Reg base, int32_t offset) { return itype(42, base, rt, offset); }
constexpr uint32_t sw(Reg rt, Reg base, int32_t offset) { return itype(43, base, rt, offset); }
constexpr uint32_t swr(Reg rt, Reg base, int32_t offset) { return itype(46, base, rt, offset); }
// The coprocessor register is a plain number, not a Reg.
constexpr uint32_t lwc1(uint32_t ft, Reg base, int32_t offset) { return itype(49, base, ft, offset); }
constexpr uint32_t lwc2(uint32_t gt, Reg base, int32_t offset) { return itype(50, base, gt, offset); }
constexpr uint32_t swc2(uint32_t gt, Reg base, int32_t offset) { return itype(58, base, gt, offset); }

// A program under construction: instruction words in order.
struct Program {
    // Instruction words in the order they are placed in RAM, one word per instruction.
    std::vector<uint32_t> words;

    Program() = default;
    Program(std::initializer_list<uint32_t> list) : words(list) {}

    // Returns the program itself so calls can be chained, as the boot test does.
    Program& add(std::initializer_list<uint32_t> list) {
        words.insert(words.end(), list);
        return *this;
    }
    // Loads a 32-bit constant with lui and ori.
    Program& li(Reg rt, uint32_t value) { return add({lui(rt, value >> 16), ori(rt, rt, value & 0xFFFF)}); }
    // Returns to the caller: jr ra with a nop in its delay slot.
    Program& ret() { return add({jr(ra), nop()}); }
};

}  // namespace sound::test::mips
