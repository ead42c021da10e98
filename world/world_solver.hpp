#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <nlohmann/json.hpp>
#include <vector>

#include "world/crash_dump.hpp"
#include "world/item.hpp"
#include "world/world_graph.hpp"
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
    // Whether the solver writes its step log. Checks whose log nobody reads
    // drop it.
    enum class StepLog { Kept, Dropped };

    // A solver over the world's graph as it is now, keeping its log.
    explicit WorldSolver(const World& world);
    // A solver over a graph already taken from the world.
    WorldSolver(const World& world, std::shared_ptr<const WorldGraph> graph, StepLog step_log);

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

    // The answer of solve, found by exploring only until the goal is
    // queued: the explored nodes, sources, inventory and log stay partial.
    bool reaches(const WorldNode* start, const WorldNode* goal, const std::vector<const Item*>& starting_inventory);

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
    // to the crash dump file (write_crash_dump) and fails.
    std::vector<const Item*> minimal_inventory(const CrashDump& crash_dump = {}) const;

    bool goal_reached() const;

    const std::shared_ptr<const WorldGraph>& graph() const { return graph_; }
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
    // starting with "exploration"; the placer adds its own keys. Stays null
    // when the log is dropped.
    nlohmann::ordered_json& log() { return log_; }
    const nlohmann::ordered_json& log() const { return log_; }

private:
    // Per item id: a count of copies.
    using ItemCounts = std::array<int16_t, 256>;
    enum class NodeState : uint8_t { Unseen, Queued, Explored };

    void explore_until_stuck();
    void explore();
    bool retry_blocked_paths();
    bool crossable(const WorldGraph::Path& path) const;
    void unlock(const WorldGraph::Path& path);
    bool is_explored(uint32_t node) const;
    bool is_explored_or_queued(uint32_t node) const;
    void queue_node(uint32_t node);
    nlohmann::ordered_json& exploration_log();
    // Brings the inventory up to date with the reachable sources: from the
    // start when restartCollection_ is set, else only the sources added
    // since the last time, with the shops bought again.
    void update_inventory();

    const World& world_;
    std::shared_ptr<const WorldGraph> graph_;
    bool keepLog_ = true;
    const WorldNode* start_ = nullptr;
    const WorldNode* goal_ = nullptr;
    uint32_t goalIndex_ = WorldGraph::NO_NODE;
    std::vector<const Item*> startingInventory_;
    // Copies of an item met in the reachable sources that are not collected;
    // -1: none ever is.
    ItemCounts withheldItems_{};
    std::vector<const WorldNode*> excludedNodes_;
    std::vector<const Item*> inventory_;
    std::array<uint32_t, 256> inventoryCounts_{};  // of inventory_, per item id
    std::vector<const WorldNode*> exploredNodes_;
    std::vector<NodeState> nodeStates_;  // per node of the graph
    std::vector<uint32_t> nodeQueue_;    // taken from nodeQueueFront_ on
    std::size_t nodeQueueFront_ = 0;
    std::vector<const WorldPath*> blockedPaths_;
    std::vector<uint32_t> blockedPathIndices_;  // the same paths, numbered as in the graph
    std::vector<ItemSource*> reachableSources_;
    uint32_t step_ = 0;
    uint32_t money_ = 0;
    nlohmann::ordered_json log_;
    nlohmann::ordered_json* explorationLines_ = nullptr;  // of the current step; null when the log is dropped

    // How far the inventory has collected the reachable sources.
    bool restartCollection_ = true;
    std::size_t collectedSources_ = 0;
    ItemCounts withheldLeft_{};
    uint32_t collectedMoney_ = 0;
    std::size_t collectedInventorySize_ = 0;          // before the bought shop items
    std::vector<const ItemSource*> shopsToBuy_;       // by price, then as met

    // With stopAtGoal_, the exploration ends as soon as the goal is queued.
    bool stopAtGoal_ = false;
    bool goalQueued_ = false;
};

}  // namespace kelmora
