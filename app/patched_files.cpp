#include "app/patched_files.hpp"

#include <filesystem>
#include <ostream>
#include <string>
#include <utility>

#include "app/argument_map.hpp"
#include "app/game_files_checks.hpp"
#include "base/text_rules.hpp"
#include "gamefiles/binary_file.hpp"
#include "gamefiles/psx_exe_file.hpp"
#include "patches/apply_game_patches.hpp"

namespace kelmora {

void patch_named_files(const ArgumentMap& arguments, const std::string& log_path, PatchList patches, ItemTable& items,
                       World& world, const GameFilesEnvironment& environment, std::ostream& out) {
    const std::string datas_path = arguments.get("datas", "");
    const std::string exe_path = arguments.get("exe", "");
    const std::string folder = arguments.get("patched-dir", "./patched/");
    check_patched_files_paths(datas_path, exe_path, folder, log_path);

    BinaryFile data_archive(datas_path);
    PsxExeFile executable(exe_path);
    apply_game_patches(std::move(patches), data_archive, executable, items, world, environment.workingFolder);

    std::filesystem::create_directories(folder);
    data_archive.save((std::filesystem::path(folder) / "DATAS.BIN").string());
    executable.save((std::filesystem::path(folder) / "KELM_CD.EXE").string());
    out << "Patched files written to " << quoted_path(folder) << ".\n";
}

}  // namespace kelmora
