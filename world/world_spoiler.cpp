#include <algorithm>
#include <vector>

#include "world/item.hpp"
#include "world/world.hpp"

namespace kelmora {

namespace {

// The nodes whose sources the spoiler shows under a region: the nodes it
// lists, then, in id order, the nodes that take the region without being
// listed (the early Lake Shrine's archery node), so that every placed item
// of the region shows.
std::vector<const WorldNode*> spoiler_nodes(const NodeMap& nodes, const WorldRegion& region) {
    std::vector<const WorldNode*> shown(region.nodes.begin(), region.nodes.end());
    for (const auto& [id, node] : nodes) {
        if (node->region == &region && std::find(shown.begin(), shown.end(), node.get()) == shown.end()) {
            shown.push_back(node.get());
        }
    }
    return shown;
}

}  // namespace

nlohmann::ordered_json World::spoiler_to_json() const {
    nlohmann::ordered_json spoiler = nlohmann::ordered_json::object();
    for (const auto& [key, hint] : hintSources) spoiler["hints"][hint->name] = hint->text;
    for (const auto& region : regions) {
        for (const WorldNode* node : spoiler_nodes(nodes, *region)) {
            for (const ItemSource* source : node->itemSources) {
                nlohmann::ordered_json& held = spoiler["itemSources"][region->name][source->display_name()];
                if (source->item != nullptr) held = source->item->name;
            }
        }
    }
    return spoiler;
}

}  // namespace kelmora
