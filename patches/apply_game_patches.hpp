#pragma once

#include "gamefiles/binary_file.hpp"
#include "gamefiles/psx_exe_file.hpp"
#include "patches/patch_list.hpp"
#include "patches/working_folder.hpp"

namespace kelmora {

class ItemTable;
class World;

// Stops with RandomizerException (missing_game_data_report) when a patch of
// the list needs game data that this build lacks, naming every piece; a
// generation asks this before it reads any game file.
void require_game_data(const PatchList& list);

// Runs a list of patches over the game files: first puts back the balance
// file of the working folder as it was extracted, then every patch's
// prepare, then every patch_data_file, then every patch_executable, each
// pass in list order. The first failure propagates at once: no later patch
// of that pass and no later pass runs. The caller saves the two files.
void run_game_patches(const PatchList& list, BinaryFile& data_archive, PsxExeFile& executable, ItemTable& items,
                      World& world, const WorkingFolder& folder);

// The patch driver of a generation: runs the list with run_game_patches and
// frees the patches in list order, also when a patch fails.
void apply_game_patches(PatchList list, BinaryFile& data_archive, PsxExeFile& executable, ItemTable& items,
                        World& world, const WorkingFolder& folder);

}  // namespace kelmora
