/*
 * Carries out the patched-files road. The two game files are loaded from the paths the options
 * name and patched in memory. They are then saved into the output folder under fixed names.
 */
#include "app/patched_files.hpp"

#include <filesystem>
#include <ostream>
#include <string>
#include <utility>

#include "app/argument_map.hpp"
#include "base/text_rules.hpp"
#include "gamefiles/binary_file.hpp"
#include "gamefiles/psx_exe_file.hpp"
#include "patches/apply_game_patches.hpp"

namespace kelmora {

void patch_named_files(const ArgumentMap& arguments, PatchList patches, ItemTable& items, World& world,
                       const GameFilesEnvironment& environment, std::ostream& out) {
    const std::string folder = arguments.get("patched-dir", "./patched/");
    BinaryFile data_archive(arguments.get("datas", ""));
    PsxExeFile executable(arguments.get("exe", ""));
    apply_game_patches(std::move(patches), data_archive, executable, items, world, environment.workingFolder);

    // The folder is created only after the patches ran, so a failing patch leaves no new folder
    // behind.
    std::filesystem::create_directories(folder);
    executable.finalize();
    // Both files go through one call, so they are saved as a pair rather than one at a time.
    save_files_together({{data_archive, (std::filesystem::path(folder) / "DATAS.BIN").string()},
                         {executable, (std::filesystem::path(folder) / "KELM_CD.EXE").string()}});
    out << "Patched files written to " << quoted_path(folder) << ".\n";
}

}  // namespace kelmora
