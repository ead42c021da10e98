/*
 * Rewrites the shop lines of SHOP_LINES, one run of consecutive lines per map, then copies the
 * byte edits of SHOP_BYTE_EDITS into the data archive. Each run resolves the item at each distinct
 * source once, reads the map's table, sets each listed slot to the line from line_text, and writes
 * the table back.
 */
#include "patches/texts/patch_apply_shops_text.hpp"

#include <iterator>
#include <map>
#include <string>

#include "gamefiles/room_text_table.hpp"
#include "patches/room_text_edits.hpp"
#include "patches/texts/shop_lines.hpp"
#include "world/item.hpp"

namespace kelmora {

namespace {

// A line that is not an offer is only the item name between its fixed parts. An offer also appends
// the gold value and afterPrice, and the whole line is then word-wrapped. For an item worth 500
// this gives beforeName + name + afterName + "500" + afterPrice.
std::string line_text(const ShopLine& line, const Item& item) {
    std::string text = std::string(line.beforeName) + item.name + std::string(line.afterName);
    if (!line.offer) return text;
    return wrapped_dialogue(text + std::to_string(item.known_gold_value()) + std::string(line.afterPrice));
}

// Writes the lines of one shop: looks up their sources, then reads, changes
// and writes back the shop map's table.
void write_shop_lines(const ShopLine* first, const ShopLine* last, BinaryFile& data_archive, const World& world) {
    std::map<std::string_view, const Item*> placed;
    for (const ShopLine* line = first; line != last; ++line) {
        // contains skips sources already found. Resolving all of them before the table is read
        // means a failed look-up leaves that map unread and unwritten.
        if (!placed.contains(line->source)) placed[line->source] = &placed_item(world, line->source);
    }
    RoomTextTable table(first->map, data_archive);
    for (const ShopLine* line = first; line != last; ++line) {
        std::string text = line_text(*line, *placed.at(line->source));
        room_text(table, line->slot) = std::move(text);
    }
    table.write_back(data_archive);
}

}  // namespace

void PatchApplyShopsText::patch_data_file(BinaryFile& data_archive, ItemTable&, World& world) {
    const auto map_of = [](const ShopLine& line) { return line.map; };
    for_each_run(std::begin(SHOP_LINES), std::end(SHOP_LINES), map_of,
                 [&](auto first, auto last) { write_shop_lines(first, last, data_archive, world); });

    for (const ShopByteEdit& edit : SHOP_BYTE_EDITS) {
        // Writes edit.count bytes from edit.bytes, starting at edit.offset.
        for (std::uint32_t i = 0; i < edit.count; ++i) data_archive.set_byte(edit.offset + i, edit.bytes[i]);
    }
}

}  // namespace kelmora
