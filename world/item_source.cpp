/*
 * One place in the world that gives an item: it is read from JSON, written back, and linked to its
 * node. set_node keeps the node's itemSources list in step with the source's node, which the
 * unique-item checks of the placer rely on. to_json writes only the keys that have a value and
 * does not write the placed item.
 */
#include "world/item_source.hpp"

#include "base/randomizer_exception.hpp"
#include "world/address_list.hpp"
#include "world/item_table.hpp"
#include "world/json_records.hpp"
#include "world/world.hpp"
#include "world/world_node.hpp"

namespace kelmora {

void ItemSource::set_item(const Item* placed) { item = placed; }

nlohmann::ordered_json ItemSource::to_json() const {
    nlohmann::ordered_json json;
    json["name"] = name;
    if (node != nullptr) json["nodeId"] = node->id;
    if (!addresses.empty()) json["address"] = address_list_to_json(addresses);
    if (!spriteAddresses.empty()) json["spriteAddress"] = address_list_to_json(spriteAddresses);
    if (!priceAddresses.empty()) json["priceAddress"] = address_list_to_json(priceAddresses);
    if (merrickItemAddress != 0) json["merrickItemAddress"] = address_list_to_json({merrickItemAddress});
    if (!hints.empty()) json["hints"] = hints;
    if (vanillaItem != nullptr) json["vanillaItem"] = vanillaItem->name;
    if (forbidPreciousItems) json["forbidPreciousItems"] = true;
    return json;
}

std::unique_ptr<ItemSource> ItemSource::from_json(const nlohmann::ordered_json& json, const ItemTable& items,
                                                  World& world) {
    auto source = std::make_unique<ItemSource>();
    try {
        // Keys may come in any order; an unknown key throws.
        for (const auto& [key, value] : json.items()) {
            if (key == "name") {
                source->name = value.get<std::string>();
            } else if (key == "nodeId") {
                source->set_node(world.node(value.get<std::string>()));
            } else if (key == "vanillaItem") {
                source->vanillaItem = &items.item_by_name(value.get<std::string>());
            } else if (key == "address") {
                source->addresses = address_list_from_json(value);
            } else if (key == "spriteAddress") {
                source->spriteAddresses = address_list_from_json(value);
            } else if (key == "priceAddress") {
                source->priceAddresses = address_list_from_json(value);
            } else if (key == "merrickItemAddress") {
                // Only the first address of the list is kept; an empty list is refused.
                const std::vector<uint32_t> list = address_list_from_json(value);
                if (list.empty()) {
                    throw RandomizerException("Empty address list for key 'merrickItemAddress' in ItemSource JSON");
                }
                source->merrickItemAddress = list.front();
            } else if (key == "hints") {
                source->hints = value.get<std::vector<std::string>>();
            } else if (key == "forbidPreciousItems") {
                source->forbidPreciousItems = value.get<bool>();
            } else {
                throw_unknown_key(key, "ItemSource");
            }
        }
    } catch (...) {
        // The node must not keep a source that is about to be freed.
        if (source->node != nullptr) source->node->remove_item_source(source.get());
        throw;
    }
    return source;
}

std::string ItemSource::display_name() const {
    if (vanillaItem == nullptr) return name;
    return name + " (" + vanillaItem->name + ")";
}

// Sources that are harder to fill score higher so that they are filled first: a unique-item node
// adds 2 and a precious ban adds 1.
int ItemSource::placement_priority() const {
    int priority = 0;
    if (node != nullptr && node->shouldHaveUniqueItems) priority += 2;
    if (forbidPreciousItems) priority += 1;
    return priority;
}

// Detaches from the old node before joining the new one; new_node is dereferenced, so it must not
// be null.
void ItemSource::set_node(WorldNode* new_node) {
    if (node != nullptr) node->remove_item_source(this);
    node = new_node;
    node->itemSources.push_back(this);
}

}  // namespace kelmora
