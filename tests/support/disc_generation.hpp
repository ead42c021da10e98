#pragma once

#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "app/game_files_environment.hpp"
#include "support/game_file_fixture.hpp"
#include "support/scratch_folder.hpp"

namespace kelmora::testing {

// The fixture world's preset (tests/world/fixtures/presets/default.json).
nlohmann::ordered_json fixture_preset();
// The same preset with the game settings of a JSON object's text, or as it
// is for "".
nlohmann::ordered_json fixture_preset_with(std::string_view game_settings);

// Whole generations on the disc image road in a scratch folder: the input
// image "input.bin" made from synthetic game files, the stand-in disc
// tools, the working folder "tmp_dump/", the patch driver with the fixture
// game data, the fixture preset as "presets/default.json" and the images
// in "out/".
struct DiscGeneration {
    ScratchFolder scratch;
    GameFilesEnvironment gameFiles;
    std::ostringstream out;

    explicit DiscGeneration(const FixtureGameFiles& files = stock_fixture_game_files());

    // Writes "presets/<name>.json".
    void write_preset(const std::string& name, const nlohmann::ordered_json& preset) const;

    std::string input() const { return scratch.file("input.bin"); }
    // The image "out/<name>.bin"; its cue sheet and log lie beside it.
    std::string image(const std::string& name) const { return scratch.file("out/" + name + ".bin"); }
    // The switches with the input image and the output image `name`.
    std::vector<std::string> options(std::vector<std::string> switches, const std::string& name) const;

    // One generation; the message of its error, or "".
    std::string run(const std::vector<std::string>& switches, const std::string& name);
    // The main routine over one generation: its exit code, with what it
    // printed on the error stream in `err`.
    int run_main_routine(const std::vector<std::string>& switches, const std::string& name, std::string& err);
    // The permalink that the last generation printed, or "".
    std::string permalink() const;
};

}  // namespace kelmora::testing
