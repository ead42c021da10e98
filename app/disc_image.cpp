#include "app/disc_image.hpp"

#include <filesystem>
#include <optional>
#include <ostream>
#include <utility>
#include <vector>

#include "app/game_files_checks.hpp"
#include "app/output_paths.hpp"
#include "base/randomizer_exception.hpp"
#include "base/text_rules.hpp"
#include "gamefiles/binary_file.hpp"
#include "gamefiles/psx_exe_file.hpp"
#include "patches/apply_game_patches.hpp"

namespace kelmora {

namespace fs = std::filesystem;

namespace {

#if defined(_WIN32)
constexpr const char* PROGRAM_SUFFIX = ".exe";
#else
constexpr const char* PROGRAM_SUFFIX = "";
#endif

const char* const MISSING_INPUT_MESSAGE =
    "Input file 'input.bin' is missing from the randomizer folder. Please place your Kelmora 1.1 US disc image in "
    "this folder under the name input.bin.";

void check_input_image(const std::string& input_path) {
    std::error_code ignored;
    if (!fs::exists(input_path, ignored)) throw RandomizerException(MISSING_INPUT_MESSAGE);
    const std::uintmax_t size = fs::file_size(input_path);
    if (size != INPUT_IMAGE_SIZE) {
        throw RandomizerException("Invalid file size (" + std::to_string(size) +
                                  ") on the image file. Make sure you are using a 1.1 US image.");
    }
}

}  // namespace

std::string extraction_tool(const GameFilesEnvironment& environment) {
    return environment.toolsFolder + "/dumpsxiso" + PROGRAM_SUFFIX;
}

std::string build_tool(const GameFilesEnvironment& environment) {
    return environment.toolsFolder + "/mkpsxiso" + PROGRAM_SUFFIX;
}

void extract_disc_image(const GameFilesEnvironment& environment, const std::string& image_path,
                        const std::string& folder) {
    const std::string tool = extraction_tool(environment);
    const std::optional<int> status =
        environment.runTool(tool, {image_path, "-x", folder, "-s", folder + "/" + std::string(IMAGE_PROJECT_FILE)});
    const std::string failure = "Could not extract the input image: " + quoted_path(tool);
    if (!status) throw RandomizerException(failure + " could not be run");
    if (*status != 0) throw RandomizerException(failure + " ended with status " + std::to_string(*status));
}

bool build_disc_image(const GameFilesEnvironment& environment, const std::string& folder,
                      const std::string& output_image_path) {
    const std::optional<int> status =
        environment.runTool(build_tool(environment), {folder + std::string(IMAGE_PROJECT_FILE), "-o", output_image_path,
                                                      "-c", cue_sheet_path(output_image_path), "-y"});
    return status == 0;
}

void patch_disc_image(const std::string& input_path, const std::string& output_image_path, const std::string& log_path,
                      PatchList patches, ItemTable& items, World& world, const GameFilesEnvironment& environment,
                      std::ostream& out) {
    const WorkingFolder& folder = environment.workingFolder;
    out << "Checking input image...\n" << std::flush;
    check_input_image(input_path);
    check_working_folder(folder);
    check_disc_image_paths(folder, input_path, output_image_path, log_path);

    out << "Extracting game files...\n" << std::flush;
    // What an earlier run left there is never patched again.
    remove_working_folder(folder);
    extract_disc_image(environment, input_path, folder.root());

    out << "Editing game files...\n" << std::flush;
    {
        BinaryFile data_archive(folder.path(DATA_ARCHIVE_FILE));
        PsxExeFile executable(folder.path(MAIN_EXECUTABLE_FILE));
        apply_game_patches(std::move(patches), data_archive, executable, items, world, folder);
        data_archive.save(data_archive.path);
        executable.save(executable.path);
    }

    out << "Building a disc image...\n" << std::flush;
    if (!build_disc_image(environment, folder.root(), output_image_path)) {
        throw RandomizerException("Could not build disc image. Maybe the file is currently in use?");
    }
    remove_working_folder(folder);
    out << "Randomized game outputted to " << quoted_path(output_image_path) << ".\n";
}

}  // namespace kelmora
