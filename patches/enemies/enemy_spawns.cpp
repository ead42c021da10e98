/*
 * Expands the compact ENEMY_SPAWN_RUNS table into one spawn per entity index; each run gives one
 * map and one stock type for the indices from first_index to last_index inclusive.
 */
#include "patches/enemies/enemy_spawns.hpp"

#include "patches/enemies/enemy_spawn_runs.hpp"

namespace kelmora {

namespace {

std::vector<EnemySpawn> build_enemy_spawns() {
    std::vector<EnemySpawn> spawns;
    for (const EnemySpawnRun& run : ENEMY_SPAWN_RUNS) {
        // The bound is inclusive, so a run whose first and last index are equal yields one spawn.
        for (unsigned index = run.first_index; index <= run.last_index; ++index) {
            spawns.push_back({run.map, static_cast<uint8_t>(index), run.stock_type});
        }
    }
    return spawns;
}

}  // namespace

const std::vector<EnemySpawn>& enemy_spawns() {
    // A function-local static, so the list is built once on first use; C++ initializes it exactly
    // once even when several threads call this.
    static const std::vector<EnemySpawn> spawns = build_enemy_spawns();
    return spawns;
}

}  // namespace kelmora
