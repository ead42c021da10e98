#pragma once

#include <cstdint>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "support/settings_reader.hpp"

namespace kelmora {
struct GameFilesEnvironment;
}

namespace kelmora::testing {

// Reads the settings over the fixture world from the preset "default" of
// `folder`/presets (by default the fixture world's,
// tests/world/fixtures/presets/default.json) and the switches, with the
// seed that the clock gives, then applies them to the item table and the
// world and sets the money values, as a generation does before it places
// items. Gives the message of the exception it throws, or "".
std::string prepare_fixture_generation(SettingsReader& reader, const std::vector<std::string>& arguments,
                                       uint32_t seed,
                                       const std::filesystem::path& folder = KELMORA_TEST_DATA_DIR "/world/fixtures");

// Whether "end" is reachable from "inoa" in the world as it is placed.
bool fixture_goal_reachable(const World& world);

// A fixture world prepared for a generation with the switches, the seed
// and the preset "default" of `folder`/presets, and randomize_world over it
// with more options.
struct FixtureRun {
    SettingsReader reader;
    std::ostringstream out;
    std::string failure;  // of the preparation; "" when it went well

    explicit FixtureRun(const std::vector<std::string>& switches, uint32_t seed = 12345,
                        const std::filesystem::path& folder = KELMORA_TEST_DATA_DIR "/world/fixtures");
    nlohmann::ordered_json randomize(const std::vector<std::string>& options = {});
};

// A whole generation (generate_seed) over the fixture world with the
// options, the seed 12345 from the clock, the presets of `folder`/presets
// (by default the fixture world's) and the game files edited with
// `game_files`; what it prints goes to `out`. Gives the message of the
// exception it throws, or "".
std::string run_fixture_generation(const std::vector<std::string>& options, const GameFilesEnvironment& game_files,
                                   std::ostream& out,
                                   const std::filesystem::path& folder = KELMORA_TEST_DATA_DIR "/world/fixtures");

// The member names of a JSON object, in order.
std::vector<std::string> keys_of(const nlohmann::ordered_json& object);

}  // namespace kelmora::testing
