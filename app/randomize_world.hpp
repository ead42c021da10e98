#pragma once

#include <iosfwd>
#include <nlohmann/json.hpp>
#include <vector>

#include "patches/enemies/enemy_plan.hpp"
#include "world/crash_dump.hpp"

namespace kelmora {

class ArgumentMap;
class ItemTable;
class World;
struct RandomizerSettings;

// Places the items of one generation and builds its log document: the
// permalink, the hash sentence and the settings, the doors when they are
// random and, when spoilers are allowed, the enemy plan, the hints, where
// every item lies and the playthrough. Applies the placement file of the
// option "placements" after the placement and writes the solver log to the
// path of the option "debuglog". Progress and warnings go to the stream. A
// placement that cannot reach the end leaves the crash dump.
nlohmann::ordered_json randomize_world(World& world, const ItemTable& items, const RandomizerSettings& settings,
                                       const ArgumentMap& arguments, std::ostream& out,
                                       const CrashDump& crash_dump = {});

// The changed spawns of the enemy plan by map: "Map <number>" to lines
// "#<index> <stock name> -> <new name>", maps in order of first appearance.
nlohmann::ordered_json enemy_plan_by_map(const std::vector<EnemyReplacement>& plan);

// Each changed stock type's name to its replacement's name, stock types in
// ascending order, the last plan entry of a type winning.
nlohmann::ordered_json enemy_type_mapping(const std::vector<EnemyReplacement>& plan);

// Sets the items of the sources named in the placement document: member
// name (or array index) to item name. Nothing checks that the game can
// still be finished.
void apply_placements(const nlohmann::ordered_json& placements, const World& world, const ItemTable& items);

}  // namespace kelmora
