#pragma once

#include <cstdint>
#include <string_view>

namespace kelmora {

// The name the log gives an entity type: the enemies the enemy plan moves
// have their own, every other type is "Enemy".
std::string_view enemy_type_name(uint16_t type);

}  // namespace kelmora
