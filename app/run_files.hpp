#pragma once

#include <optional>
#include <string>
#include <vector>

#include "patches/working_folder.hpp"
#include "world/crash_dump.hpp"

namespace kelmora {

class ArgumentMap;
struct RandomizerSettings;

// The files that one generation reads and writes, gathered once its
// settings are read, and the one check of them that comes before it writes
// anything, so that no output replaces a file the run reads or another of
// its outputs, and an output that cannot be written is named before the
// long work.

// Where "graph" writes the logic graph.
inline constexpr const char* LOGIC_GRAPH_PATH = "./logic.dot";

// The game output of a generation: the files named by "datas" and "exe"
// patched into the patched-files folder, none with "only-logic", or else a
// new disc image.
enum class GameOutputRoad { PatchedFiles, LogicOnly, DiscImage };
GameOutputRoad game_output_road(const ArgumentMap& arguments);

// A file the generation reads or writes, with what messages call it and the
// option that names it ("" for the logic graph's fixed path).
struct RunFile {
    std::string path;
    std::string what;
    std::string option;
    // An output that the run must write; the optional ones (the solver log
    // and the logic graph) give a warning when they cannot be written.
    bool required = true;
    // An output whose folder the run creates with its parents when missing.
    bool folderMade = false;
};

struct RunFiles {
    std::vector<RunFile> inputs;
    std::vector<RunFile> outputs;
    // The working folder that the disc image road empties and removes: no
    // output may lie inside it or pass through it, nor the input image.
    std::optional<WorkingFolder> removedFolder;
};

// The files of the generation with these options, settings and completed
// output paths: the input image (when it exists, on every road), the files
// of "datas", "exe" and "placements" when given, the preset that the
// settings were read from (`preset`, empty when none) and, on the
// patched-files road, the game files that the patches edit in the working
// folder; the output image and its cue sheet (disc image road), DATAS.BIN
// and KELM_CD.EXE of "patched-dir" (patched-files road), the log, the
// solver log of "debuglog" (when the log may hold spoilers) and
// "./logic.dot" with "graph".
RunFiles run_files(const ArgumentMap& arguments, const RandomizerSettings& settings, const std::string& image_path,
                   const std::string& log_path, const WorkingFolder& working_folder, const std::string& preset);

// What the crash dump of the run may not replace: every file the run reads.
CrashDump crash_dump_of(const RunFiles& files);

// The check, in this order: the working folder that will be removed is a
// folder or absent and holds no output and not the input image; the files
// of "datas" and "exe" are two files; no output is an input or an earlier
// output (the same file by any path: links, dots, hard links); the folder
// of every required output can take a new file and an existing one can be
// replaced. Throws RandomizerException naming the file (both files of a
// pair), the reason and the option to change.
void check_run_files(const RunFiles& files);

}  // namespace kelmora
