#pragma once

#include <cstdint>

namespace kelmora {

// Two settings that reach the solver and the placer as process-wide values;
// every generation sets them before it places items.

// 1 when money drops are off: shops are then bought with the money that the
// reachable sources give.
inline uint8_t money_drops_off = 0;

// The money the player starts with, for the solver's money simulation.
inline uint16_t solver_starting_gold = 0;

}  // namespace kelmora
