// A map's object section (sprite header, sprite table, sprite definitions,
// palettes, scripts, entity and event lists) as the enemy, speed, colour
// and dream patches read it. The section is the input after its first nine
// bytes; it is placed, zero-padded to a whole word and with a stock texture
// section, as map 12 (or map 10, whose section grows in place when a script
// is added) into a small data archive beside a stock enemy map, map 11.
// The map's enemy type is 0x110 (sprite slot 0x10), the stock map's 0x120
// (slot 0x20); the enemy tables, the speed table and the colour tables are
// small fixtures of the target that name these two maps and types.
//
// The nine bytes:
//   0      bit 0: map 10; bit 1: random hues; bits 2 and 3: the percent of
//          type 0x110 for the speed and colour patches (50, 100, 150, 150);
//          bit 4: the enemy patch gives the stock map type 0x110, which it
//          imports from this map, rather than retyping a spawn of this map
//          to 0x120, which this map imports from the stock map
//   1, 2   an entity index and the low byte of its stock type: the spawn
//          of this map that the entity lookup finds and the enemy patch
//          retypes
//   3 - 6  u16 offset and u16 size of the sprite definition of type 0x110
//          in the section: the block that the stock map imports, and what
//          the colour patch reads
//   7, 8   the definition's two quad offsets
//
// Each patch runs on its own copy of the archive: the entity lookup, the
// enemy patch (one direction per input: a rebuild codes a texture block,
// which takes most of the time), the speed patch, the colour patch and a
// script insertion. Oracle: a patch that fails leaves the archive byte for
// byte unchanged; one that succeeds changes no other map and keeps the map
// table whole; the speed patch never fails and writes only inside the
// section (on a map whose texture section repeats the object section, so
// that the bytes past its end can hold stock values too).

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <set>
#include <string_view>
#include <vector>

#include "gamefiles/binary_file.hpp"
#include "gamefiles/crc32.hpp"
#include "gamefiles/map_archive.hpp"
#include "gamefiles/map_header.hpp"
#include "gamefiles/map_object_section.hpp"
#include "gamefiles/map_table.hpp"
#include "patches/dream/map_script_insertion.hpp"
#include "patches/enemies/patch_random_speed.hpp"
#include "patches/enemies/patch_randomize_enemies.hpp"
#include "patches/enemies/patch_stat_colors.hpp"
#include "support/clear_errors.hpp"
#include "support/enemy_map_fixture.hpp"
#include "support/input_bytes.hpp"
#include "support/map_archive_fixture.hpp"
#include "support/whole_map_edits.hpp"
#include "world/item_table.hpp"
#include "world/world.hpp"

namespace {

using kelmora::BinaryFile;
using kelmora::ByteArray;

constexpr std::uint16_t STOCK_MAP = 11;
constexpr std::uint16_t NATIVE_TYPE = 0x110;
constexpr std::uint16_t STOCK_TYPE = 0x120;
// The stock map's sprite definition of its type, with its quads.
constexpr std::uint32_t STOCK_BLOCK_OFFSET = 48;
constexpr std::uint32_t STOCK_BLOCK_SIZE = 40;
const std::vector<std::uint32_t> STOCK_QUADS{20, 24};
// Each map's one texture page holds its type, which leaves it free for the
// other type when it goes: the textures to code stay small.
constexpr std::uint8_t KEPT_PAGES = 0;
constexpr std::uint8_t TYPE_PAGES = 0b001;
constexpr std::uint32_t TEXTURE_PAGES = 1;
constexpr std::uint8_t PALETTES = 2;
const kelmora::TriggerRectangle SCRIPT_RECTANGLE{3, 4, 5, 6};
const ByteArray SCRIPT{0x6E, 0x01, 0xFF};

// What the nine bytes ask.
struct Request {
    std::uint16_t map = 12;
    bool randomHues = false;
    bool exportType = false;
    std::int32_t percent = 100;
    std::uint8_t entityIndex = 0;
    std::uint8_t stockTypeByte = 0;
    std::uint32_t blockOffset = 0;
    std::uint32_t blockSize = 0;
    std::vector<std::uint32_t> quads;
};

Request read_request(fuzz::InputBytes& input) {
    constexpr std::int32_t PERCENTS[] = {50, 100, 150, 150};
    Request request;
    const std::uint8_t flags = input.byte();
    request.map = (flags & 1) != 0 ? 10 : 12;
    request.randomHues = (flags & 2) != 0;
    request.percent = PERCENTS[(flags >> 2) & 3];
    request.exportType = (flags & 0x10) != 0;
    request.entityIndex = input.byte();
    request.stockTypeByte = input.byte();
    request.blockOffset = input.u16();
    request.blockSize = input.u16();
    const std::uint8_t first_quad = input.byte();
    request.quads = {first_quad, input.byte()};
    return request;
}

// The stock map: its type's sprite definition at offset 48, a sprite table
// of 0x21 slots, two palettes and one enemy spawn.
ByteArray stock_object_section() {
    kelmora::testing::ObjectSectionParts parts;
    parts.definitions = {{STOCK_BLOCK_OFFSET, kelmora::testing::sprite_definition(STOCK_BLOCK_OFFSET, STOCK_BLOCK_SIZE,
                                                                                  STOCK_QUADS, 0, 0, 0xA2)}};
    parts.spriteTable = std::vector<std::uint32_t>(0x21, 0);
    parts.spriteTable[STOCK_TYPE & 0xFF] = STOCK_BLOCK_OFFSET;
    parts.palettes = {kelmora::testing::palette_of(20), kelmora::testing::palette_of(21)};
    parts.entities = {kelmora::testing::enemy_record(STOCK_TYPE)};
    parts.events = {ByteArray{1, 0, 0, 0, 9, 9, 9, 9}};
    return kelmora::testing::build_object_section(parts);
}

// What every input shares: the texture sections, the stock map and their
// check words.
struct StockParts {
    ByteArray texture = kelmora::testing::texture_section(kelmora::testing::texture_pages(TEXTURE_PAGES, 1));
    ByteArray stockTexture = kelmora::testing::texture_section(kelmora::testing::texture_pages(TEXTURE_PAGES, 2));
    ByteArray stockSection = stock_object_section();
    ByteArray stockMap = kelmora::testing::enemy_map(stockSection, stockTexture);
    std::uint32_t textureCheck = kelmora::crc32(texture);
    std::uint32_t stockTextureCheck = kelmora::crc32(stockTexture);
    std::uint32_t stockBlockCheck = kelmora::crc32(stockSection.slice(STOCK_BLOCK_OFFSET, STOCK_BLOCK_OFFSET + STOCK_BLOCK_SIZE));
};

const StockParts& stock_parts() {
    static const StockParts parts;
    return parts;
}

// The enemy tables of the two maps: each can take the other's type. The
// check words of the map's texture section and of the stock block are
// theirs; that of the map's block is the CRC-32 of the block of the
// section when it lies inside it, and unknown otherwise.
struct FixtureEnemyTables {
    kelmora::MapEnemyInfoTable infos;
    kelmora::EnemyImportTable sets;
    kelmora::NativeEnemyTypeTable natives;

    FixtureEnemyTables(const Request& request, const ByteArray& section) {
        const StockParts& stock = stock_parts();
        infos[request.map] = {stock.textureCheck, KEPT_PAGES, {{NATIVE_TYPE, TYPE_PAGES}}, PALETTES, {{STOCK_TYPE, {STOCK_MAP, 1, {}}}}};
        infos[STOCK_MAP] = {stock.stockTextureCheck, KEPT_PAGES, {{STOCK_TYPE, TYPE_PAGES}}, PALETTES, {{NATIVE_TYPE, {request.map, 1, {}}}}};
        sets[kelmora::enemy_import_key(STOCK_TYPE, STOCK_MAP)] = {
            {{STOCK_TYPE & 0xFF, STOCK_MAP, STOCK_BLOCK_OFFSET, STOCK_BLOCK_SIZE, stock.stockBlockCheck, STOCK_QUADS, TYPE_PAGES}},
            TYPE_PAGES};
        std::optional<std::uint32_t> block_check;
        if (std::uint64_t{request.blockOffset} + request.blockSize <= section.size()) {
            block_check = kelmora::crc32(section.slice(request.blockOffset, request.blockOffset + request.blockSize));
        }
        sets[kelmora::enemy_import_key(NATIVE_TYPE, request.map)] = {
            {{NATIVE_TYPE & 0xFF, request.map, request.blockOffset, request.blockSize, block_check, request.quads, TYPE_PAGES}},
            TYPE_PAGES};
        natives = {{request.map, {NATIVE_TYPE}}, {STOCK_MAP, {STOCK_TYPE}}};
    }
    kelmora::EnemyTables tables() const { return {infos, sets, natives}; }
};

// The speed patch's fixture: two speeds and a duration of type 0x110.
const kelmora::EntitySpeedTable& fixture_speeds() {
    static const kelmora::EntitySpeedTable speeds{
        {NATIVE_TYPE, {{{28, 96}, {30, 208}}, std::vector<kelmora::DurationFieldSpec>{{32, 0x8F}}}}};
    return speeds;
}

BinaryFile archive_with(const Request& request, const ByteArray& section, const ByteArray& texture) {
    std::vector<ByteArray> maps(13);
    maps[request.map] = kelmora::testing::enemy_map(section, texture);
    maps[STOCK_MAP] = stock_parts().stockMap;
    return kelmora::testing::make_archive(maps);
}

// Where the object section of the map starts in the archive.
std::uint32_t section_start(const BinaryFile& archive, std::uint16_t map) {
    const std::uint32_t map_start = kelmora::MapTable::read(archive).entries[map];
    return map_start + archive.get_long(map_start + 4 * kelmora::MapHeader::OBJECT_SECTION);
}

// The entity lookup of the enemy patch: a record it finds lies inside the
// section and is no end record.
void look_up_entity(const BinaryFile& archive, const Request& request, const ByteArray& section) {
    std::uint32_t record = 0;
    if (!fuzz::result_or_clear_error([&] { record = kelmora::find_entity_record(archive, request.map, request.entityIndex); })) {
        return;
    }
    const std::uint64_t start = section_start(archive, request.map);
    if (record < start || record + kelmora::ENTITY_RECORD_SIZE > start + section.size() ||
        (archive.get_byte(record + kelmora::ENTITY_END_MARK) == 0 &&
         archive.get_byte(record + kelmora::ENTITY_END_MARK + 1) == 0)) {
        std::abort();
    }
}

void randomize_enemies(BinaryFile archive, const kelmora::EnemyReplacement& entry, const FixtureEnemyTables& tables) {
    static kelmora::ItemTable items;
    static kelmora::World world(items);
    kelmora::PatchRandomizeEnemies patch({entry}, tables.tables());
    fuzz::require_whole_map_edit(archive, {entry.map}, [&] {
        patch.patch_data_file(archive, items, world);
        return true;
    });
}

// The speed patch never fails and writes inside the section only. The map's
// texture section repeats the object section here, so that fields read past
// the section's end can hold stock values too.
void scale_speeds(const Request& request, const ByteArray& section) {
    BinaryFile archive = archive_with(request, section, section);
    const BinaryFile before = archive;
    kelmora::apply_entity_speeds(archive, {{NATIVE_TYPE, {request.percent, 2}}}, fixture_speeds());
    const std::uint32_t start = section_start(archive, request.map);
    const auto end = static_cast<std::uint32_t>(start + section.size());
    const auto size = static_cast<std::uint32_t>(archive.size());
    if (archive.size() != before.size() || archive.slice(0, start) != before.slice(0, start) ||
        archive.slice(end, size) != before.slice(end, size)) {
        std::abort();
    }
}

void recolour(BinaryFile archive, const Request& request) {
    const kelmora::StatColourTables tables{
        {{NATIVE_TYPE, {request.blockSize, std::vector<std::uint16_t>(request.quads.begin(), request.quads.end())}}},
        {{NATIVE_TYPE, 0.33}}};
    fuzz::require_whole_map_edit(archive, {request.map}, [&] {
        return kelmora::recolor_map_enemies(archive, request.map, {{NATIVE_TYPE, {request.percent, 2}}},
                                            request.randomHues, 7, tables);
    });
}

void add_script(BinaryFile archive, const Request& request) {
    fuzz::require_whole_map_edit(archive, {request.map}, [&] {
        kelmora::add_map_script(archive, request.map, SCRIPT_RECTANGLE, [](kelmora::TextSlotContext&) { return SCRIPT; });
        return true;
    });
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    fuzz::InputBytes input(data, size);
    const Request request = read_request(input);
    const std::string_view rest = input.rest();
    ByteArray section(rest.begin(), rest.end());
    kelmora::pad_to_words(section);

    const BinaryFile archive = archive_with(request, section, stock_parts().texture);
    const FixtureEnemyTables tables(request, section);
    look_up_entity(archive, request, section);
    if (request.exportType) {
        randomize_enemies(archive, {STOCK_MAP, 0, STOCK_TYPE, NATIVE_TYPE}, tables);
    } else {
        randomize_enemies(archive, {request.map, request.entityIndex, static_cast<std::uint16_t>(0x100 | request.stockTypeByte), STOCK_TYPE},
                          tables);
    }
    scale_speeds(request, section);
    recolour(archive, request);
    add_script(archive, request);
    return 0;
}
