#pragma once

#include <cstdint>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

namespace kelmora {

class ItemSource;
class WorldNode;
class WorldRegion;

// The world's nodes by id, in plain byte order of the ids.
using NodeMap = std::map<std::string, std::unique_ptr<WorldNode>, std::less<>>;

// The node of that exact id; a missing id fails as std::map::at does.
WorldNode* node_at(const NodeMap& nodes, std::string_view id);

// A node's place in the graph file; both coordinates are the smallest i32
// when the node has none.
struct GraphPos {
    int32_t x = std::numeric_limits<int32_t>::min();
    int32_t y = std::numeric_limits<int32_t>::min();
};

// A place of the logic graph that the player can stand in.
class WorldNode {
public:
    // A node of the given id from its JSON body: "hints", "shouldHaveUniqueItems", "graphPos".
    static std::unique_ptr<WorldNode> from_json(const nlohmann::ordered_json& json, const std::string& id);

    // "hints" when not empty, "shouldHaveUniqueItems", "graphPos" as [x, y].
    nlohmann::ordered_json to_json() const;

    // Takes the first occurrence of the source out of itemSources; fails
    // when the node does not list it.
    void remove_item_source(const ItemSource* source);

    std::string id;
    std::vector<ItemSource*> itemSources;  // not owned; kept in step by ItemSource::set_node
    std::vector<std::string> hints;
    WorldRegion* region = nullptr;
    bool shouldHaveUniqueItems = false;
    GraphPos graphPos;
};

}  // namespace kelmora
