#include "gamefiles/room_text_table.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gamefiles/map_table.hpp"
#include "support/child_process.hpp"
#include "support/map_archive_fixture.hpp"
#include "support/out_of_range_message.hpp"
#include "support/randomizer_error.hpp"

namespace kelmora {
namespace {

using testing::make_archive;
using testing::make_map_with;
using testing::make_room_texts;

const std::string TOO_BIG = "String data is bigger than in original room";

// An archive whose map 1 holds the text block; maps 0 and 2 around it hold
// other bytes that must never change.
BinaryFile archive_with_texts(const ByteArray& block) {
    return make_archive({make_map_with({1, 2, 3, 4}, {0xA0, 0xA1, 0xA2}), make_map_with({5, 6, 7, 8}, block),
                         make_map_with({9, 10, 11, 12}, {0xB0, 0xB1})});
}

// The file offset where map 1's text block starts.
std::uint32_t text_block_start(const ByteArray& archive) {
    return MapTable::read(archive).entries[1] + 28 + 4;
}

// The archive with `block` written over map 1's text block.
BinaryFile with_block(BinaryFile archive, const ByteArray& block) {
    archive.set_bytes(text_block_start(archive), block);
    return archive;
}

TEST(RoomTextTable, ReadsTheTextsOfTheMapInTableOrder) {
    const BinaryFile archive = archive_with_texts(make_room_texts({"\\CHello", "", "a\\Nb"}, 40));
    const RoomTextTable table(1, archive);
    EXPECT_EQ(table.texts, (std::vector<std::string>{"\\CHello", "", "a\\Nb"}));
    EXPECT_EQ(table.block_offset, text_block_start(archive));
    EXPECT_EQ(table.block_size, 40u);
}

TEST(RoomTextTable, OffsetsMayPointAnywhereInTheBlockAndShareTexts) {
    // Second text first, and the last offset points into the middle of it.
    const ByteArray block = {0x0A, 0x00, 0x08, 0x00, 0x0B, 0x00, 0xFF, 0xFF, 'x', 0, 'y', 'z', 0, 0};
    const RoomTextTable table(1, archive_with_texts(block));
    EXPECT_EQ(table.texts, (std::vector<std::string>{"yz", "x", "z"}));
}

TEST(RoomTextTable, WritesTheTextsBackPackedAndPaddedWithZeros) {
    BinaryFile archive = archive_with_texts(make_room_texts({"first", "second text", "third"}, 48));
    const BinaryFile before = archive;
    RoomTextTable table(1, archive);
    table.texts[1] = "2nd";
    table.texts[2] = "";
    table.write_back(archive);

    const ByteArray expected_block = {0x08, 0x00, 0x0E, 0x00, 0x12, 0x00, 0xFF, 0xFF, 'f', 'i', 'r', 's',
                                      't',  0,    '2',  'n',  'd',  0,    0,    0,    0,   0,   0,   0,
                                      0,    0,    0,    0,    0,    0,    0,    0,    0,   0,   0,   0,
                                      0,    0,    0,    0,    0,    0,    0,    0,    0,   0,   0,   0};
    EXPECT_EQ(archive, with_block(before, expected_block));
    EXPECT_EQ(RoomTextTable(1, archive).texts, (std::vector<std::string>{"first", "2nd", ""}));
}

TEST(RoomTextTable, AnEmptyTableWritesItsEndMarkAndZeros) {
    BinaryFile archive = archive_with_texts(make_room_texts({}, 10));
    const BinaryFile before = archive;
    RoomTextTable table(1, archive);
    EXPECT_TRUE(table.texts.empty());
    table.write_back(archive);
    EXPECT_EQ(archive, with_block(before, {0xFF, 0xFF, 0, 0, 0, 0, 0, 0, 0, 0}));
}

TEST(RoomTextTable, TextsThatFillTheBlockExactlyFitAndOneByteMoreDoesNot) {
    BinaryFile archive = archive_with_texts(make_room_texts({"ab", "cd"}, 16));
    RoomTextTable table(1, archive);
    table.texts = {"abcd", "efgh"};  // 6 + 5 + 5 bytes: the whole block
    table.write_back(archive);
    EXPECT_EQ(RoomTextTable(1, archive).texts, table.texts);

    const BinaryFile before = archive;
    table.texts[1] = "efghi";
    EXPECT_EQ(randomizer_error([&] { table.write_back(archive); }), TOO_BIG);
    EXPECT_EQ(archive, before);
}

TEST(RoomTextTable, ATextThatWouldStartAt0xFFFFFailsBeforeWriting) {
    // A block larger than 16-bit offsets can address.
    const std::uint32_t block_size = 0x10100;
    BinaryFile archive = archive_with_texts(make_room_texts({"a", "b"}, block_size));
    RoomTextTable table(1, archive);
    EXPECT_EQ(table.block_size, block_size);

    // The table takes 6 bytes: the second text starts after 6 + n + 1.
    table.texts[0] = std::string(0xFFFE - 7, 'x');
    table.write_back(archive);
    EXPECT_EQ(archive.get_word(table.block_offset + 2), 0xFFFE);
    EXPECT_EQ(RoomTextTable(1, archive).texts, table.texts);

    const BinaryFile before = archive;
    table.texts[0] += 'x';
    EXPECT_EQ(randomizer_error([&] { table.write_back(archive); }),
              "String data is bigger than a room text table can address");
    EXPECT_EQ(archive, before);
}

TEST(RoomTextTable, ABlockWhoseNextMapEntryIsZeroRunsToTheEndOfTheFile) {
    BinaryFile archive = archive_with_texts(make_room_texts({"t"}, 8));
    archive.set_long(MapTable::entry_position(2), 0);
    const RoomTextTable table(1, archive);
    EXPECT_EQ(table.block_size, archive.size() - table.block_offset);
    EXPECT_EQ(table.texts, (std::vector<std::string>{"t"}));
}

TEST(RoomTextTable, ABlockOverTheMapTableOrTheMapHeaderIsRefused) {
    // Writing such a block back would overwrite the table or the header.
    BinaryFile inside_table = archive_with_texts(make_room_texts({"t"}, 8));
    inside_table.set_long(MapTable::entry_position(1), 8);
    EXPECT_EQ(randomizer_error([&] { RoomTextTable(1, inside_table); }), "Dream prompt: invalid slice");

    BinaryFile over_header = archive_with_texts(make_room_texts({"t"}, 8));
    over_header.set_long(MapTable::read(over_header).entries[1] + 24, 27);
    EXPECT_EQ(randomizer_error([&] { RoomTextTable(1, over_header); }), "Dream prompt: section layout");
}

// What a read of map 1 of a damaged archive at this path fails with.
const std::string DAMAGED = "Game file 'DATA/DATAS.BIN' is damaged: ";

// archive_with_texts, at the path of the data archive.
BinaryFile named_archive_with_texts(const ByteArray& block) {
    BinaryFile archive = archive_with_texts(block);
    archive.path = "DATA/DATAS.BIN";
    return archive;
}

// A block whose table leads out of it or whose texts could not be stored in
// it again is damaged; the next map's bytes follow it in the file.
TEST(RoomTextTable, ATableOrTextOutsideItsBlockOrTextsTooLargeForItAreDamaged) {
    struct Case {
        const char* what;
        ByteArray block;
        std::string fault;
    };
    const ByteArray long_text(60000, 'x');
    ByteArray shared_long_text = {0x08, 0x00, 0x09, 0x00, 0x0A, 0x00, 0xFF, 0xFF};
    shared_long_text.add_bytes(long_text);
    shared_long_text.resize(0x30000, 0);
    const std::vector<Case> cases{
        {"an offset at the end of the block", {0x06, 0x00, 0x08, 0x00, 0xFF, 0xFF, 'a', 0},
         "room text 1 of map 1 starts outside its block"},
        {"a text without its NUL in the block", {0x04, 0x00, 0xFF, 0xFF, 'a', 'b'},
         "room text 0 of map 1 runs past the end of its block"},
        {"a table without its end mark in the block", {0x00, 0x00, 0x00, 0x00},
         "the room text table of map 1 runs past the end of its block"},
        {"four slots sharing a text of 4 bytes in 14",
         {0x0A, 0, 0x0A, 0, 0x0A, 0, 0x0A, 0, 0xFF, 0xFF, 'a', 'b', 'c', 0},
         "the room texts of map 1 take more bytes than their block holds"},
        // Packed one after another the third would start at 120,009.
        {"three texts of 60,000 bytes, each inside the one before", shared_long_text,
         "the room texts of map 1 reach past what 16-bit offsets address"},
    };
    for (const Case& test : cases) {
        const BinaryFile archive = named_archive_with_texts(test.block);
        EXPECT_EQ(randomizer_error([&] { RoomTextTable(1, archive); }), DAMAGED + test.fault) << test.what;
    }
}

TEST(RoomTextTable, SlotsMayShareTextsAsLongAsTheTextsTakeNoMoreThanTheBlock) {
    // Three slots at one text of 4 bytes: 12 bytes, the whole block.
    const ByteArray block = {0x08, 0, 0x08, 0, 0x08, 0, 0xFF, 0xFF, 'a', 'b', 'c', 0};
    EXPECT_EQ(RoomTextTable(1, archive_with_texts(block)).texts, (std::vector<std::string>{"abc", "abc", "abc"}));
}

TEST(RoomTextTable, ManySlotsAtOneLongTextFailAtOnceInBoundedMemory) {
    // 1,024 slots at one text of a megabyte: copied for each, a gigabyte.
    const std::uint32_t slots = 1024;
    const std::uint16_t text_offset = 2 * slots + 2;
    ByteArray block;
    for (std::uint32_t slot = 0; slot < slots; ++slot) block.add_word(text_offset);
    block.add_word(0xFFFF);
    block.resize(text_offset + (1u << 20), 'x');
    block.add_byte(0);
    const BinaryFile archive = named_archive_with_texts(block);
    EXPECT_EQ(testing::in_child_process([] { testing::limit_address_space_growth(256u << 20); },
                                        [&] {
                                            RoomTextTable table(1, archive);
                                            return std::string("read");
                                        }),
              "exception: " + DAMAGED + "the room texts of map 1 reach past what 16-bit offsets address");
}

TEST(RoomTextTable, ReadsPastTheEndOfTheFileFailWithTheReadError) {
    // An offset table without its end mark runs into the next maps.
    ByteArray no_end_mark(8, 0x00);
    BinaryFile archive = make_archive({make_map_with({}, no_end_mark)});
    EXPECT_EQ(out_of_range_message([&] { RoomTextTable(0, archive); }), "vector");

    // A text with no NUL byte before the end of the file.
    archive = make_archive({make_map_with({}, {0x04, 0x00, 0xFF, 0xFF, 'a', 'b'})});
    EXPECT_EQ(out_of_range_message([&] { RoomTextTable(0, archive); }), "vector");

    // An offset past the end of the file.
    archive = make_archive({make_map_with({}, {0xF0, 0xFF, 0xFF, 0xFF})});
    EXPECT_EQ(out_of_range_message([&] { RoomTextTable(0, archive); }), "vector");
}

}  // namespace
}  // namespace kelmora
