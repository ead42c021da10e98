#include <gtest/gtest.h>

#include <map>
#include <string>

#include "support/generation_run.hpp"
#include "support/kept_digests.hpp"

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
void expect_kept_logs(std::string_view world) {
    const std::map<std::string, std::string> kept =
        read_kept_digests(KELMORA_TEST_DATA_DIR "/world/fixtures/generation_logs.txt");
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
