#pragma once

#include <array>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "base/fnv1a_64.hpp"
#include "support/synthetic_world.hpp"
#include "world/world_tables.hpp"

namespace kelmora::testing {

// The settings that tell the generation modes apart; the rest comes from
// the preset.
struct GenerationMode {
    std::string_view name;
    bool nightmare = false;
    bool randomDoors = false;
    bool moneyDrops = true;
    uint8_t dreamPriority = 50;
    uint8_t dreamProgressionWeight = 1;
    uint16_t startingGold = 0;
};

// Classic, with random doors, with money drops off, and Nightmare at every
// dream priority (with a dream weight of 2 where the priority is 0).
inline constexpr std::array<GenerationMode, 7> GENERATION_MODES{{
    {"classic"},
    {"classic-doors", false, true},
    {"classic-money-off", false, false, false, 50, 1, 40},
    {"nightmare-0", true, false, true, 0, 2},
    {"nightmare-25", true, false, true, 25},
    {"nightmare-50", true, false, true, 50},
    {"nightmare-75", true, false, true, 75},
}};

// The mode of that name; fails with std::out_of_range for another name.
const GenerationMode& generation_mode(std::string_view name);

// The worlds that generations are compared on: "fixture", the tables
// compiled into the program (the fixture world in the tests and
// benchmarks), and "synthetic", those grown to the real game's size.
inline constexpr std::array<std::string_view, 2> GENERATION_WORLDS{"fixture", "synthetic"};

// The tables of a world of that name, built once; fails with
// std::out_of_range for another name.
WorldTables generation_world(std::string_view name);

// The seeds whose logs are kept.
inline constexpr std::array<uint32_t, 8> LOG_SEEDS{1, 42, 2024, 31337, 65535, 123456, 9999999, 0x9E3779B9u};

// What one generation gives: the console text, the log document and the
// message of the error that stopped it ("" when none did).
struct GenerationOutcome {
    std::string console;
    nlohmann::ordered_json log;
    std::string failure;
};

// One generation as the program runs it once the settings are read: the
// item table and the world of the tables, the settings of the preset with
// the mode and the seed, the settings applied to both, the money values
// set, then the placement, hints and log document of randomize_world with
// the options (e.g. "--debuglog=..."). Puts the money values back after.
GenerationOutcome run_generation(const WorldTables& tables, const nlohmann::ordered_json& preset,
                                 const GenerationMode& mode, uint32_t seed,
                                 const std::vector<std::string>& options = {});

// The console text, the log and the solver log of one generation with its
// error message, as one text (the kept digests are its fnv1a_64).
std::string generation_logs_text(const WorldTables& tables, const nlohmann::ordered_json& preset,
                                 const GenerationMode& mode, uint32_t seed);

// One line per seed, mode and world: the world, the mode, the seed and the
// digest of generation_logs_text in 16 lower-case hexadecimal digits,
// separated by spaces.
std::string generation_log_line(std::string_view world, const GenerationMode& mode, uint32_t seed,
                                uint64_t digest);

}  // namespace kelmora::testing
