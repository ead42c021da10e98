/*
 * Writes shop dialogue and fixed shop bytes into the data archive. SHOP_LINES is walked in runs of
 * adjacent lines that share a map. For each run, the placed item of each named source is found
 * once, the map's text table is read, each line's slot gets the item's name and optionally its
 * price, and the table is written back. After every run, the SHOP_BYTE_EDITS are written byte by
 * byte.
 */
#include "patches/patch_apply_shops_text.hpp"

#include <iterator>
#include <map>
#include <string>

#include "gamefiles/room_text_table.hpp"
#include "patches/room_text_edits.hpp"
#include "patches/shop_lines.hpp"
#include "world/item.hpp"

namespace kelmora {

namespace {

// A line without an offer stays unwrapped as its name sentence. An offer appends the item's gold
// value and closing text, then wraps the whole. For example, "Buy " + "Herb" + "?" becomes "Buy
// Herb?" followed by the price.
std::string line_text(const ShopLine& line, const Item& item) {
    std::string text = std::string(line.beforeName) + item.name + std::string(line.afterName);
    if (!line.offer) return text;
    return wrapped_dialogue(text + std::to_string(item.known_gold_value()) + std::string(line.afterPrice));
}

}  // namespace

void PatchApplyShopsText::patch_data_file(BinaryFile& data_archive, ItemTable&, World& world) {
    const auto map_of = [](const ShopLine& line) { return line.map; };
    for_each_run(std::begin(SHOP_LINES), std::end(SHOP_LINES), map_of, [&](const ShopLine* first, const ShopLine* last) {
        std::map<std::string_view, const Item*> placed;
        for (const ShopLine* line = first; line != last; ++line) {
            // Each source is looked up once per map, so a source named by several lines of one map
            // costs one lookup and yields one item.
            if (!placed.contains(line->source)) placed[line->source] = &placed_item(world, line->source);
        }
        RoomTextTable table(first->map, data_archive);
        for (const ShopLine* line = first; line != last; ++line) {
            room_text(table, line->slot) = line_text(*line, *placed.at(line->source));
        }
        table.write_back(data_archive);
    });

    // These run after all texts, at absolute archive offsets. Each edit writes its first `count`
    // bytes starting at its offset.
    for (const ShopByteEdit& edit : SHOP_BYTE_EDITS) {
        for (std::uint32_t i = 0; i < edit.count; ++i) data_archive.set_byte(edit.offset + i, edit.bytes[i]);
    }
}

}  // namespace kelmora
