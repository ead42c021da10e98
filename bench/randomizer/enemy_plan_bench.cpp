#include <benchmark/benchmark.h>

#include "base/settings_codes.hpp"
#include "patches/enemies/enemy_plan.hpp"

namespace {

// One enemy plan per iteration, for each mode; the tables are built before
// the first timed run.
void BM_RandomizeEnemies(benchmark::State& state) {
    const auto mode = static_cast<uint8_t>(state.range(0));
    benchmark::DoNotOptimize(kelmora::randomize_enemies(1, mode));
    uint32_t seed = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(kelmora::randomize_enemies(seed++, mode));
    }
}

BENCHMARK(BM_RandomizeEnemies)
    ->ArgName("mode")
    ->Arg(kelmora::ENEMIES_SHUFFLE)
    ->Arg(kelmora::ENEMIES_SWITCH)
    ->Arg(kelmora::ENEMIES_SWAP)
    ->Unit(benchmark::kMillisecond);

}  // namespace
