/*
 * Writes each entry of HINT_TEXTS into its map's room text table, one run of consecutive entries
 * with the same map at a time. For each run, write_map_texts first resolves the hint sources that
 * the run's HINT entries name, then reads the table, sets each slot to the text that text_to_write
 * builds, and writes the table back once.
 */
#include "patches/texts/patch_apply_hint_text.hpp"

#include <iterator>
#include <map>
#include <string>
#include <utility>

#include "base/standard_errors.hpp"
#include "gamefiles/room_text_table.hpp"
#include "patches/texts/hint_texts.hpp"
#include "patches/room_text_edits.hpp"
#include "world/world.hpp"

namespace kelmora {

namespace {

// A HINT entry joins lead-in, hint and closing before wrapping; for example "lars_crypt" wraps
// "\\CYou need to know... " + hint + "." as one string. hints must hold text.key, or at throws.
std::string text_to_write(const HintText& text, const std::map<std::string_view, const std::string*>& hints) {
    switch (text.kind) {
        case HintTextKind::HINT:
            return wrapped_dialogue(std::string(text.text) + *hints.at(text.key) + std::string(text.closing));
        case HintTextKind::WRAPPED:
            return wrapped_dialogue(std::string(text.text));
        case HintTextKind::PLAIN:
            break;
    }
    // PLAIN texts leave the switch and are stored unchanged.
    return std::string(text.text);
}

// Writes the texts of one map: looks up their hint sources, then reads,
// changes and writes back the map's table.
void write_map_texts(const HintText* first, const HintText* last, BinaryFile& data_archive, const World& world) {
    std::map<std::string_view, const std::string*> hints;
    for (const HintText* text = first; text != last; ++text) {
        // All sources are resolved before the table is constructed, so a failed look-up stops the
        // run before its map is read or written.
        if (text->kind == HintTextKind::HINT) hints[text->key] = &map_at(world.hintSources, text->key)->text;
    }
    RoomTextTable table(first->map, data_archive);
    for (const HintText* text = first; text != last; ++text) {
        std::string written = text_to_write(*text, hints);
        // write_back comes only after this loop, so a slot that room_text rejects leaves the map
        // unwritten.
        room_text(table, text->slot) = std::move(written);
    }
    table.write_back(data_archive);
}

}  // namespace

void PatchApplyHintText::patch_data_file(BinaryFile& data_archive, ItemTable&, World& world) {
    const auto map_of = [](const HintText& text) { return text.map; };
    // The three consecutive map 432 entries form one run, so slots 32, 34 and 36 share a single
    // read and write-back.
    for_each_run(std::begin(HINT_TEXTS), std::end(HINT_TEXTS), map_of,
                 [&](auto first, auto last) { write_map_texts(first, last, data_archive, world); });
}

}  // namespace kelmora
