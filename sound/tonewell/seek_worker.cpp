#include "tonewell/seek_worker.hpp"

#include "core/interpreter.hpp"
#include "core/spu.hpp"
#include "tonewell/driver_guard.hpp"
#include "tonewell/performance_counter.hpp"
#include "tonewell/player_state.hpp"

#include <algorithm>
#include <array>
#include <cstdint>
#include <system_error>

namespace sound::tonewell {

namespace {

// Real time adds ticks to the goal at this rate while the seek runs.
constexpr double SEEK_TICKS_PER_SECOND = 59.826;
// Only this many ticks before the goal are rendered.
constexpr int64_t RENDERED_TICKS = 300;
constexpr int SCRATCH_FRAMES = 2048;

// Publishes the end of a seek that ran `done` ticks. The callback may run the
// driver again once g_seeking is clear, so it goes last but one.
void publish_seek_end(int64_t done) {
    player.g_ticks = static_cast<int32_t>(done);
    player.g_left = 0;
    player.g_seeking = 0;
    player.g_done = player.g_cancel ? 0 : 1;
}

void seek_thread() {
    const int64_t start = performance_counter();
    const auto frequency = static_cast<double>(player.g_freq);
    int64_t done = 0;
    double fraction = 0.0;
    std::array<int16_t, 2 * SCRATCH_FRAMES> scratch;
    while (!player.g_cancel) {
        const auto added =
            static_cast<int64_t>(static_cast<double>(performance_counter() - start) / frequency * SEEK_TICKS_PER_SECOND);
        const int64_t goal = int64_t{player.g_target} + added;
        if (done >= goal) break;
        safe(DRIVER_TICK, 0, 0);
        if (goal - 1 - done < RENDERED_TICKS) {
            for (uint32_t left = next_tick_frames(fraction, player.g_spf); left > 0;) {
                const int n = static_cast<int>(std::min<uint32_t>(left, SCRATCH_FRAMES));
                spu_render(scratch.data(), n);
                left -= static_cast<uint32_t>(n);
            }
        }
        ++done;
    }
    publish_seek_end(done);
}

}  // namespace

void start_seek_worker() {
    try {
        player.g_thread = std::thread(seek_thread);
    } catch (const std::system_error&) {
        player.g_cancel = 1;
        publish_seek_end(0);
        player.g_cancel = 0;
    }
}

void cancel_seek() {
    if (!player.g_thread.joinable()) return;
    player.g_cancel = 1;
    player.g_thread.join();
    player.g_cancel = 0;
}

}  // namespace sound::tonewell
