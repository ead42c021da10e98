/*
 * Runs the randomizer's logic-only generation in process so that tests can compare its logs.
 * generation_mode and generation_world turn names into the header's modes and tables.
 * run_generation builds the items, the world and the settings, lays the mode over the preset, and
 * calls randomize_world. Any std::exception it throws is caught into the outcome.
 * generation_logs_text joins the console text, the log and the solver log into one text, and
 * generation_log_line formats a digest of that text.
 */
#include "support/generation_run.hpp"

#include <exception>
#include <sstream>
#include <stdexcept>

#include "app/argument_map.hpp"
#include "app/prepare_world.hpp"
#include "app/randomize_world.hpp"
#include "base/randomizer_settings.hpp"
#include "support/kept_digests.hpp"
#include "support/money_values_guard.hpp"
#include "support/scratch_folder.hpp"
#include "support/synthetic_world.hpp"
#include "world/item_table.hpp"
#include "world/world.hpp"

namespace kelmora::testing {

// A linear search over GENERATION_MODES; the first matching name wins.
const GenerationMode& generation_mode(std::string_view name) {
    for (const GenerationMode& mode : GENERATION_MODES) {
        if (mode.name == name) return mode;
    }
    throw std::out_of_range("No generation mode '" + std::string(name) + "'");
}

WorldTables generation_world(std::string_view name) {
    if (name == "fixture") return WorldTables::embedded();
    if (name == "synthetic") {
        // The grown world is a function-local static, so grow_world runs only on the first
        // "synthetic" request. Every later call returns a WorldTables value made from that same
        // result.
        static const SyntheticWorld grown = grow_world(WorldTables::embedded(), REAL_GAME_WORLD_SIZE);
        return grown.tables();
    }
    throw std::out_of_range("No generation world '" + std::string(name) + "'");
}

GenerationOutcome run_generation(const WorldTables& tables, const nlohmann::ordered_json& preset,
                                 const GenerationMode& mode, uint32_t seed, const std::vector<std::string>& options) {
    GenerationOutcome outcome;
    std::ostringstream out;
    // Everything that can throw stays inside the try. out is declared outside it, so console text
    // written before a failure is still returned.
    try {
        ItemTable items;
        World world(items, tables);
        RandomizerSettings settings;
        // The preset is loaded first and the mode's fields are written after it, so the mode wins
        // for those settings. validate runs last so that it checks the final values.
        settings.load_preset_json(preset, items, world);
        settings.seed = seed;
        settings.dreamDungeonMode = mode.nightmare;
        settings.randomDoors = mode.randomDoors;
        settings.moneyDrops = mode.moneyDrops;
        settings.startingGold = mode.startingGold;
        settings.dreamPriority = mode.dreamPriority;
        settings.dreamProgressionWeight = mode.dreamProgressionWeight;
        settings.validate();

        // The guard is made before prepare_world_for_generation, so preparation and placement both
        // see these values. It is destroyed at the end of the try, including when an exception
        // leaves it.
        const MoneyValuesGuard money(settings.moneyDrops ? 0 : 1, settings.startingGold);
        prepare_world_for_generation(settings, items, world);

        // "--only-logic" always precedes the caller's options. For example, options
        // {"--debuglog=x"} gives an argc of 3. The c_str pointers stay valid because options
        // outlives arguments.
        std::vector<const char*> argv{"kelmora_randomizer", "--only-logic"};
        for (const std::string& option : options) argv.push_back(option.c_str());
        const ArgumentMap arguments(static_cast<int>(argv.size()), argv.data());
        outcome.log = randomize_world(world, items, settings, arguments, out);
    } catch (const std::exception& e) {
        outcome.failure = e.what();
    }
    outcome.console = out.str();
    return outcome;
}

std::string generation_logs_text(const WorldTables& tables, const nlohmann::ordered_json& preset,
                                 const GenerationMode& mode, uint32_t seed) {
    const ScratchFolder folder;
    const std::string solver_log = folder.file("solver_log.json");
    const GenerationOutcome outcome = run_generation(tables, preset, mode, seed, {"--debuglog=" + solver_log});
    std::string text = outcome.console + "\n" + outcome.log.dump(4) + "\n";
    // The solver log is appended only if its file exists. The log is dumped with an indent of 4,
    // so the digest of the text depends on that format too.
    if (std::filesystem::exists(solver_log)) text += read_text_file(solver_log) + "\n";
    if (!outcome.failure.empty()) text += "ERROR: " + outcome.failure + "\n";
    return text;
}

std::string generation_log_line(std::string_view world, const GenerationMode& mode, uint32_t seed,
                                uint64_t digest) {
    // The key is the world, mode and seed, e.g. "fixture classic 42". kept_digest_line pairs it
    // with the digest.
    return kept_digest_line(std::string(world) + " " + std::string(mode.name) + " " + std::to_string(seed), digest);
}

}  // namespace kelmora::testing
