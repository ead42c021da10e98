/*
 * Builds the numbered form of a World that the solver walks. Nodes are numbered in the NodeMap's
 * order. Each world path becomes a Path record whose item units are merged into per-item counts
 * and whose required nodes become numbers. The per-node lists of touching paths are then built in
 * two passes: count each node's paths, turn the counts into start offsets, then drop each path
 * index into its node's slot.
 */
#include "world/world_graph.hpp"

#include <algorithm>

#include "world/item.hpp"
#include "world/world.hpp"

namespace kelmora {

WorldGraph::WorldGraph(const World& world) {
    nodes_.reserve(world.nodes.size());
    for (const auto& [id, node] : world.nodes) {
        // The number is the node's position in nodes_, taken before the push, so numbering follows
        // the byte order of the ids.
        indexOf_.emplace(node.get(), static_cast<uint32_t>(nodes_.size()));
        nodes_.push_back(node.get());
    }

    paths_.reserve(world.paths.size());
    std::vector<uint32_t> degree(nodes_.size() + 1, 0);
    for (const auto& world_path : world.paths) {
        // The need and node ranges start at the current ends of the shared arrays; their counts
        // are filled in once this path's entries are appended.
        Path path{world_path.get(), index_of(world_path->from), index_of(world_path->to), world_path->twoWay,
                  static_cast<uint32_t>(needs_.size()), 0, static_cast<uint32_t>(requiredNodes_.size()), 0};
        for (const Item* item : world_path->requiredItems) {
            // Any item named by any path is marked, whatever its quantity.
            itemOpensPaths_[item->id] = true;
            // Merging looks only inside this path's own range, so units of one item collapse into
            // one need: requiredItems [A, A, B] gives needs {A,2} and {B,1}.
            const auto first = needs_.begin() + path.firstNeed;
            const auto same = std::find_if(first, needs_.end(), [item](const ItemNeed& need) {
                return need.itemId == item->id;
            });
            if (same != needs_.end()) {
                ++same->count;
            } else {
                needs_.push_back({item->id, 1});
            }
        }
        path.needCount = static_cast<uint32_t>(needs_.size()) - path.firstNeed;
        // A required node outside the world is stored as NO_NODE.
        for (const WorldNode* required : world_path->requiredNodes) requiredNodes_.push_back(index_of(required));
        path.requiredNodeCount = static_cast<uint32_t>(requiredNodes_.size()) - path.firstNode;

        // A path whose from end is outside the world joins no list. A two-way path with both ends
        // on one node is listed there once.
        if (path.from != NO_NODE) ++degree[path.from];
        if (path.twoWay && path.to != NO_NODE && path.to != path.from) ++degree[path.to];
        paths_.push_back(path);
    }

    // Each node's list in the order of the paths.
    touchingStart_.assign(nodes_.size() + 1, 0);
    for (std::size_t node = 0; node < nodes_.size(); ++node) {
        // Prefix sums of the degrees: degrees 2, 0, 1 give starts 0, 2, 2, 3.
        touchingStart_[node + 1] = touchingStart_[node] + degree[node];
    }
    touching_.resize(touchingStart_.back());
    // The next free slot of each node, starting at its offset.
    std::vector<uint32_t> filled(touchingStart_.begin(), touchingStart_.end() - 1);
    for (uint32_t index = 0; index < paths_.size(); ++index) {
        const Path& path = paths_[index];
        // Paths are placed in index order, so each node's list stays in the world's path order.
        if (path.from != NO_NODE) touching_[filled[path.from]++] = index;
        if (path.twoWay && path.to != NO_NODE && path.to != path.from) touching_[filled[path.to]++] = index;
    }
}

uint32_t WorldGraph::index_of(const WorldNode* node) const {
    const auto found = indexOf_.find(node);
    return found == indexOf_.end() ? NO_NODE : found->second;
}

}  // namespace kelmora
