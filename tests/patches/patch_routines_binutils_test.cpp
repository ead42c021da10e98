// The routines that the patches write into the executable, compared word by
// word with the same instructions assembled by the GNU assembler for MIPS,
// and disassembled with GNU objdump where a routine is given as words.
// The GNU side spells out the expanded forms of our pseudo-instructions.

#include <gtest/gtest.h>

#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include "patches/scripts/event_script_handlers.hpp"
#include "patches/scripts/patch_lake_shrine_early.hpp"
#include "patches/items/patch_new_game.hpp"
#include "patches/items/patch_progressive_items.hpp"
#include "support/gnu_mips_tools.hpp"

namespace kelmora {
namespace {


using PatchRoutinesBinutils = testing::GnuMipsTest;

// The new-game routine around its flag stores and the lake shrine's store.
std::string new_game_source(const std::string& flag_stores, const std::string& lake_shrine_store) {
    // Returns GNU assembly for the new-game routine, with the flag stores and the lake shrine
    // store spliced in where given. The halfword stores use negative offsets from 0x801E0000, and
    // the loop walks words from 0x800CC004 up to 0x800CC168, 89 in all, skipping any that equal -1
    // and writing the two built addresses through each of the others. The final jump target is the
    // address each test passes to new_game_routine.
    return "jal 0x80083da0\n"
           "nop\n"
           "lui $at, 0x801e\n" +
           flag_stores +
           "addiu $t0, $zero, 241\n"
           "sh $t0, -10888($at)\n"
           "sh $t0, -10874($at)\n"
           "sh $t0, -10694($at)\n" +
           lake_shrine_store +
           "addiu $t0, $zero, 260\n"
           "sh $t0, -10728($at)\n"
           "addiu $t0, $zero, 407\n"
           "sh $t0, -11188($at)\n"
           "addiu $t0, $zero, 439\n"
           "sh $t0, -11178($at)\n"
           "lui $t5, 0x8010\n"
           "addiu $t5, $t5, -4172\n"
           "lui $t6, 0x8010\n"
           "addiu $t6, $t6, -4100\n"
           "lui $at, 0x800d\n"
           "addiu $at, $at, -16380\n"
           "lui $t4, 0x800d\n"
           "addiu $t4, $t4, -16024\n"
           "entity_type_def_loop:\n"
           "lw $t3, 0($at)\n"
           "nop\n"
           "addiu $t9, $zero, -1\n"
           "beq $t3, $t9, next_iter\n"
           "nop\n"
           "sw $t5, 0($t3)\n"
           "sw $t6, 4($t3)\n"
           "next_iter:\n"
           "addiu $at, $at, 4\n"
           "slt $t9, $at, $t4\n"
           "bne $t9, $zero, entity_type_def_loop\n"
           "nop\n"
           "j 0x80031d3c\n"
           "nop\n";
}

// With no flags and no lake shrine, both spliced parts are empty.
TEST_F(PatchRoutinesBinutils, NewGameRoutineWithoutFlags) {
    expect_same_words(new_game_routine({}, false, 0x80031D3C), new_game_source("", ""));
}

// The lake shrine adds one store of 479 before the stores of 260.
TEST_F(PatchRoutinesBinutils, NewGameRoutineWithTheLakeShrine) {
    expect_same_words(new_game_routine({}, true, 0x80031D3C),
                      new_game_source("", "addiu $t0, $zero, 479\nsh $t0, -11202($at)\n"));
}

TEST_F(PatchRoutinesBinutils, NewGameRoutineWithAFlagPair) {
    // 0xD002 bit 0 and 0xD003 bit 7 share a halfword; 0xD011 bit 3 is
    // alone in the next halfword that holds a flag.
    const std::vector<NewGameFlag> flags{{0xD011, 3}, {0xD003, 7}, {0xD002, 0}};
    // The flags come unsorted, but the stores come out in ascending address order. Halfword 0xD002
    // gets 0x8001: bit 0 from 0xD002 bit 0, plus bit 15 from 0xD003 bit 7 in the high byte. 0x8001
    // is beyond addiu's signed range, so it takes lui 1 plus -32767. 0x801E0000 - 12286 is
    // 0x801DD002. Bit 3 of 0xD011 is bit 11 of halfword 0xD010, which gives 2048, stored at
    // 0x801E0000 - 12272.
    expect_same_words(new_game_routine(flags, false, 0x80031D3C),
                      new_game_source("lui $t0, 1\n"
                                      "addiu $t0, $t0, -32767\n"
                                      "sh $t0, -12286($at)\n"
                                      "addiu $t0, $zero, 2048\n"
                                      "sh $t0, -12272($at)\n",
                                      ""));
}

// The progressive items routine around its filter.
std::string progressive_items_source(const std::string& filter) {
    // Returns the progressive-items routine with the filter spliced in after the range check,
    // which leaves for an id above 29. Rows of the table at 0x800BBE50 are 10 bytes apart, so id 3
    // starts at byte 30. The routine looks for the row with the same value in its first halfword
    // and the next tier in the halfword at byte 4, and on a match sets both arguments to that
    // row's index. The search runs through rows 0 to 60; with no match it restores the arguments
    // from $t5 and $t4. $ra is kept in $t3 across the jal. Without a filter this is 63
    // instructions.
    return "add $t5, $a0, $zero\n"
           "add $t4, $a1, $zero\n"
           "add $t3, $ra, $zero\n"
           "addiu $t9, $zero, 29\n"
           "slt $t9, $t9, $a0\n"
           "bne $t9, $zero, return\n"
           "nop\n" +
           filter +
           "do_process:\n"
           "addiu $t9, $zero, 10\n"
           "mult $a0, $t9\n"
           "mflo $t0\n"
           "lui $at, 0x800c\n"
           "addiu $at, $at, -16816\n"
           "addu $at, $at, $t0\n"
           "lh $t8, 0($at)\n"
           "nop\n"
           "add $a0, $t8, $zero\n"
           "jal 0x4f810\n"
           "nop\n"
           "add $t7, $v0, $zero\n"
           "bgez $t7, found_best_item\n"
           "nop\n"
           "and $t6, $t6, $zero\n"
           "bgez $zero, tier_found\n"
           "nop\n"
           "found_best_item:\n"
           "addiu $t9, $zero, 10\n"
           "mult $t7, $t9\n"
           "mflo $t0\n"
           "lui $at, 0x800c\n"
           "addiu $at, $at, -16816\n"
           "addu $at, $at, $t0\n"
           "lh $t6, 4($at)\n"
           "nop\n"
           "addiu $t6, $t6, 1\n"
           "tier_found:\n"
           "lui $at, 0x800c\n"
           "addiu $at, $at, -16816\n"
           "addiu $t1, $zero, 0\n"
           "loop:\n"
           "lh $t0, 0($at)\n"
           "nop\n"
           "bne $t0, $t8, next_item\n"
           "nop\n"
           "lh $t0, 4($at)\n"
           "nop\n"
           "bne $t0, $t6, next_item\n"
           "nop\n"
           "add $a0, $t1, $zero\n"
           "add $a1, $t1, $zero\n"
           "bgez $zero, return\n"
           "nop\n"
           "next_item:\n"
           "addiu $at, $at, 10\n"
           "addiu $t1, $t1, 1\n"
           "addiu $t9, $zero, 60\n"
           "slt $t9, $t9, $t1\n"
           "beq $t9, $zero, loop\n"
           "nop\n"
           "add $a0, $t5, $zero\n"
           "add $a1, $t4, $zero\n"
           "return:\n"
           "lui $v0, 0x8013\n"
           "addiu $v0, $v0, -7628\n"
           "lw $v0, 0($v0)\n"
           "nop\n"
           "add $ra, $t3, $zero\n"
           "jr $ra\n"
           "nop\n";
}

// An empty filter gives the 63-word routine.
TEST_F(PatchRoutinesBinutils, ProgressiveItemsRoutineWithProgressiveBoots) {
    expect_same_words(progressive_items_routine(true), progressive_items_source(""));
}

TEST_F(PatchRoutinesBinutils, ProgressiveItemsRoutineWithSplitBoots) {
    // The filter sends ids below 25 or above 28 on to processing, so ids 25 to 28 return
    // unchanged. Its nine instructions make the routine 72 words.
    expect_same_words(progressive_items_routine(false), progressive_items_source("slti $t9, $a0, 25\n"
                                                                                 "bne $t9, $zero, do_process\n"
                                                                                 "nop\n"
                                                                                 "addiu $t9, $zero, 28\n"
                                                                                 "slt $t9, $t9, $a0\n"
                                                                                 "bne $t9, $zero, do_process\n"
                                                                                 "nop\n"
                                                                                 "bgez $zero, return\n"
                                                                                 "nop\n"));
}

// The handlers of new event-script instructions, also read back with GNU
// objdump.
class EventScriptHandlersBinutils : public testing::GnuMipsTest {
protected:
    // The instruction text of each word as GNU objdump disassembles the
    // code at the address, e.g. "addiu\tsp,sp,-32".
    std::vector<std::string> disassemble(const ByteArray& code, std::uint32_t address) {
        testing::write_file(folder_.file("code.bin"), code);
        std::ostringstream vma;
        // Setting the start address makes objdump print branch targets as absolute addresses,
        // which the expected listing uses.
        vma << "--adjust-vma=" << address;
        const std::string listing_path = folder_.file("code.txt");
        // The options disassemble everything in the raw binary as R3000 code in little-endian
        // order, and the listing is written to code.txt.
        const int exit_code = testing::run_program(
            tools_->objdump, {"-D", "-b", "binary", "-m", "mips:3000", "-EL", vma.str(), folder_.file("code.bin")},
            listing_path);
        std::istringstream listing(testing::read_text_file(listing_path));
        // A failed run is reported with its listing, and parsing goes on, yielding what it can.
        EXPECT_EQ(exit_code, 0) << listing.str();
        std::vector<std::string> instructions;
        for (std::string line; std::getline(listing, line);) {
            // "8001f000:\t27bdffe0 \taddiu\tsp,sp,-32"
            const auto tab = line.find(" \t");
            // Only instruction lines have both an address followed by ":\t" and a " \t" after the
            // word; headers and blank lines are skipped.
            if (line.find(":\t") == std::string::npos || tab == std::string::npos) continue;
            instructions.push_back(line.substr(tab + 2));
        }
        return instructions;
    }
};

TEST_F(EventScriptHandlersBinutils, SkipHandlers) {
    // jr comes first, and its delay slot sets $v0 to the count, so the handler returns 5 or 3.
    expect_same_words(skip_instruction_handler(5), "jr $ra\naddiu $v0, $zero, 5\n");
    expect_same_words(skip_instruction_handler(3), "jr $ra\naddiu $v0, $zero, 3\n");
}

TEST_F(EventScriptHandlersBinutils, ItemCheckHandlerAssembles) {
    // The handler saves $ra and $s0 to $s2, loads a byte pointer through $a2, and starts at byte
    // 1. It calls the routine at 0x8004fac4 for each byte until a zero byte is reached. A result
    // of zero or less stores 0 at byte 0x2c of the block in $a3; reaching the zero byte stores 1
    // there. The handler always returns 10, and it frees its stack frame in the delay slot of jr.
    expect_same_words(item_check_handler(),
                      "addiu $sp, $sp, -32\n"
                      "sw $ra, 28($sp)\n"
                      "sw $s0, 24($sp)\n"
                      "sw $s1, 20($sp)\n"
                      "sw $s2, 16($sp)\n"
                      "lw $s0, 0($a2)\n"
                      "nop\n"
                      "addu $s1, $a3, $zero\n"
                      "addiu $s2, $zero, 1\n"
                      "loop:\n"
                      "addu $t0, $s0, $s2\n"
                      "lbu $a0, 0($t0)\n"
                      "nop\n"
                      "beq $a0, $zero, held\n"
                      "nop\n"
                      "jal 0x8004fac4\n"
                      "nop\n"
                      "blez $v0, missing\n"
                      "nop\n"
                      "addiu $s2, $s2, 1\n"
                      "beq $zero, $zero, loop\n"
                      "nop\n"
                      "held:\n"
                      "addiu $v0, $zero, 1\n"
                      "sw $v0, 0x2c($s1)\n"
                      "beq $zero, $zero, done\n"
                      "nop\n"
                      "missing:\n"
                      "sw $zero, 0x2c($s1)\n"
                      "done:\n"
                      "addiu $v0, $zero, 10\n"
                      "lw $ra, 28($sp)\n"
                      "lw $s0, 24($sp)\n"
                      "lw $s1, 20($sp)\n"
                      "lw $s2, 16($sp)\n"
                      "jr $ra\n"
                      "addiu $sp, $sp, 32\n");
}

// objdump prints the aliases move, li, beqz and b, and prints 0x2c as 44. With 4-byte words from
// 0x8001f000, the labels fall at words 9, 21, 25 and 26, for 33 words in all.
TEST_F(EventScriptHandlersBinutils, ItemCheckHandlerDisassembles) {
    // At 0x8001f000: the loop at 0x8001f024, held at 0x8001f054, missing
    // at 0x8001f064, done at 0x8001f068.
    const std::vector<std::string> expected{
        "addiu\tsp,sp,-32",     "sw\tra,28(sp)",   "sw\ts0,24(sp)",   "sw\ts1,20(sp)",        "sw\ts2,16(sp)",
        "lw\ts0,0(a2)",         "nop",             "move\ts1,a3",     "li\ts2,1",             "addu\tt0,s0,s2",
        "lbu\ta0,0(t0)",        "nop",             "beqz\ta0,0x8001f054", "nop",              "jal\t0x8004fac4",
        "nop",                  "blez\tv0,0x8001f064", "nop",         "addiu\ts2,s2,1",       "b\t0x8001f024",
        "nop",                  "li\tv0,1",        "sw\tv0,44(s1)",   "b\t0x8001f068",        "nop",
        "sw\tzero,44(s1)",      "li\tv0,10",       "lw\tra,28(sp)",   "lw\ts0,24(sp)",        "lw\ts1,20(sp)",
        "lw\ts2,16(sp)",        "jr\tra",          "addiu\tsp,sp,32",
    };
    EXPECT_EQ(disassemble(item_check_handler(), 0x8001F000), expected);
}

}  // namespace
}  // namespace kelmora
