// Prints the digest of the logs of every kept generation (each world, mode
// and seed of support/generation_run.hpp), one line each, in the form of
// tests/world/fixtures/generation_logs.txt.
//   --seeds=FIRST-LAST  the seeds FIRST to LAST instead of the kept ones
//   --write=FOLDER      also writes the logs there, one file per generation,
//                       so that two builds can be compared line by line
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "support/generation_run.hpp"

namespace {

// The seeds of "FIRST-LAST", or none when the text is not of that form.
std::vector<uint32_t> seed_range(const std::string& text) {
    const std::size_t dash = text.find('-');
    if (dash == std::string::npos) return {};
    const std::string first = text.substr(0, dash);
    const std::string last = text.substr(dash + 1);
    if (first.empty() || last.empty() || first.find_first_not_of("0123456789") != std::string::npos ||
        last.find_first_not_of("0123456789") != std::string::npos) {
        return {};
    }
    std::vector<uint32_t> seeds;
    for (uint64_t seed = std::stoull(first); seed <= std::stoull(last) && seed <= UINT32_MAX; ++seed) {
        seeds.push_back(static_cast<uint32_t>(seed));
    }
    return seeds;
}

}  // namespace

int main(int argc, char** argv) {
    using namespace kelmora::testing;
    std::filesystem::path folder;
    std::vector<uint32_t> seeds(LOG_SEEDS.begin(), LOG_SEEDS.end());
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        if (argument.starts_with("--write=") && argument.size() > 8) {
            folder = argument.substr(8);
        } else if (argument.starts_with("--seeds=") && !seed_range(argument.substr(8)).empty()) {
            seeds = seed_range(argument.substr(8));
        } else {
            std::cerr << "usage: " << argv[0] << " [--seeds=FIRST-LAST] [--write=FOLDER]\n";
            return 2;
        }
    }
    if (!folder.empty()) std::filesystem::create_directories(folder);

    std::cout << "# world mode seed digest of the generation's logs (kelmora_generation_logs)\n";
    for (const std::string_view world : GENERATION_WORLDS) {
        const kelmora::WorldTables tables = generation_world(world);
        const nlohmann::ordered_json preset = stock_item_preset(tables);
        for (const GenerationMode& mode : GENERATION_MODES) {
            for (const uint32_t seed : seeds) {
                const std::string text = generation_logs_text(tables, preset, mode, seed);
                std::cout << generation_log_line(world, mode, seed, kelmora::fnv1a_64(text)) << "\n" << std::flush;
                if (!folder.empty()) {
                    const std::string name =
                        std::string(world) + "-" + std::string(mode.name) + "-" + std::to_string(seed) + ".txt";
                    std::ofstream(folder / name, std::ios::binary) << text;
                }
            }
        }
    }
    return 0;
}
