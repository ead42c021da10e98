#pragma once

#include <array>
#include <cstdint>

#include "gamefiles/binary_file.hpp"
#include "support/enemy_map_fixture.hpp"
#include "tables/enemy_tables.hpp"

namespace kelmora::testing {

// Two enemy maps and tables that let each take the other's enemy type.
//
// Map 0 holds type 0x110 (sprite slot 0x10) and map 1 type 0x120 (slot
// 0x20). Each type's sprite definition lies at section offset 48, 40 bytes
// long, with quads at 20 and 24 on texture page 1 and palette 0. Each
// sprite table has 0x21 entries, all free but the native type's. Map 0 has
// three texture pages and the spawns 0x110, 0x110 and a non-enemy record;
// map 1 has two pages and the spawn 0x120. In the tables both maps hold
// page 0 whatever their enemies and page 1 for their native type, and the
// other map's type takes one page, source page 1, and costs one palette.
// The check words are those of the maps as archive() builds them.
struct SmallEnemyMaps {
    static constexpr std::uint16_t TYPE_0 = 0x110;
    static constexpr std::uint16_t TYPE_1 = 0x120;
    static constexpr std::uint32_t BLOCK_OFFSET = 48;
    static constexpr std::uint32_t BLOCK_SIZE = 40;

    struct Map {
        ObjectSectionParts parts;
        ByteArray texture;
    };
    std::array<Map, 2> maps;
    MapEnemyInfoTable infos;
    EnemyImportTable sets;
    NativeEnemyTypeTable natives;

    SmallEnemyMaps();

    // The data archive of the two maps; sets the tables' check words to the
    // CRC-32 of its texture sections and sprite blocks.
    BinaryFile archive();
    EnemyTables tables() const { return {infos, sets, natives}; }
    // The import record of the type native to the other map.
    EnemyImportRecord& record_into(std::uint16_t map);
};

}  // namespace kelmora::testing
