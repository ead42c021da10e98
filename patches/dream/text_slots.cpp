/*
 * Hands out text slots in a map's text table for new script texts. allocate_text_slot scans the
 * slots from 0 upward and uses slot_is_free to judge whether a slot holds text of its own. It then
 * appends the formatted text to the end of the context's map copy and points the slot at it.
 */
#include "patches/dream/text_slots.hpp"

#include <algorithm>
#include <array>
#include <string_view>

#include "gamefiles/map_format.hpp"
#include "gamefiles/textbox.hpp"

namespace kelmora {

namespace {

// Offsets below this point into the slot table itself: such a slot is not
// free.
constexpr std::int32_t LOWEST_TEXT_OFFSET = 256;
// Text offsets are read as signed 16-bit values, so an offset must stay below this limit.
constexpr std::uint32_t SIGNED_LIMIT = 0x8000;

constexpr std::array<std::string_view, 5> DISUSE_TEXTS = {"#Disuse", "\\C#Disuse", "\\D#Disuse", "\\E#Disuse",
                                                          "\\F#Disuse"};

bool slot_is_free(const ByteArray& map, std::uint32_t table, std::uint32_t slot) {
    const std::uint32_t offset = map.get_word(table + 2 * slot);
    if (offset == 0) return true;
    // Reading the offset as signed makes offsets of 0x8000 and above negative, so such slots count
    // as used. 0x00F0 (240) also counts as used, being below 256.
    if (static_cast<std::int16_t>(offset) < LOWEST_TEXT_OFFSET) return false;
    const std::uint64_t start = std::uint64_t{table} + offset;
    if (start >= map.size()) return false;
    const auto begin = map.begin() + static_cast<std::ptrdiff_t>(start);
    const std::string_view text(reinterpret_cast<const char*>(&*begin),
                                static_cast<std::size_t>(std::find(begin, map.end(), 0) - begin));
    if (text.empty()) return true;
    return std::find(DISUSE_TEXTS.begin(), DISUSE_TEXTS.end(), text) != DISUSE_TEXTS.end();
}

}  // namespace

std::uint32_t allocate_text_slot(TextSlotContext& context, const std::string& text, const std::string& suffix) {
    ByteArray& map = context.mapBytes;
    const std::uint32_t table = context.mapSections.offsets[MapHeader::TEXT_SECTION];
    std::uint32_t slot = 0;
    while (slot < TEXT_SLOT_COUNT && (context.slotsInUse.contains(slot) || !slot_is_free(map, table, slot))) ++slot;
    require_map_format(slot < TEXT_SLOT_COUNT, "no unused text slot");

    const std::string formatted = Textbox(text).format() + suffix;
    // For example, a map of 0x3000 bytes with its table at 0x2800 gives offset 0x800. A 10-byte
    // text then needs 0x800 + 11, which is below 0x8000.
    const std::uint64_t offset = map.size() - table;
    require_map_format(offset + formatted.size() + 1 < SIGNED_LIMIT, "text signed pointer capacity");
    // Both checks happen before this write, so a failed call changes neither the map nor the slot.
    map.set_word(table + 2 * slot, static_cast<std::uint32_t>(offset));
    map.add_string(formatted.data(), static_cast<std::uint32_t>(formatted.size()));
    map.add_byte(0);
    context.slotsInUse.insert(slot);
    return slot;
}

}  // namespace kelmora
