/*
 * Holds the dream dungeon's constant tables as function-local statics, each returned as a span
 * over storage that lasts for the program's lifetime. Entries, map lists and exits are all indexed
 * by the dream index, so their orders must agree. For example, dream 6 (Meia) has gate map 440,
 * which appears in map list 6, and its exit is {393, 6}.
 */
#include "patches/dream/dream_dungeon_tables.hpp"

#include <array>

namespace kelmora {

std::span<const DreamDungeonEntry> dream_dungeon_entries() {
    // Wendell's and the twins' rows both use door 33, 244, so one village door serves two dreams.
    static const std::array<DreamDungeonEntry, 8> entries{{
        {"wendell", 44, 6, 58, 4, 5, 33, 244, 12, 22, "Wendell"},
        {"bonaire", 41, 6, 58, 8, 15, 52, 245, 7, 55, "Bonaire"},
        {"giles", 100, 5, 54, 1, 12, 33, 244, 8, 55, "Giles"},
        {"kline", 123, 10, 54, 3, 46, 52, 247, 10, 55, "Kline"},
        {"twins", 109, 12, 20, 1, 5, 33, 244, 12, 22, "the twins"},
        {"elene", 53, 12, 19, 3, 47, 35, 246, 7, 55, "Elene"},
        {"meia", 440, 36, 59, 4, 26, 54, 246, 5, 23, "Meia"},
        {"olen", 362, 10, 16, 2, 20, 18, 243, 13, 22, "Olen"},
    }};
    return entries;
}

std::span<const DreamScriptPatch> dream_script_patches() {
    // Stock and new bytes have equal lengths. The first edit is in map 442 of Meia's list, and the
    // second is in map 362, Olen's gate map.
    static const std::array<DreamScriptPatch, 2> patches{{
        {442, 158859, {0x06, 0x7E, 0x06}, {0x05, 0x7E, 0x06}, "Meia completion keeps the HUD"},
        // 0xC5 is the five-byte no-op of the map script interpreter.
        {362, 158249, {0x38, 0xA2, 0x00, 0x6C, 0x01}, {0xC5, 0xA2, 0x00, 0x6C, 0x01},
         "Olen completion keeps the randomizer Inoa"},
    }};
    return patches;
}

std::span<const std::vector<std::uint32_t>> dream_map_lists() {
    // Each list holds its dream's gate map, e.g. list 0 holds 44 and list 7 holds 362.
    static const std::array<std::vector<std::uint32_t>, 8> lists{{
        {44, 45, 46},
        {41, 42, 43, 47},
        {100, 101, 102, 103, 104, 105, 106, 107, 108, 449},
        {123, 124, 125, 126, 127, 128},
        {109, 110, 111, 112, 113, 114},
        {48, 49, 50, 51, 52, 53, 54, 435, 436, 437, 438, 469},
        {308, 309, 310, 440, 441, 442, 468},
        {362, 363},
    }};
    return lists;
}

std::span<const DreamExit> dream_exit_maps() {
    // Each dream index 0 to 7 appears exactly once, in order.
    static const std::array<DreamExit, 8> exits{{
        {179, 0}, {196, 1}, {240, 2}, {229, 3}, {147, 4}, {270, 5}, {393, 6}, {366, 7},
    }};
    return exits;
}

std::span<const InoaSideDoor> inoa_side_doors() {
    // The house maps match the dream entries: 245 is Bonaire's house, 247 is Kline's (two doors)
    // and 243 is Olen's.
    static const std::array<InoaSideDoor, 4> doors{{{245, 5, 45}, {247, 46, 21}, {247, 46, 18}, {243, 2, 22}}};
    return doors;
}

}  // namespace kelmora
