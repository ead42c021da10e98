#pragma once

#include <cstdint>

namespace kelmora {

// Small code sets of the settings record; the values are the codes the
// permalink, presets and log carry.

enum EnemyRandomizationMode : uint8_t {
    ENEMIES_OFF = 0,
    ENEMIES_SHUFFLE = 1,
    ENEMIES_SWITCH = 2,
    ENEMIES_SWAP = 3,
};

enum RandomStatsMode : uint8_t {
    RANDOM_STATS_OFF = 0,
    RANDOM_STATS_ENEMIES = 1,
    RANDOM_STATS_BOSSES = 2,
    RANDOM_STATS_BOTH = 3,
};

// Bit set; 0 is the empty set.
enum StatTypeSet : uint8_t {
    STAT_TYPE_NONE = 0,
    STAT_TYPE_HP = 1,
    STAT_TYPE_ATK = 2,
    STAT_TYPE_SPD = 4,
};

enum StatColorMode : uint8_t {
    STAT_COLORS_NO_CHANGE = 0,
    STAT_COLORS_CHANGED = 1,
    STAT_COLORS_RANDOM = 2,
};

enum ArmorStrength : uint8_t {
    ARMOR_FULL = 0,
    ARMOR_HALF = 1,
    ARMOR_QUARTER = 2,
};

// Percent of the progression items placed in dream chests; 0 means no
// priority (the dream progression weight applies instead).
enum DreamPriority : uint8_t {
    DREAM_PRIORITY_NONE = 0,
    DREAM_PRIORITY_LOW = 25,
    DREAM_PRIORITY_DEFAULT = 50,
    DREAM_PRIORITY_HIGH = 75,
};

}  // namespace kelmora
