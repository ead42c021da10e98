/*
 * Tests that rebuild map 0 of the small enemy maps so it holds type 0x120 taken from map 1,
 * checking the resulting archive bytes. The fixture makes a stock archive, copies it into a live
 * one, and plans the import from the small maps' tables. It then runs rebuild_enemy_map on the
 * live copy, and any failure must leave the live copy equal to the stock one. The tests cover how
 * the object section is laid out, how script roots and palettes are rebased, how texture pages are
 * placed and grown, and each check that makes the rebuild stop. The last test calls
 * build_enemy_map directly with a SourceMaps, to count how often a source texture is decoded.
 */
#include "patches/enemies/enemy_map_rebuild.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "gamefiles/map_archive.hpp"
#include "gamefiles/map_header.hpp"
#include "gamefiles/map_object_section.hpp"
#include "patches/enemies/map_texture_pages.hpp"
#include "support/randomizer_error.hpp"
#include "support/small_enemy_maps.hpp"

namespace kelmora {
namespace {

using testing::palette_of;
using testing::SmallEnemyMaps;

// The low byte of the imported type is its sprite slot: 0x120 gives 0x20, which the error messages
// show as slot 32.
constexpr std::uint16_t IMPORTED_SLOT = SmallEnemyMaps::TYPE_1 & 0xFF;

// Page p covers bytes p*TEXTURE_PAGE_SIZE up to (p+1)*TEXTURE_PAGE_SIZE of a decoded texture
// block.
ByteArray page_of(const ByteArray& decoded, std::uint32_t page) {
    return decoded.slice(page * TEXTURE_PAGE_SIZE, (page + 1) * TEXTURE_PAGE_SIZE);
}

ByteArray object_section(const BinaryFile& archive, std::uint32_t map) {
    return extract_map_section(archive, map, MapHeader::OBJECT_SECTION);
}

// Map 0 of the small maps takes type 0x120 from map 1 and keeps its own
// type 0x110, so the import's source page 1 goes to page 2.
class RebuildEnemyMap : public ::testing::Test {
protected:
    SmallEnemyMaps small;
    // Both archives stay empty until build() runs, and each build() replaces them, so a test may
    // change small and build again.
    std::optional<BinaryFile> stock;
    std::optional<BinaryFile> live;
    EnemyImportPlan plan;
    std::set<std::uint16_t> foreign{SmallEnemyMaps::TYPE_1};

    // Builds the archive and the plan of map 0 from the small maps as the
    // test has set them up.
    void build() {
        stock = small.archive();
        // The live archive is a copy, and stock stays the untouched baseline that the rebuilt
        // bytes and a failed rebuild are compared against.
        live = stock;
        plan = plan_enemy_import(0, {SmallEnemyMaps::TYPE_0, SmallEnemyMaps::TYPE_1}, small.tables());
    }
    PlannedImport& import() { return plan.typeImports.at(0).imports.at(0); }
    // The error of the rebuild of map 0 ("" on success); a failed rebuild
    // must leave the archive as it was.
    std::string rebuild(const BinaryFile* snapshot = nullptr) {
        // A null snapshot makes the rebuild read its source maps from the archive it is changing;
        // SourceMapsComeFromTheSnapshot passes another archive instead.
        const std::string error = randomizer_error([&] { rebuild_enemy_map(*live, 0, plan, foreign, snapshot); });
        if (!error.empty()) {
            EXPECT_EQ(*live, *stock) << error;
        }
        return error;
    }
    std::string build_and_rebuild() {
        build();
        return rebuild();
    }
    SpriteHeader new_header() const { return read_sprite_header(object_section(*live, 0)); }
};

TEST_F(RebuildEnemyMap, AppendsTheImportBehindTheOldSection) {
    build();
    // A planned type outside the foreign types is not imported.
    PlannedImport other = import();
    other.spriteSlot = 0x1F;
    other.pagePairs = {{1, 3}};
    plan.typeImports.push_back({0x130, {other}});
    ASSERT_EQ(rebuild(), "");

    const ByteArray old_section = object_section(*stock, 0);
    const ByteArray section = object_section(*live, 0);
    const SpriteHeader old_header = read_sprite_header(old_section);
    const SpriteHeader header = read_sprite_header(section);
    EXPECT_EQ(section.size() % 4, 0u);
    EXPECT_EQ(header.words[3], old_header.words[3]);
    EXPECT_EQ(header.words[4], old_header.words[4]);

    // The old section stays in front: only its header and the imported
    // slot's sprite table entry change.
    const std::uint32_t offset = section.get_long(header.sprite_entry(IMPORTED_SLOT));
    EXPECT_EQ(section.get_long(header.sprite_entry(0x1F)), 0u);
    ByteArray front = section.slice(0, static_cast<std::uint32_t>(old_section.size()));
    // The stock header bytes and a zero imported entry are written back into the front part, so
    // only an unexpected change in the old data can make the comparison fail.
    for (std::uint32_t i = 0; i < SpriteHeader::SIZE; ++i) front[i] = old_section[i];
    front.set_long(header.sprite_entry(IMPORTED_SLOT), 0);
    EXPECT_EQ(front, old_section);

    // The definition: rebased leading offsets, quads on page 2 (flags kept)
    // with the source palette appended as palette 2.
    EXPECT_GE(offset, old_section.size());
    EXPECT_EQ(offset % 4, 0u);
    // The source definition is the 40 bytes at offset 48 of map 1's object section.
    const ByteArray source = object_section(*stock, 1).slice(48, 88);
    ByteArray expected = source;
    // The first four words are offsets within the section, so they shift by offset - 48: a word of
    // 60 at source offset 48 becomes offset + 12.
    for (std::uint32_t i = 0; i < 4; ++i) expected.set_long(4 * i, source.get_long(4 * i) + offset - 48);
    // The byte at each quad offset keeps its upper five bits and takes target page 2 in its low
    // three bits. The byte after it becomes palette index 2, the appended palette.
    for (const std::uint32_t quad : {20u, 24u}) {
        expected[quad] = static_cast<std::uint8_t>((source[quad] & 0xF8) | 2);
        expected[quad + 1] = 2;
    }
    EXPECT_EQ(section.slice(offset, offset + 40), expected);
    EXPECT_EQ(header.palette_count(), 3u);
    EXPECT_EQ(palette_at(section, header, 1), palette_of(11));
    EXPECT_EQ(palette_at(section, header, 2), palette_of(20));
    // The word just in front of the script area start, words[6], keeps its stock value after the
    // palette table grows.
    EXPECT_EQ(section.get_long(header.words[6] - 4), section.get_long(old_header.words[6] - 4));

    // The lists, the block and the script area moved whole.
    const auto part = [](const ByteArray& s, std::uint32_t start, std::uint32_t size) {
        return s.slice(start, start + size);
    };
    // The three lists at header words 0, 1 and 2 keep their 64, 16 and 12 bytes. The script area,
    // which runs from words[6] up to words[0] in the stock layout, also keeps its bytes at its new
    // place.
    EXPECT_EQ(part(section, header.words[0], 64), part(old_section, old_header.words[0], 64));
    EXPECT_EQ(part(section, header.words[1], 16), part(old_section, old_header.words[1], 16));
    EXPECT_EQ(part(section, header.words[2], 12), part(old_section, old_header.words[2], 12));
    EXPECT_EQ(part(section, header.words[6], old_header.words[0] - old_header.words[6]),
              part(old_section, old_header.words[6], old_header.words[0] - old_header.words[6]));

    // Page 2 now holds the source's page 1; the block keeps its size.
    const ByteArray texture = decode_texture_block(extract_map_section(*live, 0));
    const ByteArray old_texture = decode_texture_block(extract_map_section(*stock, 0));
    // The import's target page 2 already exists, so the block keeps its three pages and only page
    // 2's bytes change.
    EXPECT_EQ(texture.size(), 3 * TEXTURE_PAGE_SIZE);
    EXPECT_EQ(page_of(texture, 0), page_of(old_texture, 0));
    EXPECT_EQ(page_of(texture, 1), page_of(old_texture, 1));
    EXPECT_EQ(page_of(texture, 2), page_of(decode_texture_block(extract_map_section(*stock, 1)), 1));
    EXPECT_EQ(extract_map_section(*live, 0).slice(0, 6), extract_map_section(*stock, 0).slice(0, 6));
    // The source map 1 must come out byte for byte as it was.
    EXPECT_EQ(object_section(*live, 1), object_section(*stock, 1));
    EXPECT_EQ(extract_map_section(*live, 1), extract_map_section(*stock, 1));
}

TEST_F(RebuildEnemyMap, ScriptRootsMoveWithTheScriptArea) {
    small.maps[0].parts.scriptRoots = {4, 8, 12, 16, 20};
    ASSERT_EQ(build_and_rebuild(), "");
    const SpriteHeader old_header = read_sprite_header(object_section(*stock, 0));
    const SpriteHeader header = new_header();
    // Header words 7 onward hold the script roots, and each must move by exactly the script area's
    // shift.
    const std::uint32_t moved_by = header.words[6] - old_header.words[6];
    EXPECT_GT(moved_by, 0u);
    for (std::size_t word = 7; word < SpriteHeader::WORD_COUNT; ++word) {
        EXPECT_EQ(header.words[word], old_header.words[word] + moved_by) << word;
    }
}

TEST_F(RebuildEnemyMap, PaletteTableEndsWithItsTerminator) {
    // Two palettes and the terminator word; the second palette 4 bytes
    // short (no terminator after the 64 bytes) or 4 bytes long.
    struct Case {
        std::uint32_t secondPaletteSize;
        std::string error;
    };
    // The second palette is 32 bytes in the passing case; 28 or 36 bytes puts the end of the table
    // off the terminator, and the rebuild stops.
    for (const Case& c : {Case{32, ""}, Case{28, "Enemy import: palette table terminator"},
                          Case{36, "Enemy import: palette table terminator"}}) {
        small = SmallEnemyMaps();
        small.maps[0].parts.palettes[1].resize(c.secondPaletteSize, 0x33);
        EXPECT_EQ(build_and_rebuild(), c.error) << c.secondPaletteSize;
    }
}

TEST_F(RebuildEnemyMap, NoForeignTypesChangeNothing) {
    build();
    foreign.clear();
    EXPECT_EQ(rebuild(), "");
    // Without foreign types the rebuild must leave every byte of the archive as it was.
    EXPECT_EQ(*live, *stock);
}

TEST_F(RebuildEnemyMap, PalettesAreSharedByTheirBytes) {
    // Map 0's palette 1 equals map 1's palette 0.
    struct Case {
        std::uint8_t first, second;  // source palettes of the two quads
        std::uint8_t new_first, new_second;
        std::uint32_t count;
    };
    // Map 1's palette 0 reuses map 0's palette 1, so no palette is added for it. Palette 1 is
    // appended as palette 2: {0,1} maps to {1,2} and the count grows from 2 to 3.
    for (const Case c : {Case{0, 0, 1, 1, 2}, Case{0, 1, 1, 2, 3}, Case{1, 1, 2, 2, 3}}) {
        small = SmallEnemyMaps();
        small.maps[0].parts.palettes = {palette_of(10), palette_of(20)};
        ByteArray& definition = small.maps[1].parts.definitions[0].second;
        definition[21] = c.first;
        definition[25] = c.second;
        ASSERT_EQ(build_and_rebuild(), "");
        const ByteArray section = object_section(*live, 0);
        const SpriteHeader header = read_sprite_header(section);
        const std::uint32_t offset = section.get_long(header.sprite_entry(IMPORTED_SLOT));
        EXPECT_EQ(section[offset + 21], c.new_first);
        EXPECT_EQ(section[offset + 25], c.new_second);
        EXPECT_EQ(header.palette_count(), c.count);
    }
}

TEST_F(RebuildEnemyMap, PaletteLimitOf41) {
    // 40 own palettes plus the imported one make 41, which passes; 41 own would make 42 and fail.
    for (const std::uint32_t own : {40u, 41u}) {
        small = SmallEnemyMaps();
        small.maps[0].parts.palettes.clear();
        for (std::uint32_t i = 0; i < own; ++i) small.maps[0].parts.palettes.push_back(palette_of(100 + i));
        EXPECT_EQ(build_and_rebuild(),
                  own == 40 ? "" : "Enemy import: palette count above the largest stock map") << own;
    }
    // The failed rebuild left the archive as built, so map 0 still reports its 41 own palettes.
    EXPECT_EQ(new_header().palette_count(), 41u);
}

TEST_F(RebuildEnemyMap, SpriteSlots) {
    struct Case {
        std::uint32_t entry;
        std::string error;
    };
    // Entries 0 and 0xFFFFFFFF count as a free slot, while any other entry, such as 0x30, marks
    // the slot as used.
    for (const Case& c : {Case{0, ""}, Case{0xFFFFFFFF, ""}, Case{0x30, "Enemy import: sprite slot 32 already used"}}) {
        small = SmallEnemyMaps();
        small.maps[0].parts.spriteTable[IMPORTED_SLOT] = c.entry;
        EXPECT_EQ(build_and_rebuild(), c.error) << c.entry;
    }
    build();
    import().spriteSlot = 0x21;
    EXPECT_EQ(rebuild(), "Enemy import: sprite slot outside table");
}

TEST_F(RebuildEnemyMap, TexturePages) {
    build();
    import().pagePairs = {{1, 5}};
    EXPECT_EQ(rebuild(), "Enemy import: texture page");
    import().pagePairs = {{2, 2}};  // map 1 has pages 0 and 1
    EXPECT_EQ(rebuild(), "Enemy import: texture page");
    // A target page past the three-page block grows it to exactly that
    // page's end: page 3 to four pages, page 4 to five.
    for (const std::uint8_t target : {3, 4}) {
        build();
        import().pagePairs = {{1, target}};
        ASSERT_EQ(rebuild(), "");
        const ByteArray texture = decode_texture_block(extract_map_section(*live, 0));
        ASSERT_EQ(texture.size(), (target + 1u) * TEXTURE_PAGE_SIZE);
        if (target == 4) {
            // Growing to page 4 fills the skipped page 3 with zeros.
            EXPECT_EQ(page_of(texture, 3), ByteArray(TEXTURE_PAGE_SIZE, 0));
        }
        EXPECT_EQ(page_of(texture, target), page_of(decode_texture_block(extract_map_section(*stock, 1)), 1));
    }
}

TEST_F(RebuildEnemyMap, Quads) {
    build();
    import().quadOffsets = std::vector<std::uint32_t>{39};
    EXPECT_EQ(rebuild(), "Enemy import: quad outside record");
    import().quadOffsets = std::vector<std::uint32_t>{20};
    import().pagePairs = {};
    EXPECT_EQ(rebuild(), "Enemy import: quad page/palette");

    // A palette index equal to the source's palette count.
    small = SmallEnemyMaps();
    // A palette index of 2 equals map 1's palette count, one past its last palette.
    small.maps[1].parts.definitions[0].second[25] = 2;
    EXPECT_EQ(build_and_rebuild(), "Enemy import: quad page/palette");
}

TEST_F(RebuildEnemyMap, StockDataIsCheckedAgain) {
    build();
    import().blockCheck = *import().blockCheck ^ 1;
    EXPECT_EQ(rebuild(), "Enemy import: map 0 differs from the planned stock data");
}

TEST_F(RebuildEnemyMap, MapTooLargeForTheLoaderLeavesTheArchive) {
    // The script area moves behind the imports, so the map grows by it.
    small.maps[0].parts.scriptArea = ByteArray(200000, 0x5C);
    EXPECT_EQ(build_and_rebuild(), "Dream prompt: map loader capacity");
}

TEST_F(RebuildEnemyMap, SourceMapsComeFromTheSnapshot) {
    SmallEnemyMaps other;
    // The snapshot's map 1 has different texture pages, so the copied page shows which archive the
    // rebuild read.
    other.maps[1].texture = testing::texture_pages(2, 9);
    const BinaryFile snapshot = other.archive();
    build();
    ASSERT_EQ(rebuild(&snapshot), "");
    EXPECT_EQ(page_of(decode_texture_block(extract_map_section(*live, 0)), 2),
              page_of(decode_texture_block(extract_map_section(snapshot, 1)), 1));
}

TEST_F(RebuildEnemyMap, ASourceTextureIsDecodedOnce) {
    build();
    PlannedImport second_import = import();
    second_import.spriteSlot = 0x1F;
    plan.typeImports.at(0).imports.push_back(second_import);
    SourceMaps sources(*stock);
    const ByteArray map = build_enemy_map(*stock, 0, plan, foreign, sources);
    // Two imports from map 1 must decode its texture block only once.
    EXPECT_EQ(sources.decode_count(), 1u);
    const ByteArray section = cut_map_section(map, MapHeader::OBJECT_SECTION);
    const SpriteHeader header = read_sprite_header(section);
    const std::uint32_t first = section.get_long(header.sprite_entry(IMPORTED_SLOT));
    const std::uint32_t second = section.get_long(header.sprite_entry(0x1F));
    // The second copy is placed straight after the first 40-byte definition.
    EXPECT_EQ(second, first + 40);
    // Both copies' quads share the one added palette.
    EXPECT_EQ(header.palette_count(), 3u);
}

}  // namespace
}  // namespace kelmora
