// tunerun's speed as seconds of audio made per second: ten seconds of music
// per iteration on the fake sound driver of the tests, with the trace and the
// register-write log written, as the console program runs it.

#include "tunerun/run_tunerun.hpp"

#include "fake_driver_files.hpp"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <filesystem>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

constexpr int TICKS = 600;  // ten seconds at the console's tick rate
constexpr double FRAMES_PER_SECOND = 44100.0;

void BM_TunerunMusic(benchmark::State& state) {
    const sound::bench::FakeDriverFiles files("tunerun_bench");
    const std::vector<std::string> arguments{
        files.executable(),       files.archive(),          "12", std::to_string(TICKS),
        files.file("out.raw"), files.file("trace.bin"), files.file("log.bin"),
    };
    std::ostringstream errors;
    double audio_seconds = 0;
    for (auto _ : state) {
        if (sound::run_tunerun(arguments, nullptr, UINT64_MAX, errors) != 0) throw std::runtime_error("tunerun failed: " + errors.str());
        audio_seconds += static_cast<double>(std::filesystem::file_size(files.file("out.raw"))) / 4 / FRAMES_PER_SECOND;
    }
    state.counters["audio_seconds"] = benchmark::Counter(audio_seconds, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_TunerunMusic)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
