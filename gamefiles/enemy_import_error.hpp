#pragma once

#include <string>

#include "base/randomizer_exception.hpp"

namespace kelmora {

// The errors of the enemy import and of the map layouts it reads:
// RandomizerException "Enemy import: " followed by the text.
[[noreturn]] inline void fail_enemy_import(const std::string& text) {
    throw RandomizerException("Enemy import: " + text);
}

inline void require_enemy_import(bool condition, const std::string& text) {
    if (!condition) fail_enemy_import(text);
}

}  // namespace kelmora
