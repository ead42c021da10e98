/*
 * Tests base64_encode against fixed texts with "=" padding, the lenient base64_decode on padded,
 * unpadded, cut and foreign input, and round trips of every length from 0 to 11 bytes.
 */
#include "app/base64.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kelmora {
namespace {

using Bytes = std::vector<uint8_t>;

TEST(Base64, Encode) {
    struct Case {
        Bytes bytes;
        std::string text;
    };
    const std::vector<Case> cases = {
        {{}, ""},
        {{'A'}, "QQ=="},
        {{'A', 'B'}, "QUI="},
        {{'A', 'B', 'C'}, "QUJD"},
        {{0x1A, 0x08, 0x06, 0x00, 0x00}, "GggGAAA="},
        {{0xFB, 0xFF, 0xBF}, "+/+/"},
    };
    for (const Case& c : cases) EXPECT_EQ(base64_encode(c.bytes), c.text);
}

TEST(Base64, LenientDecode) {
    struct Case {
        std::string text;
        Bytes bytes;
    };
    // "QUI" gives the same two bytes as "QUI=", so padding is optional; a space, a non-ASCII byte
    // or "=" ends decoding, and only whole bytes read so far are kept ("QU" is 12 bits, one byte).
    const std::vector<Case> cases = {
        {"QUJD", {'A', 'B', 'C'}},
        {"QUI=", {'A', 'B'}},
        {"QUI", {'A', 'B'}},
        {"QU=I", {'A'}},                 // stops at the "="
        {"QUI/", {0x41, 0x42, 0x3F}},
        {"Q", {}},                       // a lone character gives no byte
        {".QUJD", {}},                   // stops at the first foreign character
        {"QUJD QUJD", {'A', 'B', 'C'}},
        {"", {}},
        {"GggGAAA=", {0x1A, 0x08, 0x06, 0x00, 0x00}},
        {"QUJD\xC3\xA9QUJD", {'A', 'B', 'C'}},
    };
    for (const Case& c : cases) EXPECT_EQ(base64_decode(c.text), c.bytes) << c.text;
}

TEST(Base64, RoundTripsEveryLength) {
    Bytes bytes;
    for (int length = 0; length < 12; ++length) {
        EXPECT_EQ(base64_decode(base64_encode(bytes)), bytes) << length;
        // Each byte is length * 37 + 200 cut to eight bits: 200, 237, 18 for lengths 0, 1, 2.
        bytes.push_back(static_cast<uint8_t>(length * 37 + 200));
    }
}

}  // namespace
}  // namespace kelmora
