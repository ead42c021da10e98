#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <vector>

namespace kelmora {

// The quads of one entity type's sprite definition: how many bytes of the
// definition must lie inside the object section, and the offsets of its
// quads from the definition's start, ascending. Byte 1 of a quad is the
// index of a palette in the map's palette table.
struct EnemyPaletteSpec {
    std::uint32_t definitionSize = 0;
    // Empty optional when the type's quad offsets are not known; such a
    // type cannot be recoloured, since a wrong offset would overwrite sprite
    // data unchecked.
    std::optional<std::vector<std::uint16_t>> quadOffsets;

    bool operator==(const EnemyPaletteSpec&) const = default;
};

// Entity type -> its quads, for the 71 types of the random stats.
using EnemyPaletteTable = std::map<std::uint16_t, EnemyPaletteSpec>;

// Built on the first call and kept until exit.
const EnemyPaletteTable& enemy_palette_table();

// Entity type -> the hue (a fraction of a full turn, 0 red) that marks the
// type when its stats were raised. Built on the first call and kept until
// exit.
using EnemyHueTable = std::map<std::uint32_t, double>;
const EnemyHueTable& enemy_hue_table();

}  // namespace kelmora
