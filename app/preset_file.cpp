/*
 * Turns a preset name into a path under "./presets/" and reads that file. The name comes from the
 * "preset" option, or from a console prompt when the option is blank. The file is read relative to
 * the environment's working folder and parsed as JSON with comments allowed. preset_path builds
 * the name, and refuse_names_outside_folder keeps it inside the folder.
 */
#include "app/preset_file.hpp"

#include <optional>
#include <ostream>

#include "base/randomizer_exception.hpp"
#include "base/read_file.hpp"
#include "base/text_rules.hpp"

namespace kelmora {

namespace {

const char* const PRESET_NAME_PROMPT =
    "Please specify a preset name (name of a file inside the 'presets' folder, leave empty for default): ";

// Names are split at "/" before they get here; a name left with a ".."
// component ("../" or, where "\" separates folders, "..\x") would step out.
void refuse_names_outside_folder(const std::string& name) {
    for (const std::string& piece : split(name, "/")) {
        for (const std::string& component : split(piece, "\\")) {
            if (component == "..") {
                throw RandomizerException("Preset name '" + name + "' points outside the 'presets' folder");
            }
        }
    }
}

}  // namespace

std::string preset_path(std::string name) {
    if (name.empty()) name = "default";
    const std::vector<std::string> pieces = split(name, "/");
    // Only the last "/" piece survives, so "easy/hard" names "hard.json". A "\" piece is not cut
    // here: "x/..\y" keeps "..\y", becomes "..\y.json", and the check below refuses it.
    if (pieces.size() > 1) name = pieces.back();
    // "easy" becomes "easy.json" and "easy.json" stays as it is. The size test keeps ".json"
    // itself unchanged, since a name shorter than five characters cannot end so.
    if (name.size() < 5 || !name.ends_with(".json")) name += ".json";
    refuse_names_outside_folder(name);
    return "./presets/" + name;
}

nlohmann::ordered_json read_preset_file(const ArgumentMap& arguments, const SettingsEnvironment& environment) {
    std::string name = arguments.get("preset", "");
    trim(name);
    if (name.empty()) {
        // The flush shows the prompt before getline waits for input.
        environment.out << PRESET_NAME_PROMPT << std::flush;
        std::getline(environment.in, name);
        trim(name);
    }
    const std::string path = preset_path(name);

    const std::filesystem::path opened = environment.workingFolder / path;
    const std::optional<std::string> text = read_whole_file(opened);
    if (!text) throw RandomizerException("Could not open preset file at given path '" + path + "'");
    // The observer gets the full opened path, working folder included, and only once the file was
    // read.
    if (environment.fileRead) environment.fileRead(opened.string());
    environment.out << "Preset: '" << path << "'\n";
    return nlohmann::ordered_json::parse(*text, nullptr, true, true);
}

}  // namespace kelmora
