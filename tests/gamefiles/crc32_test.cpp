/*
 * Checks crc32 against the standard CRC-32 check values, which zlib also gives, including 0 for
 * empty input. crc_of passes the string's bytes as a byte span.
 */
#include "gamefiles/crc32.hpp"

#include <gtest/gtest.h>

#include <string_view>

#include "gamefiles/byte_array.hpp"

namespace kelmora {
namespace {

std::uint32_t crc_of(std::string_view text) {
    return crc32({reinterpret_cast<const std::uint8_t*>(text.data()), text.size()});
}

TEST(Crc32, CheckValuesOfZlib) {
    EXPECT_EQ(crc_of("123456789"), 0xCBF43926u);
    EXPECT_EQ(crc_of(""), 0u);
    EXPECT_EQ(crc_of("a"), 0xE8B7BE43u);
    EXPECT_EQ(crc_of("The quick brown fox jumps over the lazy dog"), 0x414FA339u);
    EXPECT_EQ(crc32(ByteArray(32, 0)), 0x190A55ADu);
}

}  // namespace
}  // namespace kelmora
