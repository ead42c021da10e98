/*
 * Tests MipsCode, a builder that appends 32-bit MIPS instruction words and hands them back from
 * finish(). Most cases run through expect_cases, which builds a fresh MipsCode for each case,
 * optionally defines a leading label at position 0, runs the case's emitter and compares the
 * finished words. A branch to a label that is already defined resolves at once. A branch to a
 * label defined later is patched when that label appears. finish() throws RandomizerException
 * while any branch is still unresolved. Pseudo-instructions and immediate branches use t9
 * (register 25) as their scratch register.
 */
#include "gamefiles/mips_code.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <type_traits>
#include <vector>

#include "base/randomizer_exception.hpp"
#include "gamefiles/mips_registers.hpp"

namespace kelmora {
namespace {

using namespace mips;

// The instruction words of the code, in order.
std::vector<std::uint32_t> words(const ByteArray& code) {
    // Only whole 4-byte groups are read, because the loop stops once p + 4 passes the size; a
    // trailing partial group is dropped.
    std::vector<std::uint32_t> result;
    for (std::uint32_t p = 0; p + 4 <= code.size(); p += 4) result.push_back(code.get_long(p));
    return result;
}

using Words = std::vector<std::uint32_t>;

// One named emission and the exact words it must produce.
struct Case {
    std::string name;
    std::function<void(MipsCode&)> emit;
    Words expected;
};

// Each case gets its own MipsCode, so labels and pending fixups never carry over from one case to
// the next. An empty leading_label defines no label.
void expect_cases(const std::vector<Case>& cases, const std::string& leading_label = "") {
    for (const auto& c : cases) {
        MipsCode code;
        if (!leading_label.empty()) code.label(leading_label);
        c.emit(code);
        // finish() throws while a branch is unresolved, so a case whose label is missing fails
        // here.
        EXPECT_EQ(words(code.finish()), c.expected) << c.name;
        // Checked after finish(): the code must still be a whole number of words.
        EXPECT_EQ(code.size() % 4, 0u) << c.name;
    }
}

// Worked encoding for addiu t0, sp, -8: opcode 9 << 26 is 0x24000000, sp (29) << 21 is 0x03A00000,
// t0 (8) << 16 is 0x00080000 and the immediate is 0xFFF8, which together give 0x27A8FFF8. The bool
// on loads and jumps appends a nop word. For j, 0x80031D3C >> 2 keeps only the low bits under the
// opcode, so the segment bits vanish.
TEST(MipsCode, PlainInstructions) {
    expect_cases({
        {"lui", [](MipsCode& c) { c.lui(t0, 0x8010); }, {0x3C088010}},
        {"addiu with a negative immediate", [](MipsCode& c) { c.addiu(t0, sp, -8); }, {0x27A8FFF8}},
        {"addiu keeps the low 16 bits", [](MipsCode& c) { c.addiu(t0, sp, 0x12340008); }, {0x27A80008}},
        {"slti", [](MipsCode& c) { c.slti(t9, a0, 30); }, {0x2899001E}},
        {"lw", [](MipsCode& c) { c.lw(v0, sp, 16, false); }, {0x8FA20010}},
        {"lw with nop", [](MipsCode& c) { c.lw(v0, sp, 16, true); }, {0x8FA20010, 0}},
        {"lh with nop", [](MipsCode& c) { c.lh(t8, at, 4, true); }, {0x84380004, 0}},
        {"lb", [](MipsCode& c) { c.lb(t0, a0, -1, false); }, {0x8088FFFF}},
        {"sw", [](MipsCode& c) { c.sw(ra, sp, 20); }, {0xAFBF0014}},
        {"sh", [](MipsCode& c) { c.sh(t0, a0, 2); }, {0xA4880002}},
        {"sb", [](MipsCode& c) { c.sb(zero, a0, 1); }, {0xA0800001}},
        {"add", [](MipsCode& c) { c.add(t0, a0, zero); }, {0x00804020}},
        {"addu", [](MipsCode& c) { c.addu(at, at, t0); }, {0x00280821}},
        {"and_", [](MipsCode& c) { c.and_(t6, t6, zero); }, {0x01C07024}},
        {"slt", [](MipsCode& c) { c.slt(t9, a0, t1); }, {0x0089C82A}},
        {"mult", [](MipsCode& c) { c.mult(a0, t9); }, {0x00990018}},
        {"multu", [](MipsCode& c) { c.multu(s0, t1); }, {0x02090019}},
        {"mflo", [](MipsCode& c) { c.mflo(t0); }, {0x00004012}},
        {"jr with nop", [](MipsCode& c) { c.jr(ra, true); }, {0x03E00008, 0}},
        {"j keeps 24 bits of the word address", [](MipsCode& c) { c.j(0x80031D3C, false); }, {0x0800C74F}},
        {"j of the same address without segment", [](MipsCode& c) { c.j(0x31D3C, false); }, {0x0800C74F}},
        {"jal with nop", [](MipsCode& c) { c.jal(0x4F810, true); }, {0x0C013E04, 0}},
        {"nop", [](MipsCode& c) { c.nop(); }, {0}},
    });
}

// A value in [-32768, 32767] becomes one addiu from zero. Any other value becomes lui then addiu.
// When the low half has bit 15 set, the upper half is raised by one: 0x800FEFB4 loads 0x8010 and
// then adds 0xEFB4 (-0x104C). A zero low half still emits the addiu.
TEST(MipsCode, LoadImmediateTakesOneWordOnlyWhenTheValueFitsSignExtended) {
    expect_cases({
        {"241", [](MipsCode& c) { c.li(t0, 241); }, {0x240800F1}},
        {"0x800FEFB4", [](MipsCode& c) { c.li(t5, 0x800FEFB4); }, {0x3C0D8010, 0x25ADEFB4}},
        {"-1", [](MipsCode& c) { c.li(t0, 0xFFFFFFFF); }, {0x2408FFFF}},
        {"-32768", [](MipsCode& c) { c.li(t0, 0xFFFF8000); }, {0x24088000}},
        {"0x7FFF", [](MipsCode& c) { c.li(t0, 0x7FFF); }, {0x24087FFF}},
        {"0x8000", [](MipsCode& c) { c.li(t0, 0x8000); }, {0x3C080001, 0x25088000}},
        {"low half zero", [](MipsCode& c) { c.li(v0, 0x80120000); }, {0x3C028012, 0x24420000}},
        {"0", [](MipsCode& c) { c.li(v0, 0); }, {0x24020000}},
    });
}

// move is an add with zero as rt, and clear is and with zero. mul is mult followed by mflo.
// mul_imm first loads the immediate into t9 using the same one- or two-word rule as li.
TEST(MipsCode, PseudoInstructions) {
    expect_cases({
        {"move", [](MipsCode& c) { c.move(a0, t1); }, {0x01202020}},
        {"clear", [](MipsCode& c) { c.clear(t6); }, {0x01C07024}},
        {"mul", [](MipsCode& c) { c.mul(t0, a0, t1); }, {0x00890018, 0x00004012}},
        {"mul_imm small", [](MipsCode& c) { c.mul_imm(t0, a0, 10); }, {0x2419000A, 0x00990018, 0x00004012}},
        {"mul_imm with bit 15", [](MipsCode& c) { c.mul_imm(t0, t7, 0x8000); },
         {0x3C190001, 0x27398000, 0x01F90018, 0x00004012}},
    });
}

// Every case branches back to the label "top" at position 0.
TEST(MipsCode, BranchesWithTheirScratchRegisterAndDelaySlot) {
    // Branch offsets count words from the instruction after the branch. For beq at 0 the offset is
    // (0 - 0 - 4) / 4 = -1, or 0xFFFF. For blt the slt sits at 0 and the bne at 4, giving -2. bgt
    // and ble swap the operands of slt, and each branch is followed by a nop delay slot.
    expect_cases(
        {
            {"beq", [](MipsCode& c) { c.beq(a0, t1, "top"); }, {0x1089FFFF, 0}},
            {"bne", [](MipsCode& c) { c.bne(t0, t8, "top"); }, {0x1518FFFF, 0}},
            {"bgez", [](MipsCode& c) { c.bgez(t7, "top"); }, {0x05E1FFFF, 0}},
            {"b", [](MipsCode& c) { c.b("top"); }, {0x0401FFFF, 0}},
            {"blt", [](MipsCode& c) { c.blt(a0, t1, "top"); }, {0x0089C82A, 0x1720FFFE, 0}},
            {"bge", [](MipsCode& c) { c.bge(a0, t1, "top"); }, {0x0089C82A, 0x1320FFFE, 0}},
            {"bgt", [](MipsCode& c) { c.bgt(a0, t1, "top"); }, {0x0124C82A, 0x1720FFFE, 0}},
            {"ble", [](MipsCode& c) { c.ble(a0, t1, "top"); }, {0x0124C82A, 0x1320FFFE, 0}},
            {"beq_imm short", [](MipsCode& c) { c.beq_imm(a0, 5, "top"); }, {0x24190005, 0x1099FFFE, 0}},
            {"beq_imm long", [](MipsCode& c) { c.beq_imm(a0, 0x12345, "top"); },
             {0x3C190001, 0x27392345, 0x1099FFFD, 0}},
            {"bne_imm", [](MipsCode& c) { c.bne_imm(a0, 0xFFFFFFFF, "top"); }, {0x2419FFFF, 0x1499FFFE, 0}},
            {"blt_imm", [](MipsCode& c) { c.blt_imm(a0, 25, "top"); }, {0x28990019, 0x1720FFFE, 0}},
            {"blt_imm negative", [](MipsCode& c) { c.blt_imm(a0, 0xFFFFFFFF, "top"); }, {0x2899FFFF, 0x1720FFFE, 0}},
            {"bge_imm", [](MipsCode& c) { c.bge_imm(a0, 0x8000, "top"); },
             {0x3C190001, 0x27398000, 0x0099C82A, 0x1320FFFC, 0}},
            {"bgt_imm", [](MipsCode& c) { c.bgt_imm(a0, 29, "top"); }, {0x2419001D, 0x0324C82A, 0x1720FFFD, 0}},
            {"ble_imm", [](MipsCode& c) { c.ble_imm(t1, 60, "top"); }, {0x2419003C, 0x0329C82A, 0x1320FFFD, 0}},
        },
        "top");
}

// Before the label exists the offset field holds 0. Defining the label at 8, after the branch and
// its delay slot, patches it to (8 - 0 - 4) / 4 = 1.
TEST(MipsCode, ForwardBranchIsFixedUpWhenItsLabelIsDefined) {
    MipsCode code;
    code.b("after");
    EXPECT_EQ(code.get_long(0), 0x04010000u);
    code.label("after");
    EXPECT_EQ(code.get_long(0), 0x04010001u);
    EXPECT_EQ(words(code.finish()), (Words{0x04010001, 0}));
}

TEST(MipsCode, LabelDefinedAfterSeveralBranches) {
    MipsCode code;
    // Both pending branches are patched by one label. The beq at 4 gets (24 - 4 - 4) / 4 = 4 and
    // the bne at 12 gets (24 - 12 - 4) / 4 = 2.
    code.beq_imm(a0, 3, "done").bne(a0, a1, "done").li(v0, 1).label("done").jr(ra, true);
    EXPECT_EQ(words(code.finish()),
              (Words{0x24190003, 0x10990004, 0, 0x14850002, 0, 0x24020001, 0x03E00008, 0}));
}

TEST(MipsCode, BackwardBranchOfALoopResolvesAtOnceWithANegativeOffset) {
    MipsCode code;
    code.label("loop").lh(t0, at, 0, true).addiu(at, at, 10).blt(t1, t2, "loop");
    EXPECT_NO_THROW(code.finish());
    // slt at 12, the branch at 16: (0 - 16 - 4) / 4 = -5
    EXPECT_EQ(words(code), (Words{0x84280000, 0, 0x2421000A, 0x012AC82A, 0x1720FFFB, 0}));
}

TEST(MipsCode, RedefinedLabelMovesForLaterBranchesOnly) {
    MipsCode code;
    // The first branch keeps the label at 0: (0 - 0 - 4) / 4 = -1. The second sees the label at 8,
    // which also gives (8 - 8 - 4) / 4 = -1.
    code.label("x").b("x").label("x").b("x");
    EXPECT_EQ(words(code.finish()), (Words{0x0401FFFF, 0, 0x0401FFFF, 0}));
}

TEST(MipsCode, RoutineReturningFiveLoadsInTheDelaySlot) {
    MipsCode code;
    // Each emitter returns the same object, which is what allows chaining. jr without a nop lets
    // the following li fill its delay slot.
    EXPECT_EQ(&code.jr(ra, false).li(v0, 5), &code);
    EXPECT_EQ(words(code.finish()), (Words{0x03E00008, 0x24020005}));
}

TEST(MipsCode, UnresolvedBranchFailsWhenTheBytesAreTaken) {
    // The destructor must not throw even though branches can still be pending when the object
    // dies.
    static_assert(std::is_nothrow_destructible_v<MipsCode>);
    MipsCode code;
    code.label("unused").beq(a0, zero, "missing").nop();
    try {
        code.finish();
        FAIL() << "no error";
    } catch (const RandomizerException& e) {
        EXPECT_STREQ(e.what(), "Unresolved labels are remaining in code");
    }
    code.label("missing");
    // Once the missing label is defined at 12, the beq at 0 resolves to (12 - 0 - 4) / 4 = 2 and
    // finish() succeeds.
    EXPECT_EQ(words(code.finish()), (Words{0x10800002, 0, 0}));
}

TEST(MipsCode, UnresolvedBranchDoesNotEndTheProcessWhenTheCodeIsDropped) {
    // An error elsewhere unwinds past a half-built routine.
    EXPECT_THROW(
        {
            MipsCode code;
            code.b("never");
            throw RandomizerException("other failure");
        },
        RandomizerException);
}

}  // namespace
}  // namespace kelmora
