#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace kelmora {

// The dungeons whose overworld entrances the random doors shuffle, in this
// order; the node of dungeon d is "ap_" + d.
inline constexpr std::array<std::string_view, 8> DOOR_DUNGEONS = {
    "lars_crypt", "tarn_s_manor", "coastal_cave", "torla_mountain",
    "ice_manor",  "nava_s_keep",  "coal_mine",    "mimics_cave",
};

// The places a boss warp may lead to.
inline constexpr std::array<std::string_view, 6> BOSS_WARP_CANDIDATES = {
    "lars_crypt", "tarn_s_manor", "coastal_cave", "nava_s_keep", "coal_mine", "inoa",
};

// The boss warps, in the order they take the shuffled candidates.
inline constexpr std::array<std::string_view, 3> BOSS_WARPS = {"magyscar", "wilda", "nirude"};

// Seed of the doors' own random stream: the settings seed XOR this.
inline constexpr uint32_t DOOR_SEED_MASK = 0xD0025;

}  // namespace kelmora
