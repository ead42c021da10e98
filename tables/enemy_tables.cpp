/*
 * Bundles references to the three built-in tables, each built on its first call.
 */
#include "tables/enemy_tables.hpp"

namespace kelmora {

EnemyTables builtin_enemy_tables() { return {map_enemy_infos(), enemy_import_sets(), native_enemy_types()}; }

}  // namespace kelmora
