/*
 * Tests the map archive operations (extracting a map's texture section, replacing a map's blob and
 * reading a map's room texts) on archives that the fixture builds from generated maps. Results are
 * checked by reading the map table back with MapTable::read and slicing between consecutive
 * entries. Every check therefore relies on entry n + 1 being the end of map n, and on the sentinel
 * being the file size. Replacement tests trace the size arithmetic through padding to 2048-byte
 * blocks and the shift of later entries. Hostile cases damage a fresh archive, run one operation,
 * and require both the expected "Dream prompt" error and byte-for-byte unchanged data.
 */
#include "gamefiles/map_archive.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "gamefiles/map_table.hpp"
#include "gamefiles/room_text_table.hpp"
#include "support/map_archive_fixture.hpp"
#include "support/out_of_range_message.hpp"
#include "support/randomizer_error.hpp"

namespace kelmora {
namespace {

using testing::counting_bytes;
using testing::make_archive;
using testing::make_map_with;
using testing::make_room_texts;

// Five maps of different sizes, each with its own texture and texts.
std::vector<ByteArray> five_maps() {
    std::vector<ByteArray> maps;
    for (std::uint8_t n = 0; n < 5; ++n) {
        // Map n's texture is 4 * (n + 1) bytes counting up from 0x40 * n, so map 3 gets 16 bytes
        // from 0xC0, as CopiesTheTextureSection expects. For map 4 the start 0x100 wraps to 0x00
        // in the uint8_t cast. Because the sizes differ, a wrong shift of later maps changes their
        // bytes.
        maps.push_back(make_map_with(counting_bytes(4 * (n + 1), static_cast<std::uint8_t>(0x40 * n)),
                                     make_room_texts({"map " + std::to_string(n)}, 16 + n)));
    }
    return maps;
}

// The bytes of map n as the archive's table bounds them.
ByteArray map_bytes(const ByteArray& archive, std::uint32_t n) {
    const MapTable table = MapTable::read(archive);
    // Map n runs from entry n up to entry n + 1, which is the next map's start or, for the last
    // map, the sentinel.
    return archive.slice(table.entries[n], table.entries[n + 1]);
}

TEST(ExtractMapSection, CopiesTheTextureSection) {
    const BinaryFile archive = make_archive(five_maps());
    EXPECT_EQ(extract_map_section(archive, 0), counting_bytes(4, 0x00));
    EXPECT_EQ(extract_map_section(archive, 3), counting_bytes(16, 0xC0));
    // A map whose texture section is empty yields an empty copy rather than an error.
    EXPECT_TRUE(extract_map_section(make_archive({make_map_with({}, {})}), 0).empty());
}

TEST(ReplaceMapBlob, PadsTheBlobToWholeBlocksAndMovesTheLaterMaps) {
    const std::vector<ByteArray> maps = five_maps();
    BinaryFile archive = make_archive(maps);
    const std::uint32_t old_size = static_cast<std::uint32_t>(archive.size());
    const std::uint32_t old_map_size = static_cast<std::uint32_t>(maps[2].size());

    ByteArray blob = {0x5A};
    // A one-byte blob replaces map 2, and the returned value is the archive's new size.
    const std::uint32_t new_size = replace_map_blob(archive, 2, blob);

    ByteArray padded(2048, 0);
    padded[0] = 0x5A;
    // The zero padding to 2048 bytes is applied to the caller's vector itself, which is why blob
    // is not const.
    EXPECT_EQ(blob, padded) << "the caller's blob is padded in place";
    // The file changes by the padded size minus the old map size, while the other maps keep their
    // bytes, as checked below.
    EXPECT_EQ(new_size, old_size + 2048 - old_map_size);
    EXPECT_EQ(archive.size(), new_size);
    EXPECT_EQ(map_bytes(archive, 2), padded);
    for (const std::uint32_t n : {0u, 1u, 3u, 4u}) EXPECT_EQ(map_bytes(archive, n), maps[n]) << "map " << n;
    const MapTable table = MapTable::read(archive);
    // Entries 5 up to the sentinel belong to the empty maps after the five generated ones. They
    // sit at the file's end, so they move with it to new_size.
    for (std::uint32_t n = 5; n < MapTable::SENTINEL; ++n) EXPECT_EQ(table.entries[n], new_size) << "entry " << n;
    EXPECT_EQ(table.entries[MapTable::SENTINEL], new_size);
}

TEST(ReplaceMapBlob, ShrinksAMapWithTheLaterEntriesMovingDown) {
    std::vector<ByteArray> maps = five_maps();
    // Map 1 becomes 5000 bytes so that a 2048-byte blob shrinks it by 5000 - 2048 = 2952 bytes.
    maps[1] = counting_bytes(5000, 1);
    BinaryFile archive = make_archive(maps);
    const std::uint32_t old_size = static_cast<std::uint32_t>(archive.size());
    const std::uint32_t old_entry_2 = MapTable::read(archive).entries[2];

    // 2048 bytes is already a whole block, so no padding is added, and the archive, entry 2 and
    // every later entry all drop by exactly 2952.
    ByteArray blob = counting_bytes(2048, 7);
    EXPECT_EQ(replace_map_blob(archive, 1, blob), old_size - (5000 - 2048));
    EXPECT_EQ(MapTable::read(archive).entries[2], old_entry_2 - (5000 - 2048));
    EXPECT_EQ(map_bytes(archive, 1), counting_bytes(2048, 7));
    for (const std::uint32_t n : {0u, 2u, 3u, 4u}) EXPECT_EQ(map_bytes(archive, n), maps[n]) << "map " << n;
}

TEST(ReplaceMapBlob, ReplacingTheLastMapMovesOnlyTheSentinel) {
    // All MAP_COUNT maps exist, but only 481 and 482 have bytes. Map 482 is the last, so only the
    // sentinel follows it.
    std::vector<ByteArray> maps(MapTable::MAP_COUNT);
    maps[481] = counting_bytes(100, 3);
    maps[482] = counting_bytes(300, 9);
    BinaryFile archive = make_archive(maps);
    const MapTable before = MapTable::read(archive);

    ByteArray blob = counting_bytes(4000, 1);
    const std::uint32_t size = replace_map_blob(archive, 482, blob);

    const MapTable after = MapTable::read(archive);
    // Entries up to 482 keep their values because they all lie at or before the replaced map's
    // start.
    for (std::uint32_t n = 0; n <= 482; ++n) EXPECT_EQ(after.entries[n], before.entries[n]) << "entry " << n;
    EXPECT_EQ(after.entries[MapTable::SENTINEL], archive.size());
    EXPECT_EQ(size, archive.size());
    // 4000 bytes pad to two 2048-byte blocks, 4096, measured between entry 482 and the sentinel.
    EXPECT_EQ(map_bytes(archive, 482).size(), 4096u);
    EXPECT_EQ(map_bytes(archive, 481), maps[481]);
}

TEST(ReplaceMapBlob, TakesAMapUpToTheLoaderCapacity) {
    BinaryFile archive = make_archive(five_maps());
    ByteArray largest(MAP_LOADER_CAPACITY, 0x33);
    // A blob of exactly MAP_LOADER_CAPACITY bytes is accepted and stored with no padding added.
    replace_map_blob(archive, 4, largest);
    EXPECT_EQ(map_bytes(archive, 4), ByteArray(MAP_LOADER_CAPACITY, 0x33));
}

TEST(ReplaceMapBlob, ABlobPastTheLoaderCapacityChangesNothingInTheArchive) {
    BinaryFile archive = make_archive(five_maps());
    const BinaryFile before = archive;
    ByteArray too_large(MAP_LOADER_CAPACITY + 1, 0x33);
    // One byte over the capacity fails before anything is written, which the comparison with the
    // earlier copy confirms.
    EXPECT_EQ(randomizer_error([&] { replace_map_blob(archive, 4, too_large); }), "Dream prompt: map loader capacity");
    EXPECT_EQ(archive, before);
}

// Hostile archives: each operation fails with its map-format error and
// leaves the archive's bytes as they were.
enum class Operation { extract, replace, read_texts };

// One hostile case: damage corrupts the archive, map and operation pick what to run, and error is
// the expected text after the "Dream prompt: " prefix.
struct HostileCase {
    std::string name;
    std::function<void(BinaryFile&)> damage;
    std::uint32_t map;
    Operation operation;
    std::string error;
};

void set_entry(BinaryFile& archive, std::uint32_t entry, std::uint32_t value) {
    archive.set_long(MapTable::entry_position(entry), value);
}

void move_entry(BinaryFile& archive, std::uint32_t entry, std::int32_t by) {
    const std::uint32_t value = archive.get_long(MapTable::entry_position(entry));
    // The signed shift is added as an unsigned value, so -4 becomes 0xFFFFFFFC and the sum wraps
    // to four less.
    set_entry(archive, entry, value + static_cast<std::uint32_t>(by));
}

// Sets word `word` of map n's header.
void set_header_word(BinaryFile& archive, std::uint32_t map, std::uint32_t word, std::uint32_t value) {
    // Header words are 32-bit values counted from the map's start, so word 6 lies at entries[map]
    // + 24.
    archive.set_long(MapTable::read(archive).entries[map] + 4 * word, value);
}

void run(const HostileCase& c, BinaryFile& archive) {
    // Every replace case uses the same 100-byte blob, so the cases differ only in their damage.
    ByteArray blob(100, 0x77);
    switch (c.operation) {
    case Operation::extract: extract_map_section(archive, c.map); break;
    case Operation::replace: replace_map_blob(archive, c.map, blob); break;
    // Constructing a RoomTextTable reads map n's texts. The object is discarded because only the
    // error matters.
    case Operation::read_texts: RoomTextTable(c.map, archive); break;
    }
}

TEST(MapArchive, HostileArchivesFailWithAMapFormatErrorAndStayUnchanged) {
    // Cut to 1000 bytes, the archive ends inside the map table.
    const auto truncate = [](BinaryFile& a) { a.resize(1000); };
    // One byte short of the table's end is enough to fail, even for map 482.
    const auto just_short_of_the_table = [](BinaryFile& a) { a.resize(MapTable::END - 1); };
    // Swapping entries 2 and 3 makes map 2 start after it ends.
    const auto swap_bounds_of_map_2 = [](BinaryFile& a) {
        const MapTable t = MapTable::read(a);
        set_entry(a, 2, t.entries[3]);
        set_entry(a, 3, t.entries[2]);
    };
    // Map 3's end is entry 4, placed one byte past the file.
    const auto map_3_ends_past_the_file = [](BinaryFile& a) { set_entry(a, 4, static_cast<std::uint32_t>(a.size()) + 1); };
    // An end of 0xFFFFFFFF is at the top of the 32-bit range, where any sum with it wraps.
    const auto map_3_ends_at_the_top = [](BinaryFile& a) { set_entry(a, 4, 0xFFFFFFFFu); };
    // The sentinel must equal the file size, and moving it 4 up or down breaks that for a replace
    // of map 2. For map 482 the moved sentinel is that map's own end, so it fails as an invalid
    // slice instead.
    const auto sentinel_too_large = [](BinaryFile& a) { move_entry(a, MapTable::SENTINEL, 4); };
    const auto sentinel_too_small = [](BinaryFile& a) { move_entry(a, MapTable::SENTINEL, -4); };
    // Entry 0 set to 0 makes map 0 start inside the table itself.
    const auto map_0_over_the_table = [](BinaryFile& a) { set_entry(a, 0, 0); };
    const auto texts_past_the_map = [](BinaryFile& a) {
        const MapTable t = MapTable::read(a);
        // Word 6 set to map 1's length + 4 points 4 bytes past map 1's end, into map 2.
        set_header_word(a, 1, 6, t.entries[2] - t.entries[1] + 4);
    };
    // 0xFFFFFF00 is near 2^32, where any sum with the map's start wraps in 32 bits.
    const auto texts_far_past_the_map = [](BinaryFile& a) { set_header_word(a, 1, 6, 0xFFFFFF00u); };
    const auto texture_past_the_map = [](BinaryFile& a) {
        const MapTable t = MapTable::read(a);
        set_header_word(a, 1, 5, t.entries[2] - t.entries[1] + 4);
    };
    const auto map_1_shorter_than_a_header = [](BinaryFile& a) {
        // Map 1 shrinks to 24 bytes, less than the 28-byte, seven-word header that
        // parse_map_header needs.
        set_entry(a, 2, MapTable::read(a).entries[1] + 24);
    };

    const std::vector<HostileCase> cases = {
        {"truncated table", truncate, 0, Operation::extract, "map table"},
        {"truncated table", truncate, 0, Operation::replace, "map table"},
        {"truncated table", truncate, 0, Operation::read_texts, "map table"},
        {"table one byte short", just_short_of_the_table, 482, Operation::replace, "map table"},
        {"entries out of order", swap_bounds_of_map_2, 2, Operation::extract, "invalid slice"},
        {"entries out of order", swap_bounds_of_map_2, 2, Operation::replace, "invalid slice"},
        {"entries out of order", swap_bounds_of_map_2, 2, Operation::read_texts, "invalid slice"},
        {"map past the end of the file", map_3_ends_past_the_file, 3, Operation::extract, "invalid slice"},
        {"map past the end of the file", map_3_ends_past_the_file, 3, Operation::replace, "invalid slice"},
        {"map past the end of the file", map_3_ends_past_the_file, 3, Operation::read_texts, "invalid slice"},
        {"map end at the top of 32 bits", map_3_ends_at_the_top, 3, Operation::replace, "invalid slice"},
        {"map end at the top of 32 bits", map_3_ends_at_the_top, 3, Operation::read_texts, "invalid slice"},
        {"sentinel past the file", sentinel_too_large, 2, Operation::replace, "map sentinel"},
        {"sentinel short of the file", sentinel_too_small, 2, Operation::replace, "map sentinel"},
        {"sentinel past the file, last map", sentinel_too_large, 482, Operation::replace, "invalid slice"},
        {"map over the table", map_0_over_the_table, 0, Operation::replace, "invalid slice"},
        {"text section past the next map", texts_past_the_map, 1, Operation::read_texts, "section layout"},
        {"text section past the next map", texts_past_the_map, 1, Operation::extract, "section layout"},
        {"text section offset near 2^32", texts_far_past_the_map, 1, Operation::read_texts, "section layout"},
        {"texture section past the next map", texture_past_the_map, 1, Operation::extract, "section layout"},
        {"map shorter than its header", map_1_shorter_than_a_header, 1, Operation::read_texts, "map header"},
        {"map shorter than its header", map_1_shorter_than_a_header, 1, Operation::extract, "map header"},
    };
    // Each case starts from a fresh archive. The snapshot is taken after the damage, so only
    // writes by the failing operation show up as a difference.
    for (const HostileCase& c : cases) {
        BinaryFile archive = make_archive(five_maps());
        c.damage(archive);
        const BinaryFile before = archive;
        EXPECT_EQ(randomizer_error([&] { run(c, archive); }), "Dream prompt: " + c.error) << c.name;
        EXPECT_EQ(archive, before) << c.name;
    }
}

TEST(MapArchive, AMapNumberPastTheTableFailsLikeAReadPastTheEnd) {
    for (const Operation operation : {Operation::extract, Operation::replace, Operation::read_texts}) {
        BinaryFile archive = make_archive(five_maps());
        const BinaryFile before = archive;
        // Map number MAP_COUNT is one past the last map. The damage does nothing, and error is
        // unused because the failure is an out-of-range error, not a map-format one.
        const HostileCase c{"map 483", [](BinaryFile&) {}, MapTable::MAP_COUNT, operation, ""};
        EXPECT_EQ(out_of_range_message([&] { run(c, archive); }), "vector");
        EXPECT_EQ(archive, before);
    }
}

}  // namespace
}  // namespace kelmora
