#pragma once

#include <cstdint>
#include <map>

namespace kelmora {

// The strength that random stats give one entity type.
struct RandomStatEntry {
    int32_t percent = 100;  // 50, 100 or 150
    // The attack power that replaces a power of 1 when the percent is above
    // 100: 2 or 3.
    uint8_t unitPower = 2;

    bool operator==(const RandomStatEntry&) const = default;
};

// Entity type (its balance file entry) -> its entry, in ascending type
// order. A type without an entry keeps its strength.
using RandomStatTable = std::map<uint32_t, RandomStatEntry>;

// The table of one generation: a pure function of the random stats mode
// (0 off, 1 enemies, 2 bosses, 3 both), the settings seed and whether only
// buffs are drawn, so every patch that builds it gets the same one. Types
// are drawn in list order, the enemy types first; a linked type draws
// nothing and takes its partner's entry.
RandomStatTable make_random_stat_table(uint8_t random_stats, uint32_t seed, bool buffs_only);

}  // namespace kelmora
