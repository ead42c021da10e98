/*
 * Builds the patch list for the settings and fills in fixture game data from the shared stock main
 * executable, without running any patch.
 */
#include "support/fixture_patch_list.hpp"

#include "support/fixture_game_data.hpp"
#include "support/game_file_fixture.hpp"

namespace kelmora::testing {

PatchList patch_list_with_fixture_data(const RandomizerSettings& settings, const WorkingFolder& folder) {
    PatchList list = build_patch_list(settings, folder);
    supply_fixture_game_data(list, folder, stock_fixture_game_files().mainExecutable);
    return list;
}

}  // namespace kelmora::testing
