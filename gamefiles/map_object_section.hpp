#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "gamefiles/byte_array.hpp"

namespace kelmora {

// The object section of a map (section 3): its entities, events, sprite
// definitions with their sprite table, palettes and event scripts. Every
// position stored in it is a u32 offset from the section's first byte (a
// section offset). Its first 48 bytes, the sprite header, are twelve such
// offsets that locate the parts:
//
//   word 0        the entity list: 20-byte records; one whose bytes 2 and 3
//                 are both zero ends it
//   word 1        a block, up to word 2, that nothing interprets
//   word 2        the event list: 8-byte records; one whose first u32 is
//                 zero ends it
//   words 3, 4    the sprite table: one u32 section offset per sprite slot
//                 (the low byte of an entity type), the offset of the slot's
//                 sprite definition; from word 4 a zero-ended offset list
//   words 5, 6    the palette table: 32-byte palettes, then one terminator
//                 word, ending at word 6
//   words 6 - 11  the script root tables; the script area runs from word 6
//                 up to word 0
//
// A list rebuilt from its parts keeps only the first 4 bytes of its end
// record. A sprite definition begins with four section offsets that point
// into itself; inside it lie quads, whose byte 0 holds the texture page in
// bits 0 to 2 and whose byte 1 is a palette index.
inline constexpr std::uint32_t PALETTE_SIZE = 32;

struct SpriteHeader {
    static constexpr std::uint32_t SIZE = 48;
    static constexpr std::size_t WORD_COUNT = 12;
    static constexpr std::size_t ENTITY_LIST = 0;
    static constexpr std::size_t ENTITY_BLOCK = 1;
    static constexpr std::size_t EVENT_LIST = 2;
    static constexpr std::size_t SPRITE_TABLE = 3;
    static constexpr std::size_t SPRITE_TABLE_END = 4;
    static constexpr std::size_t PALETTE_TABLE = 5;
    static constexpr std::size_t SCRIPT_ROOTS = 6;

    std::array<std::uint32_t, WORD_COUNT> words{};

    // Entries of the sprite table; trailing bytes short of an entry belong
    // to no slot.
    std::uint32_t sprite_slot_count() const { return (words[SPRITE_TABLE_END] - words[SPRITE_TABLE]) / 4; }
    // Section offset of a slot's sprite table entry.
    std::uint32_t sprite_entry(std::uint32_t slot) const { return words[SPRITE_TABLE] + 4 * slot; }
    // Palettes of the palette table (its terminator word aside).
    std::uint32_t palette_count() const { return (words[SCRIPT_ROOTS] - words[PALETTE_TABLE]) / PALETTE_SIZE; }
};

inline constexpr std::uint32_t ENTITY_RECORD_SIZE = 20;
inline constexpr std::uint32_t EVENT_RECORD_SIZE = 8;
// What a rebuilt list keeps of its end record.
inline constexpr std::uint32_t LIST_END_SIZE = 4;
// Entity record bytes: the list's end mark (bytes 2 and 3 both zero), the
// flags and the low byte of the entity's type.
inline constexpr std::uint32_t ENTITY_END_MARK = 2;
inline constexpr std::uint32_t ENTITY_FLAGS = 5;
inline constexpr std::uint32_t ENTITY_TYPE = 6;
// A sprite definition's leading offsets into itself.
inline constexpr std::uint32_t SPRITE_DEFINITION_POINTERS = 4;
// Quads: the texture page in bits 0 to 2 of byte 0, the palette in byte 1.
inline constexpr std::uint8_t QUAD_PAGE_BITS = 0x07;
inline constexpr std::uint32_t QUAD_SIZE_READ = 2;
// The most palettes of any stock map; no rebuilt map holds more.
inline constexpr std::uint32_t MAP_PALETTE_LIMIT = 41;
// A sprite table entry that holds no definition.
inline constexpr bool is_free_sprite_entry(std::uint32_t entry) { return entry == 0 || entry == 0xFFFFFFFF; }

// The sprite header of an object section. Fails with RandomizerException
// "Enemy import: sprite header" when the section is shorter than 48 bytes
// and "Enemy import: sprite header bounds" when a word is below 48 or past
// the section's end.
SpriteHeader read_sprite_header(const ByteArray& section);

// A copy of palette `index` of the section's palette table ("Dream prompt:
// invalid slice" when it lies outside the section).
ByteArray palette_at(const ByteArray& section, const SpriteHeader& header, std::uint32_t index);

// Writes the twelve words at the start of the section.
void write_sprite_header(ByteArray& section, const SpriteHeader& header);

// The bytes of the entity list from `start`: 20 bytes per record and the
// first 4 bytes of its end record. Fails with "Enemy import: entity
// terminator" when the list runs past the section's end.
std::uint32_t entity_list_size(const ByteArray& section, std::uint32_t start);

// The bytes of the event list from `start`: 8 bytes per record and the first
// 4 bytes of its end record. Fails with "Enemy import: event terminator"
// when the list runs past the section's end.
std::uint32_t event_list_size(const ByteArray& section, std::uint32_t start);

// Appends zero bytes up to a multiple of 4 bytes.
void pad_to_words(ByteArray& bytes);

}  // namespace kelmora
