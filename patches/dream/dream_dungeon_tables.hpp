#pragma once

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "gamefiles/byte_array.hpp"

namespace kelmora {

// The constant tables of the dream dungeon of Nightmare mode, whose
// entrances are doors of the village map (Inoa). Each is built on first use.

// The village map whose doors lead into the dreams.
inline constexpr std::uint32_t INOA_MAP = 241;

// One dream; its position in dream_dungeon_entries() is the dream index 0
// to 7 of the other tables.
struct DreamDungeonEntry {
    std::string_view key;  // compared with the dreams a patch leaves alone
    std::uint32_t gateMap;  // the prompt warps there
    // The three argument bytes of the warp into the gate map.
    std::uint32_t gateX;
    std::uint32_t gateY;
    std::uint32_t gateArg;
    // The dream's door square in the village.
    std::uint8_t doorX;
    std::uint8_t doorY;
    // The house behind the door: the stock doorway's destination.
    std::uint32_t houseMap;
    std::uint32_t houseX;
    std::uint32_t houseY;
    std::string_view displayName;  // in prompts, requirement texts and messages
};

// A fixed edit of a map's script: the stock bytes at a map offset and the
// bytes of the same length that replace them.
struct DreamScriptPatch {
    std::uint32_t map;
    std::uint32_t offset;  // from the first byte of the map
    ByteArray stockBytes;
    ByteArray newBytes;
    std::string_view description;  // named in the failure message
};

// The stock exit map of a dream: where a warp out of it leads.
struct DreamExit {
    std::uint32_t exitMap;
    std::uint32_t dreamIndex;
};

// A further entrance of a dream house: a square of the village.
struct InoaSideDoor {
    std::uint32_t houseMap;
    std::uint8_t x;
    std::uint8_t y;
};

// The eight dreams. Wendell's (0) and the twins' (4) share one door.
std::span<const DreamDungeonEntry> dream_dungeon_entries();
// The two script edits, in the order they are checked and written.
std::span<const DreamScriptPatch> dream_script_patches();
// Per dream index, the maps of the dream, its gate map among them.
std::span<const std::vector<std::uint32_t>> dream_map_lists();
// The eight exits.
std::span<const DreamExit> dream_exit_maps();
// The four side doors.
std::span<const InoaSideDoor> inoa_side_doors();

}  // namespace kelmora
