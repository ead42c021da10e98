/*
 * Converts paths between their JSON objects and WorldPath and answers questions about their ends
 * and needs. Required items are held expanded, one pointer per unit: a {"name", "quantity"} object
 * is unrolled on reading, and writing gives one name per unit. So a read then write turns a
 * quantity of 3 into three equal names. required_item_counts folds the units back into counts.
 */
#include "world/world_path.hpp"

#include <cstdint>
#include <string>
#include <utility>

#include "base/randomizer_exception.hpp"
#include "world/item_table.hpp"
#include "world/json_records.hpp"

namespace kelmora {

namespace {

// One element of "requiredItems": a name for one unit, or an object with a
// name and a quantity of units, no more than a count of one item can hold.
void append_required_item(const nlohmann::ordered_json& element, const ItemTable& items, std::size_t row,
                          std::vector<const Item*>& required) {
    // Anything that is not an object is read as an item name; a value that is not a string fails
    // in get.
    if (!element.is_object()) {
        required.push_back(&items.item_by_name(element.get<std::string>()));
        return;
    }
    const Item& item = items.item_by_name(element.at("name").get<std::string>());
    // The quantity must lie between 0 and MAX_ITEM_COUNT; a quantity of 0 adds nothing.
    const int64_t quantity = record_integer(element.at("quantity"), 0, MAX_ITEM_COUNT, "Path " + std::to_string(row),
                                            "WorldPath", "quantity of '" + item.name + "'");
    // A quantity of 3 appends three pointers to the same item.
    required.insert(required.end(), static_cast<std::size_t>(quantity), &item);
}

}  // namespace

std::unique_ptr<WorldPath> WorldPath::from_json(const nlohmann::ordered_json& json, const NodeMap& nodes,
                                                const ItemTable& items, std::size_t row) {
    auto path = std::make_unique<WorldPath>();
    for (const auto& [key, value] : json.items()) {
        if (key == "fromId") {
            // An unknown node id fails as std::map::at does.
            path->from = node_at(nodes, value.get<std::string>());
        } else if (key == "toId") {
            path->to = node_at(nodes, value.get<std::string>());
        } else if (key == "twoWay") {
            path->twoWay = value.get<bool>();
        } else if (key == "requiredItems") {
            // Clearing first makes the list read here replace whatever the path held.
            path->requiredItems.clear();
            for (const auto& element : value) append_required_item(element, items, row, path->requiredItems);
        } else if (key == "requiredNodes") {
            path->requiredNodes.clear();
            for (const auto& id : value) path->requiredNodes.push_back(node_at(nodes, id.get<std::string>()));
        } else {
            throw_unknown_key(key, "WorldPath");
        }
    }
    // Everything that walks or draws the graph follows both ends.
    for (const auto& [end, key] : {std::pair{path->from, "fromId"}, std::pair{path->to, "toId"}}) {
        if (end == nullptr) {
            throw RandomizerException("Path " + std::to_string(row) + " in WorldPath JSON: " + key + " is missing");
        }
    }
    return path;
}

nlohmann::ordered_json WorldPath::to_json() const {
    nlohmann::ordered_json json;
    // Each end is written only when set, so a path built without one still writes.
    if (from != nullptr) json["fromId"] = from->id;
    if (to != nullptr) json["toId"] = to->id;
    // A one-way path writes no "twoWay". The weight is never written.
    if (twoWay) json["twoWay"] = true;
    if (!requiredItems.empty()) {
        nlohmann::ordered_json names = nlohmann::ordered_json::array();
        for (const Item* item : requiredItems) names.push_back(item->name);
        json["requiredItems"] = std::move(names);
    }
    if (!requiredNodes.empty()) {
        nlohmann::ordered_json ids = nlohmann::ordered_json::array();
        for (const WorldNode* node : requiredNodes) ids.push_back(node->id);
        json["requiredNodes"] = std::move(ids);
    }
    return json;
}

bool WorldPath::leads(std::string_view from_id, std::string_view to_id) const {
    // Ends are compared by id, not by pointer.
    return from != nullptr && from->id == from_id && ends_in(to_id);
}

bool WorldPath::ends_in(std::string_view to_id) const { return to != nullptr && to->id == to_id; }

std::map<const Item*, uint16_t, ItemIdOrder> WorldPath::required_item_counts() const {
    std::map<const Item*, uint16_t, ItemIdOrder> counts;
    // operator[] starts an item's count at 0 before the first increment.
    for (const Item* item : requiredItems) ++counts[item];
    return counts;
}

}  // namespace kelmora
