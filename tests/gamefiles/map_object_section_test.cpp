/*
 * Tests object-section parsing for enemy import. read_sprite_header needs twelve 32-bit words and
 * accepts each only between 48, the header's end, and the section size inclusive. entity_list_size
 * and event_list_size measure terminated lists, and the header's helpers count palettes and sprite
 * slots. Errors carry the "Enemy import: " prefix.
 */
#include "gamefiles/map_object_section.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/enemy_map_fixture.hpp"
#include "support/randomizer_error.hpp"

namespace kelmora {
namespace {

using testing::build_object_section;
using testing::entity_record;
using testing::ObjectSectionParts;

// A section of `size` bytes whose twelve header words are all `word`.
ByteArray section_with_words(std::uint32_t size, std::uint32_t word) {
    ByteArray section(size, 0);
    // WORD_COUNT words of 4 bytes fill the first 48 bytes.
    for (std::uint32_t i = 0; i < SpriteHeader::WORD_COUNT; ++i) section.set_long(4 * i, word);
    return section;
}

TEST(ReadSpriteHeader, BoundsOfTheWords) {
    struct Case {
        std::uint32_t size;
        std::uint32_t word;
        std::string error;
    };
    // 48 is the lowest passing word, right after the header, and 200 passes in a 200-byte section.
    // 201, 47 and 0 all fail.
    const std::vector<Case> cases = {
        {48, 48, ""},
        {200, 200, ""},  // a word equal to the section size passes
        {200, 201, "Enemy import: sprite header bounds"},
        {200, 47, "Enemy import: sprite header bounds"},
        {200, 0, "Enemy import: sprite header bounds"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(randomizer_error([&] { read_sprite_header(section_with_words(c.size, c.word)); }), c.error)
            << c.size << " " << c.word;
    }
}

TEST(ReadSpriteHeader, ShortSectionFailsBeforeAnyWord) {
    // Under 48 bytes the header itself is missing, which gives a different message from a bad
    // word.
    EXPECT_EQ(randomizer_error([] { read_sprite_header(ByteArray(47, 0)); }), "Enemy import: sprite header");
    EXPECT_EQ(randomizer_error([] { read_sprite_header(ByteArray()); }), "Enemy import: sprite header");
}

TEST(ReadSpriteHeader, OneBadWordAmongGoodOnesFails) {
    ByteArray section = section_with_words(100, 60);
    // Word 11 at 101 is one past the 100-byte section. Set back to 100, the header reads.
    section.set_long(4 * 11, 101);
    EXPECT_EQ(randomizer_error([&] { read_sprite_header(section); }), "Enemy import: sprite header bounds");
    section.set_long(4 * 11, 100);
    const SpriteHeader header = read_sprite_header(section);
    EXPECT_EQ(header.words[0], 60u);
    EXPECT_EQ(header.words[11], 100u);
}

TEST(SpriteHeader, EmptyListsAndTablesOfABuiltSection) {
    ObjectSectionParts parts;
    parts.spriteTable = {0, 0};
    const ByteArray section = build_object_section(parts);
    const SpriteHeader header = read_sprite_header(section);
    // A palette table without palettes is its terminator word alone.
    EXPECT_EQ(header.words[SpriteHeader::SCRIPT_ROOTS], header.words[SpriteHeader::PALETTE_TABLE] + 4);
    EXPECT_EQ(header.palette_count(), 0u);
    // An empty list is just its 4-byte terminator.
    EXPECT_EQ(entity_list_size(section, header.words[SpriteHeader::ENTITY_LIST]), 4u);
    EXPECT_EQ(event_list_size(section, header.words[SpriteHeader::EVENT_LIST]), 4u);
}

TEST(SpriteHeader, SpriteTableIgnoresTrailingBytes) {
    SpriteHeader header;
    header.words[SpriteHeader::SPRITE_TABLE] = 100;
    header.words[SpriteHeader::SPRITE_TABLE_END] = 111;
    // The expectations fit 4-byte slots: 111 - 100 = 11 bytes hold two whole slots, and
    // sprite_entry(2) is 100 + 4 * 2 = 108.
    EXPECT_EQ(header.sprite_slot_count(), 2u);
    EXPECT_EQ(header.sprite_entry(2), 108u);
}

TEST(EntityListSize, CountsRecordsAndFailsPastTheSection) {
    ObjectSectionParts parts;
    parts.entities = {entity_record(0xC0, 0x10), entity_record(0x00, 0x22)};
    const ByteArray section = build_object_section(parts);
    const std::uint32_t start = read_sprite_header(section).words[SpriteHeader::ENTITY_LIST];
    // Two records plus a 4-byte terminator.
    EXPECT_EQ(entity_list_size(section, start), 2 * ENTITY_RECORD_SIZE + 4);
    // A list whose end record lies past the section.
    const ByteArray cut = section.slice(0, start + 2 * ENTITY_RECORD_SIZE + 3);
    EXPECT_EQ(randomizer_error([&] { entity_list_size(cut, start); }), "Enemy import: entity terminator");
    ByteArray events(12, 0x01);
    // Twelve bytes of 0x01 hold no zero word, so no event terminator is found. A zero word at
    // offset 8 then ends the list, and the size counts through it to 12 bytes.
    EXPECT_EQ(randomizer_error([&] { event_list_size(events, 0); }), "Enemy import: event terminator");
    events.set_long(8, 0);
    EXPECT_EQ(event_list_size(events, 0), 12u);
}

}  // namespace
}  // namespace kelmora
