#pragma once

#include <iosfwd>
#include <string>

#include "app/game_files_environment.hpp"

namespace kelmora {

class ArgumentMap;
class ItemTable;
class World;

// The patched-files road of a generation: checks the paths
// (check_patched_files_paths, with the log written later at `log_path`),
// loads the data archive from the option "datas" and the main executable
// from "exe" (an absent option is the empty path, which fails to load), runs
// the patches with apply_game_patches, creates the folder of "patched-dir"
// (default "./patched/") with its parents and saves both files into it as
// DATAS.BIN and KELM_CD.EXE, then says so on `out`. The patches that edit
// other game files use the working folder, which must hold an earlier
// extraction. Throws on failure.
void patch_named_files(const ArgumentMap& arguments, const std::string& log_path, PatchList patches, ItemTable& items,
                       World& world, const GameFilesEnvironment& environment, std::ostream& out);

}  // namespace kelmora
