#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <string_view>
#include <vector>

#include "world/item.hpp"
#include "world/world_node.hpp"

namespace kelmora {

class ItemTable;

// Orders items by id.
struct ItemIdOrder {
    bool operator()(const Item* a, const Item* b) const { return a->id < b->id; }
};

// A path from one node to another (both ways when twoWay is set) with the
// items, one entry per unit, and the nodes it needs.
class WorldPath {
public:
    // A new path read from its JSON object: "fromId", "toId", "twoWay",
    // "requiredItems" (names, or objects of "name" and "quantity") and
    // "requiredNodes"; weight 1. Both ends are required. The row is the
    // path's place in its table, named by the errors of its own checks.
    static std::unique_ptr<WorldPath> from_json(const nlohmann::ordered_json& json, const NodeMap& nodes,
                                                const ItemTable& items, std::size_t row);

    // "fromId", "toId", then "twoWay", "requiredItems" (one name per unit)
    // and "requiredNodes" when set.
    nlohmann::ordered_json to_json() const;

    // Whether the path goes from the node of the first id to the node of the
    // second, in this direction.
    bool leads(std::string_view from_id, std::string_view to_id) const;
    // Whether the path's to node has this id.
    bool ends_in(std::string_view to_id) const;

    // The number of units needed of each item, in item id order.
    std::map<const Item*, uint16_t, ItemIdOrder> required_item_counts() const;

    WorldNode* from = nullptr;
    WorldNode* to = nullptr;
    bool twoWay = false;
    std::vector<const Item*> requiredItems;
    std::vector<WorldNode*> requiredNodes;
    uint16_t weight = 1;  // how often the placer offers the path when it is blocked
};

}  // namespace kelmora
