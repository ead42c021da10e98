/*
 * Sets up and runs whole generations in a scratch folder. The constructor writes the fixture
 * preset and a fixture disc image, and then configures gameFiles with the working folder, the
 * tools folder and the patch list maker. run passes the options to run_fixture_generation.
 * run_main_routine builds an argv and goes through run_main with a fixed value source. Both write
 * into out, from which permalink takes the last permalink line.
 */
#include "support/disc_generation.hpp"

#include <filesystem>
#include <fstream>

#include "app/argument_map.hpp"
#include "app/generate_seed.hpp"
#include "app/main_routine.hpp"
#include "app/settings_environment.hpp"
#include "support/fake_disc_image.hpp"
#include "support/fixture_generation.hpp"
#include "support/fixture_patch_list.hpp"

namespace kelmora::testing {

nlohmann::ordered_json fixture_preset() {
    // The arguments after the stream are no callback, exceptions on bad input, and
    // ignore_comments, so the preset file may contain comments.
    return nlohmann::ordered_json::parse(std::ifstream(KELMORA_TEST_DATA_DIR "/world/fixtures/presets/default.json"),
                                         nullptr, true, true);
}

nlohmann::ordered_json fixture_preset_with(std::string_view game_settings) {
    nlohmann::ordered_json preset = fixture_preset();
    // Replaces the whole gameSettings object, not single keys.
    if (!game_settings.empty()) preset["gameSettings"] = nlohmann::ordered_json::parse(game_settings);
    return preset;
}

DiscGeneration::DiscGeneration(const FixtureGameFiles& files) {
    std::filesystem::create_directories(scratch.file("presets"));
    std::filesystem::create_directories(scratch.file("out"));
    write_preset("default", fixture_preset());
    write_fixture_disc_image(files, input());
    gameFiles.workingFolder = WorkingFolder(scratch.file("tmp_dump/"));
    gameFiles.toolsFolder = KELMORA_FAKE_TOOLS_DIR;
    gameFiles.makePatches = patch_list_with_fixture_data;
}

void DiscGeneration::write_preset(const std::string& name, const nlohmann::ordered_json& preset) const {
    std::ofstream(scratch.file("presets/" + name + ".json")) << preset.dump();
}

std::vector<std::string> DiscGeneration::options(std::vector<std::string> switches, const std::string& name) const {
    switches.push_back("--input=" + input());
    switches.push_back("--outputrom=" + image(name));
    return switches;
}

std::string DiscGeneration::run(const std::vector<std::string>& switches, const std::string& name) {
    return run_fixture_generation(options(switches, name), gameFiles, out, scratch.path());
}

int DiscGeneration::run_main_routine(const std::vector<std::string>& switches, const std::string& name,
                                     std::string& err) {
    std::vector<std::string> arguments = options(switches, name);
    // Adds a program name as argv[0] and appends --pause=false.
    arguments.insert(arguments.begin(), "kelmora_randomizer");
    arguments.push_back("--pause=false");
    std::vector<const char*> argv;
    // The pointers stay valid because arguments outlives the run_main call.
    for (const std::string& argument : arguments) argv.push_back(argument.c_str());
    std::istringstream in;
    std::ostringstream errors;
    // The environment's function always returns 12345, so repeated runs see the same value.
    const SettingsEnvironment environment{in, out, [] { return uint64_t{12345}; }, scratch.path()};
    const int code = run_main(static_cast<int>(argv.size()), argv.data(), in, out, errors,
                              [&](const ArgumentMap& map) { generate_seed(map, environment, gameFiles); });
    err = errors.str();
    return code;
}

std::string DiscGeneration::permalink() const {
    const std::string text = out.str();
    const std::string mark = "\nPermalink: ";
    // rfind takes the last permalink printed, so earlier generations on the same stream are passed
    // over.
    const std::size_t at = text.rfind(mark);
    if (at == std::string::npos) return "";
    const std::size_t start = at + mark.size();
    // With no newline after it, find gives npos, and substr takes the rest of the text.
    return text.substr(start, text.find('\n', start) - start);
}

}  // namespace kelmora::testing
