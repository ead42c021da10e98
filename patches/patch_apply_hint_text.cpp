/*
 * Rewrites the hint dialogue of rooms in the data archive. HINT_TEXTS is walked in runs of
 * adjacent entries that share a map. For each run, the hint source texts are looked up in the
 * world first. Then the map's room text table is read once, each entry's slot is overwritten, and
 * the table is written back once. A map whose entries are split over two runs is read and written
 * twice.
 */
#include "patches/patch_apply_hint_text.hpp"

#include <iterator>
#include <map>
#include <string>

#include "base/standard_errors.hpp"
#include "gamefiles/room_text_table.hpp"
#include "patches/hint_texts.hpp"
#include "patches/room_text_edits.hpp"
#include "world/world.hpp"

namespace kelmora {

void PatchApplyHintText::patch_data_file(BinaryFile& data_archive, ItemTable&, World& world) {
    const auto map_of = [](const HintText& text) { return text.map; };
    for_each_run(std::begin(HINT_TEXTS), std::end(HINT_TEXTS), map_of, [&](const HintText* first, const HintText* last) {
        std::map<std::string_view, const std::string*> hints;
        for (const HintText* text = first; text != last; ++text) {
            // Only HINT entries need a source. The map keeps pointers into world.hintSources, so
            // that container must not change while the run is written.
            if (text->kind == HintTextKind::HINT) hints[text->key] = &map_at(world.hintSources, text->key)->text;
        }
        RoomTextTable table(first->map, data_archive);
        for (const HintText* text = first; text != last; ++text) {
            std::string written;
            switch (text->kind) {
                case HintTextKind::HINT:
                    // The entry's opening text, the source's hint and the closing text are wrapped
                    // as one dialogue. PLAIN text goes in unwrapped, and WRAPPED is wrapped with
                    // no hint.
                    written = wrapped_dialogue(std::string(text->text) + *hints.at(text->key) + std::string(text->closing));
                    break;
                case HintTextKind::PLAIN:
                    written = text->text;
                    break;
                case HintTextKind::WRAPPED:
                    written = wrapped_dialogue(std::string(text->text));
                    break;
            }
            room_text(table, text->slot) = std::move(written);
        }
        // The write-back happens only after every slot of the run is set. A failing slot in
        // room_text leaves this map unwritten.
        table.write_back(data_archive);
    });
}

}  // namespace kelmora
