#pragma once

// The clock of the player's timings: a counter that grows at a fixed
// frequency. The library's build takes the system's steady clock; another
// build may supply a counter of its own.

#include <cstdint>

namespace sound::tonewell {

int64_t performance_counter();

// Counts per second.
int64_t performance_frequency();

}  // namespace sound::tonewell
