#pragma once

#include <cstdint>
#include <deque>
#include <filesystem>
#include <map>
#include <nlohmann/json.hpp>
#include <vector>

#include "world/item.hpp"
#include "world/world_path.hpp"

namespace kelmora {

class ItemSource;
class World;
class WorldNode;

// Can the player get from a start node to a goal node with a starting
// inventory and the items that the reachable item sources hold? Explores the
// graph breadth first, treats the inventory as a multiset, retries the paths
// it found blocked whenever the inventory has grown, and keeps a log of every
// step. Money drops off (money_drops_off) make it buy the reachable shops,
// cheapest first, with the money found.
class WorldSolver {
public:
    explicit WorldSolver(const World& world);

    // The sources of these nodes are never collected; the nodes can still be
    // explored and crossed.
    void set_excluded_nodes(const std::vector<WorldNode*>& nodes);

    // No copy of the item met in the reachable sources is ever collected.
    void forbid_item(const Item* item);

    // Starts a new exploration from the start node; the withheld items and
    // excluded nodes stay, the step count and the log start again.
    void setup(const WorldNode* start, const WorldNode* goal, const std::vector<const Item*>& starting_inventory);

    // Sets up, explores as far as possible as step 1, and tells whether the
    // goal was reached.
    bool solve(const WorldNode* start, const WorldNode* goal, const std::vector<const Item*>& starting_inventory);

    // One more step of exploration; true when it explored a node or
    // unlocked a blocked path.
    bool run_step();

    // Rebuilds the inventory and the money from the starting inventory and
    // the reachable sources.
    void refresh_inventory();

    // The path's required items that the inventory lacks, one entry per
    // missing unit, in the path's order.
    std::vector<const Item*> missing_items(const WorldPath* path) const;
    // The path's required nodes not yet explored, in the path's order.
    std::vector<const WorldNode*> missing_nodes(const WorldPath* path) const;
    bool can_cross(const WorldPath* path) const;

    // The items of the inventory, in its order, without which the goal
    // cannot be reached. A solver that never reached its goal writes its log
    // to the crash dump file and fails.
    std::vector<const Item*> minimal_inventory(
        const std::filesystem::path& crash_dump = "./crash_dump.json") const;

    bool goal_reached() const;

    const WorldNode* start() const { return start_; }
    const WorldNode* goal() const { return goal_; }
    const std::vector<const Item*>& starting_inventory() const { return startingInventory_; }
    const std::vector<const Item*>& inventory() const { return inventory_; }
    const std::vector<const WorldNode*>& explored_nodes() const { return exploredNodes_; }
    const std::vector<const WorldPath*>& blocked_paths() const { return blockedPaths_; }
    const std::vector<ItemSource*>& reachable_sources() const { return reachableSources_; }
    uint32_t step() const { return step_; }
    uint32_t money() const { return money_; }

    // The step log: "steps", one member per step keyed by its number, each
    // starting with "exploration"; the placer adds its own keys.
    nlohmann::ordered_json& log() { return log_; }
    const nlohmann::ordered_json& log() const { return log_; }

private:
    void explore_until_stuck();
    void explore();
    bool retry_blocked_paths();
    void unlock(const WorldPath* path);
    bool is_explored(const WorldNode* node) const;
    bool is_explored_or_queued(const WorldNode* node) const;
    void queue_node(const WorldNode* node);
    nlohmann::ordered_json& exploration_log();

    const World& world_;
    const WorldNode* start_ = nullptr;
    const WorldNode* goal_ = nullptr;
    std::vector<const Item*> startingInventory_;
    // Copies of an item met in the reachable sources that are not collected;
    // -1: none ever is.
    std::map<const Item*, int16_t, ItemIdOrder> withheldItems_;
    std::vector<const WorldNode*> excludedNodes_;
    std::vector<const Item*> inventory_;
    std::vector<const WorldNode*> exploredNodes_;
    std::deque<const WorldNode*> nodeQueue_;
    std::vector<const WorldPath*> blockedPaths_;
    std::vector<ItemSource*> reachableSources_;
    uint32_t step_ = 0;
    uint32_t money_ = 0;
    nlohmann::ordered_json log_;
};

}  // namespace kelmora
