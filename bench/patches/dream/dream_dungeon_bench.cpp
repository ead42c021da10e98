// The dream dungeon's data-file pass on the data archive of the synthetic
// game files (its village map rebuilt fourteen times on a copy of the whole
// archive) and its executable pass.
#include <benchmark/benchmark.h>

#include "gamefiles/binary_file.hpp"
#include "gamefiles/psx_exe_file.hpp"
#include "patches/dream/patch_dream_dungeon.hpp"
#include "support/game_file_fixture.hpp"
#include "support/tiny_world.hpp"

namespace {

using namespace kelmora;

void BM_DreamDungeonDataFilePass(benchmark::State& state) {
    TinyWorld tiny;
    PatchDreamDungeon patch(false, {}, {});
    for (auto _ : state) {
        state.PauseTiming();
        BinaryFile archive(testing::stock_fixture_game_files().dataArchive);
        state.ResumeTiming();
        patch.patch_data_file(archive, tiny.items, tiny.world);
        benchmark::DoNotOptimize(archive.data());
    }
}

void BM_DreamDungeonExecutablePass(benchmark::State& state) {
    TinyWorld tiny;
    const ByteArray& stock = testing::stock_fixture_game_files().mainExecutable;
    PatchDreamDungeon patch(false, {}, dream_hook_code_digests(stock));
    for (auto _ : state) {
        state.PauseTiming();
        PsxExeFile executable{BinaryFile(stock)};
        state.ResumeTiming();
        patch.patch_executable(executable, tiny.items, tiny.world);
        benchmark::DoNotOptimize(executable.code_area.data());
    }
}

BENCHMARK(BM_DreamDungeonDataFilePass)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DreamDungeonExecutablePass)->Unit(benchmark::kMicrosecond);

}  // namespace
