#pragma once

#include <nlohmann/json.hpp>
#include <string>

namespace kelmora {

class ArgumentMap;
struct GameFilesEnvironment;
struct SettingsEnvironment;

// One complete generation: settings, summary, world changes, placement and
// log document, game output (the files named by "datas" and "exe" patched,
// nothing with "only-logic", else a new disc image), the log file,
// "./logic.dot" when "graph" is given, and the closing lines with the hash
// sentence and the permalink. Prompts and messages use the environment's
// streams; the game files are edited with `game_files`. Throws on any
// failure.
void generate_seed(const ArgumentMap& arguments, const SettingsEnvironment& environment,
                   const GameFilesEnvironment& game_files);

// Writes the log document indented by four spaces, without a final line
// feed, replacing the file. A file that cannot be created, written or
// closed throws RandomizerException.
void write_log_file(const nlohmann::ordered_json& log, const std::string& path);

}  // namespace kelmora
