#pragma once

#include "gamefiles/binary_file.hpp"
#include "patches/patch_list.hpp"
#include "support/game_file_fixture.hpp"
#include "tables/enemy_palette_table.hpp"
#include "tables/enemy_tables.hpp"
#include "tables/entity_speed_table.hpp"

namespace kelmora::testing {

// The enemy maps of the synthetic game files and the enemy tables that
// match them.
//
// Each of the 87 enemy maps gets an object section and a texture section:
// the entity list holds the map's spawns (flags 0xC0, the stock type's low
// byte) among other entities; the sprite definitions of the import table
// lie at their block offsets, those of the native types that the table does
// not list after them, and the sprite table points at the native types'
// definitions; every enemy type has a palette of its own, which each map
// holds for its native types and for the types that it imports at no
// palette cost; the texture block holds five pages.

// The program's enemy tables with fixture values (not the game's) where the
// program lacks game data: check words that the fixture maps meet (by four
// chosen bytes: bytes 2 to 5 of a texture section, 16 to 19 of a sprite
// block) and quad offsets for the block shapes whose lists are not known.
EnemyTables fixture_enemy_tables();

// The speed table with fixture duration lists (none) for the types whose
// lists the program lacks; the fixture maps hold its stock speeds in each
// type's own sprite definition wherever they lie before the first quad.
EntitySpeedTable fixture_entity_speed_table();
const EntitySpeedTable& fixture_entity_speeds();

// The palette table with fixture quad offsets, those of the fixture maps'
// definitions, for the types with a block shape of their own slot whose
// offsets the program lacks.
EnemyPaletteTable fixture_enemy_palette_table();

// Lays out the 87 enemy maps.
void add_enemy_maps(FixtureMaps& maps);

// A data archive that holds only the enemy maps, the others empty.
BinaryFile enemy_maps_archive();

// Gives the list's enemy, speed and stat colour patches, when it has them,
// the fixture tables in place of the program's, which lack the check words,
// most duration lists and most quad offsets. Each keeps the other arguments
// that its row of the list gave it.
void use_fixture_enemy_tables(PatchList& list);

}  // namespace kelmora::testing
