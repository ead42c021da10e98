#pragma once

#include <array>
#include <cstdint>

#include "patches/byte_edits.hpp"

// The fixed edits of the cutscene and script-setting patches, at byte
// positions of the stock data archive DATA/DATAS.BIN, each table in the
// order of writing. Script bytes used: 02 lo hi jumps by the signed distance
// lo hi counted from the jump's first byte (02 03 00 steps to the next
// instruction, a three-byte no-op); 53 m m x y z warps to map m m; 38 a a
// b b takes two 16-bit operands. None of them is compared before it is
// written.

namespace kelmora::cutscenes {

// The flag that a new game starts with once the cutscenes are gone: flag
// byte 0xD3C8, bit 7.
inline constexpr std::uint32_t REMOVED_CUTSCENES_FLAG = 0x7D3C8;

// Eight bytes of the archive copied over a scene's script, taken before
// anything is written.
inline constexpr std::uint32_t COPIED_SCRIPT_SOURCE = 108810695;
inline constexpr std::uint32_t COPIED_SCRIPT_TARGET = 75275797;
inline constexpr std::uint32_t COPIED_SCRIPT_LENGTH = 8;

// The edits after the copy.
inline constexpr ByteEdit CUTSCENE_EDITS[] = {
    {75275794, {0x02, 0x03, 0x00}},
    {1307449, {0x02, 0x0D, 0x00}},
    {1072564, {0x02, 0x7C, 0x00}},
    {2382340, {0x02, 0x03, 0x00}},
    {2382347, {0x47}},
    {2382416, {0x0D, 0x03}},  // the word 0x030D
    {2381985, {0x0D, 0x03}},  // the word 0x030D
    {34745376, {0x02, 0x17, 0x00}},
    {34745400, {0x02, 0x2F, 0x00}},
    {6532246, {0x7F, 0x00}},   // the word 127
    {75594294, {0xF2, 0x00}},  // the word 242
    {75594242, {0x11}},
    // 38 with 17 and 17, then a warp to map 17.
    {75397975, {0x38, 0x11, 0x00, 0x11, 0x00, 0x53, 0x11, 0x00, 0x19, 0x28, 0x00}},
};

// How many times the hero must die before King Snow gives his reward.
inline constexpr std::uint32_t KING_SNOW_DEATH_COUNT = 2733245;

// Instances of Nava: each place gets the bytes 31 00 00.
inline constexpr EditBytes NAVA_INSTANCE_BYTES = {0x31, 0x00, 0x00};
inline constexpr std::uint32_t NAVA_FIRST_INSTANCE = 34514913;
inline constexpr std::uint32_t NAVA_INSTANCE_STEP = 14;
inline constexpr std::uint32_t NAVA_STEPPED_INSTANCES = 21;
inline constexpr std::uint32_t NAVA_LAST_INSTANCES[] = {34515199, 34515213};

// The scripts around Jess's blue chest.
inline constexpr ByteEdit BLUE_CHEST_EDITS[] = {
    {61778371, {0x40, 0x31}},  // the word 0x3140
    {61778801, {0x40, 0x31}},  // the word 0x3140
    {61778822, {0x10, 0x10}},
    {61778834, {0x02, 0x03, 0x00}},
    {61778865, {0x02, 0x03, 0x00}},
    {61778871, {0x38, 0xF2, 0x00, 0xF2, 0x00}},  // 38 with 242 and 242
    {61778927, {0x02, 0x03, 0x00}},
    {61778937, {0x11, 0x53, 0xF2, 0x00, 0x07, 0x08, 0x01}},  // 11, then a warp to map 242
    {57620743, {0xFF, 0xFF}},                                // the big-endian word 0xFFFF
    {61778932, {0x02, 0x05, 0x00}},                          // over two bytes to the 11 above
};

// The casino's last reward: three 16-bit little-endian words for a win
// count of 1, 2 or 3; other counts keep the stock words.
inline constexpr std::uint32_t CASINO_WORDS[] = {106526952, 106723950, 106942640};
struct CasinoRow {
    std::uint8_t wins;
    std::array<std::uint16_t, 3> words;
};
inline constexpr CasinoRow CASINO_ROWS[] = {
    {1, {0x061D, 0x0611, 0x0617}},
    {2, {0x061E, 0x0612, 0x0618}},
    {3, {0x061F, 0x0613, 0x0618}},
};

}  // namespace kelmora::cutscenes
