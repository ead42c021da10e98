// Prints the digest of the logs of every kept generation (each world, mode
// and seed of support/generation_run.hpp), one line each, in the form of
// tests/world/fixtures/generation_logs.txt. With "--write=FOLDER" it also
// writes the logs themselves there, one file per generation, so that two
// builds can be compared line by line.
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>

#include "support/generation_run.hpp"

int main(int argc, char** argv) {
    using namespace kelmora::testing;
    std::filesystem::path folder;
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        if (argument.starts_with("--write=")) {
            folder = argument.substr(8);
        } else {
            std::cerr << "usage: " << argv[0] << " [--write=FOLDER]\n";
            return 2;
        }
    }
    if (!folder.empty()) std::filesystem::create_directories(folder);

    std::cout << "# world mode seed digest of the generation's logs (kelmora_generation_logs)\n";
    for (const std::string_view world : GENERATION_WORLDS) {
        const kelmora::WorldTables tables = generation_world(world);
        const nlohmann::ordered_json preset = stock_item_preset(tables);
        for (const GenerationMode& mode : GENERATION_MODES) {
            for (const uint32_t seed : LOG_SEEDS) {
                const std::string text = generation_logs_text(tables, preset, mode, seed);
                std::cout << generation_log_line(world, mode, seed, fnv1a_64(text)) << "\n" << std::flush;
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
