#pragma once

#include <cstdint>

namespace kelmora {

// The hue drawn for an entity type in the random colour mode, from 0 to
// 0.999 in steps of 0.001: a hash of the seed and the type, or of its
// partner for a linked type, so partners share it.
double enemy_hue_factor(std::uint32_t entity_type, std::uint32_t seed);

// A 15-bit colour (red in bits 0 to 4, green 5 to 9, blue 10 to 14, a flag
// in bit 15) with its hue moved 60 % of the shorter way toward `hue` (a
// fraction of a turn) and its saturation 60 % of the way up to 0.75 when
// lower; brightness and the flag stay. Black stays black; a colour that
// would become black gets red 1. The result is in the low 16 bits.
std::uint32_t shift_colour_hue(std::int32_t colour, double hue);

}  // namespace kelmora
