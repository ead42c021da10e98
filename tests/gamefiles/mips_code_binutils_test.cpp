// Checks the assembler's encodings against the GNU assembler for MIPS: a
// corpus covering every emitter and every pseudo-instruction form is
// assembled by both and the words compared. The corpus gives the GNU side
// the expanded instruction forms, since GNU's own li, move and b expand
// differently. Jump targets are also checked by disassembling our words as
// code running in KSEG0.

#include <gtest/gtest.h>

#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "gamefiles/mips_code.hpp"
#include "gamefiles/mips_registers.hpp"
#include "support/gnu_mips_tools.hpp"
#include "support/scratch_folder.hpp"

namespace kelmora {
namespace {

using namespace mips;
using testing::hex_words;

// One corpus line: the GNU source text, and the emitter calls that must produce the same words.
struct CorpusEntry {
    std::string gnu;  // GNU assembler source lines
    // Label entries emit no words but define the names the branches use.
    std::function<void(MipsCode&)> emit;
};

// Code is laid out from "top"; branches alternate between "top" (backward)
// and "bottom" (forward, defined at the end).
const std::vector<CorpusEntry>& corpus() {
    // Built once as a function-local static, so both tests see the same entries. Loads, jr, j and
    // jal take a final flag that appends a nop, shown in the GNU lines. Immediates such as 0x8000
    // given to slti or sw appear there as -32768, their signed 16-bit reading. li emits one addiu
    // when the value fits in signed 16 bits. Otherwise it emits lui plus addiu, raising the upper
    // half when the low half is negative: 0x800FEFB4 has low half 0xEFB4, which is -4172, so lui
    // takes 0x800F + 1 = 0x8010.
    static const std::vector<CorpusEntry> entries = {
        {"top:", [](MipsCode& c) { c.label("top"); }},
        // plain instructions
        {"lui $t0, 0x8010", [](MipsCode& c) { c.lui(t0, 0x8010); }},
        {"lui $t9, 0xffff", [](MipsCode& c) { c.lui(t9, 0xFFFF); }},
        {"addiu $t0, $sp, -8", [](MipsCode& c) { c.addiu(t0, sp, -8); }},
        {"addiu $a0, $a1, 32767", [](MipsCode& c) { c.addiu(a0, a1, 0x7FFF); }},
        {"slti $t9, $a0, 30", [](MipsCode& c) { c.slti(t9, a0, 30); }},
        {"slti $v0, $a0, -32768", [](MipsCode& c) { c.slti(v0, a0, 0x8000); }},
        {"lw $v0, 16($sp)", [](MipsCode& c) { c.lw(v0, sp, 16, false); }},
        {"lw $t0, -4($sp)\nnop", [](MipsCode& c) { c.lw(t0, sp, -4, true); }},
        {"lh $t8, 4($at)\nnop", [](MipsCode& c) { c.lh(t8, at, 4, true); }},
        {"lh $a0, -2($t1)", [](MipsCode& c) { c.lh(a0, t1, -2, false); }},
        {"lb $t0, -1($a0)", [](MipsCode& c) { c.lb(t0, a0, -1, false); }},
        {"lb $s0, 7($v0)\nnop", [](MipsCode& c) { c.lb(s0, v0, 7, true); }},
        {"sw $ra, 20($sp)", [](MipsCode& c) { c.sw(ra, sp, 20); }},
        {"sw $zero, -32768($gp)", [](MipsCode& c) { c.sw(zero, gp, 0x8000); }},
        {"sh $t0, 2($a0)", [](MipsCode& c) { c.sh(t0, a0, 2); }},
        {"sb $zero, 1($a0)", [](MipsCode& c) { c.sb(zero, a0, 1); }},
        {"add $t0, $a0, $zero", [](MipsCode& c) { c.add(t0, a0, zero); }},
        {"addu $at, $at, $t0", [](MipsCode& c) { c.addu(at, at, t0); }},
        {"and $t6, $t5, $s7", [](MipsCode& c) { c.and_(t6, t5, s7); }},
        {"slt $t9, $a0, $t1", [](MipsCode& c) { c.slt(t9, a0, t1); }},
        {"mult $a0, $t9", [](MipsCode& c) { c.mult(a0, t9); }},
        {"multu $s0, $t1", [](MipsCode& c) { c.multu(s0, t1); }},
        {"mflo $t0", [](MipsCode& c) { c.mflo(t0); }},
        {"jr $ra", [](MipsCode& c) { c.jr(ra, false); }},
        {"jr $t9\nnop", [](MipsCode& c) { c.jr(t9, true); }},
        {"j 0x80031d3c", [](MipsCode& c) { c.j(0x80031D3C, false); }},
        {"j 0x80031d3c\nnop", [](MipsCode& c) { c.j(0x80031D3C, true); }},
        {"jal 0x4f810\nnop", [](MipsCode& c) { c.jal(0x4F810, true); }},
        {"jal 0x8001f000", [](MipsCode& c) { c.jal(0x8001F000, false); }},
        {"nop", [](MipsCode& c) { c.nop(); }},
        // li: one word, two words, two words with a zero low half
        {"addiu $t0, $zero, 241", [](MipsCode& c) { c.li(t0, 241); }},
        {"addiu $t0, $zero, -1", [](MipsCode& c) { c.li(t0, 0xFFFFFFFF); }},
        {"addiu $t0, $zero, -32768", [](MipsCode& c) { c.li(t0, 0xFFFF8000); }},
        {"lui $t5, 0x8010\naddiu $t5, $t5, -4172", [](MipsCode& c) { c.li(t5, 0x800FEFB4); }},
        {"lui $t0, 1\naddiu $t0, $t0, -32768", [](MipsCode& c) { c.li(t0, 0x8000); }},
        {"lui $a0, 0xffff\naddiu $a0, $a0, 32767", [](MipsCode& c) { c.li(a0, 0xFFFF7FFF); }},
        {"lui $v0, 0x8012\naddiu $v0, $v0, 0", [](MipsCode& c) { c.li(v0, 0x80120000); }},
        // other pseudo-instructions
        {"add $a0, $t1, $zero", [](MipsCode& c) { c.move(a0, t1); }},
        {"and $t6, $t6, $zero", [](MipsCode& c) { c.clear(t6); }},
        {"mult $a0, $t1\nmflo $t0", [](MipsCode& c) { c.mul(t0, a0, t1); }},
        {"addiu $t9, $zero, 10\nmult $a0, $t9\nmflo $t0", [](MipsCode& c) { c.mul_imm(t0, a0, 10); }},
        {"lui $t9, 1\naddiu $t9, $t9, -32768\nmult $t7, $t9\nmflo $t0",
         [](MipsCode& c) { c.mul_imm(t0, t7, 0x8000); }},
        {"lui $t9, 1\naddiu $t9, $t9, -1\nmult $a0, $t9\nmflo $v0", [](MipsCode& c) { c.mul_imm(v0, a0, 0xFFFF); }},
        // branches to labels
        {"beq $a0, $t1, top\nnop", [](MipsCode& c) { c.beq(a0, t1, "top"); }},
        {"bne $t0, $t8, bottom\nnop", [](MipsCode& c) { c.bne(t0, t8, "bottom"); }},
        {"bgez $t7, top\nnop", [](MipsCode& c) { c.bgez(t7, "top"); }},
        {"bgez $zero, bottom\nnop", [](MipsCode& c) { c.b("bottom"); }},
        {"bgez $zero, top\nnop", [](MipsCode& c) { c.b("top"); }},
        {"addiu $t9, $zero, 5\nbeq $a0, $t9, top\nnop", [](MipsCode& c) { c.beq_imm(a0, 5, "top"); }},
        {"lui $t9, 1\naddiu $t9, $t9, 9029\nbeq $a0, $t9, bottom\nnop",
         [](MipsCode& c) { c.beq_imm(a0, 0x12345, "bottom"); }},
        {"addiu $t9, $zero, -1\nbne $a0, $t9, top\nnop", [](MipsCode& c) { c.bne_imm(a0, 0xFFFFFFFF, "top"); }},
        {"lui $t9, 0x8010\naddiu $t9, $t9, -4172\nbne $s0, $t9, bottom\nnop",
         [](MipsCode& c) { c.bne_imm(s0, 0x800FEFB4, "bottom"); }},
        {"slt $t9, $a0, $t1\nbne $t9, $zero, top\nnop", [](MipsCode& c) { c.blt(a0, t1, "top"); }},
        {"slt $t9, $a0, $t1\nbeq $t9, $zero, bottom\nnop", [](MipsCode& c) { c.bge(a0, t1, "bottom"); }},
        {"slt $t9, $t1, $a0\nbne $t9, $zero, top\nnop", [](MipsCode& c) { c.bgt(a0, t1, "top"); }},
        {"slt $t9, $t1, $a0\nbeq $t9, $zero, bottom\nnop", [](MipsCode& c) { c.ble(a0, t1, "bottom"); }},
        {"slti $t9, $a0, 25\nbne $t9, $zero, top\nnop", [](MipsCode& c) { c.blt_imm(a0, 25, "top"); }},
        {"slti $t9, $a0, -3\nbne $t9, $zero, bottom\nnop", [](MipsCode& c) { c.blt_imm(a0, -3, "bottom"); }},
        {"lui $t9, 1\naddiu $t9, $t9, -32768\nslt $t9, $a0, $t9\nbeq $t9, $zero, top\nnop",
         [](MipsCode& c) { c.bge_imm(a0, 0x8000, "top"); }},
        {"addiu $t9, $zero, 7\nslt $t9, $a0, $t9\nbeq $t9, $zero, bottom\nnop",
         [](MipsCode& c) { c.bge_imm(a0, 7, "bottom"); }},
        {"addiu $t9, $zero, 29\nslt $t9, $t9, $a0\nbne $t9, $zero, top\nnop",
         [](MipsCode& c) { c.bgt_imm(a0, 29, "top"); }},
        {"lui $t9, 1\naddiu $t9, $t9, 0\nslt $t9, $t9, $a0\nbne $t9, $zero, bottom\nnop",
         [](MipsCode& c) { c.bgt_imm(a0, 0x10000, "bottom"); }},
        {"addiu $t9, $zero, 60\nslt $t9, $t9, $t1\nbeq $t9, $zero, top\nnop",
         [](MipsCode& c) { c.ble_imm(t1, 60, "top"); }},
        {"lui $t9, 0x800c\naddiu $t9, $t9, -16816\nslt $t9, $t9, $a0\nbeq $t9, $zero, bottom\nnop",
         [](MipsCode& c) { c.ble_imm(a0, 0x800BBE50, "bottom"); }},
        {"bottom:\njr $ra\nnop", [](MipsCode& c) { c.label("bottom").jr(ra, true); }},
    };
    // The pseudo-instructions with an immediate and the set-and-branch forms all use $t9 as
    // scratch, and every branch is followed by a delay-slot nop.
    // JumpTargetsDisassembleToTheirAddresses finds its jumps here by their gnu text.
    return entries;
}

// Where the code runs when the disassembly checks its jump targets.
constexpr std::uint32_t kCodeAddress = 0x8001F000;

// Jumps of the corpus with the target that the disassembly must show.
struct JumpCheck {
    std::string gnu;
    std::string disassembly;
};
// jal 0x4f810 keeps its low 28 bits, and running at 0x8001F000 it gets the upper bits 0x8, so
// objdump shows 0x8004f810. The other targets already share those upper bits.
const std::vector<JumpCheck> kJumps = {
    {"j 0x80031d3c", "j\t0x80031d3c"},
    {"j 0x80031d3c\nnop", "j\t0x80031d3c"},
    {"jal 0x4f810\nnop", "jal\t0x8004f810"},
    {"jal 0x8001f000", "jal\t0x8001f000"},
};

using MipsCodeBinutils = testing::GnuMipsTest;

TEST_F(MipsCodeBinutils, CorpusAssemblesToTheSameWords) {
    std::string source;
    MipsCode code;
    std::vector<std::uint32_t> starts;  // our byte position of each entry
    for (const auto& entry : corpus()) {
        // Each entry's byte offset is recorded before it emits, marking where its words begin in
        // both outputs.
        starts.push_back(static_cast<std::uint32_t>(code.size()));
        source += entry.gnu + "\n";
        entry.emit(code);
    }
    const ByteArray& ours = code.finish();
    // GNU assembles all entries as one source, so the branches to top and bottom resolve across
    // entries just as in ours.
    const ByteArray gnu = assemble(source);

    // The GNU section is padded with zeros to its alignment.
    ASSERT_GE(gnu.size(), ours.size());
    // Fewer than 16 bytes of padding, all of them zero, means the GNU output holds no instructions
    // beyond ours.
    ASSERT_LT(gnu.size() - ours.size(), 16u);
    for (std::size_t i = ours.size(); i < gnu.size(); ++i) EXPECT_EQ(gnu[i], 0) << "padding at " << i;

    for (std::size_t e = 0; e < corpus().size(); ++e) {
        // An entry spans up to the next entry's start, and the last one to the end of our code.
        // Comparing entry by entry names the gnu text of any mismatch. Both sides are cut at our
        // offsets, so a wrong length in one entry also shifts every later comparison.
        const std::uint32_t end = e + 1 < corpus().size() ? starts[e + 1] : static_cast<std::uint32_t>(ours.size());
        EXPECT_EQ(hex_words(ours, starts[e], end), hex_words(gnu, starts[e], end)) << corpus()[e].gnu;
    }
}

TEST_F(MipsCodeBinutils, JumpTargetsDisassembleToTheirAddresses) {
    MipsCode code;
    std::vector<std::uint32_t> starts;
    // The jumps are emitted alone, in kJumps order, each found in the corpus by its GNU text.
    for (const auto& jump : kJumps) {
        for (const auto& entry : corpus()) {
            if (entry.gnu != jump.gnu) continue;
            starts.push_back(static_cast<std::uint32_t>(code.size()));
            entry.emit(code);
        }
    }
    // A count mismatch means some gnu text in kJumps found no corpus entry, or found more than
    // one.
    ASSERT_EQ(starts.size(), kJumps.size());

    testing::write_file(folder_.file("jumps.bin"), code.finish());
    // Raw little-endian R3000 bytes are disassembled in full. --adjust-vma loads them at
    // kCodeAddress, which std::to_string passes in decimal.
    std::vector<std::string> arguments = {"-D", "-b", "binary", "-m", "mips:3000", "-EL"};
    arguments.push_back("--adjust-vma=" + std::to_string(kCodeAddress));
    arguments.push_back(folder_.file("jumps.bin"));
    const std::string listing_path = folder_.file("jumps.txt");
    const int exit_code = testing::run_program(tools_->objdump, arguments, listing_path);
    const std::string listing = testing::read_text_file(listing_path);
    ASSERT_EQ(exit_code, 0) << listing;

    for (std::size_t i = 0; i < kJumps.size(); ++i) {
        std::ostringstream address;
        // objdump starts each line with the hex address and a colon, such as 8001f000: for the
        // first jump.
        address << std::hex << kCodeAddress + starts[i] << ":";
        const auto line_start = listing.find(address.str());
        ASSERT_NE(line_start, std::string::npos) << address.str() << "\n" << listing;
        // The line is cut at its newline so the search stays within this instruction. objdump
        // separates the mnemonic from its operands with a tab.
        const std::string line = listing.substr(line_start, listing.find('\n', line_start) - line_start);
        EXPECT_NE(line.find("\t" + kJumps[i].disassembly), std::string::npos) << kJumps[i].gnu << ": " << line;
    }
}

}  // namespace
}  // namespace kelmora
