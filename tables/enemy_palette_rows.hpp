/*
 * Holds constant rows for the two lookup tables of enemy_palette_table.cpp. The palette rows give
 * each type's definition size and quad layout, from which quads_of builds the list of quad
 * offsets, or none when the steps are unknown. TYPE_447_QUADS gives the one list whose steps are
 * irregular. The hue rows give each type's marking hue for the hue table.
 */
#pragma once

#include <array>
#include <cstdint>

#include "tables/unknown_data.hpp"

namespace kelmora {

// Constant rows of the enemy palette and hue tables. Types and offsets are
// decimal.

// One row per type, ascending: the size of its sprite definition, its
// number of quads and, where the list is known, its first quad and the one
// step (14 or 16 bytes) between all its quads. Quads of a list of unknown
// steps lie 14 or 16 bytes apart, the last 14 bytes before the definition's
// end; their steps are not known (UNKNOWN_QUAD_STEP).
struct EnemyPaletteRow {
    // Each palette row is a key of EnemyPaletteTable.
    std::uint16_t entity_type;
    // In every row with a known list, the last quad starts 14 bytes before this size. Type 329's
    // 58 quads start at 1390 with step 16 and end at 1390 + 57 × 16 = 2302, and 2302 + 14 = 2316.
    std::uint32_t definition_size;
    // This count is used only when a regular list is expanded. Type 447's list takes its length
    // from TYPE_447_QUADS, which also holds 22 entries.
    std::uint16_t quad_count;
    // In these rows it is 0 where the step is unknown, and it is unused there.
    std::uint16_t first_quad;
    // In these rows the value is either the step 16 or one of two markers, UNKNOWN_QUAD_STEP or
    // IRREGULAR_QUAD_STEPS.
    std::uint8_t quad_step;
};

// No real step can be 1, because quads lie at least 14 bytes apart. Only type 447's row carries
// this marker. For it, quads_of returns TYPE_447_QUADS and ignores first_quad and quad_count. The
// row's first_quad 170 is the list's first entry, and the list's last entry, 492, plus 14 gives
// the size 506.
inline constexpr std::uint8_t IRREGULAR_QUAD_STEPS = 1;

// The array holds 71 rows, matching the 71 types of EnemyPaletteTable. Several types share
// identical rows, such as 452 and 453, and each still gets its own entry.
inline constexpr std::array<EnemyPaletteRow, 71> ENEMY_PALETTE_ROWS{{
    {329, 2316, 58, 1390, 16},
    {335, 3580, 80, 0, UNKNOWN_QUAD_STEP},
    {338, 4086, 219, 0, UNKNOWN_QUAD_STEP},
    {341, 4828, 267, 0, UNKNOWN_QUAD_STEP},
    {344, 6182, 291, 0, UNKNOWN_QUAD_STEP},
    {347, 3844, 156, 0, UNKNOWN_QUAD_STEP},
    {350, 2368, 94, 0, UNKNOWN_QUAD_STEP},
    {356, 2316, 76, 0, UNKNOWN_QUAD_STEP},
    {362, 6136, 289, 0, UNKNOWN_QUAD_STEP},
    {365, 4788, 247, 0, UNKNOWN_QUAD_STEP},
    {371, 3570, 122, 0, UNKNOWN_QUAD_STEP},
    {377, 3256, 144, 0, UNKNOWN_QUAD_STEP},
    {386, 3176, 132, 0, UNKNOWN_QUAD_STEP},
    {389, 1500, 22, 0, UNKNOWN_QUAD_STEP},
    {392, 1896, 47, 0, UNKNOWN_QUAD_STEP},
    {395, 3022, 81, 0, UNKNOWN_QUAD_STEP},
    {401, 5202, 219, 0, UNKNOWN_QUAD_STEP},
    {404, 1874, 39, 0, UNKNOWN_QUAD_STEP},
    {410, 2736, 97, 0, UNKNOWN_QUAD_STEP},
    {412, 20258, 1154, 0, UNKNOWN_QUAD_STEP},
    {418, 15114, 725, 0, UNKNOWN_QUAD_STEP},
    {424, 14912, 718, 0, UNKNOWN_QUAD_STEP},
    {425, 3812, 173, 0, UNKNOWN_QUAD_STEP},
    {428, 2608, 59, 0, UNKNOWN_QUAD_STEP},
    {431, 1972, 88, 0, UNKNOWN_QUAD_STEP},
    {437, 5916, 291, 0, UNKNOWN_QUAD_STEP},
    {440, 7022, 365, 0, UNKNOWN_QUAD_STEP},
    {441, 5916, 291, 0, UNKNOWN_QUAD_STEP},
    {443, 1572, 20, 1254, 16},
    {446, 8440, 433, 0, UNKNOWN_QUAD_STEP},
    {447, 506, 22, 170, IRREGULAR_QUAD_STEPS},
    {448, 1372, 47, 0, UNKNOWN_QUAD_STEP},
    {449, 4210, 214, 0, UNKNOWN_QUAD_STEP},
    {450, 1254, 30, 0, UNKNOWN_QUAD_STEP},
    {452, 11722, 543, 0, UNKNOWN_QUAD_STEP},
    {453, 11722, 543, 0, UNKNOWN_QUAD_STEP},
    {454, 3812, 173, 0, UNKNOWN_QUAD_STEP},
    {455, 2036, 41, 0, UNKNOWN_QUAD_STEP},
    {456, 1500, 22, 0, UNKNOWN_QUAD_STEP},
    {458, 1572, 6, 1478, 16},
    {459, 4206, 120, 0, UNKNOWN_QUAD_STEP},
    {460, 2262, 67, 0, UNKNOWN_QUAD_STEP},
    {461, 1654, 36, 0, UNKNOWN_QUAD_STEP},
    {463, 1110, 56, 0, UNKNOWN_QUAD_STEP},
    {467, 2444, 72, 0, UNKNOWN_QUAD_STEP},
    {470, 11572, 706, 0, UNKNOWN_QUAD_STEP},
    {471, 2238, 92, 0, UNKNOWN_QUAD_STEP},
    {472, 3666, 108, 0, UNKNOWN_QUAD_STEP},
    {473, 3812, 183, 0, UNKNOWN_QUAD_STEP},
    {476, 10002, 533, 0, UNKNOWN_QUAD_STEP},
    {478, 3580, 80, 0, UNKNOWN_QUAD_STEP},
    {479, 13306, 747, 0, UNKNOWN_QUAD_STEP},
    {482, 3676, 118, 0, UNKNOWN_QUAD_STEP},
    {485, 4546, 153, 0, UNKNOWN_QUAD_STEP},
    {486, 3320, 108, 0, UNKNOWN_QUAD_STEP},
    {487, 3320, 108, 0, UNKNOWN_QUAD_STEP},
    {488, 3464, 121, 0, UNKNOWN_QUAD_STEP},
    {489, 11340, 612, 0, UNKNOWN_QUAD_STEP},
    {490, 3592, 129, 0, UNKNOWN_QUAD_STEP},
    {491, 1720, 12, 0, UNKNOWN_QUAD_STEP},
    {492, 11352, 612, 0, UNKNOWN_QUAD_STEP},
    {493, 3770, 185, 0, UNKNOWN_QUAD_STEP},
    {494, 5066, 164, 0, UNKNOWN_QUAD_STEP},
    {495, 10824, 538, 0, UNKNOWN_QUAD_STEP},
    {497, 7532, 320, 0, UNKNOWN_QUAD_STEP},
    {499, 244, 1, 230, 16},
    {500, 6910, 196, 0, UNKNOWN_QUAD_STEP},
    {501, 6910, 196, 0, UNKNOWN_QUAD_STEP},
    {506, 3792, 122, 0, UNKNOWN_QUAD_STEP},
    {508, 3844, 156, 0, UNKNOWN_QUAD_STEP},
    {509, 11888, 581, 0, UNKNOWN_QUAD_STEP},
}};

// The quads of type 447, whose steps differ.
inline constexpr std::array<std::uint16_t, 22> TYPE_447_QUADS{170, 184, 200, 214, 230, 246, 262, 278, 294, 308, 324,
                                                               340, 356, 370, 386, 400, 416, 432, 446, 462, 476, 492};

// The type is 32-bit here to match EnemyHueTable's key; the palette rows use 16-bit types.
struct EnemyHueRow {
    std::uint32_t entity_type;
    // In these rows the values run from 0.0 to 0.955, so all of them stay below one full turn.
    double hue;
};

// The rows are grouped by ascending hue, not by type, and many types share a hue, such as the
// seven at 0.075. The map built from them orders its entries by type.
inline constexpr std::array<EnemyHueRow, 71> ENEMY_HUE_ROWS{{
    {344, 0.0},   {395, 0.0},   {412, 0.0},   {446, 0.0},   {447, 0.0},   {448, 0.0},   {450, 0.0},   {452, 0.0},
    {453, 0.0},   {458, 0.0},   {463, 0.0},   {467, 0.0},   {476, 0.0},   {479, 0.0},   {482, 0.0},   {485, 0.0},
    {486, 0.0},   {487, 0.0},   {488, 0.0},   {489, 0.0},   {490, 0.0},   {491, 0.0},   {492, 0.0},   {494, 0.0},
    {497, 0.0},   {499, 0.0},   {338, 0.075}, {341, 0.075}, {428, 0.075}, {454, 0.075}, {470, 0.075}, {500, 0.075},
    {501, 0.075}, {335, 0.11},  {410, 0.11},  {440, 0.11},  {478, 0.11},  {347, 0.14},  {350, 0.14},  {356, 0.14},
    {362, 0.14},  {365, 0.14},  {371, 0.14},  {386, 0.14},  {431, 0.14},  {508, 0.14},  {377, 0.17},  {425, 0.23},
    {329, 0.33},  {389, 0.33},  {437, 0.33},  {459, 0.33},  {460, 0.33},  {401, 0.4},   {456, 0.51},  {404, 0.57},
    {443, 0.57},  {509, 0.57},  {471, 0.69},  {472, 0.69},  {449, 0.75},  {495, 0.75},  {506, 0.75},  {392, 0.875},
    {418, 0.875}, {424, 0.875}, {493, 0.875}, {441, 0.955}, {455, 0.955}, {461, 0.955}, {473, 0.955},
}};

}  // namespace kelmora
