/*
 * Provides the byte-level builders behind the enemy fixtures: CRC forcing, entity and palette
 * records, object sections, sprite definitions and texture sections. meet_crc32 runs the reflected
 * CRC-32 register backwards from the wanted value to choose four bytes, using tables that
 * step_back builds once. build_object_section lays out an ObjectSectionParts in a fixed order and
 * records where each part starts in the sprite header at the front. The other builders make the
 * records and blocks that callers put into those parts.
 */
#include "support/enemy_map_fixture.hpp"

#include <array>
#include <stdexcept>

#include "gamefiles/crc32.hpp"
#include "gamefiles/ez_codec.hpp"
#include "gamefiles/map_object_section.hpp"
#include "support/game_file_fixture.hpp"
#include "support/map_archive_fixture.hpp"

namespace kelmora::testing {

namespace {

// The reflected CRC-32 polynomial; meet_crc32 only succeeds if crc32() uses the same one.
constexpr std::uint32_t POLYNOMIAL = 0xEDB88320;

std::uint32_t table_entry(std::uint32_t value) {
    // Eight shift-and-xor steps give the table entry of one byte value, as in the usual
    // table-driven CRC-32.
    for (int bit = 0; bit < 8; ++bit) value = (value >> 1) ^ ((value & 1) != 0 ? POLYNOMIAL : 0);
    return value;
}

// The CRC table entries by the index, and the index by the entry's top byte,
// which differs between all entries.
struct CrcTables {
    std::array<std::uint32_t, 256> entry{};
    std::array<std::uint8_t, 256> index_of_top{};

    CrcTables() {
        for (std::uint32_t index = 0; index < 256; ++index) {
            entry[index] = table_entry(index);
            index_of_top[entry[index] >> 24] = static_cast<std::uint8_t>(index);
        }
    }
};

// One step of the CRC register back: the register before a byte that led
// to `after`.
std::uint32_t step_back(std::uint32_t after, std::uint8_t byte) {
    static const CrcTables tables;
    const std::uint8_t index = tables.index_of_top[after >> 24];
    // A forward step gives after = (before >> 8) ^ entry[(before ^ byte) & 0xFF], so after's top
    // byte is the entry's top byte and identifies the index. Xoring the entry out leaves before >>
    // 8, which shifts back up, and the low byte of before is index ^ byte.
    return ((after ^ tables.entry[index]) << 8) | static_cast<std::uint8_t>(index ^ byte);
}

// The CRC register after the bytes [0, end), before the final inversion.
std::uint32_t register_after(const ByteArray& bytes, std::uint32_t end) {
    // crc32 inverts its register at the end; xoring with 0xFFFFFFFF undoes that to give the raw
    // register.
    return crc32({bytes.data(), end}) ^ 0xFFFFFFFF;
}

}  // namespace

void meet_crc32(ByteArray& bytes, std::uint32_t position, std::uint32_t check) {
    // The register that the four bytes must leave: the final one, stepped
    // back over the bytes after them.
    std::uint32_t wanted = check ^ 0xFFFFFFFF;
    // Steps back from the last byte to the first byte after the four, so nothing after `position`
    // changes.
    for (std::size_t i = bytes.size(); i > position + 4; --i) wanted = step_back(wanted, bytes[i - 1]);
    // Four bytes x fed to register r act as four zero bytes fed to r ^ x.
    std::uint32_t before_zeros = wanted;
    for (int i = 0; i < 4; ++i) before_zeros = step_back(before_zeros, 0);
    // With x = before_zeros ^ r, r ^ x equals before_zeros, which four zero bytes carry to the
    // wanted register. The four bytes must lie within `bytes`.
    bytes.set_long(position, before_zeros ^ register_after(bytes, position));
    // Recomputes the whole CRC and throws if the forced bytes still miss the check.
    if (crc32(bytes) != check) throw std::logic_error("check word not met");
}

ByteArray entity_record(std::uint8_t flags, std::uint8_t type_byte, std::uint8_t tag) {
    // Every byte starts as `tag`; ENTITY_END_MARK is 1 even when the tag is 0.
    ByteArray record(ENTITY_RECORD_SIZE, tag);
    record[ENTITY_END_MARK] = 0x01;
    record[ENTITY_FLAGS] = flags;
    record[ENTITY_TYPE] = type_byte;
    return record;
}

// Spawn records use flags 0xC0 and the type's low byte, with the default tag.
ByteArray enemy_record(std::uint16_t type) { return entity_record(0xC0, type & 0xFF); }

ByteArray palette_of(std::uint32_t seed) {
    ByteArray palette;
    // Colour c is the word seed * 131 + c * 2053: seed 1 gives 131, 2184 and 4237 for the first
    // three colours.
    for (std::uint32_t colour = 0; colour < 16; ++colour) palette.add_word(seed * 131 + colour * 2053);
    return palette;
}

ByteArray build_object_section(const ObjectSectionParts& parts) {
    SpriteHeader header;
    // The header's space is reserved as zeros, and write_sprite_header fills it once every offset
    // is known.
    ByteArray section(SpriteHeader::SIZE, 0);
    for (const auto& [offset, definition] : parts.definitions) {
        // Definitions must come in ascending order without overlap, so the first may start no
        // earlier than SpriteHeader::SIZE. Filler covers each gap.
        if (offset < section.size()) throw std::invalid_argument("sprite definitions overlap");
        section.add_bytes(filler_bytes(offset - static_cast<std::uint32_t>(section.size())));
        section.add_bytes(definition);
    }
    pad_to_words(section);
    // Stores the section's current end in a header word, so each part's offset is where the
    // section stood when mark was called.
    const auto mark = [&](std::size_t word) { header.words[word] = static_cast<std::uint32_t>(section.size()); };
    mark(SpriteHeader::SPRITE_TABLE);
    for (const std::uint32_t entry : parts.spriteTable) section.add_long(entry);
    mark(SpriteHeader::SPRITE_TABLE_END);
    // This zero word is the offset list.
    section.add_long(0);
    mark(SpriteHeader::PALETTE_TABLE);
    for (const ByteArray& palette : parts.palettes) section.add_bytes(palette);
    section.add_long(parts.paletteTerminator);
    mark(SpriteHeader::SCRIPT_ROOTS);
    for (std::size_t word = SpriteHeader::SCRIPT_ROOTS + 1; word < SpriteHeader::WORD_COUNT; ++word) {
        // Each later header word is the area's start plus scriptRoots: an area at 0x200 with
        // scriptRoots[1] at 4 gives 0x204.
        header.words[word] = header.words[SpriteHeader::SCRIPT_ROOTS] + parts.scriptRoots[word - SpriteHeader::SCRIPT_ROOTS - 1];
    }
    section.add_bytes(parts.scriptArea);
    pad_to_words(section);
    mark(SpriteHeader::ENTITY_LIST);
    for (const ByteArray& entity : parts.entities) section.add_bytes(entity);
    // A zero word ends the entity list; the event list ends the same way below.
    section.add_long(0);
    mark(SpriteHeader::ENTITY_BLOCK);
    section.add_bytes(parts.entityBlock);
    mark(SpriteHeader::EVENT_LIST);
    for (const ByteArray& event : parts.events) section.add_bytes(event);
    section.add_long(0);
    pad_to_words(section);
    write_sprite_header(section, header);
    return section;
}

ByteArray sprite_definition(std::uint32_t offset, std::uint32_t size, const std::vector<std::uint32_t>& quads,
                            std::uint8_t page, std::uint8_t palette, std::uint8_t tag) {
    ByteArray definition(size, tag);
    for (std::uint32_t i = 0; i < SPRITE_DEFINITION_POINTERS && 4 * i + 4 <= size; ++i) {
        // Leading offset i holds offset + 16 + 8 * i, so a definition at 0x400 gets 0x410, 0x418
        // and so on. Offsets that would not fit within `size` are left out.
        definition.set_long(4 * i, offset + 16 + 8 * i);
    }
    for (std::size_t i = 0; i < quads.size(); ++i) {
        // Byte 0 holds the quad's index modulo 32 in bits 3 to 7, with the page ORed into the low
        // bits: quad 33 on page 1 gives 0x09. Byte 1 takes the palette index.
        definition.set_byte(quads[i], static_cast<std::uint8_t>((i % 32) << 3) | page);
        definition.set_byte(quads[i] + 1, palette);
    }
    return definition;
}

ByteArray texture_pages(std::uint32_t count, std::uint32_t seed) {
    ByteArray pages;
    for (std::uint32_t page = 0; page < count; ++page) {
        // Each page is 0x8000 bytes whose value changes once per 128-byte row and depends on the
        // seed and page, modulo 256.
        for (std::uint32_t i = 0; i < 0x8000; ++i) pages.add_byte((seed * 53 + page * 37 + i / 128) & 0xFF);
    }
    return pages;
}

ByteArray texture_section(const ByteArray& decoded, std::array<std::uint8_t, 4> header) {
    // ez_encode gets a six-byte prefix, "EZ" and the four header bytes; the coded result is then
    // padded to a word.
    ByteArray section = ez_encode(decoded, {'E', 'Z', header[0], header[1], header[2], header[3]});
    pad_to_words(section);
    return section;
}

ByteArray enemy_map(const ByteArray& object_section, const ByteArray& texture) {
    // The object section goes in section slot 3 and the texture in slot 4, with a single room
    // text.
    return make_map({{}, {}, {}, object_section, texture, {}, make_room_texts({"enemies"}, 0)});
}

}  // namespace kelmora::testing
