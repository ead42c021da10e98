/*
 * Checks the EZ codec, which stores data as a six-byte header followed by a stream of literal
 * bytes and escapes. In that stream 0xAD starts an escape: 0xAD 0x00 is a literal 0xAD, 0xAD d n
 * copies n bytes from d back, and 0xAD 0xFF 0x00 ends the block. Fixed cases pin the exact bytes
 * the encoder emits and the errors the decoder raises. Seeded data then checks that encoding
 * round-trips, keeps every copy inside its 32,768-byte stretch and matches a plain reference
 * search.
 */
#include "gamefiles/ez_codec.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <random>
#include <string>
#include <vector>

#include "support/randomizer_error.hpp"

namespace kelmora {
namespace {

// Header given to the encoder, which emits it unchanged ahead of the stream.
const ByteArray HEADER = {0x45, 0x5A, 0x00, 0x00, 0x00, 0x00};

// Puts a stream behind a header whose last four bytes are not zero; the decode cases show those
// bytes do not stop decoding.
ByteArray block(const ByteArray& stream) {
    ByteArray result = {0x45, 0x5A, 0x11, 0x22, 0x33, 0x44};
    result.add_bytes(stream);
    return result;
}

ByteArray joined(std::initializer_list<ByteArray> parts) {
    ByteArray result;
    for (const ByteArray& part : parts) result.add_bytes(part);
    return result;
}

TEST(EzEncode, EmptyDataGivesTheHeaderAndTheEndCode) {
    EXPECT_EQ(ez_encode({}, HEADER), joined({HEADER, {0xAD, 0xFF, 0x00}}));
}

TEST(EzEncode, ARunIsCodedAsALiteralAndCopiesOfTheLastByte) {
    // 300 zeros give one literal, then a copy of 255 bytes from 1 back and one of 44 (0x2C): 1 +
    // 255 + 44 = 300.
    EXPECT_EQ(ez_encode(ByteArray(300, 0), HEADER),
              joined({HEADER, {0x00, 0xAD, 0x01, 0xFF, 0xAD, 0x01, 0x2C, 0xAD, 0xFF, 0x00}}));
}

TEST(EzEncode, TheEscapeByteIsDoubledAsALiteralAndCopiedLikeAnyOther) {
    // Of five 0xAD bytes, the first becomes the doubled literal 0xAD 0x00, and the other four a
    // copy of length 4 from 1 back.
    EXPECT_EQ(ez_encode(ByteArray(5, 0xAD), HEADER), joined({HEADER, {0xAD, 0x00, 0xAD, 0x01, 0x04, 0xAD, 0xFF, 0x00}}));
}

TEST(EzEncode, KeepsTheHeaderBytesItIsGiven) {
    const ByteArray header = {0x45, 0x5A, 0x01, 0x02, 0x03, 0x04};
    EXPECT_EQ(ez_encode({0x41}, header), joined({header, {0x41, 0xAD, 0xFF, 0x00}}));
}

TEST(EzEncode, ChoosesTheLongestMatchAndTheNearestAmongEqualOnes) {
    struct Case {
        std::string name;
        std::string data;
        ByteArray stream;
    };
    // A copy costs three bytes, so shorter matches stay literal. For the second "abcd" repeat, the
    // matches 5 and 10 back are equally long and the nearer one wins. In the next case, "abcde" 11
    // back beats "abcd" 5 back. In "abcdabc", only three bytes remain, too few to copy.
    const std::vector<Case> cases = {
        {"three equal bytes are never copied", "abcXabc", {'a', 'b', 'c', 'X', 'a', 'b', 'c'}},
        {"nearest of two equally long matches", "abcdXabcdYabcdZ",
         {'a', 'b', 'c', 'd', 'X', 0xAD, 5, 4, 'Y', 0xAD, 5, 4, 'Z'}},
        {"a longer match further back wins", "abcdeXabcdYabcde",
         {'a', 'b', 'c', 'd', 'e', 'X', 0xAD, 6, 4, 'Y', 0xAD, 11, 5}},
        {"a copy overlapping the bytes it makes", "abababab", {'a', 'b', 0xAD, 2, 6}},
        {"a match never runs past the end of the data", "abcdabc", {'a', 'b', 'c', 'd', 'a', 'b', 'c'}},
    };
    for (const Case& c : cases) {
        const ByteArray data(c.data.begin(), c.data.end());
        EXPECT_EQ(ez_encode(data, HEADER), joined({HEADER, c.stream, {0xAD, 0xFF, 0x00}})) << c.name;
    }
}

TEST(EzEncode, CopiesReachBackAtMost255Bytes) {
    // A block of 8 bytes repeated 255 bytes later is copied; 256 bytes
    // later it is not.
    for (const std::size_t distance : {255u, 256u}) {
        ByteArray data;
        for (std::size_t i = 0; i < distance; ++i) data.add_byte(static_cast<std::uint32_t>(i));
        for (std::size_t i = 0; i < 8; ++i) data.add_byte(static_cast<std::uint32_t>(i));
        const ByteArray encoded = ez_encode(data, HEADER);
        // If the block is copied, the stream holds the distinct bytes as literals (one extra byte
        // for the doubled 0xAD among them), one 3-byte copy and the 3-byte end code, after the 6
        // header bytes.
        const bool copied = encoded.size() == HEADER.size() + 3 + 3 + data.size() - 8 + 1;  // 0xAD doubled once
        EXPECT_EQ(copied, distance == 255) << distance;
        EXPECT_EQ(ez_decode(encoded, data.size()), data);
    }
}

TEST(EzEncode, EachStretchOf32768BytesIsCodedOnItsOwn) {
    const ByteArray encoded = ez_encode(ByteArray(32768 + 10, 0), HEADER);
    ByteArray stream = {0x00};
    // The first stretch is one literal, 128 copies of 255 and one of 127 (1 + 32640 + 127 =
    // 32768). The next stretch starts over with a literal, because copies never reach back into an
    // earlier stretch.
    for (int i = 0; i < 128; ++i) stream.add_bytes({0xAD, 0x01, 0xFF});
    stream.add_bytes({0xAD, 0x01, 0x7F});  // up to the end of the first stretch
    stream.add_bytes({0x00, 0xAD, 0x01, 0x09, 0xAD, 0xFF, 0x00});
    EXPECT_EQ(encoded, joined({HEADER, stream}));
}

TEST(EzDecode, DecodesEachKindOfItem) {
    EXPECT_EQ(ez_decode(block({0x41, 0xAD, 0x00, 0x42, 0xAD, 0xFF, 0x00}), 100), (ByteArray{0x41, 0xAD, 0x42}));
    // A copy from as far back as the output reaches, and overlapping ones.
    EXPECT_EQ(ez_decode(block({0x41, 0x42, 0xAD, 0x02, 0x05, 0xAD, 0xFF, 0x00}), 100),
              (ByteArray{0x41, 0x42, 0x41, 0x42, 0x41, 0x42, 0x41}));
    // One literal and then a copy of 255 from 1 back overlaps its own output and gives 256 equal
    // bytes.
    EXPECT_EQ(ez_decode(block({0x41, 0xAD, 0x01, 0xFF, 0xAD, 0xFF, 0x00}), 1000), ByteArray(256, 0x41));
    // Bytes after the end code are ignored.
    EXPECT_EQ(ez_decode(block({0x41, 0xAD, 0xFF, 0x00, 0xAD}), 100), (ByteArray{0x41}));
    EXPECT_TRUE(ez_decode(block({0xAD, 0xFF, 0x00}), 0).empty());
}

TEST(EzDecode, RejectsMalformedBlocks) {
    struct Case {
        std::string name;
        ByteArray block;
        std::string error;
    };
    // A copy may reach back only as far as the bytes already output, and it must copy at least one
    // byte. Two bytes out and a distance of 3 is one byte too far.
    const std::vector<Case> cases = {
        {"five bytes", {0x45, 0x5A, 0, 0, 0}, "EZ: not a texture block"},
        {"wrong letters", {0x45, 0x59, 0, 0, 0, 0, 0xAD, 0xFF, 0x00}, "EZ: not a texture block"},
        {"header only", block({}), "EZ: block ended without terminator"},
        {"no end code", block({0x41, 0x42}), "EZ: block ended without terminator"},
        {"escape at the end", block({0x41, 0xAD}), "EZ: truncated escape"},
        {"match without its length", block({0x41, 0xAD, 0x01}), "EZ: truncated match"},
        {"end code without its zero", block({0x41, 0xAD, 0xFF}), "EZ: truncated match"},
        {"nothing to copy from", block({0xAD, 0x05, 0x03}), "EZ: invalid match"},
        {"copy from one byte too far back", block({0x41, 0x42, 0xAD, 0x03, 0x01, 0xAD, 0xFF, 0x00}), "EZ: invalid match"},
        {"copy of zero bytes", block({0x41, 0xAD, 0x01, 0x00, 0xAD, 0xFF, 0x00}), "EZ: invalid match"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(randomizer_error([&] { ez_decode(c.block, 1000); }), c.error) << c.name;
    }
}

TEST(EzDecode, TheSizeLimitIsInclusive) {
    const ByteArray three = block({0x41, 0x41, 0x41, 0xAD, 0xFF, 0x00});
    EXPECT_EQ(ez_decode(three, 3), ByteArray(3, 0x41));
    // The limit is the most output allowed: three bytes fit a limit of 3 and fail a limit of 2.
    EXPECT_EQ(randomizer_error([&] { ez_decode(three, 2); }), "EZ: texture exceeds size limit");
    // A copy that passes the limit fails even without an end code after it.
    EXPECT_EQ(randomizer_error([&] { ez_decode(block({0x41, 0xAD, 0x01, 0xFF}), 0x40); }),
              "EZ: texture exceeds size limit");
}

// Checks the stream of an encoded block: every copy is 4 to 255 bytes long,
// reaches back 1 to 255 bytes and stays inside its 32,768-byte stretch of
// the data; every escape byte is a doubled literal, a copy or the end code.
void expect_copies_within_their_stretch(const ByteArray& encoded, std::size_t data_size) {
    // The stream starts after the six header bytes. out counts decoded bytes so that each copy can
    // be checked against its stretch.
    std::size_t p = 6;
    std::size_t out = 0;
    while (true) {
        ASSERT_LT(p, encoded.size());
        if (encoded[p] != 0xAD) {
            ++out;
            ++p;
            continue;
        }
        ASSERT_LT(p + 1, encoded.size());
        const std::size_t d = encoded[p + 1];
        if (d == 0) {
            ++out;
            p += 2;
            continue;
        }
        ASSERT_LT(p + 2, encoded.size());
        const std::size_t n = encoded[p + 2];
        if (d == 0xFF && n == 0) break;
        // stretch is the start of the stretch holding out. For out = 40000 it is 32768, so a copy
        // may reach back at most 7232 bytes and must end by 65536.
        const std::size_t stretch = out - out % 32768;
        ASSERT_GE(n, 4u) << "at output " << out;
        ASSERT_LE(d, out - stretch) << "at output " << out;
        ASSERT_LE(out + n, std::min(stretch + 32768, data_size)) << "at output " << out;
        out += n;
        p += 3;
    }
    EXPECT_EQ(out, data_size);
    // The end code must be the last three bytes, so nothing follows it.
    EXPECT_EQ(p + 3, encoded.size());
}

// Data with what the codec must handle: runs, repeats at distances 255 and
// 256, noise, escape bytes alone and in runs, across many stretches.
ByteArray structured_data(std::uint32_t seed, std::size_t size) {
    // The fixed seed makes the data the same on every run.
    std::mt19937 generator(seed);
    const auto below = [&](std::uint32_t n) { return generator() % n; };
    ByteArray data;
    while (data.size() < size) {
        switch (below(6)) {
        case 0: data.insert(data.end(), 1 + below(600), static_cast<std::uint8_t>(below(256))); break;
        case 1: data.insert(data.end(), 1 + below(300), 0xAD); break;
        case 2:
        case 3: {
            const std::size_t distance = below(2) == 0 ? 255 : 256;
            // A repeat needs at least as many earlier bytes as its distance; otherwise this round
            // adds nothing and the loop draws again.
            if (data.size() < distance) break;
            const std::size_t length = 1 + below(400);
            for (std::size_t k = 0; k < length; ++k) data.push_back(data[data.size() - distance]);
            break;
        }
        case 4:
            for (std::size_t k = 1 + below(100); k > 0; --k) data.push_back(static_cast<std::uint8_t>(generator()));
            break;
        default:
            for (std::size_t k = 1 + below(50); k > 0; --k) data.push_back(below(3) == 0 ? 0xAD : below(4));
            break;
        }
    }
    // The last piece may go past size, so the data is cut to the exact length.
    data.resize(size);
    return data;
}

TEST(EzCodec, StructuredDataComesBackWhole) {
    for (const std::uint32_t seed : {1u, 2u, 3u, 4u, 5u, 6u, 7u, 8u}) {
        // Each size is above 100,000, so the data spans several 32,768-byte stretches and differs
        // from seed to seed.
        const std::size_t size = 100000 + 977 * seed;
        const ByteArray data = structured_data(seed, size);
        const ByteArray encoded = ez_encode(data, HEADER);
        expect_copies_within_their_stretch(encoded, data.size());
        EXPECT_EQ(ez_decode(encoded, data.size()), data) << "seed " << seed;
    }
}

// The encoder's choices written out plainly, one candidate at a time.
ByteArray reference_encode(const ByteArray& data) {
    ByteArray out = HEADER;
    const std::size_t size = data.size();
    std::size_t i = 0;
    while (i < size) {
        const std::size_t stretch = i - i % 32768;
        // room is what is left before the stretch or the data ends, so no copy crosses either.
        const std::size_t room = std::min(stretch + 32768 - i, size - i);
        const std::size_t cap = std::min<std::size_t>(room, 255);
        std::size_t best = 0;
        std::size_t from = 0;
        // i + 3 <= size keeps the three-byte comparison below inside the data.
        if (i + 3 <= size && room >= 4) {
            // Candidates run from nearest to farthest, within the stretch and 255 bytes back. A
            // later one replaces the best only if it is strictly longer, so ties go to the
            // nearest. The scan stops once a match reaches cap.
            for (std::size_t p = i; p-- > stretch && i - p <= 255 && best < cap;) {
                if (data[p] != data[i] || data[p + 1] != data[i + 1] || data[p + 2] != data[i + 2]) continue;
                std::size_t length = 3;
                while (length < cap && data[p + length] == data[i + length]) ++length;
                if (length > best) {
                    best = length;
                    from = p;
                }
            }
        }
        if (best >= 4) {
            out.add_bytes({0xAD, static_cast<std::uint8_t>(i - from), static_cast<std::uint8_t>(best)});
            i += best;
        } else {
            out.add_byte(data[i]);
            if (data[i] == 0xAD) out.add_byte(0);
            ++i;
        }
    }
    out.add_bytes({0xAD, 0xFF, 0x00});
    return out;
}

TEST(EzCodec, EncodingMakesTheSameChoicesAsAPlainSearch) {
    for (const std::uint32_t seed : {11u, 12u, 13u}) {
        const ByteArray data = structured_data(seed, 70000);
        EXPECT_EQ(ez_encode(data, HEADER), reference_encode(data)) << "seed " << seed;
    }
    // Few distinct bytes make long chains of equal keys.
    std::mt19937 generator(14);
    ByteArray sparse;
    for (int i = 0; i < 40000; ++i) sparse.push_back(static_cast<std::uint8_t>(generator() % 3));
    EXPECT_EQ(ez_encode(sparse, HEADER), reference_encode(sparse));
}

}  // namespace
}  // namespace kelmora
