// Built with floating-point contraction off (see CMakeLists.txt), so the
// colours do not depend on whether the compiler fuses multiplies and adds.
#include "patches/enemies/stat_colour_hue.hpp"

#include <algorithm>
#include <array>
#include <cmath>

#include "tables/linked_entity_types.hpp"

namespace kelmora {

namespace {

// Each colour channel has 5 bits, from 0 to 31.
constexpr std::uint32_t CHANNEL_MAX = 31;
constexpr std::uint32_t COLOUR_BITS = 0x7FFF;
// Bit 15 is not part of the colour; it is copied unchanged into the result.
constexpr std::uint32_t FLAG_BIT = 0x8000;
// The share of the hue gap, and of the saturation gap, that each colour closes.
constexpr double HUE_PULL = 0.6;
constexpr double SATURATION_FLOOR = 0.75;

// This scales one 5-bit channel to the range 0 to 1.
double channel(std::int32_t colour, int shift) { return static_cast<double>((colour >> shift) & 31) / 31.0; }

// This adds the lightness back, rounds to the nearest level and clamps to 0 to 31. For example,
// 0.5 plus 0.1 gives 18.6, which becomes 19.
std::uint32_t channel_bits(double value, double lightness) {
    const long level = std::lround((value + lightness) * 31.0);
    return static_cast<std::uint32_t>(std::clamp(level, 0L, static_cast<long>(CHANNEL_MAX)));
}

}  // namespace

double enemy_hue_factor(std::uint32_t entity_type, std::uint32_t seed) {
    const LinkedEntityTypes& links = linked_entity_types();
    const auto link = links.find(entity_type);
    const std::uint32_t type = link != links.end() ? link->second : entity_type;
    std::uint32_t h = seed ^ (type * 0x9E3779B1u) ^ 0x7A1C0B5Du;
    h ^= h >> 16;
    h *= 0x85EBCA6Bu;
    h ^= h >> 13;
    h *= 0xC2B2AE35u;
    h ^= h >> 16;
    return static_cast<double>(h % 1000) / 1000.0;
}

std::uint32_t shift_colour_hue(std::int32_t colour, double hue) {
    // A colour whose colour bits are all zero is returned unchanged, flag included.
    if ((colour & COLOUR_BITS) == 0) return static_cast<std::uint32_t>(colour);
    const double r = channel(colour, 0);
    const double g = channel(colour, 5);
    const double b = channel(colour, 10);
    const double value = std::max({r, g, b});
    const double chroma = value - std::min({r, g, b});
    const double saturation = value > 0 ? chroma / value : 0.0;

    // This is the hue of the usual RGB to HSV conversion, as a fraction of a turn; a grey colour,
    // with zero chroma, keeps hue 0.
    double h = 0;
    if (chroma > 0) {
        if (value == r) {
            h = std::fmod((g - b) / chroma, 6.0) / 6.0;
        } else if (value == g) {
            h = ((b - r) / chroma + 2.0) / 6.0;
        } else {
            h = ((r - g) / chroma + 4.0) / 6.0;
        }
        if (h < 0) h += 1.0;
    }
    // The signed distance to the target on the shorter way, in [-0.5, 0.5).
    const double distance = std::fmod((hue - h) + 1.5, 1.0) - 0.5;
    // For example, with h = 0.9 and target 0.1, the distance is 0.2. The new hue is 0.9 + 0.12 =
    // 1.02, which wraps to 0.02.
    const double new_hue = std::fmod((distance * HUE_PULL + h) + 1.0, 1.0);
    // A saturation below the floor rises by 60 % of its gap to it, so 0.25 becomes 0.55; a higher
    // saturation stays as it is.
    const double new_saturation =
        std::min((std::max(saturation, SATURATION_FLOOR) - saturation) * HUE_PULL + saturation, 1.0);

    // The value is kept: the largest channel stays at value, and the smallest becomes the
    // lightness.
    const double new_chroma = new_saturation * value;
    const double second = (1.0 - std::fabs(std::fmod(6.0 * new_hue, 2.0) - 1.0)) * new_chroma;
    const double lightness = value - new_chroma;
    // The % 6 keeps the sector in 0 to 5 should 6 * new_hue reach 6.
    const int sector = static_cast<int>(6.0 * new_hue) % 6;
    // Each row picks which level (0, the second channel or the full chroma) becomes red, green and
    // blue. For example, sector 0 gives red = chroma, green = second and blue = 0.
    static constexpr std::array<std::array<int, 3>, 6> SECTOR_CHANNELS{
        {{2, 1, 0}, {1, 2, 0}, {0, 2, 1}, {0, 1, 2}, {1, 0, 2}, {2, 0, 1}}};
    const std::array<double, 3> levels{0.0, second, new_chroma};
    const std::array<int, 3>& pick = SECTOR_CHANNELS[static_cast<std::size_t>(sector)];
    std::uint32_t result = channel_bits(levels[pick[0]], lightness) | channel_bits(levels[pick[1]], lightness) << 5 |
                           channel_bits(levels[pick[2]], lightness) << 10 |
                           (static_cast<std::uint32_t>(colour) & FLAG_BIT);
    // A result that rounds to all-zero colour bits gets red 1, so a colour that was not black
    // never comes out black.
    if ((result & COLOUR_BITS) == 0) result |= 1;
    return result;
}

}  // namespace kelmora
