#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <vector>

namespace kelmora {

// Texture pages are numbered 0 to 4; a page set is a byte whose bit n stands
// for page n.

// A source page of an imported type placed onto a page the map already holds.
struct PagePair {
    uint8_t source_page;
    uint8_t target_page;

    bool operator==(const PagePair&) const = default;
};

// An enemy type that a map can take from another map.
struct EnemyTypeInfo {
    uint16_t source_map;  // a map on which the type is native
    uint8_t palette_cost;
    std::vector<PagePair> page_pairs;

    bool operator==(const EnemyTypeInfo&) const = default;
};

// A native enemy type of a map whose graphics free a texture page when it
// leaves. Ordered and compared by type alone.
struct NativeEnemyPages {
    uint16_t enemy_type;
    uint8_t page_bits;

    friend bool operator<(const NativeEnemyPages& a, const NativeEnemyPages& b) {
        return a.enemy_type < b.enemy_type;
    }
    friend bool operator==(const NativeEnemyPages& a, const NativeEnemyPages& b) {
        return a.enemy_type == b.enemy_type;
    }
};

// What one map can hold of enemy graphics and which types it can take.
struct MapEnemyInfo {
    std::optional<uint32_t> stock_check;  // CRC-32 of the stock texture block; empty when not known
    uint8_t page_mask;     // pages held by graphics that stay whatever the enemies
    std::set<NativeEnemyPages> native_pages;
    uint8_t palette_count;  // palettes of the stock map
    std::map<uint16_t, EnemyTypeInfo> importable;
};

using MapEnemyInfoTable = std::map<uint16_t, MapEnemyInfo>;

// The 87 enemy maps by map number; built on the first call and kept until
// exit. Strict readers look maps up with map_at (base/standard_errors.hpp).
const MapEnemyInfoTable& map_enemy_infos();

}  // namespace kelmora
