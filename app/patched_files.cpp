#include "app/patched_files.hpp"

#include <filesystem>
#include <ostream>
#include <string>

#include "app/argument_map.hpp"
#include "base/text_rules.hpp"
#include "gamefiles/binary_file.hpp"
#include "gamefiles/psx_exe_file.hpp"

namespace kelmora {

void patch_named_files(const ArgumentMap& arguments, ItemTable& items, World& world,
                       const RandomizerSettings& settings, const GameFilesEnvironment& environment,
                       std::ostream& out) {
    BinaryFile data_archive(arguments.get("datas", ""));
    PsxExeFile executable(arguments.get("exe", ""));
    environment.runPatches(data_archive, executable, items, world, settings, environment.workingFolder);

    const std::string folder = arguments.get("patched-dir", "./patched/");
    std::filesystem::create_directories(folder);
    data_archive.save((std::filesystem::path(folder) / "DATAS.BIN").string());
    executable.save((std::filesystem::path(folder) / "KELM_CD.EXE").string());
    out << "Patched files written to " << quoted_path(folder) << ".\n";
}

}  // namespace kelmora
