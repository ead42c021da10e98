#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "gamefiles/byte_array.hpp"
#include "patches/dream/dream_dungeon_tables.hpp"
#include "patches/dream/map_script_insertion.hpp"

namespace kelmora {

// The scripts that the dream dungeon adds to the village for each dream
// door. Scripts hold no absolute positions: a jump is its opcode and a
// signed 16-bit distance from the opcode to the target.

// Groups of item ids (the low byte is an Item's id): the requirements of a
// dream are met when the player holds one item of every group.
using RequirementGroups = std::vector<std::vector<std::uint32_t>>;

// One enabled dream behind a door, as the prompt script asks about it.
struct DreamPromptEntry {
    std::string promptText;
    std::string requirementText;  // empty when there are no groups
    RequirementGroups requirementGroups;
    std::uint32_t gateMap;
    // gateX, gateY, gateArg, then 4 and 73: the warp's five argument bytes.
    std::array<std::uint32_t, 5> warpArgs;
};

// The script that runs while the player stands on the door square: per
// dream, the requirement tests, then the question (promptText with the
// choice code "\0990\Y") and the warp into the gate map, or the refusal
// text when an item is missing. Takes the texts' slots with
// allocate_text_slot.
ByteArray emit_dream_prompt_script(std::uint8_t door_x, std::uint8_t door_y,
                                   const std::vector<DreamPromptEntry>& entries, TextSlotContext& context);

// The script that waits until one of the dreams (the requirement groups of
// each) has its requirements met and then runs the door's effect, with the
// door tile's byte 3 as its operand (times 16).
ByteArray door_effect_script(std::uint8_t door_x, std::uint8_t door_y, std::uint8_t tile_byte,
                             const std::vector<RequirementGroups>& dreams);

// door_effect_script for the dreams of the table behind the door that are
// enabled, with their gate's groups (dream_gate_destinations). The context
// is not used.
ByteArray emit_door_effect_script(const std::function<bool(const DreamDungeonEntry&)>& is_dream_enabled,
                                  bool split_boots, std::uint8_t door_x, std::uint8_t door_y, std::uint8_t tile_byte,
                                  TextSlotContext& context);

}  // namespace kelmora
