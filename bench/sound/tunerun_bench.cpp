// tunerun's speed as seconds of audio made per second: ten seconds of music
// per iteration on the fake sound driver of the tests, with the trace and the
// register-write log written, as the console program runs it.

#include "tunerun/run_tunerun.hpp"

#include "../../tests/sound/fake_sound_driver.hpp"

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

namespace fake_driver = sound::test::fake_driver;

constexpr int TICKS = 600;  // ten seconds at the console's tick rate
constexpr double FRAMES_PER_SECOND = 44100.0;

std::string write_file(const std::filesystem::path& path, const std::vector<uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return path.string();
}

void BM_TunerunMusic(benchmark::State& state) {
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("tunerun_bench_" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    const std::vector<std::string> arguments{
        write_file(folder / "KELM_CD.EXE", fake_driver::executable()),
        write_file(folder / "SOUND.BIN", fake_driver::sound_archive()),
        "12",
        std::to_string(TICKS),
        (folder / "out.raw").string(),
        (folder / "trace.bin").string(),
        (folder / "log.bin").string(),
    };
    std::ostringstream errors;
    double audio_seconds = 0;
    for (auto _ : state) {
        if (sound::run_tunerun(arguments, nullptr, errors) != 0) throw std::runtime_error("tunerun failed: " + errors.str());
        audio_seconds += static_cast<double>(std::filesystem::file_size(folder / "out.raw")) / 4 / FRAMES_PER_SECOND;
    }
    state.counters["audio_seconds"] = benchmark::Counter(audio_seconds, benchmark::Counter::kIsRate);
    std::filesystem::remove_all(folder);
}
BENCHMARK(BM_TunerunMusic)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
