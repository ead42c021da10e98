#pragma once

#include <cstddef>
#include <nlohmann/json.hpp>
#include <string>

#include "world/world_tables.hpp"

namespace kelmora::testing {

// How many entries each table of a world holds.
struct WorldSize {
    std::size_t nodes = 0;
    std::size_t paths = 0;
    std::size_t itemSources = 0;
    std::size_t regions = 0;
};

// The size of the real game's world tables. The rows themselves are not
// known to this project; only their number is.
inline constexpr WorldSize REAL_GAME_WORLD_SIZE{277, 395, 291, 39};

// The entry counts of the tables.
WorldSize size_of(const WorldTables& tables);

// SYNTHETIC: a made-up world for benchmarks and tests, never the game's.
// The tables of a base world (the fixture world) grown to the given size by
// added regions of made-up nodes, paths and item sources: each region hangs
// off a node of the base world behind an item of the base world's pool, and
// inside it paths need those items, Keys, Gilded Falcons, items that shops
// sell or nodes of other added regions. The added sources hold only items that the pool can spare,
// so a world that the placer can finish stays finishable. The base's hint
// sources stay as they are. Fails with std::invalid_argument when the base
// is bigger than the size or lacks a node the regions hang off.
struct SyntheticWorld {
    std::string nodes, regions, paths, itemSources, hintSources;

    WorldTables tables() const { return {nodes, regions, paths, itemSources, hintSources}; }
};
SyntheticWorld grow_world(const WorldTables& base, const WorldSize& size);

// The preset that fits a world's tables: Cloth Armor and Short Boots to
// start with, every crest in the pool through crestCount 7, and an item
// distribution of the stock item of every source but the crests.
nlohmann::ordered_json stock_item_preset(const WorldTables& tables);

}  // namespace kelmora::testing
