#pragma once

#include <string>

#include "patches/dream/dream_dungeon_tables.hpp"
#include "patches/dream/dream_scripts.hpp"

namespace kelmora {

class ItemTable;

// The question of a dream's door: "Enter the twins' nightmare?", "Enter
// Meia's dream?", or "Enter " and the name with "' nightmare?" after a
// final lower-case s, else "'s nightmare?".
std::string build_dream_prompt_text(const DreamDungeonEntry& dream);

// The refusal when the player lacks items: "<Name> is (are, for the twins)
// lost in a nightmare, but you are not ready to enter it. You need" and
// the groups, the items of a group joined with ", " and a final " or ", the
// groups with ", " and a final " and ", then "."; a lower-case first letter
// is made upper case. Item names come from the item table by the low byte
// of each id.
std::string build_nightmare_text(const ItemTable& items, const DreamDungeonEntry& dream,
                                 const RequirementGroups& groups);

}  // namespace kelmora
