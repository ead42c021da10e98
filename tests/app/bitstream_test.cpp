/*
 * Tests BitstreamWriter and Bitstream: order-0 Exp-Golomb codes written most significant bit
 * first, 32-bit words that need not start on a byte boundary, texts of Golomb codes ended by a
 * terminator, and the errors a reader raises. The writer's used() gives the filled bits of its
 * last byte. A reader throws RandomizerException for a request over 32 bits and BitstreamEndOfData
 * when its data runs out, and the tests check that a refused read consumes nothing.
 */
#include "app/bitstream.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "app/base64.hpp"

namespace kelmora {
namespace {

using Bytes = std::vector<uint8_t>;

// Makes one read through the member pointer and returns its RandomizerException text, or "" when
// the read returns normally.
std::string read_error(Bitstream& stream, uint32_t (Bitstream::*read)()) {
    try {
        (stream.*read)();
    } catch (const RandomizerException& e) {
        return e.what();
    }
    return "";
}

TEST(BitstreamWriter, GolombCodes) {
    struct Case {
        uint32_t value;
        Bytes bytes;
        uint8_t used;
    };
    // Each code is value + 1 in binary after one zero fewer than its length: 12 becomes 13 = 1101,
    // written 000 1101, seven bits in 0x1A with used() 7; 9999 becomes 10000, 14 bits after 13
    // zeros, 27 bits with 3 used in the fourth byte.
    const std::vector<Case> cases = {
        {0, {0x80}, 1},
        {1, {0x40}, 3},           // 010
        {2, {0x60}, 3},           // 011
        {3, {0x20}, 5},           // 00100
        {12, {0x1A}, 7},          // 0001101
        {255, {0x00, 0x80, 0x00}, 1},
        {9999, {0x00, 0x04, 0xE2, 0x00}, 3},
    };
    for (const Case& c : cases) {
        BitstreamWriter writer;
        writer.write_golomb(c.value);
        EXPECT_EQ(writer.bytes(), c.bytes) << c.value;
        EXPECT_EQ(writer.used(), c.used) << c.value;
    }
}

TEST(BitstreamWriter, GolombThenUnalignedU32) {
    BitstreamWriter writer;
    writer.write_golomb(12);
    writer.write_u32(772);
    // The u32 follows the seven code bits at once, low byte first and each byte high bit first:
    // 772 is 0x04, 0x03, 0x00, 0x00, starting at the eighth bit, which turns the bytes into 0x08,
    // 0x06; 7 + 32 = 39 bits leave 7 used in the fifth byte.
    EXPECT_EQ(writer.bytes(), (Bytes{0x1A, 0x08, 0x06, 0x00, 0x00}));
    EXPECT_EQ(writer.used(), 7);
    EXPECT_EQ(base64_encode(writer.bytes()), "GggGAAA=");
}

TEST(Bitstream, ReadsGolombThenUnalignedU32) {
    const Bytes bytes = {0x1A, 0x08, 0x06, 0x00, 0x00};
    Bitstream stream(bytes);
    EXPECT_EQ(stream.read_golomb(), 12u);
    EXPECT_EQ(stream.read_u32(), 772u);
}

TEST(Bitstream, RoundTripsNumbersAndText) {
    const std::vector<uint32_t> numbers = {0, 1, 7, 8, 255, 256, 9999, 65535, 0x7FFFFFFF, 0x80000000, 0xFFFFFFFD};
    BitstreamWriter writer;
    // The leading bit puts every later code and word off the byte boundaries.
    writer.write_bit(true);
    for (uint32_t n : numbers) {
        writer.write_golomb(n);
        writer.write_u32(n ^ 0xA5A5A5A5);
    }
    writer.write_string("[{\"entry\":1}]\xC3\xA9");
    writer.write_bit(true);

    Bitstream stream(writer.bytes());
    EXPECT_EQ(stream.read_bit(), 1u);
    for (uint32_t n : numbers) {
        EXPECT_EQ(stream.read_golomb(), n);
        EXPECT_EQ(stream.read_u32(), n ^ 0xA5A5A5A5);
    }
    EXPECT_EQ(stream.read_string(), "[{\"entry\":1}]\xC3\xA9");
    EXPECT_EQ(stream.read_bit(), 1u);
}

TEST(Bitstream, ReadBitsCountsAndLimit) {
    const Bytes bytes = {0xB4, 0xFF};  // 1011 0100
    Bitstream stream(bytes);
    EXPECT_EQ(stream.read_bits(0), 0u);
    try {
        stream.read_bits(33);
        FAIL() << "33 bits were read";
    } catch (const RandomizerException& e) {
        EXPECT_STREQ(e.what(), "Cannot read more than 32 bits using Bitstream");
    }
    // Neither call consumed anything.
    EXPECT_EQ(stream.read_bits(3), 0b101u);
    EXPECT_EQ(stream.read_bits(5), 0b10100u);
}

// With a prefix of exactly 32 zeros the read returns the 32 bits after the one bit as they stand.
TEST(Bitstream, GolombWithThirtyTwoZerosReadsTheFollowingBits) {
    BitstreamWriter writer;
    for (int i = 0; i < 32; ++i) writer.write_bit(false);
    writer.write_bit(true);
    const uint32_t rest = 0xDEADBEEF;
    for (int i = 31; i >= 0; --i) writer.write_bit(((rest >> i) & 1u) != 0);
    Bitstream stream(writer.bytes());
    EXPECT_EQ(stream.read_golomb(), rest);
}

TEST(Bitstream, GolombWithThirtyThreeZerosFails) {
    BitstreamWriter writer;
    for (int i = 0; i < 33; ++i) writer.write_bit(false);
    writer.write_bit(true);
    for (int i = 0; i < 40; ++i) writer.write_bit(true);
    Bitstream stream(writer.bytes());
    EXPECT_EQ(read_error(stream, &Bitstream::read_golomb), "Cannot read more than 32 bits using Bitstream");
}

TEST(Bitstream, ReadStringStopsAtCodeWithZeroLowByte) {
    // A code whose low byte is zero ends the text, so 256 ends it as 0 does; the reader stops
    // right after the terminator, leaving 0x63 as the next code.
    for (uint32_t terminator : {0u, 256u}) {
        BitstreamWriter writer;
        writer.write_golomb(0x61);
        writer.write_golomb(0x62);
        writer.write_golomb(terminator);
        writer.write_golomb(0x63);
        Bitstream stream(writer.bytes());
        EXPECT_EQ(stream.read_string(), "ab") << terminator;
        EXPECT_EQ(stream.read_golomb(), 0x63u) << terminator;
    }
}

TEST(Bitstream, NeverReadsPastItsData) {
    const Bytes one_byte = {0xFF};
    Bitstream bits(one_byte);
    EXPECT_EQ(bits.read_bits(8), 0xFFu);
    EXPECT_THROW(bits.read_bit(), BitstreamEndOfData);

    const Bytes none;
    Bitstream empty(none);
    EXPECT_THROW(empty.read_golomb(), BitstreamEndOfData);

    // Zeros up to the end: the one bit that would end the code never comes.
    const Bytes zeros = {0x00, 0x00};
    Bitstream golomb(zeros);
    EXPECT_THROW(golomb.read_golomb(), BitstreamEndOfData);

    // 24 bits cannot fill a 32-bit word.
    const Bytes short_u32 = {0x01, 0x02, 0x03};
    Bitstream u32(short_u32);
    EXPECT_THROW(u32.read_u32(), BitstreamEndOfData);

    // A text without its terminator.
    BitstreamWriter writer;
    writer.write_golomb('a');
    Bitstream text(writer.bytes());
    EXPECT_THROW(text.read_string(), BitstreamEndOfData);
}

}  // namespace
}  // namespace kelmora
