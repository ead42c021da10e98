#pragma once

#include <cstdint>
#include <map>
#include <set>
#include <vector>

#include "gamefiles/byte_array.hpp"
#include "patches/enemies/enemy_plan.hpp"
#include "patches/game_patch.hpp"
#include "tables/enemy_tables.hpp"

namespace kelmora {

// Map number -> a set of enemy types.
using EnemyTypesByMap = std::map<uint16_t, std::set<uint16_t>>;

// Puts the enemy plan into the data archive: writes each spawn's new type
// into its entity record and rebuilds every map that takes enemy types from
// other maps with their sprite definitions, texture pages and palettes.
// Everything is checked before anything is written, and the archive changes
// only when every map has been rebuilt: a failure leaves it as it was.
class PatchRandomizeEnemies : public GamePatch {
public:
    explicit PatchRandomizeEnemies(std::vector<EnemyReplacement> plan, EnemyTables tables = builtin_enemy_tables());

    void patch_data_file(BinaryFile& data_archive, ItemTable& items, World& world) override;
    // The check words and quad offsets that the maps taking types from other
    // maps need and the enemy tables lack.
    std::vector<MissingGameData> missing_game_data() const override;

    const std::vector<EnemyReplacement>& plan() const { return plan_; }

private:
    std::vector<EnemyReplacement> plan_;
    EnemyTables tables_;
};

// The offset in the archive of the map's entity record with that index.
// Fails with "Enemy patch: invalid map table", "Enemy patch: invalid map
// sections" or "Enemy patch: entity record outside list".
uint32_t find_entity_record(const ByteArray& archive, uint32_t map, uint8_t entity_index);

// Per map, the new types of its plan entries that are not native to it;
// maps without such a type are left out. A plan map missing from the native
// types fails with "map::at:  key not found".
EnemyTypesByMap collect_foreign_enemy_types(const std::vector<EnemyReplacement>& plan,
                                            const NativeEnemyTypeTable& native_types = native_enemy_types());

// Per map, the new types of all its plan entries.
EnemyTypesByMap collect_new_enemy_types(const std::vector<EnemyReplacement>& plan);

}  // namespace kelmora
