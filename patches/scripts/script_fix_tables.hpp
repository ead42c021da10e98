#pragma once

#include <cstdint>

#include "patches/byte_edits.hpp"

// The fixed edits of the script and flag fixes, at byte positions of the
// stock data archive DATA/DATAS.BIN (or of the stock main executable where
// named so), each table in the order of writing. None of them is compared
// before it is written.

namespace kelmora::script_fixes {

// Bytes of a few maps that disagree with the rest of the game.
inline constexpr ByteEdit MAP_INCONSISTENCIES[] = {
    {92591807, {0x0D}},       {92591816, {0xD6, 0x06}}, {92591818, {0x26}},       {92591787, {0x5F}},
    {92591796, {0xD7, 0x06}}, {92591798, {0x25}},       {21897134, {0x07, 0x00}}, {21897121, {0x07, 0x00}},
};

// Two map exits: a script warp (0x30 ... 05) and its destination map.
inline constexpr ByteEdit MAP_TRANSITIONS[] = {
    {61239966, {0x30, 0x00, 0x00, 0x00, 0x05}},
    {61239972, {0xF1, 0x00}},  // map 241
    {77162592, {0x30, 0x00, 0x00, 0x00, 0x05}},
    {77162600, {0xF5, 0x00}},  // map 245
};

// Five-byte instructions that change a map's variant; each gets the code
// 0xC5 in its first byte.
inline constexpr std::uint8_t MAP_VARIANT_CODE = 0xC5;
inline constexpr std::uint8_t MAP_VARIANT_LENGTH = 5;
inline constexpr std::uint32_t MAP_VARIANT_CHANGES[] = {
    1072681, 8578780, 19378314, 36613407, 7529823, 21243700, 93525812, 5535962, 99862758, 75594278,
};

// Three-byte instructions that set story flags; each gets the code 0xC6 in
// its first byte. Then one more byte.
inline constexpr std::uint8_t FLAG_CODE = 0xC6;
inline constexpr std::uint8_t FLAG_LENGTH = 3;
inline constexpr std::uint32_t FLAG_SETTINGS[] = {3560644, 76871160};
inline constexpr ByteEdit FLAG_AFTER_SETTINGS = {23608596, {0x11}};

// Flags that scripts test, as 16-bit little-endian values.
inline constexpr ByteEdit FLAG_CHECKS[] = {
    {2732966, {0x7E, 0x06}},  {2731829, {0x7E, 0x06}},  {2733541, {0x7E, 0x06}},  // 1662
    {3558398, {0x20, 0x31}},  {76868914, {0x20, 0x31}},                          // 0x3120
    {4454260, {0x05, 0x00}},  {4454363, {0x05, 0x00}},  {4454463, {0x05, 0x00}},  {4454563, {0x05, 0x00}},
    {4454663, {0x05, 0x00}},                                                      // 5
    {90636954, {0x00, 0x31}},                                                     // 0x3100
};

// Executable offsets of the item-use code: four instructions become nop,
// in this order, then one becomes li $v0, 1.
inline constexpr std::uint32_t CONSUMABLE_CHECKS[] = {87640, 88132, 87752, 87868};
inline constexpr std::uint32_t CONSUMABLE_RESULT = 87984;

// Scenes of Cephas: each place gets the bytes 31 00 00.
inline constexpr EditBytes CEPHAS_SCENE_BYTES = {0x31, 0x00, 0x00};
inline constexpr std::uint32_t CEPHAS_SCENES[] = {
    3558212,  3558220,  3558228,  3558236,  3558244,  3558252,  3558269,  3558277,  3558285,
    3558293,  3558301,  3558309,  3558317,  3558350,  3558358,  3558366,  3558374,  3558382,
    76868728, 76868736, 76868744, 76868752, 76868760, 76868768, 76868785, 76868793, 76868801,
    76868809, 76868817, 76868825, 76868833, 76868866, 76868874, 76868882, 76868890, 76868898,
};

// The map whose room texts keep Cephas's hint: the hint's slot and its new
// text (unformatted, one backslash per code), and the slot that becomes
// empty.
inline constexpr std::uint32_t CEPHAS_HINT_MAP = 10;
inline constexpr std::uint32_t CEPHAS_HINT_SLOT = 9;
inline constexpr char CEPHAS_HINT_TEXT[] =
    "\\CIf you go to the basement of my house\\Nthere is a treasure to be obtained."
    "\\ALight the lamps starting with upper\\Nleft, then lower right, bottom left,"
    "\\Ncenter bottom, middle top, top right."
    "\\AI'm certain you'll be quite pleased\\Nwith the fruits of your labor\\W2\\N";
inline constexpr std::uint32_t CEPHAS_EMPTIED_SLOT = 78;

}  // namespace kelmora::script_fixes
