/*
 * Draws a per-type strength table for random enemy and boss stats from the settings seed. The mode
 * selects the enemy types, the boss types or both. A first pass draws a strength and a unit power
 * for each type that has no link. A second pass copies each linked type's partner entry over it,
 * so linked types always match their partner. The same mode, seed and flag always give the same
 * table.
 */
#include "patches/random_stat_table.hpp"

#include <random>
#include <vector>

#include "base/settings_codes.hpp"
#include "base/standard_errors.hpp"
#include "tables/linked_entity_types.hpp"
#include "tables/random_stat_type_rows.hpp"
#include "world/random_draws.hpp"

namespace kelmora {

namespace {

// XOR-ed into the settings seed before the generator is seeded.
constexpr uint32_t RANDOM_STAT_SEED_MASK = 0x5A17B055;

std::vector<uint32_t> random_stat_types(uint8_t random_stats) {
    std::vector<uint32_t> types;
    if (random_stats == RANDOM_STATS_ENEMIES || random_stats == RANDOM_STATS_BOTH) {
        types.insert(types.end(), RANDOM_STAT_ENEMY_TYPES.begin(), RANDOM_STAT_ENEMY_TYPES.end());
    }
    if (random_stats == RANDOM_STATS_BOSSES || random_stats == RANDOM_STATS_BOTH) {
        types.insert(types.end(), RANDOM_STAT_BOSS_TYPES.begin(), RANDOM_STAT_BOSS_TYPES.end());
    }
    return types;
}

}  // namespace

RandomStatTable make_random_stat_table(uint8_t random_stats, uint32_t seed, bool buffs_only) {
    RandomStatTable table;
    // With random stats off, the table is empty, so every type keeps its strength.
    if (random_stats == RANDOM_STATS_OFF) return table;
    const std::vector<uint32_t> types = random_stat_types(random_stats);
    const LinkedEntityTypes& links = linked_entity_types();

    std::mt19937 generator(seed ^ RANDOM_STAT_SEED_MASK);
    for (const uint32_t type : types) {
        // Linked types are skipped here so they use no draws. Adding or removing a link shifts the
        // draws of every later type.
        if (links.contains(type)) continue;
        // Both draws are made for every unlinked type, even in buffs-only mode, so the sequence
        // does not depend on buffs_only.
        const uint32_t strength = uniform_int_draw(generator, 0, 2);
        const uint32_t unit_power = uniform_int_draw(generator, 2, 3);
        RandomStatEntry& entry = table[type];
        if (buffs_only) {
            // In buffs-only mode, strength 2 gives 150 and strength 0 or 1 gives 100, so no type
            // is weakened.
            entry.percent = strength == 2 ? 150 : 100;
        } else {
            // Strength 0 gives 50, 1 gives 100 and 2 gives 150.
            entry.percent = 50 + 50 * static_cast<int32_t>(strength);
        }
        entry.unitPower = static_cast<uint8_t>(unit_power);
    }
    for (const uint32_t type : types) {
        const auto link = links.find(type);
        if (link == links.end()) continue;
        // The partner must have an entry from the first pass, so it must be one of the drawn types
        // and must not be linked itself.
        const RandomStatEntry partner = map_at(table, link->second);
        table[type] = partner;
    }
    return table;
}

}  // namespace kelmora
