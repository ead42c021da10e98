#pragma once

#include <array>
#include <cstdint>

namespace kelmora {

// Flags of the new-game routine, each as address | bit << 16.

// Set in every game, in this order.
inline constexpr std::array<uint32_t, 17> BASE_NEW_GAME_FLAGS = {
    0x6D403, 0xD358, 0x6D3F3, 0x5D3F3, 0x4D370, 0x5D35F, 0x3D34F, 0x6D3E6, 0x7D3E6,
    0xD3E7,  0x1D3E9, 0x5D357, 0x3D37A, 0x7D3CE, 0xD34E, 0x7D34D, 0x2D3BE,
};

// The megaliths are enabled from the start.
inline constexpr uint32_t MEGALITHS_ENABLED_FLAG = 0xD3E6;

// The Lake Shrine is open early; skipping the last dungeon sets these too.
inline constexpr std::array<uint32_t, 5> LAKE_SHRINE_OPEN_FLAGS = {
    0x7D3B2, 0x7D3C1, 0xD3C2, 0x6D3C2, 0x2D3B3,
};

// Skipping the last dungeon, after the Lake Shrine flags.
inline constexpr std::array<uint32_t, 7> LAST_DUNGEON_SKIP_FLAGS = {
    0x3D3B3, 0x4D3B3, 0x5D3B3, 0x6D3B3, 0x7D3B3, 0xD3B4, 0x1D3B4,
};

struct CrestFlag {
    uint8_t item;
    uint32_t flag;
};

// The crests in item id order with the flag that marks each as received.
inline constexpr std::array<CrestFlag, 7> CREST_FLAGS = {{
    {62, 0xD3CA},   // Ruby Crest
    {63, 0x1D3CA},  // Sapphire Crest
    {64, 0x2D3CA},  // Topaz Crest
    {65, 0x5D3CA},  // Agate Crest
    {66, 0x3D3CA},  // Garnet Crest
    {67, 0x4D3CA},  // Emerald Crest
    {68, 0x6D3CA},  // Diamond Crest
}};

}  // namespace kelmora
