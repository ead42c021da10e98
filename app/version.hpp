/*
 * Holds the randomizer's version text as a compile-time constant.
 */
#pragma once

namespace kelmora {

inline constexpr const char* RANDOMIZER_VERSION = "1.2.0";

}  // namespace kelmora
