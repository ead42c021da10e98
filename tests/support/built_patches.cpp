/*
 * Runs the patch list that build_patch_list gives for the settings, minus every entry whose patch
 * is an UnbuiltPatch. The fixture game data from the stock main executable is then supplied to the
 * list, and run_game_patches applies it to the archive, executable, items and world.
 */
#include "support/built_patches.hpp"

#include <algorithm>

#include "patches/apply_game_patches.hpp"
#include "patches/unbuilt_patch.hpp"
#include "support/fixture_game_data.hpp"
#include "support/game_file_fixture.hpp"

namespace kelmora::testing {

void apply_built_game_patches(BinaryFile& data_archive, PsxExeFile& executable, ItemTable& items, World& world,
                              const RandomizerSettings& settings, const WorkingFolder& folder) {
    PatchList list = build_patch_list(settings, folder);
    // The unbuilt rows go before the fixture data is supplied, so only the remaining patches
    // receive it and run.
    std::erase_if(list, [](const PatchListEntry& entry) {
        return dynamic_cast<const UnbuiltPatch*>(entry.patch.get()) != nullptr;
    });
    supply_fixture_game_data(list, folder, stock_fixture_game_files().mainExecutable, settings);
    run_game_patches(list, data_archive, executable, items, world, folder);
}

}  // namespace kelmora::testing
