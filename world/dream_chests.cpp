/*
 * Builds the Nightmare-mode dreams into the world. Each enabled dream gets a region, a chain of
 * gate nodes from its entry node that ends in node "dream_<key>", and a Septimus hint source
 * there. Then each chest flag gets one item source in its dream node. The chest loop looks up the
 * dream nodes that the first loop made, so the loops must run in this order. Olen's dream takes
 * part only when settings.olenDream is set.
 */
#include <map>
#include <string>

#include "base/randomizer_exception.hpp"
#include "world/dream_tables.hpp"
#include "world/item_table.hpp"
#include "world/world.hpp"

namespace kelmora {

namespace {

std::string dream_node_id(std::string_view dreamer) { return "dream_" + std::string(dreamer); }

}  // namespace

void World::add_dream_chests(const RandomizerSettings& settings, const ItemTable& items) {
    auto dream_is_on = [&settings](std::string_view dreamer) { return dreamer != "olen" || settings.olenDream; };

    for (const DreamerEntry& dreamer : dreamer_table()) {
        if (!dream_is_on(dreamer.key)) continue;
        auto made_region = std::make_unique<WorldRegion>();
        made_region->name = dreamer.displayName;
        made_region->hintName = "in " + std::string(dreamer.displayName);
        made_region->canBeHintedAsRequired = false;
        regions.push_back(std::move(made_region));
        WorldRegion* region = regions.back().get();

        const std::string dream_id = dream_node_id(dreamer.key);
        WorldNode* previous = node(dreamer.entryNode);
        const std::vector<std::vector<uint32_t>> gates =
            dream_gate_destinations(dreamer.gateMap, settings.splitBootsEffects);
        // A dream without gates is reached straight from its entry node.
        if (gates.empty()) {
            create_path(previous, region->add_node(create_node(dream_id)));
        }
        for (std::size_t k = 0; k < gates.size(); ++k) {
            // The last gate's node is the dream node itself, so node(dream_id) finds it later. For
            // example, Giles' gates {{9,10},{35}} give dream_giles_gate_0, reached from inoa with
            // either flail, and then dream_giles, reached from it with a bomb.
            const std::string id = k + 1 < gates.size() ? dream_id + "_gate_" + std::to_string(k) : dream_id;
            WorldNode* gate = region->add_node(create_node(id));
            // Each item gets its own path, so any single item of the gate is enough to pass.
            for (uint32_t item_id : gates[k]) create_path(previous, gate, {&items.items.at(item_id)});
            previous = gate;
        }

        auto septimus = std::make_unique<HintSource>();
        septimus->name = "Septimus (after " + std::string(dreamer.displayName) + ")";
        septimus->node = node(dream_id);
        // insert_or_assign replaces any earlier hint source stored under the same id.
        hintSources.insert_or_assign(dream_id, std::move(septimus));
    }

    // Rows that share a flag are one chest with several addresses.
    std::map<uint32_t, ItemSource*> chest_of_flag;
    for (const DreamChestEntry& row : dream_chest_table()) {
        if (!dream_is_on(row.dreamer)) continue;
        const Item* stock = &items.items.at(row.stockItem);
        WorldNode* dream = node(dream_node_id(row.dreamer));
        const auto shared = chest_of_flag.find(row.flag);
        if (shared != chest_of_flag.end()) {
            ItemSource* chest = shared->second;
            if (chest->vanillaItem != stock || chest->node != dream) {
                throw RandomizerException("Inconsistent shared dream chest flag");
            }
            // A shared flag only adds an address. Elene's map 54 chests 21 and 22 (flag 0x428)
            // become one source with addresses 0xD67232 and 0xD67246, counted once against the
            // distribution.
            chest->addresses.push_back(row.dataOffset);
            continue;
        }

        auto chest = std::make_unique<ItemSource>();
        chest->name = "Dream " + std::string(row.dreamer) + " - map " + std::to_string(row.map) + " chest " +
                      std::to_string(row.chest);
        chest->vanillaItem = stock;
        chest->addresses.push_back(row.dataOffset);
        itemSources.push_back(std::move(chest));
        itemSources.back()->set_node(dream);
        // The stored pointer stays valid as itemSources grows, because each chest lives in its own
        // unique_ptr.
        chest_of_flag.emplace(row.flag, itemSources.back().get());
        add_to_count(row.stockItem, 1, "Dream chest contents exceed item distribution capacity");
    }
}

}  // namespace kelmora
