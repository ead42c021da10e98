/*
 * Counts each crest of the item pool against the item distribution. It then removes the node of
 * every crest the pool lacks from the requirements of the path from overworld_b1 to
 * lake_shrine_exterior. For example, a pool of 62 and 68 leaves the crest_ruby and crest_diamond
 * nodes required and removes the other five.
 */
#include <algorithm>
#include <vector>

#include "base/randomizer_exception.hpp"
#include "world/crest_nodes.hpp"
#include "world/item_table.hpp"
#include "world/world.hpp"

namespace kelmora {

void World::apply_crests(const ItemTable& items) {
    std::vector<CrestNode> given_at_start(CREST_NODES.begin(), CREST_NODES.end());
    for (uint8_t crest : items.crestsInPool) {
        add_to_count(crest, 1, "Too many " + items.items.at(crest).name + " in the item distribution");
        std::erase_if(given_at_start, [crest](const CrestNode& entry) { return entry.item == crest; });
    }

    const auto lake_shrine = std::find_if(paths.begin(), paths.end(), [](const auto& path) {
        return path->leads("overworld_b1", "lake_shrine_exterior");
    });
    if (lake_shrine == paths.end()) {
        throw RandomizerException("Could not find path to Lake Shrine on crests initialization");
    }
    std::vector<WorldNode*>& required = (*lake_shrine)->requiredNodes;
    for (const CrestNode& crest : given_at_start) {
        const auto found = std::find(required.begin(), required.end(), node(crest.node));
        // Only the first matching entry is erased, and a crest node that is not listed is passed
        // over.
        if (found != required.end()) required.erase(found);
    }
}

}  // namespace kelmora
