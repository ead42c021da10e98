#pragma once

#include "tables/enemy_import_sets.hpp"
#include "tables/map_enemy_infos.hpp"
#include "tables/native_enemy_types.hpp"

namespace kelmora {

// The three enemy tables that the enemy patch reads, passed together so that
// a caller can give other tables than the program's own (the tests give
// small ones). The tables must outlive every use of the bundle.
struct EnemyTables {
    const MapEnemyInfoTable& map_infos;
    const EnemyImportTable& import_sets;
    const NativeEnemyTypeTable& native_types;
};

// The tables built into the program.
EnemyTables builtin_enemy_tables();

}  // namespace kelmora
