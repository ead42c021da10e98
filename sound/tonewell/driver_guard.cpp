/*
 * Guards driver calls: a fault, kept in g_dead, stops every later call, and g_inside is 1 only
 * while a call runs.
 */
#include "tonewell/driver_guard.hpp"

#include "core/interpreter.hpp"

namespace sound::tonewell {

int safe(uint32_t entry, uint32_t a0, uint32_t a1) {
    if (g_dead != 0) return 0;
    g_inside = 1;
    call(entry, a0, a1, 0);
    g_inside = 0;
    return g_dead == 0 ? 1 : 0;
}

bool run_driver_initialisation() {
    return safe(DRIVER_INIT_FIRST, 0, 0) && safe(DRIVER_INIT_SECOND, 0, 0);
}

}  // namespace sound::tonewell
