#include <algorithm>
#include <string>
#include <vector>

#include "base/randomizer_exception.hpp"
#include "world/item_ids.hpp"
#include "world/item_table.hpp"
#include "world/world.hpp"

namespace kelmora {

namespace {

// The tier that marks the upgrade item of a slot.
constexpr uint16_t UPGRADE_TIER = 64;

}  // namespace

void World::apply_progressive_items(const RandomizerSettings& settings, const ItemTable& items) {
    // The slots are those of these upgrade items; the boots only while their
    // effects are not split.
    std::vector<uint8_t> upgrade_ids = {item_ids::SWORD_UPGRADE,       item_ids::BOW_UPGRADE,
                                        item_ids::FLAIL_UPGRADE,       item_ids::ARMOR_UPGRADE,
                                        item_ids::EARTH_MAGIC_UPGRADE, item_ids::WATER_MAGIC_UPGRADE,
                                        item_ids::FIRE_MAGIC_UPGRADE,  item_ids::WIND_MAGIC_UPGRADE};
    if (!settings.splitBootsEffects) upgrade_ids.push_back(item_ids::BOOTS_UPGRADE);

    for (uint8_t upgrade_id : upgrade_ids) {
        const uint16_t slot = items.items[upgrade_id].known_slot();
        const Item* upgrade = nullptr;
        std::vector<const Item*> tiers;
        for (std::size_t id = 1; id < items.items.size(); ++id) {
            const Item& item = items.items[id];
            // The progressive slots are known whole: an item whose slot this
            // build lacks belongs to none of them.
            if (!item.slot || *item.slot != slot) continue;
            if (item.known_tier() == UPGRADE_TIER) {
                upgrade = &item;
            } else {
                tiers.push_back(&item);
            }
        }
        if (upgrade == nullptr) {
            throw RandomizerException("Could not find a valid upgrade item for slot " + std::to_string(slot));
        }

        for (const Item* tier : tiers) {
            move_count(tier->id, upgrade->id, "Too many " + upgrade->name + " in the item distribution");
        }

        for (const auto& source : itemSources) {
            if (std::find(tiers.begin(), tiers.end(), source->item) != tiers.end()) source->set_item(upgrade);
        }

        if (tiers.empty()) continue;
        for (const auto& path : paths) {
            // One unit of each tier item gives way to as many upgrades as its
            // tier is high; further units of the same item stay.
            std::vector<const Item*>& required = path->requiredItems;
            unsigned upgrades = 0;
            for (const Item* tier : tiers) {
                const auto found = std::find(required.begin(), required.end(), tier);
                if (found == required.end()) continue;
                required.erase(found);
                upgrades = std::max(upgrades, tier->known_tier() + 1u);
            }
            required.insert(required.end(), upgrades, upgrade);
        }
    }
}

}  // namespace kelmora
