// Rendering speed of the sound chip, as a multiple of real time: 60 seconds
// of audio per iteration, with 24 looping voices, interpolation and reverb,
// and with every voice silent; each after two untimed minutes of the same
// scene.

#include "core/spu.hpp"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

namespace {

using namespace sound;

constexpr int FRAMES_PER_SECOND = 44100;
constexpr int SECONDS = 60;
constexpr int CHUNK_FRAMES = 735;  // about one video frame of audio

void write_reg(uint32_t address, uint32_t value) { spu_write(address, value); }

// A reverb setting with taps spread over a 64 KiB work area.
void set_up_reverb() {
    write_reg(SPU_REVERB_BASE, 0xE000);
    const uint16_t config[32] = {
        0x00E3, 0x00A9, 0x6F60, 0x4FA8, 0xBCE0, 0x4510, 0xBEF0, 0xB4C0, 0x5280, 0x4EC0, 0x0904, 0x076B,
        0x0824, 0x065F, 0x07A2, 0x0616, 0x076C, 0x05ED, 0x05EC, 0x042E, 0x050F, 0x0305, 0x0462, 0x02B7,
        0x042F, 0x0265, 0x0264, 0x01B2, 0x0100, 0x0080, 0x8000, 0x8000,
    };
    for (uint32_t i = 0; i < 32; ++i) write_reg(SPU_REVERB_CONFIG + 2 * i, config[i]);
    write_reg(SPU_REVERB_VOL_L, 0x3000);
    write_reg(SPU_REVERB_VOL_R, 0x3000);
}

// Four blocks of pseudo-random ADPCM per voice, looping from the first block.
void load_samples(int voice, uint32_t address) {
    uint8_t* ram = spu_get_ram();
    uint32_t seed = 0x12345u + static_cast<uint32_t>(voice) * 7919u;
    for (int block = 0; block < 4; ++block) {
        uint8_t* b = ram + address + 16 * block;
        b[0] = static_cast<uint8_t>(((block + voice) % 4) << 4 | (4 + voice % 6));
        b[1] = block == 0 ? 0x04 : block == 3 ? 0x03 : 0x00;
        for (int i = 2; i < 16; ++i) {
            seed = seed * 1103515245u + 12345u;
            b[i] = static_cast<uint8_t>(seed >> 16);
        }
    }
}

void set_up_chip(bool voices_on) {
    spu_init();
    write_reg(SPU_CONTROL, 0x8000 | 0x0080);  // enabled, reverb writes on
    write_reg(SPU_MAIN_VOL_L, 0x3FFF);
    write_reg(SPU_MAIN_VOL_R, 0x3FFF);
    set_up_reverb();
    if (!voices_on) return;
    for (int v = 0; v < SPU_VOICE_COUNT; ++v) {
        const uint32_t address = 0x1000 + 0x100 * static_cast<uint32_t>(v);
        load_samples(v, address);
        write_reg(spu_voice_reg(v, SPU_VOICE_START), address / 8);
        write_reg(spu_voice_reg(v, SPU_VOICE_PITCH), 0x0800 + 0x0100 * static_cast<uint32_t>(v));
        write_reg(spu_voice_reg(v, SPU_VOICE_ADSR_LO), 0x0A8F);  // attack, decay to a sustain level
        write_reg(spu_voice_reg(v, SPU_VOICE_ADSR_HI), 0x1FC8);  // sustain held, release
        write_reg(spu_voice_reg(v, SPU_VOICE_VOL_L), 0x0800 + 0x40 * static_cast<uint32_t>(v));
        write_reg(spu_voice_reg(v, SPU_VOICE_VOL_R), 0x1400 - 0x40 * static_cast<uint32_t>(v));
    }
    write_reg(SPU_REVERB_ON_LO, 0xFFFF);
    write_reg(SPU_REVERB_ON_HI, 0x00FF);
    write_reg(SPU_KEY_ON_LO, 0xFFFF);
    write_reg(SPU_KEY_ON_HI, 0x00FF);
}

void render_seconds(std::vector<int16_t>& buffer, int seconds) {
    for (int done = 0; done < seconds * FRAMES_PER_SECOND; done += CHUNK_FRAMES) {
        spu_render(buffer.data(), CHUNK_FRAMES);
    }
}

void render_minute(benchmark::State& state, bool voices_on) {
    std::vector<int16_t> buffer(2 * CHUNK_FRAMES);
    set_up_chip(voices_on);
    // Untimed warm-up: the chip's event ring (32 MB of static storage, which
    // the looping voices fill in about a minute and a half) costs a page
    // fault per 4 KiB the first time it is written, once per process. Two
    // minutes first leave the timed minutes with the steady rendering work.
    render_seconds(buffer, 2 * SECONDS);
    for (auto _ : state) {
        render_seconds(buffer, SECONDS);
        benchmark::DoNotOptimize(buffer.data());
    }
    // Seconds of audio per second of work: the multiple of real time.
    state.counters["x_realtime"] =
        benchmark::Counter(static_cast<double>(SECONDS) * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

void BM_SpuRender24LoopingVoices(benchmark::State& state) { render_minute(state, true); }
void BM_SpuRenderIdle(benchmark::State& state) { render_minute(state, false); }

BENCHMARK(BM_SpuRender24LoopingVoices)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SpuRenderIdle)->Unit(benchmark::kMillisecond);

}  // namespace
