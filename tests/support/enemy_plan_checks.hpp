#pragma once

#include <cstdint>
#include <vector>

#include "patches/enemies/enemy_plan.hpp"

namespace kelmora {

// Expects one plan entry per spawn, in spawn table order, with the spawn's
// map, entity index and stock type.
void expect_plan_rows_follow_spawns(const std::vector<EnemyReplacement>& plan);

// Expects, besides the rows, that every map can hold the new types the plan
// gives it and that the new types are those the mode may place.
void expect_plan_is_sound(const std::vector<EnemyReplacement>& plan, uint8_t mode);

}  // namespace kelmora
