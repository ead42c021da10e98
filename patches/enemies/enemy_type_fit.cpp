/*
 * Decides whether a map can show a set of enemy types within its five texture pages and 41
 * palettes, and builds on that test the helpers the planners use: growing a planned set, grouping
 * stock types by map, finding the replacements a map accepts, scoring a mapping and ranking maps
 * by free pages. The per-map enemy info provides the mask of occupied pages, the pages owned by
 * each native type, a palette count and the importable foreign types with their palette costs and
 * page pairs.
 */
#include "patches/enemies/enemy_type_fit.hpp"

#include <algorithm>
#include <bit>

#include "base/standard_errors.hpp"

namespace kelmora {

namespace {

// The low five bits, pages 0 to 4, which are the pages enemy graphics use.
constexpr uint32_t ENEMY_PAGE_BITS = 0x1f;

bool contains(const std::vector<uint16_t>& list, uint16_t value) {
    return std::find(list.begin(), list.end(), value) != list.end();
}

}  // namespace

bool enemy_types_fit_map(uint16_t map, const std::set<uint16_t>& types, const EnemyTables& tables) {
    auto found = tables.map_infos.find(map);
    if (found == tables.map_infos.end()) return false;
    const MapEnemyInfo& info = found->second;

    // Pages of native types that leave the map are free.
    uint32_t pages = info.page_mask;
    for (const NativeEnemyPages& native : info.native_pages) {
        // A native type that stays in the set keeps its pages in the occupied mask.
        if (types.contains(native.enemy_type)) pages |= native.page_bits;
    }
    uint32_t palettes = info.palette_count;
    uint32_t extra_pages = 0;
    const std::vector<uint16_t>& natives = map_at(tables.native_types, map);
    for (uint16_t type : types) {
        if (contains(natives, type)) continue;
        auto entry = info.importable.find(type);
        // A foreign type that this map has no import entry for makes the whole set fail.
        if (entry == info.importable.end()) return false;
        palettes += entry->second.palette_cost;
        // A page pair places a source page on a page the map already holds.
        const EnemyImportSet& set = map_at(tables.import_sets, enemy_import_key(type, entry->second.source_map));
        // Example: an import set whose mask has 3 bits set and which has 1 page pair adds 2 pages.
        extra_pages += static_cast<uint32_t>(std::popcount(set.page_mask)) -
                       static_cast<uint32_t>(entry->second.page_pairs.size());
    }
    if (palettes > ENEMY_PALETTE_LIMIT) return false;
    // Unsigned: a total below zero wraps and does not fit.
    return static_cast<uint32_t>(std::popcount(pages & ENEMY_PAGE_BITS)) + extra_pages <= ENEMY_TEXTURE_PAGES;
}

bool try_add_enemy_type(PlannedEnemyTypes& planned, uint16_t map, uint16_t type) {
    // operator[] creates an empty set for a new map; the copy below leaves the planned set itself
    // unchanged.
    const std::set<uint16_t>& types = planned[map];
    if (types.contains(type)) return true;
    std::set<uint16_t> with_type = types;
    with_type.insert(type);
    return enemy_types_fit_map(map, with_type);
}

MapStockTypes group_pairs_by_key(const std::vector<EnemySpawn>& spawns) {
    MapStockTypes groups;
    for (const EnemySpawn& spawn : spawns) {
        std::vector<uint16_t>& types = groups[spawn.map];
        // The linear search skips duplicates and keeps the order of first occurrence.
        if (!contains(types, spawn.stockType)) types.push_back(spawn.stockType);
    }
    return groups;
}

std::set<uint16_t> accepted_replacements(uint16_t map, const std::vector<uint16_t>& stock_types,
                                         const EnemyTypeMapping& mapping) {
    std::set<uint16_t> replaced;
    for (uint16_t type : stock_types) replaced.insert(map_at(mapping, type));
    // If the fully replaced set fits, every stock type is accepted; stock types that map to the
    // same type merge into one entry in the set.
    if (enemy_types_fit_map(map, replaced)) return {stock_types.begin(), stock_types.end()};

    std::set<uint16_t> accepted;
    // Greedy in list order: each tried type is tested with itself and the types already accepted
    // replaced, and all others left as stock. Example: stock types {A, B} where each replacement
    // fits alone but not both together: A is accepted and B is not.
    for (uint16_t tried : stock_types) {
        std::set<uint16_t> test;
        for (uint16_t type : stock_types) {
            test.insert(type == tried || accepted.contains(type) ? map_at(mapping, type) : type);
        }
        if (enemy_types_fit_map(map, test)) accepted.insert(tried);
    }
    return accepted;
}

uint32_t accepted_replacement_score(const MapStockTypes& map_stock_types, const StockCounts& stock_counts,
                                    const EnemyTypeMapping& mapping) {
    uint32_t score = 0;
    for (const auto& [map, stock_types] : map_stock_types) {
        for (uint16_t type : accepted_replacements(map, stock_types, mapping)) {
            // An accepted type that maps to itself changes no spawn and adds nothing.
            if (map_at(mapping, type) == type) continue;
            auto count = stock_counts.find(type);
            // The count is the type's game-wide total, added once for each map that accepts it: a
            // type with 10 spawns on two maps that both accept it adds 20.
            if (count != stock_counts.end()) score += count->second;
        }
    }
    return score;
}

uint32_t free_enemy_pages(uint16_t map) {
    auto found = map_enemy_infos().find(map);
    if (found == map_enemy_infos().end()) return 0;
    const MapEnemyInfo& info = found->second;
    // An unknown map, or a map with no importable types, has 0 free pages, so the shuffle planner
    // handles it first.
    if (info.importable.empty()) return 0;
    uint32_t native_pages = 0;
    for (const NativeEnemyPages& native : info.native_pages) native_pages |= native.page_bits;
    // Pages held by graphics that stay are closed; pages of native enemies
    // are open.
    return ENEMY_TEXTURE_PAGES - static_cast<uint32_t>(std::popcount(info.page_mask & ~native_pages & ENEMY_PAGE_BITS));
}

bool compare_by_free_pages(std::size_t a, std::size_t b) {
    const std::vector<EnemySpawn>& spawns = enemy_spawns();
    // Strict less-than, which is a valid ordering for std::stable_sort; .at() throws if a position
    // is out of range.
    return free_enemy_pages(spawns.at(a).map) < free_enemy_pages(spawns.at(b).map);
}

}  // namespace kelmora
