#include "world/world_solver.hpp"

#include <algorithm>
#include <string>

#include "base/randomizer_exception.hpp"
#include "base/write_json_file.hpp"
#include "world/item_source.hpp"
#include "world/money_values.hpp"
#include "world/world.hpp"
#include "world/world_node.hpp"

namespace kelmora {

namespace {

template <typename T>
bool contains(const auto& list, const T& value) {
    return std::find(list.begin(), list.end(), value) != list.end();
}

std::string path_line(const WorldPath* path) { return path->from->id + " --> " + path->to->id; }

}  // namespace

WorldSolver::WorldSolver(const World& world) : world_(world) {}

void WorldSolver::set_excluded_nodes(const std::vector<WorldNode*>& nodes) {
    excludedNodes_.assign(nodes.begin(), nodes.end());
}

void WorldSolver::forbid_item(const Item* item) { withheldItems_[item] = -1; }

void WorldSolver::setup(const WorldNode* start, const WorldNode* goal,
                        const std::vector<const Item*>& starting_inventory) {
    start_ = start;
    goal_ = goal;
    nodeQueue_.assign(1, start);
    startingInventory_ = starting_inventory;
    exploredNodes_.clear();
    blockedPaths_.clear();
    reachableSources_.clear();
    inventory_.clear();
    step_ = 0;
    log_.clear();  // an object loses its members, null stays null
}

bool WorldSolver::solve(const WorldNode* start, const WorldNode* goal,
                        const std::vector<const Item*>& starting_inventory) {
    setup(start, goal, starting_inventory);
    step_ = 1;
    explore_until_stuck();
    return goal_reached();
}

bool WorldSolver::run_step() {
    const std::size_t explored_before = exploredNodes_.size();
    const std::size_t blocked_before = blockedPaths_.size();
    ++step_;
    explore_until_stuck();
    return exploredNodes_.size() > explored_before || blockedPaths_.size() < blocked_before;
}

bool WorldSolver::goal_reached() const { return is_explored(goal_); }

void WorldSolver::explore_until_stuck() {
    do {
        explore();
        refresh_inventory();
    } while (retry_blocked_paths());
}

nlohmann::ordered_json& WorldSolver::exploration_log() {
    nlohmann::ordered_json& step_member = log_["steps"][std::to_string(step_)];
    if (!step_member.contains("exploration")) step_member["exploration"] = nlohmann::ordered_json::array();
    return step_member["exploration"];
}

void WorldSolver::explore() {
    nlohmann::ordered_json& lines = exploration_log();
    while (!nodeQueue_.empty()) {
        const WorldNode* node = nodeQueue_.front();
        nodeQueue_.pop_front();
        if (is_explored(node)) throw RandomizerException("Exploring the same node '" + node->id + "' twice");
        exploredNodes_.push_back(node);
        lines.push_back("Explored " + node->id);

        for (const WorldPath* path : world_.paths_touching(node)) {
            if (can_cross(path)) {
                unlock(path);
                continue;
            }
            const WorldNode* other_end = path->twoWay && path->to == node ? path->from : path->to;
            if (is_explored_or_queued(other_end)) continue;
            lines.push_back("Found blocked path to " + path->to->id);
            blockedPaths_.push_back(path);
        }
        reachableSources_.insert(reachableSources_.end(), node->itemSources.begin(), node->itemSources.end());
    }
}

void WorldSolver::unlock(const WorldPath* path) {
    if (!is_explored_or_queued(path->to)) {
        queue_node(path->to);
    } else if (path->twoWay && !is_explored_or_queued(path->from)) {
        queue_node(path->from);
    }
}

void WorldSolver::queue_node(const WorldNode* node) {
    nodeQueue_.push_back(node);
    exploration_log().push_back("Added " + node->id + " to accessible nodes");
}

bool WorldSolver::retry_blocked_paths() {
    bool unlocked_any = false;
    for (std::size_t position = 0; position < blockedPaths_.size();) {
        const WorldPath* path = blockedPaths_[position];
        if (!can_cross(path)) {
            ++position;
            continue;
        }
        unlock(path);
        blockedPaths_.erase(blockedPaths_.begin() + static_cast<std::ptrdiff_t>(position));
        exploration_log().push_back("Unlocked path " + path_line(path));
        unlocked_any = true;
    }
    return unlocked_any;
}

bool WorldSolver::is_explored(const WorldNode* node) const { return contains(exploredNodes_, node); }

bool WorldSolver::is_explored_or_queued(const WorldNode* node) const {
    return is_explored(node) || contains(nodeQueue_, node);
}

void WorldSolver::refresh_inventory() {
    inventory_ = startingInventory_;
    std::map<const Item*, int16_t, ItemIdOrder> withheld = withheldItems_;
    uint32_t money = solver_starting_gold;
    std::vector<const ItemSource*> shops_to_buy;

    for (const ItemSource* source : reachableSources_) {
        if (source->item == nullptr || contains(excludedNodes_, source->node)) continue;
        const auto held_back = withheld.find(source->item);
        if (held_back != withheld.end() && held_back->second != 0) {
            --held_back->second;  // -1 never reaches 0
            continue;
        }
        if (money_drops_off == 1 && !source->priceAddresses.empty()) {
            shops_to_buy.push_back(source);
            continue;
        }
        inventory_.push_back(source->item);
        money += static_cast<uint32_t>(source->item->gilder_value());
    }

    if (money_drops_off != 0) {
        std::stable_sort(shops_to_buy.begin(), shops_to_buy.end(), [](const ItemSource* a, const ItemSource* b) {
            return a->item->goldValue < b->item->goldValue;
        });
        for (const ItemSource* shop : shops_to_buy) {
            const Item* item = shop->item;
            if (money < item->goldValue) break;
            inventory_.push_back(item);
            money = money + static_cast<uint32_t>(item->gilder_value()) - item->goldValue;
        }
    }
    money_ = money;
}

std::vector<const Item*> WorldSolver::missing_items(const WorldPath* path) const {
    // Each required unit takes one copy of the inventory; the units left
    // without a copy are missing.
    std::map<const Item*, std::size_t, ItemIdOrder> taken;
    std::vector<const Item*> missing;
    for (const Item* item : path->requiredItems) {
        std::size_t& used = taken[item];
        if (used < static_cast<std::size_t>(std::count(inventory_.begin(), inventory_.end(), item))) {
            ++used;
        } else {
            missing.push_back(item);
        }
    }
    return missing;
}

std::vector<const WorldNode*> WorldSolver::missing_nodes(const WorldPath* path) const {
    std::vector<const WorldNode*> missing;
    for (const WorldNode* node : path->requiredNodes) {
        if (!is_explored(node)) missing.push_back(node);
    }
    return missing;
}

bool WorldSolver::can_cross(const WorldPath* path) const {
    return missing_items(path).empty() && missing_nodes(path).empty();
}

std::vector<const Item*> WorldSolver::minimal_inventory(const std::filesystem::path& crash_dump) const {
    if (!goal_reached()) {
        write_json_file(log_, crash_dump);
        throw RandomizerException("Tried to find minimal inventory on an incomplete WorldSolver");
    }
    std::vector<const Item*> needed;
    std::map<const Item*, int16_t, ItemIdOrder> withheld;
    for (const Item* item : inventory_) {
        std::map<const Item*, int16_t, ItemIdOrder> trial = withheld;
        ++trial[item];
        WorldSolver check(world_);
        check.withheldItems_ = trial;
        if (check.solve(start_, goal_, startingInventory_)) {
            withheld = std::move(trial);  // this copy is not needed and stays withheld
        } else {
            needed.push_back(item);
        }
    }
    return needed;
}

}  // namespace kelmora
