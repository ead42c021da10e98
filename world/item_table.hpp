#pragma once

#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

#include "base/randomizer_settings.hpp"
#include "world/item.hpp"
#include "world/new_game_flag.hpp"

namespace kelmora {

// The items of one generation in id order, built from the table compiled
// into the program, with the flags a new game starts with and the crests
// that stay in the item pool. The items never move: the world, the placer
// and the patches keep pointers to them.
class ItemTable {
public:
    // The items of the table compiled into the program.
    ItemTable();
    // The items of the given table text (a JSON array of 90 items).
    explicit ItemTable(std::string_view table_text);
    ItemTable(const ItemTable&) = delete;
    ItemTable& operator=(const ItemTable&) = delete;

    // Gold values of the settings, the flags they ask for, and the crest
    // shuffle. Called once, with validated settings.
    void apply_settings(const RandomizerSettings& settings);

    // The first item whose name equals the text exactly.
    const Item& item_by_name(std::string_view name) const;

    std::array<Item, ITEM_COUNT> items;
    std::vector<NewGameFlag> newGameFlags;
    std::vector<uint8_t> crestsInPool;  // in drawn order

private:
    void shuffle_crests(const RandomizerSettings& settings);
};

}  // namespace kelmora
