/*
 * Drives generations over the fixture world for tests. prepare_fixture_generation reads the
 * settings with a default preset ahead of the caller's switches and then prepares the world.
 * FixtureRun does this in its constructor and can randomize the prepared world later into its own
 * stream. run_fixture_generation runs a whole seed generation with a fixed clock. Failures come
 * back as message strings.
 */
#include "support/fixture_generation.hpp"

#include "app/argument_map.hpp"
#include "app/generate_seed.hpp"
#include "app/settings_environment.hpp"
#include "app/prepare_world.hpp"
#include "app/randomize_world.hpp"
#include "support/world_checks.hpp"
#include "world/world_solver.hpp"

namespace kelmora::testing {

std::string prepare_fixture_generation(SettingsReader& reader, const std::vector<std::string>& arguments,
                                       uint32_t seed, const std::filesystem::path& folder) {
    reader.workingFolder = folder;
    // The seed is supplied as the clock reading, which is where the reader takes its seed from.
    reader.clock = seed;
    std::vector<std::string> with_preset{"--preset=default"};
    with_preset.insert(with_preset.end(), arguments.begin(), arguments.end());
    const std::string message = reader.read(with_preset);
    // On a settings error the message is returned and the world is left unprepared.
    if (!message.empty()) return message;
    return message_of([&] { prepare_world_for_generation(reader.settings, reader.items, reader.world); });
}

bool fixture_goal_reachable(const World& world) {
    WorldSolver solver(world);
    return solver.solve(world.node("inoa"), world.node("end"), world.startingInventory);
}

FixtureRun::FixtureRun(const std::vector<std::string>& switches, uint32_t seed, const std::filesystem::path& folder)
    : failure(prepare_fixture_generation(reader, switches, seed, folder)) {}

nlohmann::ordered_json FixtureRun::randomize(const std::vector<std::string>& options) {
    // ArgumentMap takes main-style argc and argv, so a program name goes first. The pointers refer
    // into options and stay valid only for this call.
    std::vector<const char*> argv{"kelmora_randomizer"};
    for (const std::string& option : options) argv.push_back(option.c_str());
    const ArgumentMap arguments(static_cast<int>(argv.size()), argv.data());
    return randomize_world(reader.world, reader.items, reader.settings, arguments, out);
}

std::string run_fixture_generation(const std::vector<std::string>& options, const GameFilesEnvironment& game_files,
                                   std::ostream& out, const std::filesystem::path& folder) {
    std::vector<const char*> argv{"kelmora_randomizer"};
    for (const std::string& option : options) argv.push_back(option.c_str());
    const ArgumentMap arguments(static_cast<int>(argv.size()), argv.data());
    std::istringstream in;
    // The clock always gives 12345, and the input stream is empty, so nothing can be read from it.
    const SettingsEnvironment environment{in, out, [] { return uint64_t{12345}; }, folder};
    return message_of([&] { generate_seed(arguments, environment, game_files); });
}

std::vector<std::string> keys_of(const nlohmann::ordered_json& object) {
    std::vector<std::string> keys;
    for (const auto& entry : object.items()) keys.push_back(entry.key());
    return keys;
}

}  // namespace kelmora::testing
