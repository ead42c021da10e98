#pragma once

#include <functional>
#include <string>

#include "app/tool_runner.hpp"
#include "patches/patch_list.hpp"
#include "patches/working_folder.hpp"

namespace kelmora {

struct RandomizerSettings;

// Makes the patches that edit the game files for the settings (and the
// other game files in the working folder).
using PatchListMaker = std::function<PatchList(const RandomizerSettings& settings, const WorkingFolder& folder)>;

// What editing the game files needs from outside the program. A default
// one is the real thing: "./tmp_dump/", the outside tools in "tools" below
// the current folder started by run_tool, and the patch list of the
// settings.
struct GameFilesEnvironment {
    WorkingFolder workingFolder;
    std::string toolsFolder = "tools";
    ToolRunner runTool = run_tool;
    PatchListMaker makePatches = build_patch_list;
};

}  // namespace kelmora
