/*
 * Applies ITEM_NAME_CHANGES one step at a time, a step being a run of consecutive changes with the
 * same step number. For each step it first resolves the names of every source the step's pieces
 * name. Then, for each run of one map inside the step, it reads that map's table, edits each
 * listed slot and writes the table back. The resolved names are pointers to names held by the
 * world, so the world must outlive the step.
 */
#include "patches/texts/patch_fix_item_names_in_textboxes.hpp"

#include <array>
#include <string>

#include "base/text_rules.hpp"
#include "gamefiles/room_text_table.hpp"
#include "patches/texts/item_name_changes.hpp"
#include "patches/room_text_edits.hpp"
#include "world/item.hpp"

namespace kelmora {

namespace {

using Changes = const ItemNameChange*;
// The names of the items placed at the sources a step looked up.
using PlacedNames = std::array<const std::string*, NAMED_SOURCE_NAMES.size()>;

// The enum value doubles as the index into NAMED_SOURCE_NAMES and PlacedNames, so the enum order
// must match that array.
std::size_t index_of(NamedSource source) { return static_cast<std::size_t>(source); }

// Looks up the sources that the changes name, in the order they first
// name them.
PlacedNames look_up_names(Changes first, Changes last, const World& world) {
    // Value-initialised to null, where null marks a source not yet looked up. Each source is
    // therefore resolved once per step even when named several times, as SLIME_REWARD is in step
    // 3.
    PlacedNames names{};
    for (Changes change = first; change != last; ++change) {
        for (const TextPiece& piece : change->pieces) {
            const std::size_t source = index_of(piece.name);
            if (piece.name == NamedSource::NONE || names[source] != nullptr) continue;
            names[source] = &placed_item(world, NAMED_SOURCE_NAMES[source]).name;
        }
    }
    return names;
}

// Unfilled pieces of the four-element array are empty texts with name NONE and add nothing. The
// pieces {SLIME_REWARD, "!\\N"} join to the placed item's name followed by "!\\N".
std::string joined(const ItemNameChange& change, const PlacedNames& names) {
    std::string text;
    for (const TextPiece& piece : change.pieces) {
        text += piece.name == NamedSource::NONE ? std::string(piece.text) : *names[index_of(piece.name)];
    }
    return text;
}

// Makes the changes of one map: reads, changes and writes back its table.
void change_map_texts(Changes first, Changes last, const PlacedNames& names, BinaryFile& data_archive) {
    RoomTextTable table(first->map, data_archive);
    for (Changes change = first; change != last; ++change) {
        // A reference into the table, so each edit lands in it directly. A slot past the map's
        // texts throws here, before write_back.
        std::string& text = room_text(table, change->slot);
        if (change->search.empty()) {
            text = joined(*change, names);
        } else {
            replace_first(text, change->search, joined(*change, names));
        }
    }
    table.write_back(data_archive);
}

}  // namespace

void PatchFixItemNamesInTextboxes::patch_data_file(BinaryFile& data_archive, ItemTable&, World& world) {
    const auto step_of = [](const ItemNameChange& change) { return change.step; };
    const auto map_of = [](const ItemNameChange& change) { return change.map; };
    for_each_run(std::begin(ITEM_NAME_CHANGES), std::end(ITEM_NAME_CHANGES), step_of, [&](Changes step, Changes end) {
        const PlacedNames names = look_up_names(step, end, world);
        // Step 2 covers maps 17 and 439 as two runs, each with its own read and write, but both
        // use the names looked up once for the step.
        for_each_run(step, end, map_of, [&](Changes first, Changes last) {
            change_map_texts(first, last, names, data_archive);
        });
    });
}

}  // namespace kelmora
