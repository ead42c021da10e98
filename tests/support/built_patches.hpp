#pragma once

#include "app/game_files_environment.hpp"

namespace kelmora::testing {

// The patch driver over the patches that this build has: the list for the
// settings without the rows that still stand as UnbuiltPatch, with the
// fixture values of the game data this build lacks, run as
// apply_game_patches runs it. Once every patch is built it is the driver
// itself; until then it lets a generation with the built patches run to
// its image.
void apply_built_game_patches(BinaryFile& data_archive, PsxExeFile& executable, ItemTable& items, World& world,
                              const RandomizerSettings& settings, const WorkingFolder& folder);

}  // namespace kelmora::testing
