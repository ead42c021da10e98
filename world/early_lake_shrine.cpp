#include <string_view>

#include "base/randomizer_exception.hpp"
#include "world/item_ids.hpp"
#include "world/item_table.hpp"
#include "world/world.hpp"

namespace kelmora {

void World::open_lake_shrine_early(const RandomizerSettings& settings, const ItemTable& items) {
    WorldPath* entrance = nullptr;
    WorldPath* last_boss = nullptr;
    for (const auto& path : paths) {
        if (path->leads("overworld_b1", "lake_shrine_exterior")) {
            entrance = path.get();
        } else if (path->ends_in("melzas_fight")) {
            last_boss = path.get();
        } else if (path->from != nullptr && path->to != nullptr && path->from->id.starts_with("lake_shrine") &&
                   path->to->id.starts_with("lake_shrine")) {
            path->requiredItems.clear();
        }
    }
    if (entrance == nullptr || last_boss == nullptr) throw RandomizerException("Could not find the Lake Shrine paths");

    // The crests the pool holds now guard the last boss instead.
    const Item* fire_wand = &items.items[item_ids::FIRE_WAND];
    if (entrance != last_boss) last_boss->requiredNodes = entrance->requiredNodes;
    last_boss->requiredItems.push_back(fire_wand);

    const uint8_t flail = settings.progressiveItems ? item_ids::FLAIL_UPGRADE : item_ids::IRON_FLAIL;
    entrance->requiredNodes.clear();
    entrance->requiredItems.push_back(fire_wand);
    entrance->requiredItems.push_back(&items.items[flail]);
    entrance->requiredItems.push_back(&items.items[item_ids::SPRING_BEAN]);

    // The archery chest lies behind the bow in a node of its own. The node
    // takes the interior's region, but the region does not list it: region
    // hints draw on the listed nodes, and a permalink gives the same hints
    // with this setting as without the node. The spoiler still shows the
    // chest under that region.
    WorldNode* interior = node("lake_shrine_interior");
    WorldNode* archery = create_node("lake_shrine_archery");
    archery->region = interior->region;
    const uint8_t bow = settings.progressiveItems ? item_ids::BOW_UPGRADE : item_ids::HUNTERS_BOW;
    create_path(interior, archery, {&items.items[bow]});

    WorldNode* exterior = node("lake_shrine_exterior");
    for (const auto& source : itemSources) {
        if (source->name.starts_with("Lake Shrine Interior (1F): Chest inside archery trial")) {
            source->set_node(archery);
        }
        if (source->name.starts_with("Lake Shrine Exterior (garden)")) source->set_node(exterior);
    }
}

}  // namespace kelmora
