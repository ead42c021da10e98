/*
 * Checks and runs a patch list in fixed passes, so every patch's prepare has seen the item table
 * before any patch writes either game file.
 */
#include "patches/apply_game_patches.hpp"

#include <vector>

#include "base/randomizer_exception.hpp"
#include "patches/balance_file.hpp"
#include "patches/optional_game_data.hpp"

namespace kelmora {

void require_game_data(const PatchList& list) {
    std::vector<MissingGameData> missing;
    for (const PatchListEntry& entry : list) {
        // Every patch is asked before anything is thrown, so one report names every lack.
        const std::vector<MissingGameData> lacked = entry.patch->missing_game_data();
        missing.insert(missing.end(), lacked.begin(), lacked.end());
    }
    if (!missing.empty()) throw RandomizerException(missing_game_data_report(missing));
}

void run_game_patches(const PatchList& list, BinaryFile& data_archive, PsxExeFile& executable, ItemTable& items,
                      World& world, const WorkingFolder& folder) {
    // Restored first so the balance edits of this run start from the extracted bytes.
    restore_untouched_balance_file(folder);
    for (const PatchListEntry& entry : list) entry.patch->prepare(items);
    for (const PatchListEntry& entry : list) entry.patch->patch_data_file(data_archive, items, world);
    for (const PatchListEntry& entry : list) entry.patch->patch_executable(executable, items, world);
}

void apply_game_patches(PatchList list, BinaryFile& data_archive, PsxExeFile& executable, ItemTable& items,
                        World& world, const WorkingFolder& folder) {
    // The list is taken by value and destroyed on return, also when run_game_patches throws.
    run_game_patches(list, data_archive, executable, items, world, folder);
}

}  // namespace kelmora
