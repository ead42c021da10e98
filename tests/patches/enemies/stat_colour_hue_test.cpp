/*
 * Pins the colour hue shift and the per-type hue factor to worked values. The colour cases fix
 * exact 15-bit results, including black, the 0x8000 flag bit and rounding of half levels. The hue
 * cases fix enemy_hue_factor's output for given types and seeds, and require linked entity types
 * to match their partners.
 */
#include "patches/enemies/stat_colour_hue.hpp"

#include <gtest/gtest.h>

#include <vector>

#include "tables/linked_entity_types.hpp"

namespace kelmora {
namespace {

// Packs 5-bit channels into a 15-bit colour, with red in the low bits and blue at bits 10 to 14.
constexpr std::uint32_t rgb(std::uint32_t red, std::uint32_t green, std::uint32_t blue) {
    return red | green << 5 | blue << 10;
}

TEST(ShiftColourHue, WorkedColours) {
    struct Case {
        std::int32_t colour;
        double hue;
        std::uint32_t result;
    };
    const std::vector<Case> cases{
        {0x0000, 0.3, 0x0000},
        {0x8000, 0.3, 0x8000},
        {0x7FFF, 0.0, 0x463F},        // white: saturation 0 raised to 0.45
        {0x001F, 0.33, 0x03F9},       // pure red toward green
        {0x001F, 0.5, 0x7C06},        // half a turn away: moves backward to 0.7
        {0x001F, 0.6, rgb(17, 0, 31)},
        {0x4210, 0.57, 0x412C},       // grey
        {0x801F, 0.875, 0xB81F},      // the flag survives
        {0x0001, 0.5, 0x0400},
        // Levels of exactly n + 0.5 round up: green 19.5 and red 19.5.
        {0x1E52, 0.0, 0x1972},
        {0x0DFC, 0.33, 0x0F93},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(shift_colour_hue(c.colour, c.hue), c.result) << std::hex << c.colour << " toward " << c.hue;
    }
}

TEST(EnemyHueFactor, WorkedHues) {
    struct Case {
        std::uint32_t type;
        std::uint32_t seed;
        int thousandths;
    };
    const std::vector<Case> cases{{329, 0, 64},      {329, 1, 811},     {418, 0, 635},    {424, 0, 635},
                                  {470, 12345, 158}, {500, 12345, 158}, {501, 12345, 158}};
    for (const Case& c : cases) {
        // The expected factors are exact multiples of 1/1000, compared with exact equality.
        EXPECT_EQ(enemy_hue_factor(c.type, c.seed), c.thousandths / 1000.0) << c.type << " seed " << c.seed;
    }
}

TEST(EnemyHueFactor, LinkedTypesTakeTheirPartnersHue) {
    for (const std::uint32_t seed : {0u, 7u, 0xDEADBEEFu}) {
        // Each linked pair must give the same hue across several seeds, including a full 32-bit
        // one.
        for (const auto& [type, partner] : linked_entity_types()) {
            EXPECT_EQ(enemy_hue_factor(type, seed), enemy_hue_factor(partner, seed)) << type;
        }
    }
}

}  // namespace
}  // namespace kelmora
