#pragma once

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <string>
#include <string_view>

#include "gamefiles/binary_file.hpp"
#include "gamefiles/room_text_table.hpp"

namespace kelmora {

struct Item;
class World;

// What the patches that rewrite dialogue share.

// Calls `action(first, last)` for each run of consecutive elements of
// [first, last) on which `key` gives equal values, in order.
template <typename Iterator, typename Key, typename Action>
void for_each_run(Iterator first, Iterator last, Key key, Action action) {
    while (first != last) {
        Iterator run_end = std::next(first);
        while (run_end != last && key(*run_end) == key(*first)) ++run_end;
        action(first, run_end);
        first = run_end;
    }
}

// The text at a slot of the table. A slot at or past the number of texts
// fails with std::out_of_range("vector"); the table is then not written
// back by its caller.
std::string& room_text(RoomTextTable& table, std::size_t slot);

// The text word-wrapped into the game's text boxes by a Textbox.
std::string wrapped_dialogue(std::string text);

// The item placed in the source of that display name (World::item_source,
// whose errors pass through). A source left empty fails with
// RandomizerException "Item source '<name>' holds no item".
const Item& placed_item(const World& world, std::string_view display_name);

}  // namespace kelmora
