#pragma once

#include <array>
#include <cstdint>
#include <limits>
#include <span>
#include <unordered_map>
#include <vector>

namespace kelmora {

class World;
class WorldNode;
class WorldPath;

// The shape of a World as the solver walks it, taken once after the world
// changes: the nodes numbered 0..n-1 in the world's order, and for each node
// the numbers of the paths that touch it (those leaving it, and the two-way
// paths arriving there) in the world's order of paths, with what each path
// needs. The world must not gain, lose or rewire nodes and paths while a
// graph taken from it is in use; item sources and their items are read from
// the world itself.
class WorldGraph {
public:
    static constexpr uint32_t NO_NODE = std::numeric_limits<uint32_t>::max();

    // One unit count of an item that a path needs.
    struct ItemNeed {
        uint8_t itemId;
        uint16_t count;
    };

    struct Path {
        const WorldPath* path;
        uint32_t from;
        uint32_t to;
        bool twoWay;
        uint32_t firstNeed, needCount;          // into the item needs, by item id
        uint32_t firstNode, requiredNodeCount;  // into the required nodes
    };

    explicit WorldGraph(const World& world);

    std::size_t node_count() const { return nodes_.size(); }
    const WorldNode* node(uint32_t index) const { return nodes_[index]; }
    // The number of a node, or NO_NODE for one outside the world (or null).
    uint32_t index_of(const WorldNode* node) const;

    const Path& path(uint32_t index) const { return paths_[index]; }
    std::span<const uint32_t> paths_touching(uint32_t node) const {
        return {touching_.data() + touchingStart_[node], touchingStart_[node + 1] - touchingStart_[node]};
    }
    std::span<const ItemNeed> item_needs(const Path& path) const {
        return {needs_.data() + path.firstNeed, path.needCount};
    }
    // The required nodes that are in the graph; NO_NODE for one that is not.
    std::span<const uint32_t> required_nodes(const Path& path) const {
        return {requiredNodes_.data() + path.firstNode, path.requiredNodeCount};
    }

    // Whether some path needs the item.
    bool item_opens_paths(uint8_t item_id) const { return itemOpensPaths_[item_id]; }

private:
    std::vector<const WorldNode*> nodes_;
    std::unordered_map<const WorldNode*, uint32_t> indexOf_;
    std::vector<Path> paths_;
    std::vector<uint32_t> touchingStart_;  // node_count() + 1 offsets into touching_
    std::vector<uint32_t> touching_;
    std::vector<ItemNeed> needs_;
    std::vector<uint32_t> requiredNodes_;
    std::array<bool, 256> itemOpensPaths_{};
};

}  // namespace kelmora
