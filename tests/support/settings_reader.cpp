/*
 * Runs RandomizerSettings::from_arguments as a command line would, with an environment made from
 * the reader's own fields. Each read keeps what was printed in output and turns a thrown exception
 * into its message.
 */
#include "support/settings_reader.hpp"

#include <exception>
#include <fstream>

#include "app/argument_map.hpp"
#include "app/settings_environment.hpp"

namespace kelmora {

SettingsReader::SettingsReader() : workingFolder(folder_.path()) {
    std::filesystem::create_directories(folder_.path() / "presets");
}

void SettingsReader::write_preset(const std::string& name, const std::string& text) const {
    const std::filesystem::path path = folder_.path() / "presets" / name;
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

std::string SettingsReader::read(const std::vector<std::string>& arguments, const std::string& input) {
    // The program name comes first, as in a real argv, so the test's arguments start at index 1.
    std::vector<const char*> argv{"kelmora_randomizer"};
    for (const std::string& argument : arguments) argv.push_back(argument.c_str());
    const ArgumentMap options(static_cast<int>(argv.size()), argv.data());
    std::istringstream in(input);
    std::ostringstream out;
    const SettingsEnvironment environment{in, out,
                                          [this] {
                                              // Counts each clock read so a test can tell whether,
                                              // and how often, the settings asked for the time.
                                              ++clockReads;
                                              return clock;
                                          },
                                          workingFolder};
    std::string message;
    try {
        settings.from_arguments(options, items, world, environment);
    } catch (const std::exception& e) {
        message = e.what();
    }
    output = out.str();
    return message;
}

}  // namespace kelmora
