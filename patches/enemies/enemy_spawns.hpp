#pragma once

#include <cstdint>
#include <vector>

namespace kelmora {

// One randomizable enemy spawn of the stock game.
struct EnemySpawn {
    uint16_t map;
    uint8_t entityIndex;  // record of the spawn in the map's entity list
    uint16_t stockType;

    bool operator==(const EnemySpawn&) const = default;
};

// The 602 spawns, ascending by map and, within a map, by entity index; built
// on the first call and kept until exit.
const std::vector<EnemySpawn>& enemy_spawns();

}  // namespace kelmora
