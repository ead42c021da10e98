/*
 * Checks ByteArray's reads, writes and appends of bytes, 16-bit words and 32-bit longs in both
 * byte orders, plus its slice and the swap helpers. Reads past the end must throw
 * std::out_of_range carrying the vector's own message. Writes past the end store the bytes that
 * fit and then throw a message naming the offset.
 */
#include "gamefiles/byte_array.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

namespace kelmora {
namespace {

// The message of the std::out_of_range that the call throws, or "" if none.
std::string out_of_range_message(const std::function<void()>& call) {
    try {
        call();
    } catch (const std::out_of_range& e) {
        return e.what();
    }
    return "";
}

// Byte i holds 0x10 + i, so counting(8) is 0x10 to 0x17 and every position is easy to recognise.
ByteArray counting(std::uint32_t size) {
    ByteArray bytes;
    for (std::uint32_t i = 0; i < size; ++i) bytes.add_byte(0x10 + i);
    return bytes;
}

TEST(ByteArray, ReadsLittleAndBigEndian) {
    const ByteArray bytes = {0x12, 0x34, 0x56, 0x78, 0x9A};
    EXPECT_EQ(bytes.get_byte(4), 0x9A);
    EXPECT_EQ(bytes.get_word(0), 0x3412);
    EXPECT_EQ(bytes.get_word_be(0), 0x1234);
    // get_word(3) takes bytes 3 and 4, 0x78 then 0x9A, low byte first, giving 0x9A78.
    EXPECT_EQ(bytes.get_word(3), 0x9A78);
    EXPECT_EQ(bytes.get_long(0), 0x78563412u);
    EXPECT_EQ(bytes.get_long_be(0), 0x12345678u);
    // get_long(1) takes bytes 1 to 4 (0x34 0x56 0x78 0x9A): 0x9A785634 read little-endian,
    // 0x3456789A read big-endian.
    EXPECT_EQ(bytes.get_long(1), 0x9A785634u);
    EXPECT_EQ(bytes.get_long_be(1), 0x3456789Au);
}

TEST(ByteArray, ReadsPastTheEndFailWithVector) {
    const ByteArray bytes = counting(8);
    struct Case {
        std::string name;
        std::function<void()> read;
    };
    // Each read needs one byte past the eight there are. Position 0xFFFFFFFE plus the three bytes
    // after it passes the top of the 32-bit range, and that read must still fail.
    const std::vector<Case> cases = {
        {"get_byte at size", [&] { bytes.get_byte(8); }},
        {"get_word at size - 1", [&] { bytes.get_word(7); }},
        {"get_word_be at size - 1", [&] { bytes.get_word_be(7); }},
        {"get_long at size - 3", [&] { bytes.get_long(5); }},
        {"get_long_be at size - 3", [&] { bytes.get_long_be(5); }},
        {"get_long near the top of the position range", [&] { bytes.get_long(0xFFFFFFFEu); }},
        {"slice to size + 1", [&] { bytes.slice(0, 9); }},
        {"slice starting past the end", [&] { bytes.slice(9, 10); }},
    };
    for (const auto& c : cases) EXPECT_EQ(out_of_range_message(c.read), "vector") << c.name;

    // The last reads that fit still succeed: get_word(6) reads 0x16 0x17 as 0x1716.
    EXPECT_EQ(bytes.get_word(6), 0x1716);
    EXPECT_EQ(bytes.get_long(4), 0x17161514u);
    EXPECT_EQ(bytes.get_byte(7), 0x17);
}

TEST(ByteArray, SliceCopiesTheRangeAndIsEmptyWhenEndIsNotAfterStart) {
    const ByteArray bytes = counting(8);
    EXPECT_EQ(bytes.slice(2, 5), (ByteArray{0x12, 0x13, 0x14}));
    EXPECT_EQ(bytes.slice(0, 8), bytes);
    EXPECT_TRUE(bytes.slice(5, 5).empty());
    // An end that is not after the start gives an empty slice, not an error, even from a start of
    // 100. slice(9, 10), by contrast, fails.
    EXPECT_TRUE(bytes.slice(6, 5).empty());
    EXPECT_TRUE(bytes.slice(100, 5).empty());
}

TEST(ByteArray, AppendsInTheirByteOrders) {
    ByteArray bytes;
    bytes.add_long(1);
    EXPECT_EQ(bytes, (ByteArray{0x01, 0x00, 0x00, 0x00}));

    bytes.clear();
    bytes.add_long_be(1);
    EXPECT_EQ(bytes, (ByteArray{0x00, 0x00, 0x00, 0x01}));

    bytes.clear();
    // Appends keep only the low bits that fit: 0x1AB adds byte 0xAB, and word 0xABCD1234 adds
    // 0x34, 0x12.
    bytes.add_byte(0x1AB);
    bytes.add_word(0xABCD1234);
    bytes.add_word_be(0x1234);
    bytes.add_long(0x11223344);
    bytes.add_long_be(0x11223344);
    EXPECT_EQ(bytes, (ByteArray{0xAB, 0x34, 0x12, 0x12, 0x34, 0x44, 0x33, 0x22, 0x11, 0x11, 0x22, 0x33, 0x44}));

    bytes.clear();
    bytes.add_bytes(ByteArray{1, 2});
    bytes.add_string("ab\0c", 4);
    // add_string copies exactly the count given: 4 keeps the embedded zero, and 2 drops the 'z'.
    bytes.add_string("xyz", 2);
    EXPECT_EQ(bytes, (ByteArray{1, 2, 'a', 'b', 0, 'c', 'x', 'y'}));
}

TEST(ByteArray, WritesInPlaceInTheirByteOrders) {
    ByteArray bytes(12, 0);
    bytes.set_byte(0, 0x1FF);
    bytes.set_word(1, 0xFFFF1234);
    bytes.set_word_be(3, 0x1234);
    bytes.set_long(5, 0x11223344);
    EXPECT_EQ(bytes, (ByteArray{0xFF, 0x34, 0x12, 0x12, 0x34, 0x44, 0x33, 0x22, 0x11, 0, 0, 0}));

    bytes.set_long_be(8, 0x11223344);
    EXPECT_EQ(bytes.get_long(8), 0x44332211u);
    EXPECT_EQ(bytes.size(), 12u);

    bytes.set_bytes(9, ByteArray{0xA1, 0xA2});
    bytes.set_string(0, "pq", 2);
    // set_string writes no closing zero, so byte 2 keeps its 0x12.
    EXPECT_EQ(bytes, (ByteArray{'p', 'q', 0x12, 0x12, 0x34, 0x44, 0x33, 0x22, 0x11, 0xA1, 0xA2, 0x44}));
}

TEST(ByteArray, WritesStoreTheLeadingBytesBeforeFailingAtTheEnd) {
    struct Case {
        std::string name;
        std::function<void(ByteArray&)> write;
        ByteArray expected;  // the six bytes after the failure
        std::string message;
    };
    // A six-byte array fails at offset 6 for every case here. set_long at 4, for example, stores
    // 0x44 and 0x33 at offsets 4 and 5 and then fails.
    const std::string at_six = "Offset 6 is out of range from ByteArray";
    const std::vector<Case> cases = {
        {"set_byte at size", [](ByteArray& b) { b.set_byte(6, 1); }, {0, 0, 0, 0, 0, 0}, at_six},
        {"set_byte far past", [](ByteArray& b) { b.set_byte(4000000000u, 1); }, {0, 0, 0, 0, 0, 0},
         "Offset 4000000000 is out of range from ByteArray"},
        {"set_word at size - 1", [](ByteArray& b) { b.set_word(5, 0x1234); }, {0, 0, 0, 0, 0, 0x34}, at_six},
        {"set_word_be at size - 1", [](ByteArray& b) { b.set_word_be(5, 0x1234); }, {0, 0, 0, 0, 0, 0x12}, at_six},
        {"set_long at size - 2", [](ByteArray& b) { b.set_long(4, 0x11223344); }, {0, 0, 0, 0, 0x44, 0x33}, at_six},
        {"set_long_be at size - 2", [](ByteArray& b) { b.set_long_be(4, 0x11223344); },
         {0, 0, 0, 0, 0x11, 0x22}, at_six},
        {"set_bytes at size - 1", [](ByteArray& b) { b.set_bytes(5, ByteArray{7, 8, 9}); }, {0, 0, 0, 0, 0, 7},
         at_six},
        {"set_string at size - 3", [](ByteArray& b) { b.set_string(3, "abcd", 4); }, {0, 0, 0, 'a', 'b', 'c'},
         at_six},
    };
    for (const auto& c : cases) {
        ByteArray bytes(6, 0);
        EXPECT_EQ(out_of_range_message([&] { c.write(bytes); }), c.message) << c.name;
        EXPECT_EQ(bytes, c.expected) << c.name;
    }
}

TEST(ByteArray, SwapsBytesOfValues) {
    // swap_word swaps only the low two bytes and keeps the high ones: 0x11223344 becomes
    // 0x11224433.
    EXPECT_EQ(swap_word(0x11223344), 0x11224433u);
    EXPECT_EQ(swap_word(0x00001234), 0x00003412u);
    EXPECT_EQ(swap_long(0x11223344), 0x44332211u);
    EXPECT_EQ(swap_long(0x000000FF), 0xFF000000u);
}

}  // namespace
}  // namespace kelmora
