#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include "support/generation_run.hpp"

namespace kelmora {
namespace {

using namespace testing;

// tests/world/fixtures/generation_logs.txt holds the digests of the logs
// (console text, log document, solver log) of generations in every mode on
// the fixture world and on the synthetic world of the real game's size, as
// the placement wrote them before it was made faster. Any change to the
// draws, the order of exploration or a log line changes a digest. After a
// deliberate change of output, write the file again with the program
// kelmora_generation_logs.
std::map<std::string, std::string> kept_digests(std::string_view world) {
    std::ifstream file(KELMORA_TEST_DATA_DIR "/world/fixtures/generation_logs.txt", std::ios::binary);
    std::map<std::string, std::string> digests;
    std::string line;
    while (std::getline(file, line)) {
        if (line.empty() || line.starts_with("#") || !line.starts_with(std::string(world) + " ")) continue;
        const std::size_t last_space = line.rfind(' ');
        digests.emplace(line.substr(0, last_space), line.substr(last_space + 1));
    }
    return digests;
}

void expect_kept_logs(std::string_view world) {
    const std::map<std::string, std::string> kept = kept_digests(world);
    const WorldTables tables = generation_world(world);
    const nlohmann::ordered_json preset = stock_item_preset(tables);
    for (const GenerationMode& mode : GENERATION_MODES) {
        for (const uint32_t seed : LOG_SEEDS) {
            const std::string line =
                generation_log_line(world, mode, seed, fnv1a_64(generation_logs_text(tables, preset, mode, seed)));
            const std::size_t last_space = line.rfind(' ');
            const auto found = kept.find(line.substr(0, last_space));
            ASSERT_NE(found, kept.end()) << "no kept digest for " << line.substr(0, last_space);
            EXPECT_EQ(line.substr(last_space + 1), found->second) << line.substr(0, last_space);
        }
    }
}

TEST(GenerationLogs, FixtureWorldLogsAreUnchanged) { expect_kept_logs("fixture"); }

TEST(GenerationLogs, SyntheticWorldLogsAreUnchanged) { expect_kept_logs("synthetic"); }

}  // namespace
}  // namespace kelmora
