#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <vector>

namespace kelmora {

// One sprite block to copy when a map takes an enemy type from a source map.
struct EnemyImportRecord {
    uint16_t sprite_slot;   // slot of the map's sprite table the block fills
    uint16_t source_map;    // map that holds the block
    uint32_t block_offset;  // from the start of the source map's section 3
    uint32_t block_size;
    std::optional<uint32_t> stock_check;  // CRC-32 of the stock block; empty when not known
    // Offsets in the block of the quads whose page and palette an import
    // rewrites; empty optional when the list is not known.
    std::optional<std::vector<uint32_t>> quad_offsets;
    uint8_t page_bits;  // texture pages the block's quads use

    bool operator==(const EnemyImportRecord&) const = default;
};

// What must be copied from one source map to give another map an enemy type.
struct EnemyImportSet {
    std::vector<EnemyImportRecord> records;  // one or two
    uint8_t page_mask;                       // the one texture page of the type in the source map

    bool operator==(const EnemyImportSet&) const = default;
};

// Key of the enemy import table: the type in the high half, the source map in
// the low half.
constexpr uint32_t enemy_import_key(uint16_t enemy_type, uint16_t source_map) {
    return (static_cast<uint32_t>(enemy_type) << 16) | source_map;
}

using EnemyImportTable = std::map<uint32_t, EnemyImportSet>;

// The 119 import sets by key; built on the first call and kept until exit.
// Readers look keys up with map_at (base/standard_errors.hpp).
const EnemyImportTable& enemy_import_sets();

}  // namespace kelmora
