// The dream dungeon's hook against the GNU assembler for MIPS: the same
// routine written for GNU as (from the dream tables as numbers),
// assembled, and compared word by word.

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "patches/dream/dream_hook.hpp"
#include "support/gnu_mips_tools.hpp"

namespace kelmora {
namespace {

// One group of maps per dream. Every map in group i branches to label dream i, so the group order
// has to match EXITS and DOORS.
const std::vector<std::vector<int>> DREAM_MAPS{
    {44, 45, 46},
    {41, 42, 43, 47},
    {100, 101, 102, 103, 104, 105, 106, 107, 108, 449},
    {123, 124, 125, 126, 127, 128},
    {109, 110, 111, 112, 113, 114},
    {48, 49, 50, 51, 52, 53, 54, 435, 436, 437, 438, 469},
    {308, 309, 310, 440, 441, 442, 468},
    {362, 363},
};
// For each dream, the value that $t2 must equal at label dream i for the hook to go on to return
// i.
const std::vector<int> EXITS{179, 196, 240, 229, 147, 270, 393, 366};
// The door square per dream. Return i stores x × 24 + 12 and y × 16 + 24 as upper halves, so
// (5,33) gives 132 and 552; entries 0 and 4 share that square.
const std::vector<std::pair<int, int>> DOORS{{5, 33}, {15, 52}, {12, 33}, {46, 52},
                                             {5, 33}, {47, 35}, {26, 54}, {20, 18}};

std::string hook_source() {
    std::ostringstream s;
    s << "addiu $sp, $sp, -24\nsw $ra, 20($sp)\njal 0x8003f630\nnop\nsw $v0, 16($sp)\n";
    s << "lui $t0, 0x801f\naddiu $t0, $t0, 0x5358\nlw $t0, 0($t0)\nnop\n";
    s << "lui $t1, 0x801f\naddiu $t1, $t1, 0x11fc\nlw $t2, 0($t1)\nnop\n";
    // Each map costs three instructions. The 50 maps take 150 words, which with the 13 words
    // before them and the two of the fall-through put label dream0 at instruction 165.
    for (std::size_t i = 0; i < DREAM_MAPS.size(); ++i) {
        for (const int map : DREAM_MAPS[i]) s << "addiu $t9, $zero, " << map << "\nbeq $t0, $t9, dream" << i << "\nnop\n";
    }
    // bgez on $zero always branches, so it serves as an unconditional jump to done.
    s << "bgez $zero, done\nnop\n";
    for (std::size_t i = 0; i < EXITS.size(); ++i) {
        s << "dream" << i << ":\naddiu $t9, $zero, " << EXITS[i] << "\nbeq $t2, $t9, return" << i
          << "\nnop\nbgez $zero, done\nnop\n";
    }
    for (std::size_t i = 0; i < DOORS.size(); ++i) {
        s << "return" << i << ":\naddiu $t2, $zero, 241\nsw $t2, 0($t1)\n";
        s << "lui $t2, " << DOORS[i].first * 24 + 12 << "\naddiu $t2, $t2, 0\nsw $t2, 12($t1)\n";
        s << "lui $t2, " << DOORS[i].second * 16 + 24 << "\naddiu $t2, $t2, 0\nsw $t2, 16($t1)\n";
        s << "sw $zero, 20($t1)\nbgez $zero, unlock\nnop\n";
    }
    s << "unlock:\nlui $t1, 0x801f\naddiu $t1, $t1, 0x60\nlw $t2, 0($t1)\nnop\n";
    // -5 clears only bit 2 (value 4) of the word at 0x801f0060 and keeps the other bits.
    s << "addiu $t3, $zero, -5\nand $t2, $t2, $t3\nsw $t2, 0($t1)\n";
    s << "done:\nlw $v0, 16($sp)\nnop\nlw $ra, 20($sp)\nnop\naddiu $sp, $sp, 24\njr $ra\nnop\n";
    return s.str();
}

using DreamHookBinutils = testing::GnuMipsTest;

TEST_F(DreamHookBinutils, TheHookAsGnuAssemblesIt) {
    const MipsCode hook = build_dream_hook();
    // 307 words = 165 + 8 exit blocks × 5 + 8 return blocks × 11 + 7 unlock + 7 done.
    EXPECT_EQ(hook.finish().size(), 307u * 4);
    expect_same_words(hook.finish(), hook_source());
}

}  // namespace
}  // namespace kelmora
