/*
 * Reads and writes the sprite header at the start of an object section, measures its entity and
 * event lists, and copies palettes out by index. list_size holds the walk the two list measures
 * share: it steps over fixed-size records until the caller's end test matches, then returns the
 * span including 4 bytes of the end record.
 */
#include "gamefiles/map_object_section.hpp"

#include "gamefiles/map_format.hpp"
#include "gamefiles/enemy_import_error.hpp"

namespace kelmora {

namespace {

// The bytes of a list of records from `start` up to and with the first 4
// bytes of its end record; fails with the text when the section ends first.
template <typename IsEnd>
std::uint32_t list_size(const ByteArray& section, std::uint32_t start, std::uint32_t record_size, IsEnd is_end,
                        const char* failure) {
    // 64-bit: a start near 2^32 cannot wrap past the test.
    for (std::uint64_t record = start;; record += record_size) {
        // Checked before the end test runs: both end tests read only within these 4 bytes, so
        // neither reads past the section.
        require_enemy_import(record + LIST_END_SIZE <= section.size(), failure);
        if (is_end(static_cast<std::uint32_t>(record))) {
            // Example: an entity list at 48 with two records reaches its end record at 88, giving
            // 88 + 4 - 48 = 44 bytes.
            return static_cast<std::uint32_t>(record + LIST_END_SIZE - start);
        }
    }
}

}  // namespace

SpriteHeader read_sprite_header(const ByteArray& section) {
    require_enemy_import(section.size() >= SpriteHeader::SIZE, "sprite header");
    SpriteHeader header;
    for (std::size_t i = 0; i < SpriteHeader::WORD_COUNT; ++i) {
        header.words[i] = section.get_long(static_cast<std::uint32_t>(4 * i));
        // Words below 48 would point into the header itself; a word equal to the section's size
        // passes.
        require_enemy_import(header.words[i] >= SpriteHeader::SIZE && header.words[i] <= section.size(),
                             "sprite header bounds");
    }
    return header;
}

ByteArray palette_at(const ByteArray& section, const SpriteHeader& header, std::uint32_t index) {
    // Widened to 64 bits so a large index cannot wrap the start back into range; with the table at
    // 0x100, index 2 starts at 0x140.
    const std::uint64_t start = header.words[SpriteHeader::PALETTE_TABLE] + std::uint64_t{index} * PALETTE_SIZE;
    require_map_format(start + PALETTE_SIZE <= section.size(), "invalid slice");
    return section.slice(static_cast<std::uint32_t>(start), static_cast<std::uint32_t>(start + PALETTE_SIZE));
}

void write_sprite_header(ByteArray& section, const SpriteHeader& header) {
    for (std::size_t i = 0; i < SpriteHeader::WORD_COUNT; ++i) {
        section.set_long(static_cast<std::uint32_t>(4 * i), header.words[i]);
    }
}

std::uint32_t entity_list_size(const ByteArray& section, std::uint32_t start) {
    const auto is_end = [&](std::uint32_t record) {
        return section.get_byte(record + ENTITY_END_MARK) == 0 && section.get_byte(record + ENTITY_END_MARK + 1) == 0;
    };
    return list_size(section, start, ENTITY_RECORD_SIZE, is_end, "entity terminator");
}

std::uint32_t event_list_size(const ByteArray& section, std::uint32_t start) {
    const auto is_end = [&](std::uint32_t record) { return section.get_long(record) == 0; };
    return list_size(section, start, EVENT_RECORD_SIZE, is_end, "event terminator");
}

// Rounds up: 13 bytes become 16, while 0 and 16 stay unchanged.
void pad_to_words(ByteArray& bytes) { bytes.resize((bytes.size() + 3) / 4 * 4, 0); }

}  // namespace kelmora
