#pragma once

#include <functional>
#include <string>

#include "app/tool_runner.hpp"
#include "patches/working_folder.hpp"

namespace kelmora {

class BinaryFile;
class ItemTable;
class PsxExeFile;
class World;
struct RandomizerSettings;

// Edits the data archive and the main executable in memory (and the other
// game files in the working folder) for the settings.
using PatchRunner = std::function<void(BinaryFile& data_archive, PsxExeFile& executable, ItemTable& items,
                                       World& world, const RandomizerSettings& settings,
                                       const WorkingFolder& folder)>;

// What editing the game files needs from outside the program. A default
// one is the real thing: "./tmp_dump/", the outside tools in "tools" below
// the current folder started by run_tool, and the patch driver.
struct GameFilesEnvironment {
    WorkingFolder workingFolder;
    std::string toolsFolder = "tools";
    ToolRunner runTool = run_tool;
    PatchRunner runPatches;

    GameFilesEnvironment();
};

}  // namespace kelmora
