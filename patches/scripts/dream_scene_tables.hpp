#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "gamefiles/byte_array.hpp"
#include "world/new_game_flag.hpp"

namespace kelmora {

// One edit of a map's script bytes: the bytes expected at a position counted
// from the start of the map in the data archive, and those that replace
// them (either list may be empty).
struct ScriptPatch {
    std::int32_t map = 0;
    std::int32_t offset = 0;
    ByteArray expected;
    ByteArray replacement;
};

// The Nightmare mode's script edits of the dream maps and the maps around
// them, in the order of checking and writing; each built on first use.
// Edits made in every Nightmare run.
const std::vector<ScriptPatch>& dream_cutscene_base_patches();
// Edits that also remove the dream scenes, made after the base edits.
const std::vector<ScriptPatch>& dream_cutscene_extra_patches();
// Script bytes that the mode relies on: checked, never written.
const std::vector<ScriptPatch>& dream_completion_checks();

// The flags that a new game starts with once the dream scenes are removed,
// in this order.
inline constexpr std::array<NewGameFlag, 5> DREAM_SCENE_FLAGS = {{
    {0xD400, 1},
    {0xD389, 0},
    {0xD389, 5},
    {0xD389, 2},
    {0xD389, 1},
}};

}  // namespace kelmora
