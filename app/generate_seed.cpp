/*
 * Runs one whole generation. generate_seed reads the settings and records the last settings file
 * read as the preset. It then resolves the output paths from the options and the hash sentence,
 * and builds the patch list unless only the logic is wanted. Every file of the run is checked
 * before the world is prepared and randomized. After that, produce_game_output writes the game
 * files for the chosen road, write_log_file saves the log document, and the closing lines are
 * printed.
 */
#include "app/generate_seed.hpp"

#include <ostream>
#include <utility>

#include "app/argument_map.hpp"
#include "app/disc_image.hpp"
#include "app/file_warning.hpp"
#include "app/game_files_environment.hpp"
#include "app/output_paths.hpp"
#include "app/patched_files.hpp"
#include "app/run_files.hpp"
#include "app/prepare_world.hpp"
#include "app/randomize_world.hpp"
#include "app/settings_environment.hpp"
#include "app/settings_summary.hpp"
#include "base/randomizer_exception.hpp"
#include "base/randomizer_settings.hpp"
#include "base/text_rules.hpp"
#include "base/write_json_file.hpp"
#include "patches/apply_game_patches.hpp"
#include "world/hash_sentence.hpp"
#include "world/item_table.hpp"
#include "world/logic_graph.hpp"
#include "world/world.hpp"

namespace kelmora {

namespace {

// The game files: the files named by options patched into the patched-files
// folder, nothing with "only-logic", or else a new disc image.
void produce_game_output(GameOutputRoad road, const ArgumentMap& arguments, const std::string& image_path,
                         PatchList patches, ItemTable& items, World& world, const GameFilesEnvironment& game_files,
                         std::ostream& out) {
    // Each road returns here. The patch list is moved only into the road that uses it; with
    // LogicOnly it is still empty, because generate_seed never built it.
    switch (road) {
        case GameOutputRoad::PatchedFiles:
            patch_named_files(arguments, std::move(patches), items, world, game_files, out);
            return;
        case GameOutputRoad::LogicOnly:
            return;
        case GameOutputRoad::DiscImage:
            // Without the option "input", the source image is ./input.bin.
            patch_disc_image(arguments.get("input", "./input.bin"), image_path, std::move(patches), items, world,
                             game_files, out);
            return;
    }
}

}  // namespace

void write_log_file(const nlohmann::ordered_json& log, const std::string& path) {
    const FileWrite write = write_json_file(log, path);
    // Each write status maps to one outcome, and only Written returns normally; both failures
    // carry the path and the error text of the write.
    switch (write.status) {
        case FileWrite::Status::Written:
            return;
        case FileWrite::Status::NotOpened:
            throw RandomizerException("Could not open output log file for writing at path '" + path + "': " +
                                      write.error);
        case FileWrite::Status::NotWritten:
            throw RandomizerException("Could not write output log file at path '" + path + "': " + write.error);
    }
}

void generate_seed(const ArgumentMap& arguments, const SettingsEnvironment& environment,
                   const GameFilesEnvironment& game_files) {
    std::ostream& out = environment.out;
    ItemTable items;
    World world(items);
    RandomizerSettings settings;
    std::string preset;
    SettingsEnvironment reading = environment;
    // The wrapper sets preset on each path that reading the settings reports, so preset ends as
    // the last file read. The caller's own callback is still called when there is one.
    reading.fileRead = [&preset, told = environment.fileRead](const std::string& path) {
        preset = path;
        if (told) told(path);
    };
    settings.from_arguments(arguments, items, world, reading);
    out << settings_summary(settings);

    // Everything a generation needs from outside and every file it will
    // write are checked before anything is written: the game data that the
    // patches lack, then the paths.
    std::string image_path = arguments.get("outputrom", "");
    std::string log_path = arguments.get("outputlog", "");
    const std::string hash_sentence = make_hash_sentence(settings);
    // Fills both paths in place. The hash sentence names the files when a path is a folder, so it
    // must exist before this call.
    resolve_output_paths(image_path, log_path, hash_sentence);
    const GameOutputRoad road = game_output_road(arguments);
    PatchList patches;
    // With only-logic no patch list is made, so no game data is required.
    if (road != GameOutputRoad::LogicOnly) {
        patches = game_files.makePatches(settings, game_files.workingFolder);
        require_game_data(patches);
    }
    // The checks run after the paths are final and before the world is touched, so a bad path
    // stops the run before the long placement work.
    const RunFiles files = run_files(arguments, settings, image_path, log_path, game_files.workingFolder, preset);
    check_run_files(files);

    prepare_world_for_generation(settings, items, world);
    if (!settings.moneyDrops) out << "Money drops: OFF (shops bought with money found)\n";

    // The log stays in memory until the game output is done, so a failing game output throws
    // before any log file is written.
    const nlohmann::ordered_json log = randomize_world(world, items, settings, arguments, out, crash_dump_of(files));

    produce_game_output(road, arguments, image_path, std::move(patches), items, world, game_files, out);

    write_log_file(log, log_path);
    out << (settings.allowSpoilerLog ? "Spoiler log written into " : "Generation log written into ")
        << quoted_path(log_path) << ".\n";

    if (arguments.has("graph")) {
        const FileWrite graph = write_logic_graph(world, LOGIC_GRAPH_PATH);
        // A graph that cannot be written is only a warning, because the seed's own files are
        // already saved.
        if (!graph.written()) out << file_warning("logic graph", LOGIC_GRAPH_PATH, graph);
    }

    // The permalink is built from the settings as they stand after the whole generation.
    out << "\nHash sentence: " << hash_sentence << "\n"
        << "\nPermalink: " << settings.to_permalink() << "\n"
        << "\nShare the permalink above with other people to enable them building the exact same seed.\n\n"
        << std::flush;
}

}  // namespace kelmora
