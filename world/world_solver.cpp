/*
 * Answers reachability over a WorldGraph. Exploration runs breadth-first from a start node. It
 * collects the items of the sources it reaches and reopens blocked paths as the inventory grows,
 * until a retry unlocks nothing. setup resets the shared state: node states, the queue, blocked
 * paths, reachable sources and inventory counts. solve runs to that fixed point, reaches stops
 * once the goal is queued, and run_step resumes after sources' items change. minimal_inventory
 * drives a second solver on the same graph to find the collected copies the goal needs.
 */
#include "world/world_solver.hpp"

#include <algorithm>
#include <string>

#include "base/randomizer_exception.hpp"
#include "world/item_source.hpp"
#include "world/money_values.hpp"
#include "world/world.hpp"
#include "world/world_node.hpp"

namespace kelmora {

namespace {

std::string path_line(const WorldPath* path) { return path->from->id + " --> " + path->to->id; }

}  // namespace

WorldSolver::WorldSolver(const World& world)
    : WorldSolver(world, std::make_shared<const WorldGraph>(world), StepLog::Kept) {}

WorldSolver::WorldSolver(const World& world, std::shared_ptr<const WorldGraph> graph, StepLog step_log)
    : world_(world), graph_(std::move(graph)), keepLog_(step_log == StepLog::Kept) {}

void WorldSolver::set_excluded_nodes(const std::vector<WorldNode*>& nodes) {
    excludedNodes_.assign(nodes.begin(), nodes.end());
    // Setting the flag makes the next update recollect from the start, so sources collected
    // earlier are excluded too.
    restartCollection_ = true;
}

void WorldSolver::forbid_item(const Item* item) {
    // The counter only counts down from positive values, so -1 withholds every copy.
    withheldItems_[item->id] = -1;
    restartCollection_ = true;
}

void WorldSolver::setup(const WorldNode* start, const WorldNode* goal,
                        const std::vector<const Item*>& starting_inventory) {
    start_ = start;
    goal_ = goal;
    goalIndex_ = graph_->index_of(goal);
    startingInventory_ = starting_inventory;
    nodeStates_.assign(graph_->node_count(), NodeState::Unseen);
    nodeQueue_.clear();
    nodeQueueFront_ = 0;
    goalQueued_ = false;
    // A start outside the world has no paths to explore from.
    const uint32_t start_index = graph_->index_of(start);
    if (start_index != WorldGraph::NO_NODE) {
        nodeQueue_.push_back(start_index);
        nodeStates_[start_index] = NodeState::Queued;
        // A start equal to the goal counts as the goal being queued at once.
        goalQueued_ = start_index == goalIndex_;
    }
    exploredNodes_.clear();
    blockedPaths_.clear();
    blockedPathIndices_.clear();
    reachableSources_.clear();
    inventory_.clear();
    inventoryCounts_.fill(0);
    restartCollection_ = true;
    step_ = 0;
    log_.clear();  // an object loses its members, null stays null
}

bool WorldSolver::solve(const WorldNode* start, const WorldNode* goal,
                        const std::vector<const Item*>& starting_inventory) {
    setup(start, goal, starting_inventory);
    // setup leaves the step at 0; exploring begins as step 1 of the log.
    step_ = 1;
    explore_until_stuck();
    return goal_reached();
}

bool WorldSolver::reaches(const WorldNode* start, const WorldNode* goal,
                          const std::vector<const Item*>& starting_inventory) {
    setup(start, goal, starting_inventory);
    step_ = 1;
    stopAtGoal_ = true;
    explore_until_stuck();
    stopAtGoal_ = false;
    // Exploration stops as soon as the goal is queued, so a queued goal already counts as reached.
    return goalQueued_ || goal_reached();
}

bool WorldSolver::run_step() {
    const std::size_t explored_before = exploredNodes_.size();
    const std::size_t blocked_before = blockedPaths_.size();
    ++step_;
    // The items of the sources may have changed since the last step.
    restartCollection_ = true;
    explore_until_stuck();
    // A step made progress if it explored more nodes or left fewer paths blocked.
    return exploredNodes_.size() > explored_before || blockedPaths_.size() < blocked_before;
}

// A goal outside the world has index NO_NODE, which is never explored.
bool WorldSolver::goal_reached() const { return is_explored(goalIndex_); }

void WorldSolver::explore_until_stuck() {
    do {
        // Each round explores the queue, recollects items, then retries the blocked paths. It ends
        // when a retry unlocks nothing, or, for reaches, once the goal is queued.
        explore();
        if (stopAtGoal_ && goalQueued_) return;
        update_inventory();
    } while (retry_blocked_paths() && !(stopAtGoal_ && goalQueued_));
}

nlohmann::ordered_json& WorldSolver::exploration_log() {
    // operator[] creates the "steps" object and this step's member when absent, turning a null log
    // into an object.
    nlohmann::ordered_json& step_member = log_["steps"][std::to_string(step_)];
    if (!step_member.contains("exploration")) step_member["exploration"] = nlohmann::ordered_json::array();
    return step_member["exploration"];
}

void WorldSolver::explore() {
    explorationLines_ = keepLog_ ? &exploration_log() : nullptr;
    while (nodeQueueFront_ < nodeQueue_.size()) {
        if (stopAtGoal_ && goalQueued_) return;
        const uint32_t node = nodeQueue_[nodeQueueFront_++];
        const WorldNode* world_node = graph_->node(node);
        // States are checked before queueing, so a node is queued at most once; a second visit
        // means the state is broken.
        if (is_explored(node)) {
            throw RandomizerException("Exploring the same node '" + world_node->id + "' twice");
        }
        nodeStates_[node] = NodeState::Explored;
        exploredNodes_.push_back(world_node);
        if (explorationLines_ != nullptr) explorationLines_->push_back("Explored " + world_node->id);

        for (const uint32_t index : graph_->paths_touching(node)) {
            const WorldGraph::Path& path = graph_->path(index);
            if (crossable(path)) {
                unlock(path);
                continue;
            }
            // For a two-way path arriving here, the far end is its from node.
            const uint32_t other_end = path.twoWay && path.to == node ? path.from : path.to;
            // A blocked path whose far end is already known could add no node, so it is not
            // recorded.
            if (is_explored_or_queued(other_end)) continue;
            if (explorationLines_ != nullptr) {
                explorationLines_->push_back("Found blocked path to " + path.path->to->id);
            }
            // The two vectors stay parallel, one entry per blocked path.
            blockedPaths_.push_back(path.path);
            blockedPathIndices_.push_back(index);
        }
        // These sources are only listed here; their items are collected at the next
        // update_inventory.
        reachableSources_.insert(reachableSources_.end(), world_node->itemSources.begin(),
                                 world_node->itemSources.end());
    }
}

bool WorldSolver::crossable(const WorldGraph::Path& path) const {
    for (const WorldGraph::ItemNeed& need : graph_->item_needs(path)) {
        if (inventoryCounts_[need.itemId] < need.count) return false;
    }
    for (const uint32_t node : graph_->required_nodes(path)) {
        // A required node must be explored, not just queued. A required node outside the world is
        // NO_NODE, so that path is never crossable.
        if (!is_explored(node)) return false;
    }
    return true;
}

void WorldSolver::unlock(const WorldGraph::Path& path) {
    // The to end is queued first. For a two-way path the from end is queued only when the to end
    // is already known. An end outside the world counts as known, so it is never queued.
    if (!is_explored_or_queued(path.to)) {
        queue_node(path.to);
    } else if (path.twoWay && !is_explored_or_queued(path.from)) {
        queue_node(path.from);
    }
}

void WorldSolver::queue_node(uint32_t node) {
    nodeQueue_.push_back(node);
    nodeStates_[node] = NodeState::Queued;
    if (node == goalIndex_) goalQueued_ = true;
    if (explorationLines_ != nullptr) {
        explorationLines_->push_back("Added " + graph_->node(node)->id + " to accessible nodes");
    }
}

bool WorldSolver::retry_blocked_paths() {
    // One pass that keeps the paths still blocked in their order: an unlock
    // only queues nodes, which no crossing test looks at.
    bool unlocked_any = false;
    std::size_t kept = 0;
    for (std::size_t position = 0; position < blockedPathIndices_.size(); ++position) {
        const uint32_t index = blockedPathIndices_[position];
        const WorldGraph::Path& path = graph_->path(index);
        // Blocked paths [p0, p1, p2] where only p1 opens end as [p0, p2].
        if (!crossable(path)) {
            blockedPathIndices_[kept] = index;
            blockedPaths_[kept] = path.path;
            ++kept;
            continue;
        }
        unlock(path);
        if (explorationLines_ != nullptr) explorationLines_->push_back("Unlocked path " + path_line(path.path));
        unlocked_any = true;
    }
    blockedPathIndices_.resize(kept);
    blockedPaths_.resize(kept);
    return unlocked_any;
}

bool WorldSolver::is_explored(uint32_t node) const {
    // The bounds check makes NO_NODE read as unexplored.
    return node < nodeStates_.size() && nodeStates_[node] == NodeState::Explored;
}

bool WorldSolver::is_explored_or_queued(uint32_t node) const {
    // A node outside the world is never queued.
    return node >= nodeStates_.size() || nodeStates_[node] != NodeState::Unseen;
}

void WorldSolver::refresh_inventory() {
    restartCollection_ = true;
    update_inventory();
}

void WorldSolver::update_inventory() {
    if (restartCollection_) {
        // A restart rebuilds everything from the starting inventory and the full withheld counts.
        inventory_ = startingInventory_;
        inventoryCounts_.fill(0);
        for (const Item* item : inventory_) ++inventoryCounts_[item->id];
        withheldLeft_ = withheldItems_;
        collectedMoney_ = solver_starting_gold;
        shopsToBuy_.clear();
        collectedSources_ = 0;
        restartCollection_ = false;
    } else {
        // The shops are bought again below, with the money found since.
        while (inventory_.size() > collectedInventorySize_) {
            --inventoryCounts_[inventory_.back()->id];
            inventory_.pop_back();
        }
    }

    // Only sources listed since the last update are scanned, unless the collection restarted.
    for (; collectedSources_ < reachableSources_.size(); ++collectedSources_) {
        const ItemSource* source = reachableSources_[collectedSources_];
        if (source->item == nullptr) continue;
        if (!excludedNodes_.empty() &&
            std::find(excludedNodes_.begin(), excludedNodes_.end(), source->node) != excludedNodes_.end()) {
            continue;
        }
        // If an item has 2 copies withheld, the first two sources met holding it are skipped.
        int16_t& held_back = withheldLeft_[source->item->id];
        if (held_back != 0) {
            --held_back;  // -1 never reaches 0
            continue;
        }
        // When money_drops_off is 1, shops with price addresses are held back to be bought after
        // the free items. upper_bound keeps them sorted cheapest first, with equal prices in the
        // order met.
        if (money_drops_off == 1 && !source->priceAddresses.empty()) {
            // Cheapest first; shops of one price in the order met.
            const auto place = std::upper_bound(shopsToBuy_.begin(), shopsToBuy_.end(), source,
                                                [](const ItemSource* a, const ItemSource* b) {
                                                    return a->item->known_gold_value() < b->item->known_gold_value();
                                                });
            shopsToBuy_.insert(place, source);
            continue;
        }
        inventory_.push_back(source->item);
        ++inventoryCounts_[source->item->id];
        collectedMoney_ += static_cast<uint32_t>(source->item->gilder_value());
    }
    collectedInventorySize_ = inventory_.size();

    // Buying spends a copy of the money, so collectedMoney_ keeps only what was found, and every
    // rebuy starts from that sum.
    uint32_t money = collectedMoney_;
    if (money_drops_off != 0) {
        for (const ItemSource* shop : shopsToBuy_) {
            const Item* item = shop->item;
            const uint16_t price = item->known_gold_value();
            // The shops are in ascending price, so the first one that cannot be afforded stops the
            // buying.
            if (money < price) break;
            inventory_.push_back(item);
            ++inventoryCounts_[item->id];
            // With 100 money, a price of 60 and a gilder value of 10, 50 is left.
            money = money + static_cast<uint32_t>(item->gilder_value()) - price;
        }
    }
    // money_ is what remains after the shops are bought.
    money_ = money;
}

std::vector<const Item*> WorldSolver::missing_items(const WorldPath* path) const {
    // The n-th unit of an item takes the n-th copy of the inventory; the
    // units left without a copy are missing.
    std::vector<const Item*> missing;
    const std::vector<const Item*>& required = path->requiredItems;
    for (auto unit = required.begin(); unit != required.end(); ++unit) {
        // For required [A, A, B] with one A held, the first A has 0 before it and is covered. The
        // second has 1 before it, which is not below 1, so it is missing.
        const auto same_before = static_cast<uint32_t>(std::count(required.begin(), unit, *unit));
        if (same_before >= inventoryCounts_[(*unit)->id]) missing.push_back(*unit);
    }
    return missing;
}

std::vector<const WorldNode*> WorldSolver::missing_nodes(const WorldPath* path) const {
    std::vector<const WorldNode*> missing;
    for (const WorldNode* node : path->requiredNodes) {
        // A node outside the world maps to NO_NODE and is always missing.
        if (!is_explored(graph_->index_of(node))) missing.push_back(node);
    }
    return missing;
}

bool WorldSolver::can_cross(const WorldPath* path) const {
    // Works from the WorldPath's own lists rather than the graph's records.
    return missing_items(path).empty() && missing_nodes(path).empty();
}

std::vector<const Item*> WorldSolver::minimal_inventory(const CrashDump& crash_dump) const {
    // The crash dump is written first, and its result is appended to the message.
    if (!goal_reached()) {
        const std::string not_written = write_crash_dump(log_, crash_dump);
        throw RandomizerException("Tried to find minimal inventory on an incomplete WorldSolver" + not_written);
    }
    // Each copy is tested by withholding it together with the copies found
    // not needed before it. Without money drops an item that no path needs
    // changes nothing the exploration looks at: its test ends as the last
    // test that reached the goal, or as a first test that withholds nothing.
    std::vector<const Item*> needed;
    ItemCounts withheld{};
    // The check solver shares the graph and keeps no log.
    WorldSolver check(world_, graph_, StepLog::Dropped);
    int kept_reaches = -1;  // whether the goal is reached with the copies withheld; -1 not known yet
    for (const Item* item : inventory_) {
        ItemCounts trial = withheld;
        ++trial[item->id];
        bool reached = false;
        // Without money drops, an item that no path needs cannot change the outcome. Its answer
        // equals reaching with the current withheld set, which is computed once. That answer stays
        // valid until a copy is added to the set, and kept_reaches is set to 1 when that happens.
        if (money_drops_off == 0 && !graph_->item_opens_paths(item->id)) {
            if (kept_reaches < 0) {
                check.withheldItems_ = withheld;
                // The member is set directly, since both objects are WorldSolvers.
                kept_reaches = check.reaches(start_, goal_, startingInventory_) ? 1 : 0;
            }
            reached = kept_reaches == 1;
        } else {
            check.withheldItems_ = trial;
            reached = check.reaches(start_, goal_, startingInventory_);
        }
        if (reached) {
            withheld = trial;  // this copy is not needed and stays withheld
            kept_reaches = 1;
        } else {
            needed.push_back(item);
        }
    }
    // The needed copies come in inventory order, and which copies end up here depends on that
    // order.
    return needed;
}

}  // namespace kelmora
