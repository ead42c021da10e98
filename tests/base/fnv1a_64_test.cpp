/*
 * Checks fnv1a_64 against fixed 64-bit digests, and that its byte-buffer form gives the text
 * form's digest for the same bytes.
 */
#include "base/fnv1a_64.hpp"

#include <gtest/gtest.h>

#include <cstdint>

namespace kelmora {
namespace {

TEST(Fnv1a64, KnownDigests) {
    EXPECT_EQ(fnv1a_64(""), 0xCBF29CE484222325u);
    EXPECT_EQ(fnv1a_64("a"), 0xAF63DC4C8601EC8Cu);
    EXPECT_EQ(fnv1a_64("foobar"), 0x85944171F73967E8u);
    const std::uint8_t bytes[] = {'f', 'o', 'o', 'b', 'a', 'r'};
    EXPECT_EQ(fnv1a_64(bytes, sizeof bytes), 0x85944171F73967E8u);
}

}  // namespace
}  // namespace kelmora
