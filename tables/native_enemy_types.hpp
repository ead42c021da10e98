#pragma once

#include <cstdint>
#include <map>
#include <vector>

namespace kelmora {

// Map number -> the enemy types the map holds in the stock game, ascending.
using NativeEnemyTypeTable = std::map<uint16_t, std::vector<uint16_t>>;

// The native enemy types of the 87 enemy maps; built on the first call and
// kept until exit. Readers look maps up with map_at (base/standard_errors.hpp).
const NativeEnemyTypeTable& native_enemy_types();

}  // namespace kelmora
