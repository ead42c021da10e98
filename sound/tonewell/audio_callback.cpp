/*
 * Fills each device buffer by running the driver one tick whenever the previous tick's frames are
 * used up, then rendering the chip in pieces that never cross a tick's end, so driver changes land
 * between whole frames at the tick rate. After the buffer it stores the sounding voice count and
 * adds the time spent, which snd_busy_ms averages per buffer.
 */
#include "tonewell/audio_callback.hpp"

#include "core/interpreter.hpp"
#include "core/sounding_voices.hpp"
#include "core/spu.hpp"
#include "tonewell/driver_guard.hpp"
#include "tonewell/output_gain.hpp"
#include "tonewell/performance_counter.hpp"
#include "tonewell/player_state.hpp"
#include "tools/raw_audio.hpp"

#include <algorithm>
#include <bit>
#include <cstring>

namespace sound::tonewell {

void cb(void*, Uint8* buffer, int length) {
    if (length <= 0) return;
    const auto bytes = static_cast<std::size_t>(length);
    if (player.g_seeking) {
        std::memset(buffer, 0, bytes);
        return;
    }
    const int64_t start = performance_counter();
    const float gain = player.g_gain;

    auto* out = reinterpret_cast<int16_t*>(buffer);
    int frames = length / RAW_AUDIO_FRAME_BYTES;
    std::memset(buffer + static_cast<std::size_t>(frames) * RAW_AUDIO_FRAME_BYTES, 0,
                bytes % RAW_AUDIO_FRAME_BYTES);
    while (frames > 0) {
        // g_left carries across callbacks, so a tick's frames may be split over two buffers, and
        // the next tick runs only once all of them are played.
        if (player.g_left == 0) {
            safe(DRIVER_TICK, 0, 0);
            ++player.g_ticks;
            player.g_left = static_cast<int32_t>(next_tick_frames(player.g_acc, player.g_spf));
        }
        const int n = std::min(frames, player.g_left);
        spu_render(out, n);
        if (player.g_cap) append_raw_audio(player.g_cap->stream(), out, n);
        apply_output_gain(out, 2 * static_cast<std::size_t>(n), gain);
        out += 2 * n;
        g_sample += static_cast<uint64_t>(n);
        player.g_left -= n;
        frames -= n;
    }
    player.g_voices = std::popcount(sounding_voice_mask());

    const int64_t end = performance_counter();
    player.g_busy.fetch_add(static_cast<double>(end - start) / static_cast<double>(player.g_freq));
    ++player.g_blocks;
}

}  // namespace sound::tonewell
