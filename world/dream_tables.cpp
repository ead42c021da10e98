/*
 * Holds the Nightmare-mode dream tables as constant arrays and works out, from a dream's gate map,
 * which items open the gates in front of it. dreamer_table and dream_chest_table return views of
 * arrays that live for the whole program. dream_gate_destinations is a plain switch whose result
 * World::add_dream_chests turns into a chain of gated nodes.
 */
#include "world/dream_tables.hpp"

#include <stdexcept>

namespace kelmora {

namespace {

// The fields are, in order, key, display name, gate map and entry node. Every gate map listed here
// has a case in dream_gate_destinations, so none of these rows reaches its exception.
constexpr std::array<DreamerEntry, 8> DREAMERS = {{
    {"wendell", "Wendell's Dream", 44, "ap_tarn_s_manor"},
    {"bonaire", "Bonaire's Dream", 41, "inoa"},
    {"giles", "Giles' Dream", 100, "inoa"},
    {"kline", "Kline's Dream", 123, "inoa"},
    {"twins", "Twins' Dream", 109, "inoa"},
    {"elene", "Elene's Dream", 53, "inoa"},
    {"meia", "Meia's Dream", 440, "inoa"},
    {"olen", "Olen's Dream", 362, "inoa"},
}};

// Stock items: 36 Herbs, 37 Strength Elixyr, 39 Wonder Essence, 41 Strength
// Tonic, 72 30 Gilder, 79 Gilded Falcon, 83 Life Vessel.
constexpr std::array<DreamChestEntry, 41> DREAM_CHESTS = {{
    {"wendell", 44, 13, 0xB00A86, 36, 0x65F},
    {"wendell", 44, 14, 0xB00A9A, 79, 0x660},
    {"bonaire", 42, 19, 0xA8C69E, 79, 0x54C},
    {"bonaire", 42, 20, 0xA8C6B2, 83, 0x51B},
    {"giles", 101, 15, 0x17F3D66, 36, 0x22B},
    {"giles", 101, 16, 0x17F3D7A, 36, 0x22C},
    {"giles", 102, 31, 0x183FFE2, 36, 0x245},
    {"giles", 102, 32, 0x183FFF6, 36, 0x246},
    {"giles", 103, 8, 0x187DF1A, 79, 0x217},
    {"giles", 103, 12, 0x187DF6A, 36, 0x218},
    {"giles", 103, 13, 0x187DF7E, 36, 0x219},
    {"giles", 104, 2, 0x18C6706, 83, 0x21B},
    {"giles", 104, 20, 0x18C686E, 39, 0x24A},
    {"giles", 106, 28, 0x194B5EE, 72, 0x63B},
    {"giles", 107, 3, 0x19946E6, 36, 0x249},
    {"twins", 109, 7, 0x1A004C2, 79, 0x6E6},
    {"twins", 109, 8, 0x1A004D6, 83, 0x6E5},
    {"kline", 125, 19, 0x1D261F6, 83, 0x32B},
    {"kline", 126, 11, 0x1D6CB56, 79, 0x330},
    {"kline", 127, 3, 0x1DAA322, 36, 0x332},
    {"kline", 127, 4, 0x1DAA336, 41, 0x333},
    {"elene", 48, 7, 0xBD36CA, 36, 0x443},
    {"elene", 48, 15, 0xBD376A, 36, 0x445},
    {"elene", 48, 30, 0xBD3896, 36, 0x446},
    {"elene", 50, 27, 0xC562DE, 83, 0x51E},
    {"elene", 51, 4, 0xC95D1E, 36, 0x483},
    {"elene", 51, 5, 0xC95D32, 72, 0x484},
    {"elene", 52, 25, 0xCD8916, 36, 0x438},
    {"elene", 52, 26, 0xCD892A, 36, 0x439},
    {"elene", 53, 9, 0xD1D1A2, 36, 0x41E},
    {"elene", 53, 10, 0xD1D1B6, 36, 0x41F},
    {"elene", 53, 11, 0xD1D1CA, 36, 0x420},
    {"elene", 53, 12, 0xD1D1DE, 79, 0x54F},
    {"elene", 54, 9, 0xD67142, 37, 0x429},
    {"elene", 54, 21, 0xD67232, 36, 0x428},
    {"elene", 54, 22, 0xD67246, 36, 0x428},
    {"elene", 54, 23, 0xD6725A, 36, 0x42D},
    {"elene", 54, 24, 0xD6726E, 36, 0x42E},
    {"meia", 440, 8, 0x5F7E626, 79, 0x56A},
    {"meia", 440, 10, 0x5F7E64E, 83, 0x706},
    {"meia", 442, 31, 0x5FF7AB6, 83, 0x53F},
}};

// Item ids of the gates.
constexpr uint32_t IRON_FLAIL = 9;
constexpr uint32_t STEEL_FLAIL = 10;
constexpr uint32_t LONG_BOOTS = 26;
constexpr uint32_t MERMAN_BOOTS = 27;
constexpr uint32_t CHARM_BOOTS = 28;
constexpr uint32_t SAND_CAPE = 32;
constexpr uint32_t BOMB = 35;

}  // namespace

std::span<const DreamerEntry> dreamer_table() { return DREAMERS; }

std::span<const DreamChestEntry> dream_chest_table() { return DREAM_CHESTS; }

std::vector<std::vector<uint32_t>> dream_gate_destinations(uint32_t gate_map, bool split_boots) {
    switch (gate_map) {
    case 41:
        return {{BOMB}};
    // Maps 44, 123, 362 and 440 have no gate, so those dreams open straight from their entry node.
    case 44:
    case 123:
    case 362:
    case 440:
        return {};
    case 53:
        // With split boots the third gate takes only Merman Boots and the fifth only Long Boots.
        // Without them the third also takes Charm Boots, and the fifth takes Merman and Charm
        // Boots as well.
        if (split_boots) return {{IRON_FLAIL, STEEL_FLAIL}, {BOMB}, {MERMAN_BOOTS}, {SAND_CAPE}, {LONG_BOOTS}};
        return {{IRON_FLAIL, STEEL_FLAIL},
                {BOMB},
                {MERMAN_BOOTS, CHARM_BOOTS},
                {SAND_CAPE},
                {LONG_BOOTS, MERMAN_BOOTS, CHARM_BOOTS}};
    case 100:
        // Giles' dream needs either flail first and then a bomb.
        return {{IRON_FLAIL, STEEL_FLAIL}, {BOMB}};
    case 109:
        // One gate that any of the seven crest ids 62 to 68 opens; these are the same ids that
        // CREST_NODES lists.
        return {{62, 63, 64, 65, 66, 67, 68}};  // any crest
    default:
        // Reached only for a gate map outside the cases above, such as a new dreamer row with an
        // unlisted map.
        throw std::invalid_argument("Unknown dream destination");
    }
}

}  // namespace kelmora
