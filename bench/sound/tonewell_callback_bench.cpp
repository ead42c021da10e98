// The playback library's audio callback: its busy time per 512-frame device
// block on the fake sound driver, playing music, and that time as a share of
// the 11.6 ms that the block lasts. The library is loaded as a host loads
// it, over the fake SDL2 module of its tests, which lets the benchmark run
// the callback itself.

#include "tonewell/tonewell.h"

#include "../../tests/sound/tonewell/fake_sdl_audio.hpp"
#include "fake_driver_files.hpp"

#include <benchmark/benchmark.h>
#include <dlfcn.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace {

constexpr int BLOCK_FRAMES = 512;
constexpr double BLOCK_MS = BLOCK_FRAMES * 1000.0 / 44100.0;
constexpr int WARM_UP_BLOCKS = 1000;

template <typename Function>
Function find(void* module, const char* name) {
    auto function = reinterpret_cast<Function>(dlsym(module, name));
    if (!function) throw std::runtime_error(std::string("missing ") + name);
    return function;
}

void BM_TonewellCallbackBlock(benchmark::State& state) {
    const sound::bench::FakeDriverFiles files("tonewell_bench");
    void* sdl = dlopen(FAKE_SDL_AUDIO, RTLD_NOW | RTLD_LOCAL);
    void* library = dlopen(TONEWELL_LIBRARY, RTLD_NOW | RTLD_LOCAL);
    if (!sdl || !library) throw std::runtime_error(dlerror());
    const auto run = find<FakeSdlAudioRunFunction>(sdl, "fake_sdl_audio_run");
    const auto busy_ms = find<decltype(&snd_busy_ms)>(library, "snd_busy_ms");
    const auto quit = find<decltype(&snd_quit)>(library, "snd_quit");
    if (find<decltype(&snd_init)>(library, "snd_init")(files.executable().c_str(), files.archive().c_str(), sdl) != 0 ||
        find<decltype(&snd_music_load)>(library, "snd_music_load")(12, 1) != 1)
        throw std::runtime_error("the library does not start");

    std::vector<uint8_t> buffer(4 * BLOCK_FRAMES);
    for (int i = 0; i < WARM_UP_BLOCKS; ++i) run(buffer.data(), static_cast<int>(buffer.size()));
    busy_ms();
    for (auto _ : state) {
        run(buffer.data(), static_cast<int>(buffer.size()));
        benchmark::DoNotOptimize(buffer.data());
    }
    // The library's own measure, from the performance counter inside the callback.
    const double block_ms = busy_ms();
    state.counters["busy_ms"] = block_ms;
    state.counters["share_of_block"] = block_ms / BLOCK_MS;
    quit();
    dlclose(library);
    dlclose(sdl);
}
BENCHMARK(BM_TonewellCallbackBlock)->Unit(benchmark::kMicrosecond);

}  // namespace
