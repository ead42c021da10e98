// A snapshot of the sound chip restored from the input (the first 3,120
// bytes, zero-padded; the input as it stands is tried first, which only
// restores at its exact length), with the rest of the input as the start of
// sound RAM; then a snapshot written from it must restore to itself, and the
// chip renders and answers every query.

#include "core/spu.hpp"
#include "core/spu_inspect.hpp"
#include "sound/chip_reset.hpp"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

constexpr int RENDER_FRAMES = 512;
constexpr uint32_t EVENTS_READ = 64;

using Snapshot = std::array<uint8_t, sizeof(sound::SpuSnapshot)>;

Snapshot written() {
    Snapshot snapshot{};
    sound::spu_snapshot_write(snapshot.data());
    return snapshot;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    fuzz::reset_chip();
    const std::vector<uint8_t> exact(data, data + size);
    sound::spu_snapshot_read(exact.data(), static_cast<uint32_t>(exact.size()));

    Snapshot snapshot{};
    const std::size_t snapshot_bytes = std::min(size, snapshot.size());
    std::copy_n(data, snapshot_bytes, snapshot.begin());
    if (sound::spu_snapshot_read(snapshot.data(), static_cast<uint32_t>(snapshot.size())) != 1) std::abort();
    std::copy_n(data + snapshot_bytes, std::min<std::size_t>(size - snapshot_bytes, sound::spu_get_ram_bytes()),
                sound::spu_get_ram());

    const Snapshot first = written();
    sound::spu_snapshot_read(first.data(), static_cast<uint32_t>(first.size()));
    if (written() != first) std::abort();

    std::array<int16_t, 2 * RENDER_FRAMES> audio{};
    sound::spu_render(audio.data(), RENDER_FRAMES);
    written();
    sound::SpuDebugInfo debug;
    sound::spu_debug_info(&debug);
    sound::SpuGlobalState global;
    sound::spu_get_global_state(&global);
    for (uint32_t voice = 0; voice <= sound::SPU_VOICE_COUNT; ++voice) {
        sound::SpuVoiceState state;
        sound::spu_get_voice_state(voice, &state);
    }
    for (uint32_t address = sound::SPU_REG_BASE; address < sound::SPU_VOLUME_WINDOW + 0x60; address += 2)
        sound::spu_read(address);
    std::array<sound::SpuEvent, EVENTS_READ> events;
    sound::spu_event_get(events.data(), EVENTS_READ);
    return 0;
}
