#pragma once

// The guard around every driver call of the player: once the driver has
// faulted, nothing of it runs again; a fault ends the call at once and is
// kept in g_dead.

#include <cstdint>

namespace sound::tonewell {

// Runs the driver from entry with a0 and a1; 1 when it ran without a fault,
// 0 when it faulted or an earlier fault kept it from running.
int safe(uint32_t entry, uint32_t a0, uint32_t a1);

// The driver's two initialisation steps, each through the guard, the second
// only after the first succeeded; true when both did.
bool run_driver_initialisation();

}  // namespace sound::tonewell
