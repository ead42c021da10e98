/*
 * Tests the MIPS interpreter one behaviour at a time. It covers delay slots of jumps and branches,
 * the step limit, register zero, integer arithmetic, multiply and divide, loads and stores of
 * every width, unaligned merges, coprocessor instructions, faulting instructions and the registers
 * call() sets up. Each test builds words with the mips encoder, runs them through the fixture's
 * run() or call(), and checks registers, HI and LO, RAM, g_dead and the error stream. Table tests
 * call SetUp before each case so that no state leaks from one case into the next.
 */
#include "sound/interpreter_test_support.hpp"

#include <gtest/gtest.h>

#include <string>

namespace sound::test {
namespace {

using namespace mips;
using InterpreterCpu = InterpreterTest;

TEST_F(InterpreterCpu, ReturnRunsItsDelaySlotBeforeTheCallEnds) {
    // v0 is set in the jr delay slot, so 7 shows the slot ran before the call ended at
    // CALL_END_MARKER.
    EXPECT_EQ(run({addiu(v1, zero, 5), jr(ra), addiu(v0, zero, 7)}), 0);
    EXPECT_EQ(cpu.R[v1], 5u);
    EXPECT_EQ(cpu.R[v0], 7u);
    EXPECT_EQ(cpu.PC, CALL_END_MARKER);
    EXPECT_EQ(g_dead, 0);
}

TEST_F(InterpreterCpu, AGivenStepLimitEndsALoopAsARunaway) {
    // Three steps a turn: steps 0 to 9 run the addiu four times, and the
    // limit falls before the beq of the fourth turn.
    place(CODE, {addiu(t0, t0, 1), beq(zero, zero, -2), nop()});
    // The fifth argument is the step limit.
    EXPECT_EQ(call(CODE, 0, 0, 0, 10), FAULT_RUNAWAY);
    EXPECT_EQ(cpu.R[t0], 4u);
    EXPECT_EQ(g_dead, FAULT_RUNAWAY);
    // The message names the entry address first, then the PC where the limit fell, here the beq.
    EXPECT_EQ(errors.str(), "runaway in 80010000 at 80010004\n");
}

TEST_F(InterpreterCpu, ACallReturningOnItsLastAllowedStepEndsNormally) {
    place(CODE, {nop(), jr(ra), nop()});
    // nop, jr and its delay slot are three steps, so a limit of 3 lets the return finish and a
    // limit of 2 stops before it does.
    EXPECT_EQ(call(CODE, 0, 0, 0, 3), 0);
    EXPECT_EQ(call(CODE, 0, 0, 0, 2), FAULT_RUNAWAY);
}

TEST_F(InterpreterCpu, BranchRunsItsDelaySlotThenTheTarget) {
    // The target counts from the delay slot: CODE + 4 + 2 × 4 = CODE + 12. So t0 is set in the
    // slot, t1 is skipped, and t2 is set.
    ASSERT_EQ(run({beq(zero, zero, 2), addiu(t0, zero, 1), addiu(t1, zero, 1), addiu(t2, zero, 1), jr(ra), nop()}), 0);
    EXPECT_EQ(cpu.R[t0], 1u);
    EXPECT_EQ(cpu.R[t1], 0u);
    EXPECT_EQ(cpu.R[t2], 1u);
}

TEST_F(InterpreterCpu, BranchInADelaySlotTakesEffectAfterTheFirstTarget) {
    // j A with a beq in its slot: the instruction at A runs, then the beq's
    // target, counted from A, the beq's own delay slot: A + 4 + 2 x 4.
    Program program{j(CODE + 16), beq(zero, zero, 2), addiu(t0, zero, 1), nop(),
                    addiu(t1, zero, 1), addiu(t2, zero, 1), addiu(t3, zero, 1), jr(ra), nop()};
    ASSERT_EQ(run(program), 0);
    EXPECT_EQ(cpu.R[t0], 0u);
    EXPECT_EQ(cpu.R[t1], 1u);  // A = CODE + 16
    EXPECT_EQ(cpu.R[t2], 0u);
    EXPECT_EQ(cpu.R[t3], 1u);  // CODE + 24
}

TEST_F(InterpreterCpu, WritesToRegisterZeroDoNotLast) {
    // Every write to register zero, whether by addiu, lui or as a source of 0, leaves it reading
    // 0.
    ASSERT_EQ(run({addiu(zero, zero, 5), addu(v0, zero, zero), lui(zero, 0x1234), or_(v1, zero, zero), jr(ra), nop()}), 0);
    EXPECT_EQ(cpu.R[v0], 0u);
    EXPECT_EQ(cpu.R[v1], 0u);
    EXPECT_EQ(cpu.R[zero], 0u);
}

TEST_F(InterpreterCpu, BranchConditions) {
    struct Case {
        const char* name;
        uint32_t word;  // a branch on t1 (and t2) to the return
        uint32_t t1_value;
        uint32_t t2_value;
        bool taken;
    };
    const uint32_t minus1 = 0xFFFFFFFF;
    const Case cases[] = {
        {"beq equal", beq(t1, t2, 2), 5, 5, true},
        {"beq unequal", beq(t1, t2, 2), 5, 6, false},
        {"bne unequal", bne(t1, t2, 2), 5, 6, true},
        {"bne equal", bne(t1, t2, 2), 5, 5, false},
        {"blez zero", blez(t1, 2), 0, 0, true},
        {"blez negative", blez(t1, 2), minus1, 0, true},
        {"blez positive", blez(t1, 2), 1, 0, false},
        {"bgtz positive", bgtz(t1, 2), 1, 0, true},
        {"bgtz zero", bgtz(t1, 2), 0, 0, false},
        {"bgtz sign bit", bgtz(t1, 2), 0x80000000, 0, false},
        {"bltz negative", bltz(t1, 2), minus1, 0, true},
        {"bltz zero", bltz(t1, 2), 0, 0, false},
        {"bgez zero", bgez(t1, 2), 0, 0, true},
        {"bgez negative", bgez(t1, 2), minus1, 0, false},
        // REGIMM looks only at bits 16 and 20 of the rt field.
        {"regimm rt 0b00011 is bgez", itype(1, t1, 0b00011, 2), 0, 0, true},
        {"regimm rt 0b01110 is bltz", itype(1, t1, 0b01110, 2), 0, 0, false},
    };
    for (const Case& c : cases) {
        SetUp();
        cpu.R[t1] = c.t1_value;
        cpu.R[t2] = c.t2_value;
        // A taken branch reaches jr from its delay slot (CODE + 4 + 8) and skips the addiu, so v1
        // = 0 means taken and v1 = 1 means not taken.
        ASSERT_EQ(run({c.word, nop(), addiu(v1, zero, 1), jr(ra), nop()}), 0) << c.name;
        EXPECT_EQ(cpu.R[v1], c.taken ? 0u : 1u) << c.name;
    }
}

TEST_F(InterpreterCpu, ArithmeticAndLogic) {
    struct Case {
        const char* name;
        uint32_t word;  // rd/rt = t0, rs = t1, rt = t2
        uint32_t t1_value;
        uint32_t t2_value;
        uint32_t expected;
    };
    // The overflow cases show that add, addi and sub wrap like their unsigned forms. The variable
    // shifts use the shift register's low 5 bits: 33 gives 1, so 3 << 1 = 6, and 36 gives 4.
    const Case cases[] = {
        {"add overflows without a trap", add(t0, t1, t2), 0x7FFFFFFF, 1, 0x80000000},
        {"addi overflows without a trap", addi(t0, t1, 1), 0x7FFFFFFF, 0, 0x80000000},
        {"addiu sign-extends", addiu(t0, t1, -2), 1, 0, 0xFFFFFFFF},
        {"addu wraps", addu(t0, t1, t2), 0xFFFFFFFF, 2, 1},
        {"sub overflows without a trap", sub(t0, t1, t2), 0x80000000, 1, 0x7FFFFFFF},
        {"subu", subu(t0, t1, t2), 1, 2, 0xFFFFFFFF},
        {"sll", sll(t0, t2, 4), 0, 0x8000000F, 0xF0},
        {"srl", srl(t0, t2, 4), 0, 0x80000000, 0x08000000},
        {"sra", sra(t0, t2, 4), 0, 0x80000000, 0xF8000000},
        {"sllv uses the low 5 bits", sllv(t0, t2, t1), 33, 3, 6},
        {"srlv", srlv(t0, t2, t1), 31, 0x80000000, 1},
        {"srav", srav(t0, t2, t1), 36, 0x80000000, 0xF8000000},
        {"and", and_(t0, t1, t2), 0xFF00FF00, 0x0FF00FF0, 0x0F000F00},
        {"or", or_(t0, t1, t2), 0xFF00FF00, 0x0FF00FF0, 0xFFF0FFF0},
        {"xor", xor_(t0, t1, t2), 0xFF00FF00, 0x0FF00FF0, 0xF0F0F0F0},
        {"nor", nor(t0, t1, t2), 0xFF00FF00, 0x0FF00FF0, 0x000F000F},
        {"slt signed", slt(t0, t1, t2), 0xFFFFFFFF, 1, 1},
        {"sltu unsigned", sltu(t0, t1, t2), 0xFFFFFFFF, 1, 0},
        {"slti signed", slti(t0, t1, -1), 0xFFFFFFFE, 0, 1},
        {"slti not below", slti(t0, t1, -1), 0, 0, 0},
        {"sltiu compares the sign-extended immediate unsigned", sltiu(t0, t1, -1), 5, 0, 1},
        {"sltiu not below", sltiu(t0, t1, 1), 1, 0, 0},
        {"andi zero-extends", andi(t0, t1, 0x8000), 0xFFFFFFFF, 0, 0x8000},
        {"ori zero-extends", ori(t0, t1, 0x8001), 0x10000, 0, 0x18001},
        {"xori zero-extends", xori(t0, t1, 0xFFFF), 0xFFFF00FF, 0, 0xFFFFFF00},
        {"lui", lui(t0, 0x8765), 0, 0, 0x87650000},
    };
    for (const Case& c : cases) {
        SetUp();
        cpu.R[t1] = c.t1_value;
        cpu.R[t2] = c.t2_value;
        ASSERT_EQ(run({c.word, jr(ra), nop()}), 0) << c.name;
        EXPECT_EQ(cpu.R[t0], c.expected) << c.name;
    }
}

TEST_F(InterpreterCpu, MultiplyAndDivide) {
    struct Case {
        const char* name;
        uint32_t word;  // on t1 and t2
        uint32_t t1_value;
        uint32_t t2_value;
        uint32_t hi;
        uint32_t lo;
    };
    const auto neg = [](int32_t v) { return static_cast<uint32_t>(v); };
    // Division by zero leaves the dividend in HI, with LO at -1 for a non-negative dividend and at
    // 1 for a negative one. 0x80000000 / -1 gives LO 0x80000000 with HI 0. Quotients round toward
    // zero, so -7 / 2 is -3 with remainder -1.
    const Case cases[] = {
        {"div 7 by 0", div(t1, t2), 7, 0, 7, 0xFFFFFFFF},
        {"div -7 by 0", div(t1, t2), neg(-7), 0, neg(-7), 1},
        {"div 0 by 0", div(t1, t2), 0, 0, 0, 0xFFFFFFFF},
        {"divu 7 by 0", divu(t1, t2), 7, 0, 7, 0xFFFFFFFF},
        {"div 0x80000000 by -1", div(t1, t2), 0x80000000, neg(-1), 0, 0x80000000},
        {"div rounds toward zero", div(t1, t2), neg(-7), 2, neg(-1), neg(-3)},
        {"div negative divisor", div(t1, t2), 7, neg(-2), 1, neg(-3)},
        {"divu", divu(t1, t2), 0xFFFFFFFE, 3, 2, 0x55555554},
        {"mult signed", mult(t1, t2), neg(-2), 3, 0xFFFFFFFF, neg(-6)},
        {"mult large", mult(t1, t2), 0x80000000, 0x80000000, 0x40000000, 0},
        {"multu", multu(t1, t2), 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFE, 1},
    };
    for (const Case& c : cases) {
        SetUp();
        cpu.R[t1] = c.t1_value;
        cpu.R[t2] = c.t2_value;
        // mfhi and mflo must read the values the operation wrote; cpu.HI and cpu.LO are checked
        // directly as well.
        ASSERT_EQ(run({c.word, mfhi(t3), mflo(t4), jr(ra), nop()}), 0) << c.name;
        EXPECT_EQ(cpu.R[t3], c.hi) << c.name;
        EXPECT_EQ(cpu.R[t4], c.lo) << c.name;
        EXPECT_EQ(cpu.HI, c.hi) << c.name;
        EXPECT_EQ(cpu.LO, c.lo) << c.name;
    }
}

TEST_F(InterpreterCpu, MovesToHiAndLo) {
    cpu.R[t1] = 0x1111;
    cpu.R[t2] = 0x2222;
    // mthi and mtlo set HI and LO, which mfhi and mflo then read back.
    ASSERT_EQ(run({mthi(t1), mtlo(t2), mfhi(t3), mflo(t4), jr(ra), nop()}), 0);
    EXPECT_EQ(cpu.R[t3], 0x1111u);
    EXPECT_EQ(cpu.R[t4], 0x2222u);
}

TEST_F(InterpreterCpu, JumpAndLinkLinksPastItsDelaySlot) {
    // The subroutine at CODE + 24 reads ra into v0 and returns.
    Program program{addu(s0, ra, zero), jal(CODE + 24), nop(), addu(ra, s0, zero), jr(ra), nop(),
                    addu(v0, ra, zero), jr(ra), nop()};
    ASSERT_EQ(run(program), 0);
    EXPECT_EQ(cpu.R[v0], CODE + 12);
}

TEST_F(InterpreterCpu, JumpTargetKeepsTheTopBitsOfTheDelaySlot) {
    // Code at 0x00010000 (the uncached mirror) jumps into its own segment.
    place(0x00010000, {j(0x80010010), nop(), nop(), nop(), addiu(v0, zero, 1), jr(ra), nop()});
    // The jump keeps the top four bits of the slot address (0x0) and takes the rest from the
    // target, so it lands on 0x00010010, the addiu v0.
    ASSERT_EQ(call(0x00010000, 0, 0, 0), 0);
    EXPECT_EQ(cpu.R[v0], 1u);
}

TEST_F(InterpreterCpu, JumpAndLinkRegisterJumpsToTheOldValueOfRs) {
    // The subroutine at CODE + 24 reads t4 into v0 and returns through it.
    cpu.R[t4] = CODE + 24;
    // The link register and the jump register are both t4.
    Program program{addu(s0, ra, zero), jalr(t4, t4), nop(), addu(ra, s0, zero), jr(ra), nop(),
                    addu(v0, t4, zero), jr(t4), nop()};
    ASSERT_EQ(run(program), 0);
    EXPECT_EQ(cpu.R[v0], CODE + 12);  // the link went into t4; the jump used its old value
}

TEST_F(InterpreterCpu, BranchAndLinkLinksWhetherOrNotItBranches) {
    cpu.R[t1] = 0xFFFFFFFF;
    // bgezal is at CODE + 4 and t1 = -1, so the branch is not taken, yet ra becomes CODE + 12, the
    // address past its delay slot.
    Program program{addu(s0, ra, zero), bgezal(t1, 3), nop(), addu(v0, ra, zero),
                    addu(ra, s0, zero), jr(ra), nop()};
    ASSERT_EQ(run(program), 0);
    EXPECT_EQ(cpu.R[v0], CODE + 12);  // not taken, yet linked
}

TEST_F(InterpreterCpu, BranchAndLinkComparesRaBeforeLinking) {
    // ra is 0x10 when bgezal tests it, so the branch is taken to CODE + 12 + 8 = CODE + 20 and
    // skips the addiu v1, while ra gets CODE + 16.
    Program program{addu(s0, ra, zero), addiu(ra, zero, 0x10), bgezal(ra, 2), nop(), addiu(v1, zero, 1),
                    addu(v0, ra, zero), addu(ra, s0, zero), jr(ra), nop()};
    ASSERT_EQ(run(program), 0);
    EXPECT_EQ(cpu.R[v1], 0u);  // taken on the old, positive ra
    EXPECT_EQ(cpu.R[v0], CODE + 16);
}

TEST_F(InterpreterCpu, CoprocessorInstructionsDoNothingButMfc0ReadsZero) {
    cpu.R[t0] = 0x1234;
    cpu.R[t1] = 0x5678;
    cpu.R[s0] = CODE + 0x100;
    place(CODE + 0x100, {0xCAFEF00D});
    Program program{mfc0(t0, 12), mtc0(t1, 12), rfe(), cop2(0x0180001), mfc2(t1, 3), lwc2(3, s0, 0),
                    swc2(3, s0, 4), jr(ra), nop()};
    // A copy of the CPU from before the run, to show that mtc0, rfe, cop2, mfc2 and lwc2 change no
    // register.
    const CpuState before = cpu;
    ASSERT_EQ(run(program), 0);
    // mfc0 writes 0 to t0 regardless of what t0 held before.
    EXPECT_EQ(cpu.R[t0], 0u);
    EXPECT_EQ(cpu.R[t1], before.R[t1]);
    EXPECT_EQ(cpu.R[s0], before.R[s0]);
    EXPECT_EQ(ram_word(CODE + 0x100), 0xCAFEF00Du);
    // swc2 stores nothing.
    EXPECT_EQ(ram_word(CODE + 0x104), 0u);
    EXPECT_EQ(errors.str(), "");
}

TEST_F(InterpreterCpu, InstructionsOutsideTheSetFault) {
    struct Case {
        const char* name;
        uint32_t word;
        std::string message;  // with the word at CODE + 4
    };
    const Case cases[] = {
        {"lwc1", lwc1(2, s0, 4), "bad op c6020004 at 80010004\n"},
        {"cop1", mfc1(t0, 3), "bad op 44081800 at 80010004\n"},
        {"opcode 19", 0x4C000000, "bad op 4c000000 at 80010004\n"},
        {"opcode 39", itype(39, 0, 0, 0), "bad op 9c000000 at 80010004\n"},
        {"opcode 63", 0xFC000000, "bad op fc000000 at 80010004\n"},
        {"special 1", special(1, 0, 0, 0), "bad special 00000001 at 80010004\n"},
        {"special 5", special(5, t0, t1, t2), "bad special 01095005 at 80010004\n"},
        {"special 63", special(63, 0, 0, 0), "bad special 0000003f at 80010004\n"},
        {"break", break_(7), "break at 80010004\n"},
    };
    for (const Case& c : cases) {
        SetUp();
        // The faulting word sits at CODE + 4, after a nop, so the messages give the address
        // 80010004.
        EXPECT_EQ(run({nop(), c.word, addiu(v0, zero, 1), jr(ra), nop()}), FAULT_BAD_INSTRUCTION) << c.name;
        // Unknown primary opcodes report "bad op", unknown function codes report "bad special",
        // and break reports itself; each gives the whole word in hex.
        EXPECT_EQ(errors.str(), c.message) << c.name;
        EXPECT_EQ(g_dead, FAULT_BAD_INSTRUCTION) << c.name;
        // The addiu after the fault never runs, so v0 stays 0.
        EXPECT_EQ(cpu.R[v0], 0u) << c.name << ": nothing runs after the fault";
    }
}

TEST_F(InterpreterCpu, SyscallDoesNothing) {
    // syscall is a no-op, so execution goes on to the addiu v0.
    EXPECT_EQ(run({syscall(), addiu(v0, zero, 1), jr(ra), nop()}), 0);
    EXPECT_EQ(cpu.R[v0], 1u);
    EXPECT_EQ(g_dead, 0);
}

TEST_F(InterpreterCpu, LoadsExtendAndAreSeenByTheNextInstruction) {
    // The first word holds the bytes 80 7F 01 80; the second word's 0x44 supplies the top byte of
    // the unaligned lw at offset 1.
    place(CODE + 0x100, {0x80017F80, 0x11223344});
    cpu.R[s0] = CODE + 0x100;
    Program program{lb(t0, s0, 0), lbu(t1, s0, 0), lh(t2, s0, 2), lhu(t3, s0, 2), lb(t4, s0, 1),
                    lw(t5, s0, 1), addu(t6, t5, zero), jr(ra), nop()};
    ASSERT_EQ(run(program), 0);
    // lb sign-extends 0x80; lh at offset 2 reads 0x8001 and sign-extends it.
    EXPECT_EQ(cpu.R[t0], 0xFFFFFF80u);
    EXPECT_EQ(cpu.R[t1], 0x80u);
    EXPECT_EQ(cpu.R[t2], 0xFFFF8001u);
    EXPECT_EQ(cpu.R[t3], 0x8001u);
    EXPECT_EQ(cpu.R[t4], 0x7Fu);
    EXPECT_EQ(cpu.R[t5], 0x4480017Fu);  // unaligned: the four bytes from the address
    EXPECT_EQ(cpu.R[t6], 0x4480017Fu);  // no load delay
}

TEST_F(InterpreterCpu, StoresOfEachWidth) {
    cpu.R[s0] = CODE + 0x100;
    cpu.R[t0] = 0xAABBCCDD;
    // The sh at 5 writes DD CC to bytes 0x105 and 0x106, and the sb at 11 writes DD to 0x10B. The
    // sw at 13 writes DD CC BB AA across 0x10D to 0x110, which shows as 0xBBCCDD00 and 0xAA in the
    // words below.
    ASSERT_EQ(run({sw(t0, s0, 0), sh(t0, s0, 5), sb(t0, s0, 11), sw(t0, s0, 13), jr(ra), nop()}), 0);
    EXPECT_EQ(ram_word(CODE + 0x100), 0xAABBCCDDu);
    EXPECT_EQ(ram_word(CODE + 0x104), 0x00CCDD00u);
    EXPECT_EQ(ram_word(CODE + 0x108), 0xDD000000u);
    EXPECT_EQ(ram_word(CODE + 0x10C), 0xBBCCDD00u);
    EXPECT_EQ(ram_word(CODE + 0x110), 0x000000AAu);
}

TEST_F(InterpreterCpu, UnalignedWordMergesForEachByteOffset) {
    // Memory word 0x44332211 (bytes 11 22 33 44), register 0xAABBCCDD.
    struct Case {
        uint32_t k;
        uint32_t lwl;
        uint32_t lwr;
        uint32_t swl;
        uint32_t swr;
    };
    const Case cases[] = {
        {0, 0x11BBCCDD, 0x44332211, 0x443322AA, 0xAABBCCDD},
        {1, 0x2211CCDD, 0xAA443322, 0x4433AABB, 0xBBCCDD11},
        {2, 0x332211DD, 0xAABB4433, 0x44AABBCC, 0xCCDD2211},
        {3, 0x44332211, 0xAABBCC44, 0xAABBCCDD, 0xDD332211},
    };
    for (const Case& c : cases) {
        SetUp();
        const uint32_t data = CODE + 0x100;
        place(data, {0x44332211, 0x44332211, 0x44332211});
        cpu.R[s0] = data + c.k;
        cpu.R[t0] = cpu.R[t1] = cpu.R[t2] = 0xAABBCCDD;
        // lwl and lwr read at data + k, swl writes at data + 4 + k and swr at data + 8 + k, so
        // each merge has a word of its own.
        ASSERT_EQ(run({lwl(t0, s0, 0), lwr(t1, s0, 0), swl(t2, s0, 4), swr(t2, s0, 8), jr(ra), nop()}), 0);
        EXPECT_EQ(cpu.R[t0], c.lwl) << "lwl offset " << c.k;
        EXPECT_EQ(cpu.R[t1], c.lwr) << "lwr offset " << c.k;
        EXPECT_EQ(ram_word(data + 4), c.swl) << "swl offset " << c.k;
        EXPECT_EQ(ram_word(data + 8), c.swr) << "swr offset " << c.k;
    }
}

TEST_F(InterpreterCpu, LwrAndLwlTogetherLoadAnUnalignedWord) {
    place(CODE + 0x100, {0x44332211, 0x88776655});
    cpu.R[s0] = CODE + 0x100;
    // lwr at offset 1 fills the low three bytes with 0x443322, and lwl at offset 4 puts 0x55 in
    // the top byte.
    ASSERT_EQ(run({lwr(t0, s0, 1), lwl(t0, s0, 4), jr(ra), nop()}), 0);
    EXPECT_EQ(cpu.R[t0], 0x55443322u);
}

TEST_F(InterpreterCpu, CallSetsItsRegistersAndKeepsTheOthers) {
    cpu.R[v0] = 99;
    cpu.R[a3] = 98;
    cpu.R[t0] = 0x1234;
    cpu.R[gp] = DRIVER_GP;
    cpu.HI = 5;
    cpu.LO = 6;
    Program program{addu(s0, v0, zero), addu(s1, a0, zero), addu(s2, a1, zero), addu(s3, a2, zero),
                    addu(s4, a3, zero), addu(s5, sp, zero), addu(s6, ra, zero), jr(ra), nop()};
    // call() sets a0 to a2 from its arguments, clears v0 and a3, and sets sp to CALL_STACK_POINTER
    // and ra to CALL_END_MARKER. Other registers, gp, HI and LO keep their values.
    ASSERT_EQ(run(program, 11, 12, 13), 0);
    EXPECT_EQ(cpu.R[s0], 0u);
    EXPECT_EQ(cpu.R[s1], 11u);
    EXPECT_EQ(cpu.R[s2], 12u);
    EXPECT_EQ(cpu.R[s3], 13u);
    EXPECT_EQ(cpu.R[s4], 0u);
    EXPECT_EQ(cpu.R[s5], CALL_STACK_POINTER);
    EXPECT_EQ(cpu.R[s6], CALL_END_MARKER);
    EXPECT_EQ(cpu.R[t0], 0x1234u);
    EXPECT_EQ(cpu.R[gp], DRIVER_GP);
    EXPECT_EQ(cpu.HI, 5u);
    EXPECT_EQ(cpu.LO, 6u);
}

TEST_F(InterpreterCpu, CodeRunsFromTheScratchpad) {
    const uint32_t words[] = {addiu(v0, zero, 9), jr(ra), nop()};
    // The code is written at the scratchpad's address 0x1F800000.
    for (uint32_t i = 0; i < 3; ++i) wrm(0x1F800000 + 4 * i, words[i], 4);
    // Calling 0x9F800000 runs the same scratchpad bytes that were written at 0x1F800000.
    EXPECT_EQ(call(0x9F800000, 0, 0, 0), 0);
    EXPECT_EQ(cpu.R[v0], 9u);
}

}  // namespace
}  // namespace sound::test
