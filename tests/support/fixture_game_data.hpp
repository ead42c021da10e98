#pragma once

#include "gamefiles/byte_array.hpp"
#include "patches/patch_list.hpp"
#include "patches/working_folder.hpp"

namespace kelmora::testing {

// Hands the game data that the test build lacks to the patches of the list
// that need it, as fixture values: the stored original balance
// (fixture_original_balance), the digest of the dialogue routine of the
// given main executable, the enemy tables with their check words and the
// digests of the executable's code that the dream dungeon's hook checks.
void supply_fixture_game_data(PatchList& list, const WorkingFolder& folder, const ByteArray& main_executable);

}  // namespace kelmora::testing
