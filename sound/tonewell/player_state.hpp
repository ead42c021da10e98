#pragma once

// The state of the live player, one per process, beside the interpreter's
// (core/interpreter.hpp) and the sound chip's.
//
// Three kinds of thread meet here: the host's, calling the exported
// functions; the audio device's, running the callback; and the seek worker.
// The device lock excludes the callback; the values marked shared below are
// atomic and used without it. Only one of the three runs the driver or the
// sound chip at a time: the callback outputs silence while a seek runs, and
// every call that runs the driver first ends the seek worker.

#include "core/tick_frames.hpp"
#include "tonewell/sdl_audio_functions.hpp"
#include "tools/output_file.hpp"

#include <atomic>
#include <cstdint>
#include <mutex>
#include <optional>
#include <thread>

namespace sound::tonewell {

struct PlayerState {
    SdlAudioFunctions sdl;               // found in the host's SDL2 module
    SDL_AudioDeviceID g_dev = 0;         // the audio device; 0 = none
    double g_spf = FRAMES_PER_TICK;      // audio frames per driver tick
    int64_t g_freq = 0;                  // counts per second of the performance counter
    std::atomic<int32_t> g_ticks{0};     // shared: driver ticks since the music was started
    int32_t g_left = 0;                  // frames still to render before the next tick; 0 = a tick is due
    double g_acc = 0.0;                  // fraction of the frames per tick carried from tick to tick
    std::optional<OutputFile> g_cap;     // capture file of the rendered audio
    std::atomic<float> g_gain{0.5f};     // shared: output gain
    std::atomic<int32_t> g_seeking{0};   // shared: 1 while a seek runs; the callback then outputs silence
    std::atomic<int32_t> g_done{0};      // shared: 1 when the last seek reached its goal
    std::atomic<int32_t> g_target{0};    // shared: the tick the running seek aims at
    std::thread g_thread;                // the seek worker, while not joined
    std::atomic<int32_t> g_cancel{0};    // shared: request to the seek worker to stop
    std::atomic<int32_t> g_blocks{0};    // shared: callback blocks since the last busy query
    std::atomic<double> g_busy{0.0};     // shared: seconds spent in those blocks
    std::atomic<int32_t> g_voices{0};    // shared: voices sounding at the end of the last block

    // The host's calls that start, stop or change playback run one at a time.
    std::mutex control;
    bool started = false;  // an init has succeeded; another is refused
    bool playing = false;  // the device is open: from that init until quit

    PlayerState() = default;
    PlayerState(const PlayerState&) = delete;
    PlayerState& operator=(const PlayerState&) = delete;
    // Ends a seek worker that a host left running when it unloaded the library.
    ~PlayerState();
};

extern PlayerState player;

// Holds the audio device's lock, which keeps the callback out.
class DeviceLock {
public:
    DeviceLock() { player.sdl.pLock(player.g_dev); }
    ~DeviceLock() { player.sdl.pUnlock(player.g_dev); }
    DeviceLock(const DeviceLock&) = delete;
    DeviceLock& operator=(const DeviceLock&) = delete;
};

}  // namespace sound::tonewell
