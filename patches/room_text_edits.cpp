/*
 * Helpers shared by the dialogue patches: checked access to a room text slot, text-box wrapping,
 * and lookup of the item placed at a named source.
 */
#include "patches/room_text_edits.hpp"

#include <utility>

#include "base/randomizer_exception.hpp"
#include "base/standard_errors.hpp"
#include "gamefiles/textbox.hpp"
#include "world/item.hpp"
#include "world/world.hpp"

namespace kelmora {

std::string& room_text(RoomTextTable& table, std::size_t slot) {
    // An explicit bound check, so a bad slot throws rather than indexing past the vector.
    if (slot >= table.texts.size()) throw_vector_out_of_range();
    return table.texts[slot];
}

std::string wrapped_dialogue(std::string text) { return Textbox(std::move(text)).format(); }

const Item& placed_item(const World& world, std::string_view display_name) {
    const ItemSource* source = world.item_source(display_name);
    // An empty source is reported by its display name rather than dereferenced.
    if (source->item == nullptr) {
        throw RandomizerException("Item source '" + std::string(display_name) + "' holds no item");
    }
    return *source->item;
}

}  // namespace kelmora
