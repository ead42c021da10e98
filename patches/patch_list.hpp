#pragma once

#include <cstdint>
#include <memory>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "patches/game_patch.hpp"
#include "patches/working_folder.hpp"

namespace kelmora {

struct RandomizerSettings;

// One patch of a generation's list, with the class name of its row.
struct PatchListEntry {
    std::string_view name;
    std::unique_ptr<GamePatch> patch;
};

// The patches of one generation, in the order in which their edits land.
// Destroys its patches in list order.
class PatchList : public std::vector<PatchListEntry> {
public:
    using std::vector<PatchListEntry>::vector;
    PatchList() = default;
    PatchList(PatchList&&) = default;
    PatchList& operator=(PatchList&&) = default;
    ~PatchList();
};

// The patches that the settings call for: every row of the patch table
// whose condition holds, in table order, each built with its arguments.
// Patches that edit files of the working folder get `folder`.
// The settings must outlive the list.
PatchList build_patch_list(const RandomizerSettings& settings, const WorkingFolder& folder);

// Whether the balance overrides setting asks for its patch: not null, and
// a scalar or a non-empty array or object.
bool balance_overrides_given(const nlohmann::ordered_json& overrides);

// The divisor of the armour strength patch: 2 for half (1), else 4.
uint8_t armor_strength_divisor(uint8_t armor_strength);

// The dreams that the dream dungeon leaves alone: "olen" when Olen's dream
// is left out, else none.
std::set<std::string> dream_keys_left_alone(const RandomizerSettings& settings);

}  // namespace kelmora
