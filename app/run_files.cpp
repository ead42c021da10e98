/*
 * Gathers the files one generation reads and writes, and checks them before anything is written.
 * game_output_road decides from the options which outputs exist. run_files collects the paths, and
 * crash_dump_of hands the inputs to the crash dump. check_run_files throws RandomizerException for
 * overlapping or unwritable paths, with a message naming the option to change. The filesystem
 * probes use error codes, so a probe that fails reads as absent instead of throwing.
 */
#include "app/run_files.hpp"

#include <cerrno>
#include <filesystem>
#include <string_view>
#include <system_error>

#include "app/argument_map.hpp"
#include "app/output_paths.hpp"
#include "app/working_folder_guard.hpp"
#include "base/path_identity.hpp"
#include "base/randomizer_exception.hpp"
#include "base/randomizer_settings.hpp"
#include "base/replace_file.hpp"
#include "base/text_rules.hpp"

namespace kelmora {

namespace fs = std::filesystem;

namespace {

bool exists(const std::string& path) {
    std::error_code error;
    // The error_code overload returns false on an unreadable path instead of throwing.
    return fs::exists(path, error);
}

// What the user does about an output: name another file with its option,
// or, for the logic graph, which is always written to one path, do without
// it.
std::string remedy(const RunFile& output) {
    // Among outputs only the logic graph has no option, so it alone gets this advice.
    if (output.option.empty()) return "leave out --graph or move " + quoted_path(output.path) + " away";
    return "name another with --" + output.option;
}

[[noreturn]] void refuse_same_file(const RunFile& output, const RunFile& other, const std::string& change) {
    throw RandomizerException("The " + output.what + " " + quoted_path(output.path) + " is the " + other.what + " " +
                              quoted_path(other.path) + ", which it would replace: " + change);
}

void refuse_in_removed_folder(const WorkingFolder& folder, const RunFile& file, const std::string& fate,
                              const std::string& change) {
    if (!passes_through(file.path, folder.root())) return;
    throw RandomizerException("The " + file.what + " " + quoted_path(file.path) +
                              " may not lie inside or pass through the working folder " + quoted_path(folder.root()) +
                              ", which the randomizer " + fate + ": " + change);
}

// The input that the option names, when the run reads one.
const RunFile* input_of(const RunFiles& files, std::string_view option) {
    for (const RunFile& input : files.inputs) {
        // Callers pass named options only. The game files' empty option is never looked up.
        if (input.option == option) return &input;
    }
    return nullptr;
}

// The nearest folder above the path that exists, for an output whose
// folder is made when missing.
fs::path nearest_existing_folder(fs::path folder) {
    std::error_code error;
    while (!fs::exists(fs::symlink_status(folder, error)) && folder.has_relative_path()) folder = folder.parent_path();
    return folder.empty() ? fs::path(".") : folder;
}

// What would keep the output from being written: for one whose folder is
// made when missing, what would keep the nearest folder that exists from
// taking a new one.
std::optional<WriteObstacle> write_obstacle(const RunFile& output) {
    const fs::path folder = fs::path(output.path).parent_path();
    // A folder that will be made is judged by the nearest folder that exists. Otherwise the file's
    // own path is tested for replacement.
    if (output.folderMade && !folder.empty() && !exists(folder.string())) {
        return new_file_obstacle(nearest_existing_folder(folder));
    }
    return replace_file_obstacle(output.path);
}

void require_writable(const RunFile& output) {
    const std::optional<WriteObstacle> obstacle = write_obstacle(output);
    if (!obstacle) return;
    const std::string place = "name another place with --" + output.option;
    // Only required outputs reach here, and each has an option, so "--" always names one. A File
    // obstacle is about the file itself.
    if (obstacle->place == WriteObstacle::Place::File) {
        throw RandomizerException("The " + output.what + " " + quoted_path(output.path) + " cannot be written (" +
                                  obstacle->reason() + "): " + remedy(output));
    }
    const std::string folder = quoted_path(obstacle->folder.string());
    if (obstacle->error == ENOENT) {
        throw RandomizerException("The folder " + folder + " of the " + output.what + " does not exist: create it or " +
                                  place);
    }
    // ENOTDIR on a path that exists means a non-folder blocks the way. Without the path it falls
    // through to the general message.
    if (obstacle->error == ENOTDIR && exists(obstacle->folder.string())) {
        throw RandomizerException("The folder " + folder + " of the " + output.what + " is not a folder: create it or " +
                                  place);
    }
    throw RandomizerException("The folder " + folder + " of the " + output.what + " cannot take a new file (" +
                              obstacle->reason() + "): " + place);
}

}  // namespace

GameOutputRoad game_output_road(const ArgumentMap& arguments) {
    // "datas" or "exe" outranks "only-logic": "--exe" with "--only-logic" still patches files.
    if (arguments.has("datas") || arguments.has("exe")) return GameOutputRoad::PatchedFiles;
    if (arguments.has("only-logic")) return GameOutputRoad::LogicOnly;
    return GameOutputRoad::DiscImage;
}

RunFiles run_files(const ArgumentMap& arguments, const RandomizerSettings& settings, const std::string& image_path,
                   const std::string& log_path, const WorkingFolder& working_folder, const std::string& preset) {
    RunFiles files;
    const GameOutputRoad road = game_output_road(arguments);
    const std::string input_image = arguments.get("input", "./input.bin");
    // The input image, "./input.bin" by default, is listed only when it exists.
    if (exists(input_image)) files.inputs.push_back({input_image, "input image", "input"});
    for (const auto& [option, what] : {std::pair<const char*, const char*>{"datas", "file given with --datas"},
                                       {"exe", "file given with --exe"},
                                       {"placements", "placements file"}}) {
        const std::string path = arguments.get(option, "");
        // A named file that does not exist is not listed, so no output is compared with it.
        if (arguments.has(option) && !path.empty() && exists(path)) files.inputs.push_back({path, what, option});
    }
    if (!preset.empty()) files.inputs.push_back({preset, "preset", "preset"});
    if (road == GameOutputRoad::PatchedFiles) {
        // The patches load and save these in an earlier extraction, whether
        // or not they are there yet.
        for (const std::string_view file : FILES_EDITED_IN_WORKING_FOLDER) {
            // The game files are listed as inputs so that no output may be one of them.
            files.inputs.push_back({working_folder.path(file), "game file", ""});
        }
    }

    if (road == GameOutputRoad::DiscImage) {
        files.outputs.push_back({image_path, "output image", "outputrom"});
        files.outputs.push_back({cue_sheet_path(image_path), "cue sheet", "outputrom"});
        // Only the disc image road removes the working folder, so only it sets removedFolder.
        files.removedFolder = working_folder;
    }
    if (road == GameOutputRoad::PatchedFiles) {
        const fs::path folder = arguments.get("patched-dir", "./patched/");
        for (const char* name : {"DATAS.BIN", "KELM_CD.EXE"}) {
            // Required, and folderMade, so a missing "patched-dir" is judged by its nearest
            // existing folder.
            files.outputs.push_back({(folder / name).string(), "patched file", "patched-dir", true, true});
        }
    }
    files.outputs.push_back({log_path, "log", "outputlog"});
    const std::string debug_log = arguments.get("debuglog", "");
    if (settings.allowSpoilerLog && !debug_log.empty()) {
        files.outputs.push_back({debug_log, "solver log", "debuglog", false});
    }
    if (arguments.has("graph")) files.outputs.push_back({LOGIC_GRAPH_PATH, "logic graph", "", false});
    return files;
}

CrashDump crash_dump_of(const RunFiles& files) {
    CrashDump dump;
    // Every input is kept, the game files included.
    for (const RunFile& input : files.inputs) dump.kept.push_back({input.path, input.what});
    return dump;
}

void check_run_files(const RunFiles& files) {
    if (files.removedFolder) {
        check_working_folder(*files.removedFolder);
        if (const RunFile* image = input_of(files, "input")) {
            refuse_in_removed_folder(*files.removedFolder, *image, "empties", "move it elsewhere");
        }
        for (const RunFile& output : files.outputs) {
            refuse_in_removed_folder(*files.removedFolder, output, "removes", remedy(output));
        }
    }

    const RunFile* data = input_of(files, "datas");
    const RunFile* executable = input_of(files, "exe");
    if (data && executable && same_file(data->path, executable->path)) {
        throw RandomizerException("The " + executable->what + " " + quoted_path(executable->path) + " is the " +
                                  data->what + " " + quoted_path(data->path) +
                                  ": name the data archive with --datas and the main executable with --exe");
    }

    // Each output is compared with every input and every earlier output, so each pair is tested
    // once. The first clash throws.
    for (std::size_t index = 0; index < files.outputs.size(); ++index) {
        const RunFile& output = files.outputs[index];
        for (const RunFile& input : files.inputs) {
            if (same_file(output.path, input.path)) refuse_same_file(output, input, remedy(output));
        }
        for (std::size_t earlier = 0; earlier < index; ++earlier) {
            const RunFile& other = files.outputs[earlier];
            if (!same_file(output.path, other.path)) continue;
            // When the later output is the logic graph, whose path is fixed, the advice names the
            // earlier output's option instead.
            refuse_same_file(output, other, output.option.empty() ? remedy(other) : remedy(output));
        }
    }

    for (const RunFile& output : files.outputs) {
        // Writability comes last and only for required outputs.
        if (output.required) require_writable(output);
    }
}

}  // namespace kelmora
