/*
 * Reads and writes regions and keeps both sides of the region-node link. add_node lists the node
 * and also points the node's region at this region. If reading fails partway, the catch resets
 * those back pointers before rethrowing, so no node is left pointing at the freed region.
 */
#include "world/world_region.hpp"

#include "world/json_records.hpp"
#include "world/world.hpp"
#include "world/world_node.hpp"

namespace kelmora {

std::unique_ptr<WorldRegion> WorldRegion::from_json(const nlohmann::ordered_json& json, World& world) {
    auto region = std::make_unique<WorldRegion>();
    try {
        for (const auto& [key, value] : json.items()) {
            if (key == "name") {
                region->name = value.get<std::string>();
            } else if (key == "nodeIds") {
                // world.node fails for an unknown id. A node already in another region is moved
                // onto this one, because add_node overwrites its region.
                for (const auto& id : value) region->add_node(world.node(id.get<std::string>()));
            } else if (key == "hintName") {
                region->hintName = value.get<std::string>();
            } else if (key == "canBeHintedAsRequired") {
                region->canBeHintedAsRequired = value.get<bool>();
            } else {
                throw_unknown_key(key, "WorldRegion");
            }
        }
    } catch (...) {
        // No node may keep a region that is about to be freed.
        for (WorldNode* node : region->nodes) {
            // Only nodes that still point at this region are reset.
            if (node->region == region.get()) node->region = nullptr;
        }
        throw;
    }
    return region;
}

nlohmann::ordered_json WorldRegion::to_json() const {
    nlohmann::ordered_json json;
    json["name"] = name;
    // hintName is written even when empty; hint_name supplies the fallback.
    json["hintName"] = hintName;
    json["canBeHintedAsRequired"] = canBeHintedAsRequired;
    nlohmann::ordered_json ids = nlohmann::ordered_json::array();
    for (const WorldNode* node : nodes) ids.push_back(node->id);
    json["nodeIds"] = std::move(ids);
    return json;
}

// With hintName empty and the name "Cave", the hint reads "in Cave".
std::string WorldRegion::hint_name() const { return hintName.empty() ? "in " + name : hintName; }

WorldNode* WorldRegion::add_node(WorldNode* node) {
    nodes.push_back(node);
    // The node is not taken out of its earlier region's list, so it can sit in two lists while
    // pointing at one region.
    node->region = this;
    return node;
}

std::vector<ItemSource*> WorldRegion::item_sources() const {
    std::vector<ItemSource*> sources;
    // A node listed twice gives its sources twice.
    for (const WorldNode* node : nodes) sources.insert(sources.end(), node->itemSources.begin(), node->itemSources.end());
    return sources;
}

}  // namespace kelmora
