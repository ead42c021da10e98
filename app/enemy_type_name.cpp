/*
 * Gives the log's name for an entity type by a linear search of a fixed table of 26 enemy types,
 * falling back to "Enemy" for any other type.
 */
#include "app/enemy_type_name.hpp"

#include <array>

namespace kelmora {

namespace {

struct EnemyTypeName {
    uint16_t type;
    std::string_view name;
};

// The entries are in ascending type order, but the lookup does not rely on that and returns the
// first match.
constexpr std::array<EnemyTypeName, 26> ENEMY_TYPE_NAMES{{
    {329, "Slime Gel"},
    {335, "Beannoid"},
    {338, "Orc (axe) Lv.1"},
    {341, "Orc (mace) Lv.1"},
    {344, "Orc (iron armor) Lv.1"},
    {347, "Muruta (claws) Lv.1"},
    {350, "Muruta (bow) Lv.1"},
    {356, "Muruta (boomerang) Lv.1"},
    {362, "Lizardman (sword) Lv.1"},
    {371, "Lizardman (projectiles) Lv.1"},
    {377, "Mimming (scythe) Lv.1"},
    {386, "Mimming (spinning) Lv.1"},
    {401, "Insect man Lv.1"},
    {410, "Worm Lv.1"},
    {425, "Mummy man Lv.1"},
    {428, "Ghost Lv.1"},
    {431, "Mud man Lv.1"},
    {437, "Rock Turtle Lv.1"},
    {440, "Shadow Man Lv.1"},
    {441, "Rock Turtle Lv.2"},
    {443, "Mushroom Lv.1"},
    {449, "Zombie Lv.1"},
    {454, "Mummy man Lv.2"},
    {455, "Wasp Lv.1"},
    {461, "Wood man Lv.1"},
    {473, "Firebird Lv.1"},
}};

}  // namespace

std::string_view enemy_type_name(uint16_t type) {
    for (const EnemyTypeName& entry : ENEMY_TYPE_NAMES) {
        // The returned view points at a string literal, so it stays valid for the whole run.
        if (entry.type == type) return entry.name;
    }
    return "Enemy";
}

}  // namespace kelmora
