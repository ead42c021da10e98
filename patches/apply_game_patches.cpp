#include "patches/apply_game_patches.hpp"

#include "patches/balance_file.hpp"

namespace kelmora {

void run_game_patches(const PatchList& list, BinaryFile& data_archive, PsxExeFile& executable, ItemTable& items,
                      World& world, const WorkingFolder& folder) {
    restore_untouched_balance_file(folder);
    for (const PatchListEntry& entry : list) entry.patch->prepare(items);
    for (const PatchListEntry& entry : list) entry.patch->patch_data_file(data_archive, items, world);
    for (const PatchListEntry& entry : list) entry.patch->patch_executable(executable, items, world);
}

void apply_game_patches(BinaryFile& data_archive, PsxExeFile& executable, ItemTable& items, World& world,
                        const RandomizerSettings& settings, const WorkingFolder& folder) {
    const PatchList list = build_patch_list(settings, folder);
    run_game_patches(list, data_archive, executable, items, world, folder);
}

}  // namespace kelmora
