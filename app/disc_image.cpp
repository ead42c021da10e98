/*
 * Runs the disc image part of a generation. It checks the input image's size, extracts it with an
 * outside tool into the working folder, edits the data archive and main executable there, and
 * builds the output image and cue sheet with a second tool. The build runs with any earlier output
 * image and cue sheet kept aside by EarlierFilesAside. They are put back when the build fails or
 * leaves a file unwritten, and deleted only after a build that wrote both. Both tools are found in
 * the environment's tools folder and run through its runTool, whose ToolEnd tells how each run
 * ended.
 */
#include "app/disc_image.hpp"

#include <filesystem>
#include <optional>
#include <ostream>
#include <utility>
#include <vector>

#include "app/earlier_files_aside.hpp"
#include "app/output_paths.hpp"
#include "app/working_folder_guard.hpp"
#include "base/randomizer_exception.hpp"
#include "base/text_rules.hpp"
#include "gamefiles/binary_file.hpp"
#include "gamefiles/psx_exe_file.hpp"
#include "patches/apply_game_patches.hpp"

namespace kelmora {

namespace fs = std::filesystem;

namespace {

#if defined(_WIN32)
// On Windows the tool names carry ".exe"; elsewhere the bare name is run.
constexpr const char* PROGRAM_SUFFIX = ".exe";
#else
constexpr const char* PROGRAM_SUFFIX = "";
#endif

const char* const MISSING_INPUT_MESSAGE =
    "Input file 'input.bin' is missing from the randomizer folder. Please place your Kelmora 1.1 US disc image in "
    "this folder under the name input.bin.";

void check_input_image(const std::string& input_path) {
    std::error_code ignored;
    // The error code makes a path that cannot be checked count as absent. fs::file_size below
    // takes no error code, so it throws on a file it cannot measure.
    if (!fs::exists(input_path, ignored)) {
        throw RandomizerException(std::string(MISSING_INPUT_MESSAGE) + " No file was found at " +
                                  quoted_path(input_path) + ".");
    }
    const std::uintmax_t size = fs::file_size(input_path);
    // Any size other than the exact one of the supported release is refused before the working
    // folder is touched.
    if (size != INPUT_IMAGE_SIZE) {
        throw RandomizerException("Invalid file size (" + std::to_string(size) +
                                  ") on the image file. Make sure you are using a 1.1 US image.");
    }
}

// Why the build failed, or nothing when it wrote the image and its cue
// sheet.
std::optional<std::string> build_failure(const ToolEnd& end, const EarlierFilesAside& earlier,
                                         const std::string& tool) {
    // A tool ended by a signal is named with how it ended, and any other non-zero end gets the
    // in-use message. missing_new_file is consulted only once the tool exited with 0.
    if (end.how == ToolEnd::How::Signalled) {
        return "Could not build disc image: " + quoted_path(tool) + " " + tool_end_text(end);
    }
    if (!end.exited_with(0)) return "Could not build disc image. Maybe the file is currently in use?";
    if (const EarlierFilesAside::File* missing = earlier.missing_new_file()) {
        return "Could not build disc image: " + quoted_path(tool) + " ended without writing the " + missing->what +
               " " + quoted_path(missing->path);
    }
    return std::nullopt;
}

// Builds the image and its cue sheet with the earlier ones kept aside, so
// that a build that fails, or ends without writing both, leaves them as
// they were; an earlier file that cannot be put back, or removed after a
// build, is named with where it is kept.
void build_keeping_earlier_image(const GameFilesEnvironment& environment, const std::string& folder,
                                 const std::string& output_image_path, std::ostream& out) {
    // The earlier files are moved aside before the tool runs. If anything throws before keep_new
    // or put_back settles them, the destructor puts them back.
    EarlierFilesAside earlier({{output_image_path, "output image"}, {cue_sheet_path(output_image_path), "cue sheet"}});
    const ToolEnd end = build_disc_image(environment, folder, output_image_path);
    if (const std::optional<std::string> failure = build_failure(end, earlier, build_tool(environment))) {
        std::string message = *failure;
        // Each earlier file that could not be put back adds a sentence saying where it is kept.
        for (const std::string& kept : earlier.put_back()) message += " " + kept;
        throw RandomizerException(message);
    }
    // Once the new files stand, an earlier file that cannot be deleted only causes a warning.
    for (const std::string& kept : earlier.keep_new()) out << "Warning: " << kept << "\n";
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
    // "-x" names the folder that receives the files, and "-s" names the project file written into
    // it, which build_disc_image later reads.
    const ToolEnd end =
        environment.runTool(tool, {image_path, "-x", folder, "-s", folder + "/" + std::string(IMAGE_PROJECT_FILE)});
    if (!end.exited_with(0)) {
        throw RandomizerException("Could not extract the input image: " + quoted_path(tool) + " " + tool_end_text(end));
    }
}

ToolEnd build_disc_image(const GameFilesEnvironment& environment, const std::string& folder,
                         const std::string& output_image_path) {
    // The tool's end is returned rather than checked, so the caller decides whether to keep the
    // new files or put the earlier ones back.
    return environment.runTool(build_tool(environment), {folder + std::string(IMAGE_PROJECT_FILE), "-o",
                                                         output_image_path, "-c", cue_sheet_path(output_image_path),
                                                         "-y"});
}

void patch_disc_image(const std::string& input_path, const std::string& output_image_path, PatchList patches,
                      ItemTable& items, World& world, const GameFilesEnvironment& environment, std::ostream& out) {
    const WorkingFolder& folder = environment.workingFolder;
    out << "Checking input image...\n" << std::flush;
    check_input_image(input_path);

    out << "Extracting game files...\n" << std::flush;
    // What an earlier run left there is never patched again.
    remove_working_folder(folder);
    extract_disc_image(environment, input_path, folder.root());

    out << "Editing game files...\n" << std::flush;
    {
        BinaryFile data_archive(folder.path(DATA_ARCHIVE_FILE));
        PsxExeFile executable(folder.path(MAIN_EXECUTABLE_FILE));
        // The patch list taken by value is moved on. Both files are then saved to the paths they
        // were loaded from, so the build reads the patched versions.
        apply_game_patches(std::move(patches), data_archive, executable, items, world, folder);
        data_archive.save(data_archive.path);
        executable.save(executable.path);
    }

    out << "Building a disc image...\n" << std::flush;
    build_keeping_earlier_image(environment, folder.root(), output_image_path, out);
    // This line is reached only when nothing above threw, so a failure leaves the working folder
    // in place.
    remove_working_folder(folder);
    out << "Randomized game outputted to " << quoted_path(output_image_path) << ".\n";
}

}  // namespace kelmora
