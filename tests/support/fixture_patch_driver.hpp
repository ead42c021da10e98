#pragma once

#include "app/game_files_environment.hpp"

namespace kelmora::testing {

// The patch driver with the fixture values of the game data that the test
// build lacks: the list for the settings, each patch that needs stored game
// data given the fixture's, run as apply_game_patches runs it.
void apply_game_patches_with_fixture_data(BinaryFile& data_archive, PsxExeFile& executable, ItemTable& items,
                                          World& world, const RandomizerSettings& settings,
                                          const WorkingFolder& folder);

}  // namespace kelmora::testing
