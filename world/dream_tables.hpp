#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

namespace kelmora {

// One dream of Nightmare mode.
struct DreamerEntry {
    std::string_view key;
    std::string_view displayName;  // the name of the dream's region
    uint32_t gateMap;              // map number that selects the dream's gates
    std::string_view entryNode;    // node from which the first gate is reached
};

// One chest of a dream. Rows that share a flag are one chest for the
// randomizer.
struct DreamChestEntry {
    std::string_view dreamer;  // key of a DreamerEntry
    uint32_t map;
    uint32_t chest;       // chest number within the map
    uint32_t dataOffset;  // offset in DATA/DATAS.BIN of the chest's item byte
    uint8_t stockItem;    // item id of the stock content
    uint32_t flag;
};

// The eight dreams, in order.
std::span<const DreamerEntry> dreamer_table();

// The 41 dream chests, in order.
std::span<const DreamChestEntry> dream_chest_table();

// The gates in front of the dream of a gate map, in order; each gate is the
// list of item ids any one of which opens it. Split boots make some gates
// ask for one pair of boots only. An unknown map fails with
// std::invalid_argument.
std::vector<std::vector<uint32_t>> dream_gate_destinations(uint32_t gate_map, bool split_boots);

}  // namespace kelmora
