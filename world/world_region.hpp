#pragma once

#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace kelmora {

class ItemSource;
class World;
class WorldNode;

// A named group of nodes, with the words that hints use for it.
class WorldRegion {
public:
    // A new region read from its JSON object: "name", "nodeIds",
    // "hintName", "canBeHintedAsRequired". Every node listed takes this
    // region as its own.
    static std::unique_ptr<WorldRegion> from_json(const nlohmann::ordered_json& json, World& world);

    // "name", "hintName", "canBeHintedAsRequired", then "nodeIds".
    nlohmann::ordered_json to_json() const;

    // hintName, or "in " and the name when it is empty.
    std::string hint_name() const;

    // Appends the node and makes this its region; returns the node.
    WorldNode* add_node(WorldNode* node);

    // The sources of all its nodes, node by node.
    std::vector<ItemSource*> item_sources() const;

    std::string name;
    std::vector<WorldNode*> nodes;  // not owned
    std::string hintName;
    bool canBeHintedAsRequired = false;
};

}  // namespace kelmora
