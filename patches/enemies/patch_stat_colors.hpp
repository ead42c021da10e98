#pragma once

#include <cstdint>

#include "gamefiles/binary_file.hpp"
#include "patches/game_patch.hpp"
#include "patches/random_stat_table.hpp"
#include "tables/enemy_palette_table.hpp"

namespace kelmora {

// The tables that mark strengthened types: the quads of each type and the
// fixed hue of each type.
struct StatColourTables {
    EnemyPaletteTable palettes;
    EnemyHueTable hues;
};
StatColourTables builtin_stat_colour_tables();

// Recolours, on map n, the palettes that the quads of each type with a
// percentage above 100 use, toward the type's hue (drawn from the seed with
// random hues, else from the hue table): recoloured copies join the map's
// palette table and the type's quads are pointed at them; the stock ones
// stay. A type whose checks fail (or whose quads the table lacks) is passed
// over. Returns whether the map was replaced in the archive; it is left as it
// was when no type changed, when it would hold more than 41 palettes or when
// a list of its object section has no end. Malformed map layouts raise
// RandomizerException before the archive changes.
bool recolor_map_enemies(BinaryFile& data_archive, std::uint32_t map, const RandomStatTable& stats, bool random_hues,
                         std::uint32_t seed, const StatColourTables& tables = builtin_stat_colour_tables());

// Runs recolor_map_enemies on every map; a map that fails with the
// randomizer's own error stays as it was and the next one follows.
class PatchStatColors : public GamePatch {
public:
    PatchStatColors(RandomStatTable stats, bool random_hues, std::uint32_t seed,
                    StatColourTables tables = builtin_stat_colour_tables());

    void patch_data_file(BinaryFile& data_archive, ItemTable& items, World& world) override;

    const RandomStatTable& stats() const { return stats_; }
    bool random_hues() const { return randomHues_; }
    std::uint32_t seed() const { return seed_; }

private:
    RandomStatTable stats_;
    bool randomHues_;
    std::uint32_t seed_;
    StatColourTables tables_;
};

}  // namespace kelmora
