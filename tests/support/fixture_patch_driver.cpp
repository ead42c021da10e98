/*
 * Builds the patch list for the settings, hands its patches fixture game data taken from the
 * shared stock executable, then runs the list over the given archive, executable, items and world.
 */
#include "support/fixture_patch_driver.hpp"

#include "patches/apply_game_patches.hpp"
#include "support/fixture_game_data.hpp"
#include "support/game_file_fixture.hpp"

namespace kelmora::testing {

void apply_game_patches_with_fixture_data(BinaryFile& data_archive, PsxExeFile& executable, ItemTable& items,
                                          World& world, const RandomizerSettings& settings,
                                          const WorkingFolder& folder) {
    PatchList list = build_patch_list(settings, folder);
    supply_fixture_game_data(list, folder, stock_fixture_game_files().mainExecutable, settings);
    run_game_patches(list, data_archive, executable, items, world, folder);
}

}  // namespace kelmora::testing
