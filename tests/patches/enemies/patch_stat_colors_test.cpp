/*
 * Exercises enemy palette recolouring for raised stats. Each test builds a map archive whose
 * object section holds palettes made from distinct seeds, sprite definitions with known quad
 * offsets, and a sprite table. It then runs recolor_map_enemies, or the whole PatchStatColors
 * patch, with a stat table and StatColourTables, and reads the section back through MapState. The
 * checks cover which types are recoloured, how added palettes are shared or reused, the 41-palette
 * limit, types passed over by their checks, and the layout of the rewritten section. Expected
 * palettes come from shift_colour_hue, so the results depend on that function.
 */
#include "patches/enemies/patch_stat_colors.hpp"

#include <gtest/gtest.h>

#include <map>
#include <vector>

#include "gamefiles/map_archive.hpp"
#include "gamefiles/map_header.hpp"
#include "gamefiles/map_table.hpp"
#include "gamefiles/map_object_section.hpp"
#include "patches/enemies/stat_colour_hue.hpp"
#include "support/enemy_map_fixture.hpp"
#include "support/map_archive_fixture.hpp"
#include "support/out_of_range_message.hpp"
#include "support/tiny_world.hpp"

namespace kelmora {
namespace {

using testing::ObjectSectionParts;

// Both the spacing between fixture definitions and the definition size in every spec; a quad's
// palette byte at quad + 1 must stay below it, which is why quad 99 fails in the checks test.
constexpr std::uint32_t DEFINITION_SIZE = 100;
constexpr std::uint32_t MAP = 12;
// Quad offsets inside a definition; the quad's palette index is the byte just after each offset.
const std::vector<std::uint16_t> QUADS{20, 36, 50, 66};

// One sprite definition and the stock palette of each of its quads.
struct Definition {
    std::vector<std::uint8_t> quadPalettes;
};

// Builds one definition from the first N quad offsets, where N is the number of palettes given,
// and then overwrites each quad's palette byte with its stock value.
ByteArray definition_bytes(std::uint32_t offset, const Definition& definition) {
    std::vector<std::uint32_t> quads(QUADS.begin(), QUADS.begin() + static_cast<std::ptrdiff_t>(definition.quadPalettes.size()));
    ByteArray bytes = testing::sprite_definition(offset, DEFINITION_SIZE, quads, 1, 0, 0x3C);
    for (std::size_t i = 0; i < quads.size(); ++i) bytes.set_byte(quads[i] + 1, definition.quadPalettes[i]);
    return bytes;
}

// A section with `palette_count` palettes (palette i from seed 100 + i), the
// definitions placed one after another, and the slots pointing at them
// (slot -> definition index).
ObjectSectionParts colour_parts(std::uint32_t palette_count, const std::vector<Definition>& definitions,
                                const std::map<std::uint32_t, std::size_t>& slots) {
    ObjectSectionParts parts;
    // Definitions start at 0x40, and the layout test relies on this when it patches expected bytes
    // at 0x40 + quad + 1.
    std::uint32_t offset = 0x40;
    for (const Definition& definition : definitions) {
        parts.definitions.emplace_back(offset, definition_bytes(offset, definition));
        offset += DEFINITION_SIZE;
    }
    // Every slot starts at offset 0, which is how the checks test leaves slot 0x50 empty.
    parts.spriteTable.assign(256, 0);
    for (const auto& [slot, index] : slots) parts.spriteTable[slot] = parts.definitions.at(index).first;
    for (std::uint32_t i = 0; i < palette_count; ++i) parts.palettes.push_back(testing::palette_of(100 + i));
    parts.scriptArea = testing::counting_bytes(22, 0x30);  // not a whole number of words
    // The layout test expects the entity list to span 2 * 20 + 4 bytes and the event list 2 * 8 +
    // 4 bytes.
    parts.entities = {testing::entity_record(0xC0, 0x49), testing::entity_record(0x80, 0x12, 0x22)};
    parts.events = {ByteArray{1, 0, 0, 0, 9, 9, 9, 9}, ByteArray{2, 0, 0, 0, 8, 8, 8, 8}};
    return parts;
}

// Maps missing from `sections` keep an empty ByteArray; each given section is wrapped by enemy_map
// with the same 40 bytes of other data.
BinaryFile archive_with(const std::map<std::uint32_t, ByteArray>& sections) {
    std::vector<ByteArray> maps(MapTable::MAP_COUNT);
    for (const auto& [map, section] : sections) maps[map] = testing::enemy_map(section, testing::counting_bytes(40, 7));
    return testing::make_archive(maps);
}

BinaryFile one_map(const ObjectSectionParts& parts) { return archive_with({{MAP, testing::build_object_section(parts)}}); }

// Types 329 (slot 0x49) and 335 (slot 0x4F) with the quads of the fixture
// definitions, at the hues given.
StatColourTables tables_with(double hue_329, double hue_335, std::size_t quads = QUADS.size()) {
    // Keeps only the first `quads` offsets so that a spec matches a definition built with fewer
    // quads.
    const EnemyPaletteSpec spec{DEFINITION_SIZE, std::vector<std::uint16_t>(QUADS.begin(), QUADS.begin() + static_cast<std::ptrdiff_t>(quads))};
    // The first map gives each type its palette spec and the second its hue; a type missing from
    // the hue map gets no hue.
    return {{{329, spec}, {335, spec}}, {{329, hue_329}, {335, hue_335}}};
}

// Applies the hue shift to each of the 16 two-byte colours, giving what the patch should write for
// a 32-byte palette.
ByteArray recoloured(const ByteArray& palette, double hue) {
    ByteArray copy = palette;
    for (std::uint32_t c = 0; c < 16; ++c) copy.set_word(2 * c, shift_colour_hue(palette.get_word(2 * c), hue));
    return copy;
}

// Reads the object section and its sprite header once, so a test can query palette count, palette
// bytes and per-quad palette indices.
struct MapState {
    ByteArray section;
    SpriteHeader header;

    explicit MapState(const BinaryFile& archive, std::uint32_t map = MAP)
        : section(extract_map_section(archive, map, MapHeader::OBJECT_SECTION)), header(read_sprite_header(section)) {}

    std::uint32_t palettes() const { return header.palette_count(); }
    ByteArray palette(std::uint32_t i) const { return palette_at(section, header, i); }
    std::vector<std::uint8_t> quad_palettes(std::uint32_t slot, std::size_t count = QUADS.size()) const {
        // The sprite entry holds the definition's offset within the section, and each quad's
        // palette byte is read relative to it.
        const std::uint32_t definition = section.get_long(header.sprite_entry(slot));
        std::vector<std::uint8_t> bytes;
        for (std::size_t i = 0; i < count; ++i) bytes.push_back(section.get_byte(definition + QUADS[i] + 1));
        return bytes;
    }
};

// Quads {2, 2, 5} name two distinct stock palettes, so two recoloured copies are appended as 8 and
// 9 (giving 10 palettes) and the quads become {8, 8, 9]; the eight stock palettes are untouched.
TEST(StatColours, EachStockPaletteOfATypeIsRecolouredOnce) {
    const ObjectSectionParts parts = colour_parts(8, {{{2, 2, 5}}}, {{0x49, 0}});
    BinaryFile archive = one_map(parts);
    EXPECT_TRUE(recolor_map_enemies(archive, MAP, {{329, {150, 2}}}, false, 0, tables_with(0.33, 0.33, 3)));
    const MapState state(archive);
    ASSERT_EQ(state.palettes(), 10u);
    EXPECT_EQ(state.palette(8), recoloured(parts.palettes[2], 0.33));
    EXPECT_EQ(state.palette(9), recoloured(parts.palettes[5], 0.33));
    for (std::uint32_t i = 0; i < 8; ++i) EXPECT_EQ(state.palette(i), parts.palettes[i]) << i;
    EXPECT_EQ(state.quad_palettes(0x49, 3), (std::vector<std::uint8_t>{8, 8, 9}));
}

TEST(StatColours, OnlyRaisedTypesAreRecoloured) {
    // Percentages of 50 and 100 both count as not raised, so the call reports false and leaves the
    // archive byte-identical.
    for (const std::int32_t percent : {50, 100}) {
        BinaryFile archive = one_map(colour_parts(8, {{{2, 2, 5}}}, {{0x49, 0}}));
        const BinaryFile before = archive;
        EXPECT_FALSE(recolor_map_enemies(archive, MAP, {{329, {percent, 2}}}, false, 0, tables_with(0.33, 0.33, 3)));
        EXPECT_EQ(archive, before) << percent;
    }
    // Type 329 is lowered and keeps palette 1, while 335 is raised and gets one added palette,
    // index 8, for a total of 9.
    BinaryFile archive = one_map(colour_parts(8, {{{1, 1, 1, 1}}, {{3, 3, 3, 3}}}, {{0x49, 0}, {0x4F, 1}}));
    recolor_map_enemies(archive, MAP, {{329, {50, 2}}, {335, {150, 2}}}, false, 0, tables_with(0.33, 0.5));
    const MapState state(archive);
    EXPECT_EQ(state.quad_palettes(0x49), (std::vector<std::uint8_t>{1, 1, 1, 1}));
    EXPECT_EQ(state.quad_palettes(0x4F), (std::vector<std::uint8_t>{8, 8, 8, 8}));
    EXPECT_EQ(state.palettes(), 9u);
}

TEST(StatColours, TypesWithOneHueShareAnAddedPalette) {
    struct Case {
        double hue_335;
        std::uint32_t palettes;
        std::vector<std::uint8_t> quads_335;
    };
    // At the same hue 0.33 both types' copy of palette 4 is identical, so one palette 8 is shared
    // (9 in all); at 0.75 type 335 gets its own palette 9 (10 in all).
    for (const Case& c : std::vector<Case>{{0.33, 9, {8, 8, 8, 8}}, {0.75, 10, {9, 9, 9, 9}}}) {
        BinaryFile archive = one_map(colour_parts(8, {{{4, 4, 4, 4}}, {{4, 4, 4, 4}}}, {{0x49, 0}, {0x4F, 1}}));
        recolor_map_enemies(archive, MAP, {{329, {150, 2}}, {335, {150, 2}}}, false, 0, tables_with(0.33, c.hue_335));
        const MapState state(archive);
        EXPECT_EQ(state.palettes(), c.palettes) << c.hue_335;
        EXPECT_EQ(state.quad_palettes(0x49), (std::vector<std::uint8_t>{8, 8, 8, 8}));
        EXPECT_EQ(state.quad_palettes(0x4F), c.quads_335);
    }
}

TEST(StatColours, RecolouredPaletteEqualToOneInTheTableTakesItsIndex) {
    ObjectSectionParts parts = colour_parts(8, {{{2, 2, 0, 0}}}, {{0x49, 0}});
    // Palette 6 already equals palette 2 recoloured at 0.33, so quads using 2 take index 6;
    // palette 0 recolours to itself, so its quads stay 0 and nothing is appended, yet the quad
    // bytes still change.
    parts.palettes[6] = recoloured(parts.palettes[2], 0.33);
    parts.palettes[0] = ByteArray(32, 0);
    parts.palettes[0].set_word(6, 0x8000);  // black with the flag: stays itself
    BinaryFile archive = one_map(parts);
    const BinaryFile before = archive;
    EXPECT_TRUE(recolor_map_enemies(archive, MAP, {{329, {150, 2}}}, false, 0, tables_with(0.33, 0.33)));
    EXPECT_NE(archive, before);  // rewritten although nothing was added
    const MapState state(archive);
    EXPECT_EQ(state.palettes(), 8u);
    EXPECT_EQ(state.quad_palettes(0x49), (std::vector<std::uint8_t>{6, 6, 0, 0}));
}

// Eight palettes are allowed beyond 40 stock ones only up to 41 in total; the failed call must
// leave the archive unchanged, and dropping type 335 to 100 percent lets it succeed.
TEST(StatColours, MapThatWouldNeedMoreThan41PalettesStaysWhole) {
    // 40 stock palettes: the type at slot 0x49 alone would fit (41), both
    // types together would need 42.
    BinaryFile archive = one_map(colour_parts(40, {{{1, 1, 1, 1}}, {{2, 2, 2, 2}}}, {{0x49, 0}, {0x4F, 1}}));
    const BinaryFile before = archive;
    EXPECT_FALSE(recolor_map_enemies(archive, MAP, {{329, {150, 2}}, {335, {150, 2}}}, false, 0, tables_with(0.33, 0.33)));
    EXPECT_EQ(archive, before);
    EXPECT_TRUE(recolor_map_enemies(archive, MAP, {{329, {150, 2}}, {335, {100, 2}}}, false, 0, tables_with(0.33, 0.33)));
    EXPECT_EQ(MapState(archive).palettes(), 41u);
}

// Slots here are the type minus 0x100 (329 is 0x49, 336 is 0x50). Each added type breaks one
// check, and 335 loses its quad offsets, so every raised type is skipped, the call returns false,
// and the archive is unchanged.
TEST(StatColours, TypesFailingTheirChecksArePassedOver) {
    StatColourTables tables = tables_with(0.33, 0.33);
    tables.palettes.at(335).quadOffsets.reset();  // quads not known
    tables.palettes.emplace(336, tables.palettes.at(329));  // slot 0x50 is empty
    tables.hues.emplace(336, 0.2);
    tables.palettes.emplace(338, EnemyPaletteSpec{0x100000, QUADS});  // runs past the section
    tables.hues.emplace(338, 0.2);
    tables.palettes.emplace(341, EnemyPaletteSpec{DEFINITION_SIZE, std::vector<std::uint16_t>{20, 99}});  // quad past the definition
    tables.hues.emplace(341, 0.2);
    tables.palettes.emplace(344, tables.palettes.at(329));  // names palette 9 of 8
    tables.hues.emplace(344, 0.2);
    tables.palettes.emplace(350, tables.palettes.at(329));  // no hue
    BinaryFile archive = one_map(colour_parts(8, {{{1, 1, 1, 1}}, {{2, 2, 2, 9}}},
                                              {{0x4F, 0}, {0x52, 0}, {0x55, 0}, {0x58, 1}, {0x5E, 0}}));
    const BinaryFile before = archive;
    RandomStatTable stats;
    for (const std::uint32_t type : {335, 336, 338, 341, 344, 350}) stats[type] = {150, 2};
    EXPECT_FALSE(recolor_map_enemies(archive, MAP, stats, false, 0, tables));
    EXPECT_EQ(archive, before);
}

TEST(StatColours, SharedDefinitionTakesTheHigherTypesPalettes) {
    // Slots 0x49 and 0x4F share definition 0, so the quads end with type 335's palette 9, while
    // type 329's palette 8 is left in the table unused by this definition.
    BinaryFile archive = one_map(colour_parts(8, {{{3, 3, 3, 3}}}, {{0x49, 0}, {0x4F, 0}}));
    EXPECT_TRUE(recolor_map_enemies(archive, MAP, {{329, {150, 2}}, {335, {150, 2}}}, false, 0, tables_with(0.33, 0.75)));
    const MapState state(archive);
    EXPECT_EQ(state.palettes(), 10u);  // the lower type's copy stays in the table
    EXPECT_EQ(state.quad_palettes(0x49), (std::vector<std::uint8_t>{9, 9, 9, 9}));
    // Each type recolours stock palette 3, not the other type's copy.
    EXPECT_EQ(state.palette(8), recoloured(testing::palette_of(103), 0.33));
    EXPECT_EQ(state.palette(9), recoloured(testing::palette_of(103), 0.75));
}

TEST(StatColours, SlotPastTheSpriteTableIsPassedOver) {
    // The sprite table cut to end before slot 0x49's entry, or 3 bytes
    // short of its end; the entry still points at the definition.
    struct Case {
        std::uint32_t tableBytes;
        bool recoloured;
    };
    // Slot 0x49's four-byte entry spans 4 * 0x49 to 4 * 0x49 + 4, so only a table of at least 4 *
    // 0x4A bytes holds it whole; the shorter tables make the slot be passed over.
    for (const Case& c : {Case{4 * 0x4A, true}, Case{4 * 0x49 + 3, false}, Case{4 * 0x49, false}}) {
        ByteArray section = testing::build_object_section(colour_parts(8, {{{2, 2, 2, 2}}}, {{0x49, 0}}));
        SpriteHeader header = read_sprite_header(section);
        header.words[SpriteHeader::SPRITE_TABLE_END] = header.words[SpriteHeader::SPRITE_TABLE] + c.tableBytes;
        write_sprite_header(section, header);
        BinaryFile archive = archive_with({{MAP, section}});
        const BinaryFile before = archive;
        EXPECT_EQ(recolor_map_enemies(archive, MAP, {{329, {150, 2}}}, false, 0, tables_with(0.33, 0.33)), c.recoloured)
            << c.tableBytes;
        EXPECT_EQ(archive == before, !c.recoloured) << c.tableBytes;
    }
}

TEST(StatColours, RandomHuesComeFromTheSeed) {
    const ObjectSectionParts parts = colour_parts(8, {{{2, 2, 2, 2}}}, {{0x49, 0}});
    BinaryFile archive = one_map(parts);
    // With random hues on and seed 1, type 329's hue is 0.811 (as in the hue test) rather than the
    // table's 0.33.
    EXPECT_TRUE(recolor_map_enemies(archive, MAP, {{329, {150, 2}}}, true, 1, tables_with(0.33, 0.33)));
    EXPECT_EQ(MapState(archive).palette(8), recoloured(parts.palettes[2], 0.811));
}

TEST(StatColours, NewSectionLayout) {
    const ObjectSectionParts parts = colour_parts(8, {{{2, 2, 5, 5}}}, {{0x49, 0}});
    BinaryFile archive = one_map(parts);
    const BinaryFile before = archive;
    const ByteArray old_section = extract_map_section(before, MAP, 3);
    const SpriteHeader old_header = read_sprite_header(old_section);
    ASSERT_TRUE(recolor_map_enemies(archive, MAP, {{329, {150, 2}}}, false, 0, tables_with(0.33, 0.33)));

    const MapState state(archive);
    const auto& w = state.header.words;
    const auto& old = old_header.words;
    // The old section, grown to whole words, then the moved parts in order.
    ByteArray front = old_section;
    // Rounds the old section up to whole words; the palette table is expected to start right
    // there.
    front.resize((front.size() + 3) / 4 * 4, 0);
    EXPECT_EQ(w[5], front.size());
    ByteArray expected = old_section;
    const std::vector<std::uint8_t> new_palettes{8, 8, 9, 9};
    for (std::size_t i = 0; i < QUADS.size(); ++i) expected.set_byte(0x40 + QUADS[i] + 1, new_palettes[i]);
    EXPECT_EQ(state.section.slice(SpriteHeader::SIZE, static_cast<std::uint32_t>(old_section.size())),
              expected.slice(SpriteHeader::SIZE, static_cast<std::uint32_t>(old_section.size())));
    // Ten palettes of 32 bytes plus a four-byte terminator copied from the old table.
    EXPECT_EQ(w[6], w[5] + 10 * 32 + 4);
    EXPECT_EQ(state.section.get_long(w[6] - 4), old_section.get_long(old[6] - 4));  // terminator
    // The script area lies between the old palette table end and the entity list, and it moves
    // intact to follow the new palettes.
    const std::uint32_t script = old[0] - old[6];
    EXPECT_EQ(state.section.slice(w[6], w[6] + script), old_section.slice(old[6], old[0]));
    EXPECT_EQ(w[0], w[6] + script);
    // The entity list and the region up to the event list keep their bytes, only shifted.
    EXPECT_EQ(state.section.slice(w[0], w[1]), old_section.slice(old[0], old[0] + 2 * 20 + 4));
    EXPECT_EQ(state.section.slice(w[1], w[2]), old_section.slice(old[1], old[2]));
    EXPECT_EQ(state.section.slice(w[2], w[2] + 2 * 8 + 4), old_section.slice(old[2], old[2] + 2 * 8 + 4));
    // The section ends after the event list and its end record, padded to whole words.
    EXPECT_EQ(state.section.size(), (w[2] + 2 * 8 + 4 + 3) / 4 * 4);
    EXPECT_EQ(w[3], old[3]);
    EXPECT_EQ(w[4], old[4]);
    // Header words 7 to 11 shift by the same amount as the palette table end, while words 3 and 4
    // keep their values.
    for (std::size_t i = 7; i < 12; ++i) EXPECT_EQ(w[i], old[i] + (w[6] - old[6])) << i;
    // The sections behind move with the growth, unchanged.
    const auto map_header = [](const BinaryFile& file) {
        const MapSpan span = MapTable::read(file).map_span(MAP, file);
        return parse_map_header(file.slice(span.start, span.end));
    };
    // Later map sections move by exactly the object section's growth, and sections 4 and 5 keep
    // their bytes.
    const std::uint32_t growth = static_cast<std::uint32_t>(state.section.size() - old_section.size());
    for (std::size_t s = 4; s < 7; ++s) {
        EXPECT_EQ(map_header(archive).offsets[s], map_header(before).offsets[s] + growth) << s;
    }
    for (std::size_t s = 4; s < 6; ++s) {
        EXPECT_EQ(extract_map_section(archive, MAP, s), extract_map_section(before, MAP, s)) << s;
    }
}

// Each of maps 3, 4 and 5 carries one malformed object section; the patch must leave them
// unchanged and still recolour map 6.
TEST(StatColours, PatchLeavesFailingMapsAndGoesOn) {
    ObjectSectionParts odd_palettes = colour_parts(8, {{{2, 2, 2, 2}}}, {{0x49, 0}});
    ByteArray bad_palette_table = testing::build_object_section(odd_palettes);
    SpriteHeader header = read_sprite_header(bad_palette_table);
    header.words[SpriteHeader::PALETTE_TABLE] += 2;  // not 32k + 4 bytes
    write_sprite_header(bad_palette_table, header);
    ObjectSectionParts endless = colour_parts(8, {{{2, 2, 2, 2}}}, {{0x49, 0}});
    endless.events.clear();
    ByteArray no_event_end = testing::build_object_section(endless);
    // With no events, the final four bytes are just the list's end record.
    no_event_end.resize(no_event_end.size() - 4);  // the end record is gone
    ByteArray bad_header = testing::build_object_section(colour_parts(8, {{{2, 2, 2, 2}}}, {{0x49, 0}}));
    bad_header.set_long(0, 4);  // entity list inside the sprite header

    BinaryFile archive = archive_with({{3, bad_palette_table},
                                       {4, no_event_end},
                                       {5, bad_header},
                                       {6, testing::build_object_section(colour_parts(8, {{{2, 2, 2, 2}}}, {{0x49, 0}}))}});
    const BinaryFile before = archive;
    TinyWorld tiny;
    // TinyWorld supplies the item and world arguments that patch_data_file takes.
    PatchStatColors(RandomStatTable{{329, {150, 2}}}, false, 0, tables_with(0.33, 0.33))
        .patch_data_file(archive, tiny.items, tiny.world);
    for (std::uint32_t map : {3u, 4u, 5u}) {
        EXPECT_EQ(extract_map_section(archive, map, 3), extract_map_section(before, map, 3)) << map;
    }
    EXPECT_EQ(MapState(archive, 6).palettes(), 9u);
}

}  // namespace
}  // namespace kelmora
