#include "app/disc_image.hpp"

#include <algorithm>
#include <filesystem>
#include <optional>
#include <ostream>
#include <vector>

#include "app/output_paths.hpp"
#include "base/randomizer_exception.hpp"
#include "base/text_rules.hpp"
#include "gamefiles/binary_file.hpp"
#include "gamefiles/psx_exe_file.hpp"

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

// The path made absolute, with links and dots resolved as far as it exists,
// and without a final separator.
fs::path resolved(const std::string& path) {
    fs::path result = fs::weakly_canonical(fs::absolute(path));
    if (!result.has_filename() && result.has_parent_path()) result = result.parent_path();
    return result;
}

// Whether the path is the folder or lies below it.
bool lies_inside(const std::string& folder, const std::string& path) {
    const fs::path outer = resolved(folder);
    const fs::path inner = resolved(path);
    return std::mismatch(outer.begin(), outer.end(), inner.begin(), inner.end()).first == outer.end();
}

// The working folder is emptied before the extraction and removed after the
// build; neither may take the user's image or the new one with it.
void refuse_paths_inside(const WorkingFolder& folder, const std::string& input_path,
                         const std::string& output_image_path) {
    const std::string shown = quoted_path(folder.root());
    if (lies_inside(folder.root(), input_path)) {
        throw RandomizerException("The input image may not lie inside the working folder " + shown +
                                  ", which the randomizer empties");
    }
    if (lies_inside(folder.root(), output_image_path)) {
        throw RandomizerException("The output image may not lie inside the working folder " + shown +
                                  ", which the randomizer removes");
    }
}

}  // namespace

std::string extraction_tool(const GameFilesEnvironment& environment) {
    return environment.toolsFolder + "/dumpsxiso" + PROGRAM_SUFFIX;
}

std::string build_tool(const GameFilesEnvironment& environment) {
    return environment.toolsFolder + "/mkpsxiso" + PROGRAM_SUFFIX;
}

std::string cue_sheet_path(const std::string& image_path) { return with_extension(image_path, ".cue"); }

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

void patch_disc_image(const std::string& input_path, const std::string& output_image_path, ItemTable& items,
                      World& world, const RandomizerSettings& settings, const GameFilesEnvironment& environment,
                      std::ostream& out) {
    const WorkingFolder& folder = environment.workingFolder;
    out << "Checking input image...\n" << std::flush;
    check_input_image(input_path);
    refuse_paths_inside(folder, input_path, output_image_path);

    out << "Extracting game files...\n" << std::flush;
    // What an earlier run left there is never patched again.
    fs::remove_all(folder.root());
    extract_disc_image(environment, input_path, folder.root());

    out << "Editing game files...\n" << std::flush;
    {
        BinaryFile data_archive(folder.path(DATA_ARCHIVE_FILE));
        PsxExeFile executable(folder.path(MAIN_EXECUTABLE_FILE));
        environment.runPatches(data_archive, executable, items, world, settings, folder);
        data_archive.save(data_archive.path);
        executable.save(executable.path);
    }

    out << "Building a disc image...\n" << std::flush;
    if (!build_disc_image(environment, folder.root(), output_image_path)) {
        throw RandomizerException("Could not build disc image. Maybe the file is currently in use?");
    }
    fs::remove_all(folder.root());
    out << "Randomized game outputted to " << quoted_path(output_image_path) << ".\n";
}

}  // namespace kelmora
