/*
 * Tests map header parsing and bounds-checked slicing. require_map_format throws errors prefixed
 * with "Dream prompt: ". parse_map_header reads seven 32-bit section offsets from a map's first 28
 * bytes and rejects short, unordered, misaligned or out-of-range layouts. checked_slice copies
 * only ranges inside the bytes.
 */
#include "gamefiles/map_header.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gamefiles/map_format.hpp"
#include "support/map_archive_fixture.hpp"
#include "support/randomizer_error.hpp"

namespace kelmora {
namespace {

// A map of `size` bytes whose header holds the seven words.
ByteArray header_map(const std::vector<std::uint32_t>& words, std::uint32_t size) {
    ByteArray map;
    for (const std::uint32_t word : words) map.add_long(word);
    // Filler 0xEE pads the map to size after the header words.
    map.resize(size, 0xEE);
    return map;
}

TEST(MapFormat, FailuresCarryTheDreamPromptPrefix) {
    // A passing check throws nothing, which randomizer_error reports as an empty string.
    EXPECT_EQ(randomizer_error([] { require_map_format(true, "anything"); }), "");
    EXPECT_EQ(randomizer_error([] { require_map_format(false, "sprite lists"); }), "Dream prompt: sprite lists");
}

TEST(MapHeader, ReadsTheSectionOffsets) {
    // Sections of 4, 0, 8, 0, 4, 0 and 1 bytes follow a 28-byte header, so the offsets run 28, 32,
    // 32, 40, 40, 44, 44. The last section's length appears nowhere in the header.
    const ByteArray map = testing::make_map({{1, 2, 3, 4}, {}, {5, 6, 7, 8, 9, 10, 11, 12}, {}, {13, 14, 15, 16}, {}, {17}});
    const MapHeader header = parse_map_header(map);
    EXPECT_EQ(header.offsets, (std::array<std::uint32_t, 7>{28, 32, 32, 40, 40, 44, 44}));
}

TEST(MapHeader, AHeaderAloneWithEmptySectionsPasses) {
    const MapHeader header = parse_map_header(header_map({28, 28, 28, 28, 28, 28, 28}, 28));
    for (const std::uint32_t offset : header.offsets) EXPECT_EQ(offset, 28u);
}

TEST(MapHeader, RejectsMalformedLayouts) {
    struct Case {
        std::string name;
        ByteArray map;
        std::string error;
    };
    // Section 0 must start right at 28. Offsets must not decrease, must be multiples of 4 and must
    // not pass the map's end. 0xFFFFFFFC is aligned but far past the 64-byte map.
    const std::vector<Case> cases = {
        {"27 bytes", ByteArray(27, 28), "map header"},
        {"empty", ByteArray{}, "map header"},
        {"section 0 not after the header", header_map({32, 32, 32, 32, 32, 32, 32}, 64), "section0"},
        {"section 3 before section 2", header_map({28, 32, 40, 38, 40, 40, 40}, 64), "section layout"},
        {"section 3 four bytes before section 2", header_map({28, 32, 40, 36, 40, 40, 40}, 64), "section layout"},
        {"offset not a multiple of 4", header_map({28, 30, 32, 32, 32, 32, 32}, 64), "section layout"},
        {"section 6 past the end", header_map({28, 28, 28, 28, 28, 28, 68}, 64), "section layout"},
        {"section 5 past the end", header_map({28, 28, 28, 28, 28, 68, 68}, 64), "section layout"},
        {"offset near the top of 32 bits", header_map({28, 28, 28, 28, 28, 28, 0xFFFFFFFCu}, 64), "section layout"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(randomizer_error([&] { parse_map_header(c.map); }), "Dream prompt: " + c.error) << c.name;
    }
    // A last section that ends exactly at the end of the map is inside it.
    EXPECT_NO_THROW(parse_map_header(header_map({28, 28, 28, 28, 28, 28, 64}, 64)));
}

TEST(CheckedSlice, CopiesRangesInsideAndRejectsTheRest) {
    const ByteArray bytes = testing::counting_bytes(8, 0x10);
    // The end is exclusive: 2..5 of bytes counting from 0x10 gives 0x12, 0x13 and 0x14.
    EXPECT_EQ(checked_slice(bytes, 2, 5), (ByteArray{0x12, 0x13, 0x14}));
    EXPECT_EQ(checked_slice(bytes, 0, 8), bytes);
    // A zero-length slice at the very end counts as inside.
    EXPECT_TRUE(checked_slice(bytes, 8, 8).empty());

    const std::vector<std::pair<std::uint32_t, std::uint32_t>> outside = {
        {0, 9}, {5, 4}, {9, 9}, {0xFFFFFFFFu, 2}, {2, 0xFFFFFFFFu}};
    for (const auto& [start, end] : outside) {
        EXPECT_EQ(randomizer_error([&] { checked_slice(bytes, start, end); }), "Dream prompt: invalid slice")
            << start << ".." << end;
    }
}

}  // namespace
}  // namespace kelmora
