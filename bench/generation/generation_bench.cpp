#include <benchmark/benchmark.h>

#include <map>
#include <string>
#include <utility>

#include "support/generation_run.hpp"

namespace {

using namespace kelmora::testing;

// Whole generations, from the world tables to the written-out log document,
// as the program runs them with "--only-logic". "synthetic" is the made-up
// world of the real game's size grown from the fixture world. Every
// repetition is one generation of the next seed (1, 2, 3, ...), so the
// median over the repetitions is the median over that many seeds.
void BM_Generation(benchmark::State& state, std::string_view world, std::string_view mode_name) {
    const kelmora::WorldTables tables = generation_world(world);
    const nlohmann::ordered_json preset = stock_item_preset(tables);
    const GenerationMode& mode = generation_mode(mode_name);
    static std::map<std::pair<std::string_view, std::string_view>, uint32_t> next_seeds;
    uint32_t& seed = next_seeds[{world, mode_name}];
    ++seed;
    for (auto _ : state) {
        const GenerationOutcome outcome = run_generation(tables, preset, mode, seed);
        if (!outcome.failure.empty()) {
            state.SkipWithError(outcome.failure.c_str());
            break;
        }
        benchmark::DoNotOptimize(outcome.log.dump(4));
    }
}

void generation_args(benchmark::internal::Benchmark* benchmark) {
    benchmark->Iterations(1)->Repetitions(20)->ReportAggregatesOnly(true)->Unit(benchmark::kMillisecond);
}

BENCHMARK_CAPTURE(BM_Generation, fixture_classic, "fixture", "classic")->Apply(generation_args);
BENCHMARK_CAPTURE(BM_Generation, fixture_classic_doors, "fixture", "classic-doors")->Apply(generation_args);
BENCHMARK_CAPTURE(BM_Generation, fixture_nightmare, "fixture", "nightmare-50")->Apply(generation_args);
BENCHMARK_CAPTURE(BM_Generation, synthetic_classic, "synthetic", "classic")->Apply(generation_args);
BENCHMARK_CAPTURE(BM_Generation, synthetic_classic_doors, "synthetic", "classic-doors")->Apply(generation_args);
BENCHMARK_CAPTURE(BM_Generation, synthetic_nightmare, "synthetic", "nightmare-50")->Apply(generation_args);

}  // namespace
