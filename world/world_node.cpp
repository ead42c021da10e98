/*
 * Reads a node's JSON body into a WorldNode, writes it back, and takes sources out of its list.
 * Reading refuses any key it does not know. Graph coordinates are range-checked to fit a 32-bit
 * integer.
 */
#include "world/world_node.hpp"

#include <algorithm>
#include <cstdint>
#include <string>

#include "base/randomizer_exception.hpp"
#include "base/standard_errors.hpp"
#include "world/json_records.hpp"

namespace kelmora {

namespace {

int32_t graph_coordinate(const nlohmann::ordered_json& value, const std::string& row, std::string_view key) {
    // Bounds the value to the int32 range; the row and key are passed so an out-of-range value can
    // be named.
    return static_cast<int32_t>(record_integer(value, INT32_MIN, INT32_MAX, row, "WorldNode", key));
}

}  // namespace

WorldNode* node_at(const NodeMap& nodes, std::string_view id) { return map_at(nodes, id).get(); }

std::unique_ptr<WorldNode> WorldNode::from_json(const nlohmann::ordered_json& json, const std::string& id) {
    auto node = std::make_unique<WorldNode>();
    node->id = id;
    // Keys may come in any order, and a key that is absent keeps its default: with no graphPos,
    // both coordinates stay at the smallest int32.
    for (const auto& [key, value] : json.items()) {
        if (key == "hints") {
            node->hints = value.get<std::vector<std::string>>();
        } else if (key == "shouldHaveUniqueItems") {
            node->shouldHaveUniqueItems = value.get<bool>();
        } else if (key == "graphPos") {
            const std::string row = "Node '" + id + "'";
            // An array shorter than two elements fails in at(); elements past the second are
            // ignored.
            node->graphPos.x = graph_coordinate(value.at(0), row, "graphPos[0]");
            node->graphPos.y = graph_coordinate(value.at(1), row, "graphPos[1]");
        } else {
            throw_unknown_key(key, "WorldNode");
        }
    }
    return node;
}

nlohmann::ordered_json WorldNode::to_json() const {
    nlohmann::ordered_json json = nlohmann::ordered_json::object();
    // Only the hints are left out when empty. The flag and the position are always written, even
    // the default position.
    if (!hints.empty()) json["hints"] = hints;
    json["shouldHaveUniqueItems"] = shouldHaveUniqueItems;
    json["graphPos"] = {graphPos.x, graphPos.y};
    return json;
}

void WorldNode::remove_item_source(const ItemSource* source) {
    // Only the first match is erased; a source listed twice stays listed once.
    const auto found = std::find(itemSources.begin(), itemSources.end(), source);
    if (found == itemSources.end()) {
        throw RandomizerException("Could not remove item source from node '" + id +
                                  "' because it was not contained inside.");
    }
    itemSources.erase(found);
}

}  // namespace kelmora
