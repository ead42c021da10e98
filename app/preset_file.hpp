#pragma once

#include <nlohmann/json.hpp>
#include <string>

#include "app/argument_map.hpp"
#include "app/settings_environment.hpp"

namespace kelmora {

// The path of a preset as the user names it: "default" for an empty name,
// the last piece of a name that "/" splits into several, and ".json"
// appended unless the name already ends so. The path is "./presets/"
// followed by the name; a name with a ".." component throws
// RandomizerException, so a preset is only ever read inside the folder.
std::string preset_path(std::string name);

// The preset named by the option "preset", or asked for when the option
// gives none: opened in the environment's working folder, announced on its
// output and parsed with comments allowed. A file that cannot be opened
// throws RandomizerException; malformed JSON the JSON library's parse error.
nlohmann::ordered_json read_preset_file(const ArgumentMap& arguments, const SettingsEnvironment& environment);

}  // namespace kelmora
