#pragma once

#include <cstdint>
#include <iosfwd>
#include <string>

#include "app/game_files_environment.hpp"

namespace kelmora {

class ItemTable;
class World;

// The exact size of the supported release's disc image.
inline constexpr std::uintmax_t INPUT_IMAGE_SIZE = 600359760;

// The paths of the two outside tools in the tools folder.
std::string extraction_tool(const GameFilesEnvironment& environment);
std::string build_tool(const GameFilesEnvironment& environment);

// Has the extraction tool put the files of the image into the folder (a
// path ending in '/') and write the image project file there. Throws
// RandomizerException naming the tool when it cannot be run, ends with a
// status other than 0 or is ended by a signal.
void extract_disc_image(const GameFilesEnvironment& environment, const std::string& image_path,
                        const std::string& folder);

// Has the build tool build the image and its cue sheet from the project
// file of the folder (a path ending in '/'); gives how the tool ended.
ToolEnd build_disc_image(const GameFilesEnvironment& environment, const std::string& folder,
                         const std::string& output_image_path);

// The disc image road of a generation, with progress lines on `out`: checks
// the input image (presence, exact size), empties the working folder and
// extracts the image into it, loads the data archive and the main
// executable, runs the patches with apply_game_patches, saves both files,
// builds the output image and its cue sheet, and removes the working
// folder. An earlier image and cue sheet at the output paths stay as they
// were unless the build succeeds and writes both. The paths were checked
// before (check_run_files). Throws on failure; a failure after the
// extraction leaves the working folder.
void patch_disc_image(const std::string& input_path, const std::string& output_image_path, PatchList patches,
                      ItemTable& items, World& world, const GameFilesEnvironment& environment, std::ostream& out);

}  // namespace kelmora
