#pragma once

#include <array>
#include <cstdint>

namespace kelmora {

// Widths of the characters of the game's dialogue font, in the units of a
// text box line.
struct GlyphWidthRow {
    char character;
    std::uint8_t width;
};

inline constexpr std::uint8_t DEFAULT_GLYPH_WIDTH = 14;

inline constexpr GlyphWidthRow GLYPH_WIDTH_ROWS[] = {
    {'w', 24}, {'m', 24},
    {'n', 18}, {'H', 18},
    {'h', 16}, {'a', 16}, {'A', 16}, {'p', 16},
    {'i', 10}, {'I', 10}, {'t', 10}, {'l', 10}, {' ', 10},
    {'!', 8},
    {'.', 6}, {',', 6},
    {'\\', 0},
};

// The width of every byte value: the rows above, DEFAULT_GLYPH_WIDTH for the rest.
inline constexpr std::array<std::uint8_t, 256> GLYPH_WIDTHS = [] {
    std::array<std::uint8_t, 256> widths{};
    widths.fill(DEFAULT_GLYPH_WIDTH);
    for (const GlyphWidthRow& row : GLYPH_WIDTH_ROWS) widths[static_cast<unsigned char>(row.character)] = row.width;
    return widths;
}();

constexpr std::uint8_t glyph_width(unsigned char byte) { return GLYPH_WIDTHS[byte]; }

}  // namespace kelmora
