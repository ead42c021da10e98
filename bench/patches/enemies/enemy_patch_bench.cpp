// The enemy patch's data-file pass on the data archive of the synthetic game
// files (about 120 MB; its 87 enemy maps laid out with their sprite blocks
// and texture pages), in which some 70 maps import enemy types, against a
// plain read and write of the same archive.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "base/settings_codes.hpp"
#include "gamefiles/binary_file.hpp"
#include "patches/enemies/enemy_plan.hpp"
#include "patches/enemies/patch_randomize_enemies.hpp"
#include "support/enemy_fixture_maps.hpp"
#include "support/game_file_fixture.hpp"
#include "support/scratch_folder.hpp"
#include "support/tiny_world.hpp"

namespace {

using namespace kelmora;

struct ArchiveFiles {
    testing::ScratchFolder scratch;
    std::string input = scratch.file("DATAS.BIN");
    std::string output = scratch.file("patched.BIN");

    ArchiveFiles() { testing::write_file(input, testing::stock_fixture_game_files().dataArchive); }
};

void BM_ArchiveReadAndWrite(benchmark::State& state) {
    ArchiveFiles files;
    for (auto _ : state) {
        BinaryFile archive(files.input);
        archive.save(files.output);
    }
}

// Read, the pass with the plan of the mode (seed 1) and the fixture tables,
// write.
void BM_EnemyPatch(benchmark::State& state) {
    ArchiveFiles files;
    TinyWorld tiny;
    const std::vector<EnemyReplacement> plan = randomize_enemies(1, static_cast<std::uint8_t>(state.range(0)));
    for (auto _ : state) {
        BinaryFile archive(files.input);
        PatchRandomizeEnemies patch(plan, testing::fixture_enemy_tables());
        patch.patch_data_file(archive, tiny.items, tiny.world);
        archive.save(files.output);
    }
    state.counters["importing_maps"] = static_cast<double>(collect_foreign_enemy_types(plan).size());
}

BENCHMARK(BM_ArchiveReadAndWrite)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EnemyPatch)->Arg(ENEMIES_SHUFFLE)->Arg(ENEMIES_SWITCH)->Arg(ENEMIES_SWAP)->Unit(benchmark::kMillisecond);

}  // namespace
