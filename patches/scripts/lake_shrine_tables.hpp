#pragma once

#include <array>
#include <cstdint>

#include "patches/byte_edits.hpp"

// The Lake Shrine's door scripts in the stock data archive DATA/DATAS.BIN
// and the handler of the item-check instruction 0xC7 in the main
// executable.

namespace kelmora::lake_shrine {

// Instruction 0xC7: the code, up to eight item ids ended by a zero byte,
// zero bytes up to its fixed length. The Fire Wand ends every list.
inline constexpr std::uint8_t ITEM_CHECK_CODE = 0xC7;
inline constexpr std::uint32_t ITEM_CHECK_LENGTH = 10;

// Script jumps: 02 lo hi always, 04 lo hi when the last check failed, by
// the signed distance lo hi counted from the jump's first byte.
inline constexpr std::uint8_t JUMP = 0x02;
inline constexpr std::uint8_t JUMP_IF_FAILED = 0x04;

// The three places written, with the stock byte each starts with and the
// length of its new block; and a fourth stock byte, the end of site C's
// door code, where a failed check at C goes.
inline constexpr std::uint32_t SITE_A = 78189930;  // 0x4A9156A
inline constexpr std::uint32_t SITE_B = 78190290;  // 0x4A916D2
inline constexpr std::uint32_t SITE_C = 78190633;  // 0x4A91829
inline constexpr std::uint32_t AFTER_SITE_C = 78190668;  // 0x4A9184C
inline constexpr std::uint32_t SITE_A_LENGTH = 31;
inline constexpr std::uint32_t SITE_B_LENGTH = 7;
inline constexpr std::uint32_t SITE_C_LENGTH = 30;

struct StockByte {
    std::uint32_t offset;
    std::uint8_t value;
};
inline constexpr StockByte STOCK_SCRIPT[] = {
    {SITE_A, 0x85},
    {SITE_B, 0x85},
    {SITE_C, 0xBD},
    {AFTER_SITE_C, 0x7D},
};

// Script code that runs after a successful check: the door opening, and at
// site C what comes before and after it.
inline constexpr EditBytes DOOR_OPENING = {0x85, 0x0B, 0x36, 0x04, 0x02, 0x09, 0x0D};
inline constexpr EditBytes BEFORE_SITE_C_OPENING = {0xBD, 0x19, 0x00};
inline constexpr EditBytes AFTER_SITE_C_OPENING = {0x37, 0x08};

// The handler table entry of 0xC7 holds the game's default handler until
// the patch takes it.
inline constexpr std::uint32_t STOCK_ITEM_CHECK_HANDLER = 0x8003DBD0;

// The handler of 0xC7, called with $a2 pointing at the word that holds the
// instruction's address and $a3 at the script context, whose word at 0x2C
// is the condition flag. It calls the game's routine at 0x8004FAC4 (item id
// in $a0, above 0 in $v0 when the hero holds it) for each listed id, sets
// the flag to 1 when every item is held and to 0 otherwise, and returns the
// instruction's length, 10.
inline constexpr std::array<std::uint32_t, 33> ITEM_CHECK_HANDLER = {
    0x27BDFFE0,  // addiu $sp, $sp, -32
    0xAFBF001C,  // sw $ra, 28($sp)
    0xAFB00018,  // sw $s0, 24($sp)
    0xAFB10014,  // sw $s1, 20($sp)
    0xAFB20010,  // sw $s2, 16($sp)
    0x8CD00000,  // lw $s0, 0($a2): the instruction's address
    0x00000000,  // nop
    0x00E08821,  // move $s1, $a3
    0x24120001,  // li $s2, 1
    0x02124021,  // loop: addu $t0, $s0, $s2
    0x91040000,  // lbu $a0, 0($t0): the next item id
    0x00000000,  // nop
    0x10800008,  // beqz $a0, held: the list ends
    0x00000000,  // nop
    0x0C013EB1,  // jal 0x8004FAC4
    0x00000000,  // nop
    0x18400008,  // blez $v0, missing
    0x00000000,  // nop
    0x26520001,  // addiu $s2, $s2, 1
    0x1000FFF5,  // b loop
    0x00000000,  // nop
    0x24020001,  // held: li $v0, 1
    0xAE22002C,  // sw $v0, 0x2C($s1)
    0x10000002,  // b done
    0x00000000,  // nop
    0xAE20002C,  // missing: sw $zero, 0x2C($s1)
    0x2402000A,  // done: li $v0, 10
    0x8FBF001C,  // lw $ra, 28($sp)
    0x8FB00018,  // lw $s0, 24($sp)
    0x8FB10014,  // lw $s1, 20($sp)
    0x8FB20010,  // lw $s2, 16($sp)
    0x03E00008,  // jr $ra
    0x27BD0020,  // addiu $sp, $sp, 32
};

}  // namespace kelmora::lake_shrine
