/*
 * Builds each map's enemy information on the first call. For each map row, it takes the row's own
 * fields and the native pages of that map's native types. It also adds an entry for every enemy
 * type not native to the map, made of the nearest source map in the import key rows, the palette
 * cost and the page pairs. A type with no key row, or with no cost row, calls
 * throw_map_key_not_found during the build.
 */
#include "tables/map_enemy_infos.hpp"

#include <algorithm>

#include "base/standard_errors.hpp"
#include "tables/enemy_import_rows.hpp"
#include "tables/enemy_types.hpp"
#include "tables/map_enemy_rows.hpp"
#include "tables/native_enemy_types.hpp"

namespace kelmora {

namespace {

// This is the unsigned distance, with no wrap: maps 3 and 7 give 4 in either order.
uint32_t map_distance(uint16_t a, uint16_t b) { return a > b ? a - b : b - a; }

// The source map of a type for a map: the nearest of the type's source maps
// in the import table by map number, the lower one on a tie.
uint16_t nearest_source_map(uint16_t enemy_type, uint16_t map) {
    bool found = false;
    uint16_t best = 0;
    for (const EnemyImportKeyRow& key : ENEMY_IMPORT_KEY_ROWS) {
        if (key.enemy_type != enemy_type) continue;
        const uint32_t distance = map_distance(key.source_map, map);
        const uint32_t best_distance = map_distance(best, map);
        // For map 15 with source maps 20 and 10, both lie 5 away, and 10 replaces 20 because it is
        // lower. The first match is taken regardless of distance, since best starts at 0.
        if (!found || distance < best_distance || (distance == best_distance && key.source_map < best)) {
            best = key.source_map;
            found = true;
        }
    }
    if (!found) throw_map_key_not_found();
    return best;
}

uint8_t palette_cost(uint16_t enemy_type, uint16_t map) {
    // A row for this exact type and map overrides the type's usual cost.
    for (const LowerPaletteCostRow& row : LOWER_PALETTE_COST_ROWS) {
        if (row.enemy_type == enemy_type && row.map == map) return row.palette_cost;
    }
    for (const UsualPaletteCostRow& row : USUAL_PALETTE_COST_ROWS) {
        if (row.enemy_type == enemy_type) return row.palette_cost;
    }
    throw_map_key_not_found();
}

std::vector<PagePair> page_pairs(uint16_t enemy_type, uint16_t map) {
    std::vector<PagePair> pairs;
    for (const PagePairRow& row : PAGE_PAIR_ROWS) {
        if (row.enemy_type == enemy_type && row.map == map) pairs.push_back({row.source_page, row.target_page});
    }
    // The list is empty when no row names this type and map.
    return pairs;
}

// Every enemy type that is not native to the map.
std::map<uint16_t, EnemyTypeInfo> importable_types(uint16_t map) {
    const std::vector<uint16_t>& natives = map_at(native_enemy_types(), map);
    std::map<uint16_t, EnemyTypeInfo> importable;
    for (uint16_t enemy_type : ENEMY_TYPES) {
        // The type is skipped by a linear search of the map's native list.
        if (std::find(natives.begin(), natives.end(), enemy_type) != natives.end()) continue;
        importable.emplace(enemy_type, EnemyTypeInfo{nearest_source_map(enemy_type, map),
                                                     palette_cost(enemy_type, map), page_pairs(enemy_type, map)});
    }
    return importable;
}

MapEnemyInfoTable build_map_enemy_infos() {
    MapEnemyInfoTable table;
    for (const MapEnemyRow& row : MAP_ENEMY_ROWS) {
        // native_pages starts empty and is filled from the native page rows just below.
        MapEnemyInfo info{row.stock_check, row.page_mask, {}, row.palette_count, importable_types(row.map)};
        for (const NativePageRow& native : NATIVE_PAGE_ROWS) {
            if (native.map == row.map) info.native_pages.insert({native.enemy_type, native.page_bits});
        }
        table.emplace(row.map, std::move(info));
    }
    return table;
}

}  // namespace

const MapEnemyInfoTable& map_enemy_infos() {
    static const MapEnemyInfoTable table = build_map_enemy_infos();
    return table;
}

}  // namespace kelmora
