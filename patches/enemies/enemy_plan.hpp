#pragma once

#include <cstdint>
#include <vector>

namespace kelmora {

// One spawn of the enemy plan. A record whose new type equals its stock type
// leaves the spawn unchanged.
struct EnemyReplacement {
    uint16_t map;
    uint8_t entityIndex;  // record of the spawn in the map's entity list
    uint16_t stockType;
    uint16_t newType;

    bool operator==(const EnemyReplacement&) const = default;
};

// The enemy plan for a seed and an EnemyRandomizationMode code: one record
// per row of enemy_spawns(), in its order, or nothing when the mode is off
// (0). Mode 2 switches, 3 swaps, any other code shuffles. Equal arguments
// always give an equal plan.
std::vector<EnemyReplacement> randomize_enemies(uint32_t seed, uint8_t mode);

}  // namespace kelmora
