#pragma once

#include <iosfwd>
#include <string>

#include "app/game_files_environment.hpp"

namespace kelmora {

class ArgumentMap;
class ItemTable;
class World;

// The patched-files road of a generation: loads the data archive from the
// option "datas" and the main executable from "exe" (an absent option is
// the empty path, which fails to load), runs the patches with
// apply_game_patches, creates the folder of "patched-dir" (default
// "./patched/") with its parents and saves both files into it as DATAS.BIN
// and KELM_CD.EXE, together (save_files_together: a failure leaves the
// earlier pair), then says so on `out`. The paths were checked before
// (check_run_files). The patches that edit other game files use the
// working folder, which must hold an earlier extraction. Throws on failure.
void patch_named_files(const ArgumentMap& arguments, PatchList patches, ItemTable& items, World& world,
                       const GameFilesEnvironment& environment, std::ostream& out);

}  // namespace kelmora
