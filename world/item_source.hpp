#pragma once

#include <cstdint>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace kelmora {

struct Item;
class ItemTable;
class World;
class WorldNode;

// One place that gives the player one item (chest, reward, shop slot), with
// the positions where the game keeps it. Its position in the world's list
// is its source id.
class ItemSource {
public:
    virtual ~ItemSource() = default;

    // Stores the placed item; null empties the source.
    virtual void set_item(const Item* placed);

    // "name", "nodeId", "address", "spriteAddress", "priceAddress",
    // "merrickItemAddress", "hints", "vanillaItem", "forbidPreciousItems";
    // the optional ones only when set.
    virtual nlohmann::ordered_json to_json() const;

    // A new source read from its JSON object; the nodes of the world must be
    // loaded, and the source attaches itself to the node it names.
    static std::unique_ptr<ItemSource> from_json(const nlohmann::ordered_json& json, const ItemTable& items,
                                                 World& world);

    // The name followed by " (" + the stock item's name + ")" when there is one.
    std::string display_name() const;

    // 2 for a node that wants unique items, plus 1 when precious items are
    // forbidden; higher is filled first.
    int placement_priority() const;

    // Detaches the source from its node (which must list it) and appends it
    // to the new node's list.
    void set_node(WorldNode* new_node);

    std::string name;
    const Item* item = nullptr;         // placed item, not owned
    const Item* vanillaItem = nullptr;  // stock item, not owned
    WorldNode* node = nullptr;          // not owned; change it with set_node
    std::vector<uint32_t> addresses;        // data archive: the item id byte
    std::vector<uint32_t> spriteAddresses;  // data archive: the sprite byte
    std::vector<uint32_t> priceAddresses;   // data archive: the u16 price; a shop slot when not empty
    uint32_t merrickItemAddress = 0;        // executable: pointer to the item's record; 0 for none
    bool progressionAllowed = true;
    bool forbidPreciousItems = false;
    std::vector<std::string> hints;
};

}  // namespace kelmora
