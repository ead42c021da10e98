/*
 * Groups the flat native enemy type rows by map number into one table, built on the first call and
 * shared by every later caller.
 */
#include "tables/native_enemy_types.hpp"

#include "tables/native_enemy_type_rows.hpp"

namespace kelmora {

namespace {

NativeEnemyTypeTable build_native_enemy_types() {
    NativeEnemyTypeTable table;
    for (const NativeEnemyTypeRow& row : NATIVE_ENEMY_TYPE_ROWS) {
        // operator[] makes a map's list on its first row; types keep the order of the rows.
        table[row.map].push_back(row.enemy_type);
    }
    return table;
}

}  // namespace

const NativeEnemyTypeTable& native_enemy_types() {
    static const NativeEnemyTypeTable table = build_native_enemy_types();
    return table;
}

}  // namespace kelmora
