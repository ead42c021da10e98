#pragma once

#include <array>
#include <cstdint>
#include <utility>
#include <vector>

#include "gamefiles/byte_array.hpp"

namespace kelmora::testing {

// Builders of the object and texture sections of synthetic maps, for the
// tests of the enemy patch.

// Sets the four bytes at `position` so that the CRC-32 of all the bytes is
// `check`: how a fixture meets a given check word.
void meet_crc32(ByteArray& bytes, std::uint32_t position, std::uint32_t check);

// A 20-byte entity record: bytes 2 and 3 not both zero, the flags in byte 5
// and the type's low byte in byte 6; the other bytes show `tag`.
ByteArray entity_record(std::uint8_t flags, std::uint8_t type_byte, std::uint8_t tag = 0x11);
// The record of a spawn the enemy patch may retype.
ByteArray enemy_record(std::uint16_t type);

// A palette whose 16 colours all derive from `seed`.
ByteArray palette_of(std::uint32_t seed);

// The parts of an object section. The section is laid out as: the sprite
// header; the sprite definitions at their section offsets (at least 48,
// ascending, filler between); the sprite table; the offset list (one zero
// word); the palettes and the terminator word; the script area; the entity
// list with the first 4 bytes of its end record; the entity block; the
// event list with the first 4 bytes of its end record.
struct ObjectSectionParts {
    std::vector<std::pair<std::uint32_t, ByteArray>> definitions;
    std::vector<std::uint32_t> spriteTable;
    std::vector<ByteArray> palettes;
    std::uint32_t paletteTerminator = 0x7C1F0042;
    ByteArray scriptArea = ByteArray(24, 0x5C);
    // Where words 7 to 11, the bounds of the script root tables, point:
    // offsets into the script area, ascending.
    std::array<std::uint32_t, 5> scriptRoots{};
    std::vector<ByteArray> entities;
    ByteArray entityBlock = ByteArray(16, 0xB1);
    std::vector<ByteArray> events;
};
ByteArray build_object_section(const ObjectSectionParts& parts);

// A sprite definition of `size` bytes placed at section offset `offset`:
// its four leading offsets point into itself, its quads (at `quads`) use
// the texture page and the palette index given, with flags in bits 3 to 7
// of byte 0, and the rest shows `tag`.
ByteArray sprite_definition(std::uint32_t offset, std::uint32_t size, const std::vector<std::uint32_t>& quads,
                            std::uint8_t page, std::uint8_t palette, std::uint8_t tag);

// `count` decoded texture pages; page p of a block is filled from `seed`
// and p, so that every page of every block differs.
ByteArray texture_pages(std::uint32_t count, std::uint32_t seed);
// A texture section: "EZ", the four header bytes, the coded block, zero
// bytes to a whole word.
ByteArray texture_section(const ByteArray& decoded, std::array<std::uint8_t, 4> header = {1, 2, 3, 4});

// A map whose sections are empty but the object and texture sections, and
// whose room text table holds one text.
ByteArray enemy_map(const ByteArray& object_section, const ByteArray& texture);

}  // namespace kelmora::testing
