#pragma once

#include <cstdint>
#include <optional>
#include <set>
#include <vector>

#include "patches/enemies/archive_maps.hpp"
#include "tables/enemy_tables.hpp"

namespace kelmora {

// One sprite block that a map imports, with the page pairs that its quads
// are given. The first six members are copied from the EnemyImportRecord.
struct PlannedImport {
    uint16_t spriteSlot;   // slot of the map's sprite table the block fills
    uint16_t sourceMap;    // map the block is taken from
    uint32_t blockOffset;  // in the source map's object section
    uint32_t blockSize;
    std::optional<uint32_t> blockCheck;  // CRC-32 of the stock block; empty when not known
    // Quads whose page and palette the rebuild rewrites; empty when not known.
    std::optional<std::vector<uint32_t>> quadOffsets;
    // The type's page assignments whose source page the block's quads use,
    // ascending by source page.
    std::vector<PagePair> pagePairs;

    bool operator==(const PlannedImport&) const = default;
};

// The imports of one enemy type, one per record of its import set.
struct PlannedTypeImport {
    uint16_t type;
    std::vector<PlannedImport> imports;

    bool operator==(const PlannedTypeImport&) const = default;
};

// What one map imports from other maps.
struct EnemyImportPlan {
    // CRC-32 of the map's stock texture section; empty when not known.
    std::optional<uint32_t> stockCheck;
    // One per new type of the map that it can import, ascending by type.
    std::vector<PlannedTypeImport> typeImports;

    bool operator==(const EnemyImportPlan&) const = default;
};

// The imports of a map whose spawns will hold `new_types` (the types that
// stay included): which blocks come from which map, and which free texture
// page of the map each imported source page goes to. Fails with the
// standard out-of-range error "map::at:  key not found" for a map or import
// set missing from the tables, and with "Enemy import: no free texture page
// on map N" when pages 0 to 4 are all taken.
EnemyImportPlan plan_enemy_import(uint16_t map, const std::set<uint16_t>& new_types,
                                  const EnemyTables& tables = builtin_enemy_tables());

// Whether the map's texture section and the source block of every import of
// the given foreign types are the stock data of the plan, by their CRC-32
// check words, in the maps of an archive (a BinaryFile will do). Reads
// only. Fails with "Enemy import: this build lacks ..." when a check word it
// needs is not known, and with the map-format errors ("Dream prompt: ...")
// on a malformed map.
bool check_import_stock_data(const ArchiveMaps& maps, uint16_t map, const EnemyImportPlan& plan,
                             const std::set<uint16_t>& foreign_types);

// The quad offsets of an import; fails with "Enemy import: this build lacks
// the quad offsets of ..." when they are not known.
const std::vector<uint32_t>& known_quad_offsets(const PlannedImport& import);

// The imports of the plan's types that are among the given types, in plan
// order.
std::vector<const PlannedImport*> imports_of_types(const EnemyImportPlan& plan, const std::set<uint16_t>& types);

}  // namespace kelmora
