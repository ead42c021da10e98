#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <set>
#include <vector>

#include "patches/enemies/enemy_spawns.hpp"
#include "tables/enemy_tables.hpp"

namespace kelmora {

// How many enemy graphics a map can show: its enemy sprites share five
// texture pages and at most 41 palettes. Maps are looked up in the enemy
// tables; a map without an entry holds no foreign enemies.
inline constexpr uint32_t ENEMY_PALETTE_LIMIT = 41;
inline constexpr uint32_t ENEMY_TEXTURE_PAGES = 5;

// Map number -> the enemy types planned for it so far, ascending.
using PlannedEnemyTypes = std::map<uint16_t, std::set<uint16_t>>;
// Stock enemy type -> the type that replaces it.
using EnemyTypeMapping = std::map<uint16_t, uint16_t>;
// Map number -> its spawns' distinct stock types in order of first occurrence.
using MapStockTypes = std::map<uint16_t, std::vector<uint16_t>>;
// Stock enemy type -> number of spawns that hold it.
using StockCounts = std::map<uint16_t, uint32_t>;

// Whether the map can hold exactly this set of enemy types, by the given
// enemy tables. The planner's operations below use the built-in tables.
bool enemy_types_fit_map(uint16_t map, const std::set<uint16_t>& types,
                         const EnemyTables& tables = builtin_enemy_tables());

// Whether the map's planned set with the type added still fits. Creates an
// empty planned set for the map when it has none; never adds the type.
bool try_add_enemy_type(PlannedEnemyTypes& planned, uint16_t map, uint16_t type);

MapStockTypes group_pairs_by_key(const std::vector<EnemySpawn>& spawns);

// The map's stock types (from its list) whose replacement by the mapping the
// map accepts: all of them when the fully replaced set fits, else those that
// fit when tried one after another in list order.
std::set<uint16_t> accepted_replacements(uint16_t map, const std::vector<uint16_t>& stock_types,
                                         const EnemyTypeMapping& mapping);

// Over every map, the spawn counts of the accepted stock types that the
// mapping changes.
uint32_t accepted_replacement_score(const MapStockTypes& map_stock_types, const StockCounts& stock_counts,
                                    const EnemyTypeMapping& mapping);

// The texture pages of the map open to enemy graphics, 0 to 5.
uint32_t free_enemy_pages(uint16_t map);

// Orders positions of rows of enemy_spawns(): true when row a's map has fewer
// free enemy pages than row b's.
bool compare_by_free_pages(std::size_t a, std::size_t b);

}  // namespace kelmora
