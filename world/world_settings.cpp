/*
 * Applies a RandomizerSettings to a World in a fixed order, checking every source and item number
 * from the settings before it indexes anything. Later steps depend on earlier ones. The
 * progressive step can fold the armors before the armor removal, and the crests are counted into a
 * distribution the earlier steps have already shaped.
 */
#include <string>

#include "base/randomizer_exception.hpp"
#include "world/item_ids.hpp"
#include "world/item_table.hpp"
#include "world/world.hpp"

namespace kelmora {

namespace {

// Source and item ids come from permalinks and presets as plain numbers;
// they are checked before they index anything.
ItemSource* source_of_setting(const World& world, uint16_t source_id) {
    // Source ids are positions in itemSources at this moment.
    if (source_id >= world.itemSources.size()) {
        throw RandomizerException("Unknown item source id " + std::to_string(source_id) + " in the settings");
    }
    return world.itemSources[source_id].get();
}

const Item* item_of_setting(const ItemTable& items, uint8_t item_id) {
    // Item ids are positions in the item table.
    if (item_id >= items.items.size()) {
        throw RandomizerException("Unknown item id " + std::to_string(item_id) + " in the settings");
    }
    return &items.items[item_id];
}

}  // namespace

void World::apply_settings(const RandomizerSettings& settings, const ItemTable& items) {
    for (const auto& [source_id, item_id] : settings.fixedItemSources) {
        ItemSource* source = source_of_setting(*this, source_id);
        // Fixed placements come before the dream chests are added, so a fixed id can only name a
        // source that exists before them.
        source->set_item(item_of_setting(items, item_id));
    }
    for (uint16_t source_id : settings.itemSourcesWithoutProgression) {
        source_of_setting(*this, source_id)->progressionAllowed = false;
    }
    // The whole distribution is replaced; the later steps adjust this copy.
    itemDistribution = settings.itemsDistributions;

    if (settings.dreamDungeonMode) add_dream_chests(settings, items);

    // Repeated ids are kept, giving several copies of one item.
    for (uint8_t item_id : settings.startingInventory) startingInventory.push_back(item_of_setting(items, item_id));

    if (settings.randomDoors) randomize_doors_and_warps(settings, items);
    if (settings.progressiveItems) apply_progressive_items(settings, items);

    if (settings.removeArmor) {
        // After the progressive step, which may have folded the armors into
        // Armor upgrade.
        for (uint8_t armor : {item_ids::LEATHER_ARMOR, item_ids::ANCIENT_ARMOR, item_ids::SILVER_ARMOR,
                              item_ids::ARMOR_UPGRADE}) {
            // Each armor's count moves onto Herbs and fails if the sum would exceed 255.
            move_count(armor, item_ids::HERBS, "Too many Herbs in the item distribution to replace the armors");
        }
    }

    // The crest step runs under every setting.
    apply_crests(items);

    if (settings.lakeShrineEarly) {
        open_lake_shrine_early(settings, items);
    } else if (settings.skipLastDungeon) {
        // A one-way path with no requirements, straight to the final fight.
        create_path(node("lake_shrine_exterior"), node("melzas_fight"));
    }
}

}  // namespace kelmora
