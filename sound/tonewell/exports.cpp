// The library's exported functions, called by the host.
//
// Until an init has succeeded, and again after quit, the calls that would
// lock the device or run the driver do nothing (and give 0): there is no
// device, and possibly no driver. The queries, the gain and quit always work.

#include "tonewell/tonewell.h"

#include "core/interpreter.hpp"
#include "core/interpreter_faults.hpp"
#include "core/spu.hpp"
#include "tonewell/audio_callback.hpp"
#include "tonewell/driver_guard.hpp"
#include "tonewell/performance_counter.hpp"
#include "tonewell/player_state.hpp"
#include "tonewell/seek_worker.hpp"

#include <cstdio>
#include <mutex>
#include <new>

namespace sound::tonewell {

namespace {

// Results of snd_init: 0 when ready, otherwise a negative code naming the first step that failed.
constexpr int INIT_READY = 0;
constexpr int INIT_SDL_FUNCTION_MISSING = -1;
constexpr int INIT_EXECUTABLE_UNREADABLE = -2;
constexpr int INIT_SOUND_ARCHIVE_UNREADABLE = -3;
constexpr int INIT_BOOT_FAULTED = -4;
constexpr int INIT_NO_DEVICE = -5;
constexpr int INIT_REFUSED = -6;

// The device plays 44,100 stereo frames a second, the chip's rate that FRAMES_PER_TICK assumes,
// and is asked for buffers of 512 frames.
constexpr int SAMPLE_RATE = 44100;
constexpr Uint8 CHANNELS = 2;
constexpr Uint16 DEVICE_BUFFER_FRAMES = 512;
constexpr uint32_t SEEK_MUSIC_MODE = 1;

// Only checks that the file opens, and closes it again at once, so that snd_init can report an
// unreadable path with its own code before anything is loaded.
bool opens_for_reading(const char* path) {
    if (!path) return false;
    std::FILE* file = std::fopen(path, "rb");
    if (!file) return false;
    std::fclose(file);
    return true;
}

// Reads the game files and lays the executable into cleared RAM; a failure
// is kept in g_dead as a file fault.
void load_game_files(const char* executable_path, const char* sound_archive_path) {
    // An allocation failure while loading becomes a file fault, so the guarded initialisation that
    // follows finds g_dead set and snd_init returns INIT_BOOT_FAULTED.
    try {
        load_executable_image(executable_path);
        load_sound_archive(sound_archive_path);
    } catch (const std::bad_alloc&) {
        record_fault(FAULT_FILE, "");
    }
}

// Opens the default playback device; 0 when it cannot be opened.
SDL_AudioDeviceID open_device() {
    SDL_AudioSpec desired{};
    desired.freq = SAMPLE_RATE;
    desired.format = AUDIO_S16LSB;
    desired.channels = CHANNELS;
    desired.samples = DEVICE_BUFFER_FRAMES;
    desired.callback = cb;
    desired.userdata = nullptr;
    // With no changes allowed (the last argument 0), SDL converts to the desired format itself, so
    // the obtained spec is never read.
    SDL_AudioSpec obtained{};
    return player.sdl.pOpen(nullptr, 0, &desired, &obtained, 0);
}

void close_capture() {
    if (!player.g_cap) return;
    player.g_cap->close();
    player.g_cap.reset();
}

}  // namespace

}  // namespace sound::tonewell

using namespace sound;
using namespace sound::tonewell;

int snd_init(const char* executable_path, const char* sound_archive_path, void* sdl_module) {
    // The control mutex serialises the exported calls that change player state; once started is
    // set, any later init is refused.
    const std::lock_guard control(player.control);
    if (player.started) return INIT_REFUSED;
    const SdlAudioFunctions functions = find_sdl_audio_functions(sdl_module);
    if (!functions.required_found()) return INIT_SDL_FUNCTION_MISSING;
    if (!opens_for_reading(executable_path)) return INIT_EXECUTABLE_UNREADABLE;
    if (!opens_for_reading(sound_archive_path)) return INIT_SOUND_ARCHIVE_UNREADABLE;
    // The SDL functions are stored only after every check has passed, so a refused init leaves the
    // player as it was.
    player.sdl = functions;

    load_game_files(executable_path, sound_archive_path);
    player.g_spf = FRAMES_PER_TICK;
    player.g_freq = performance_frequency();
    spu_init();
    cpu.R[REG_GP] = DRIVER_GP;
    // A fault here returns with no device open and playing still false, so the other calls keep
    // doing nothing.
    if (!run_driver_initialisation()) return INIT_BOOT_FAULTED;

    const SDL_AudioDeviceID device = open_device();
    if (device == 0) return INIT_NO_DEVICE;
    // Once unpaused, the callback may run on the device thread, so the device is started only
    // after the driver's initialisation has completed.
    player.sdl.pPause(device, 0);
    player.g_dev = device;
    player.started = true;
    player.playing = true;
    return INIT_READY;
}

int snd_reset(void) {
    const std::lock_guard control(player.control);
    if (!player.playing) return 0;
    cancel_seek();
    // The device lock holds the callback off while RAM, the chip and the registers are rebuilt, so
    // no buffer renders from a half-reset state.
    const DeviceLock device;
    lay_executable_image();
    spu_init();
    player.g_ticks = 0;
    cpu.R.fill(0);
    cpu.R[REG_GP] = DRIVER_GP;
    // Clearing the frames left and the carried fraction makes the next buffer begin with a fresh
    // tick.
    player.g_left = 0;
    player.g_acc = 0.0;
    return run_driver_initialisation() ? 1 : 0;
}

int snd_music_load(int music, int mode) {
    const std::lock_guard control(player.control);
    if (!player.playing) return 0;
    cancel_seek();
    const DeviceLock device;
    const int result = safe(DRIVER_MUSIC_START, static_cast<uint32_t>(music), static_cast<uint32_t>(mode));
    // g_ticks restarts, so snd_ticks counts from the new music's start.
    player.g_ticks = 0;
    return result;
}

int snd_music_stop(void) {
    const std::lock_guard control(player.control);
    if (!player.playing) return 0;
    cancel_seek();
    const DeviceLock device;
    return safe(DRIVER_MUSIC_STOP, 0, 0);
}

void snd_capture(const char* path) {
    const std::lock_guard control(player.control);
    if (!player.playing) return;
    const DeviceLock device;
    // The old capture is closed under the device lock because the callback appends to it.
    close_capture();
    if (!path) return;
    // A file that cannot be created leaves capture off, unreported.
    player.g_cap.emplace(path);
    if (!player.g_cap->open()) player.g_cap.reset();
}

void snd_seek(int music, int target_tick) {
    const std::lock_guard control(player.control);
    if (!player.playing) return;
    cancel_seek();
    {
        const DeviceLock device;
        // g_seeking is set under the device lock, so the next buffer is already silent, and the
        // seek-mode start cannot interleave with a render.
        player.g_seeking = 1;
        player.g_done = 0;
        safe(DRIVER_MUSIC_START, static_cast<uint32_t>(music), SEEK_MUSIC_MODE);
    }
    player.g_target = target_tick;
    start_seek_worker();
}

int snd_seek_done(void) { return player.g_done; }

int snd_ticks(void) { return player.g_ticks; }

void snd_gain(float gain) { player.g_gain = gain; }

// Average callback time in milliseconds: both totals are swapped to zero, so each call covers only
// the buffers since the previous call, and it returns 0 when none ran.
double snd_busy_ms(void) {
    const int32_t blocks = player.g_blocks.exchange(0);
    const double busy = player.g_busy.exchange(0.0);
    return blocks != 0 ? busy * 1000.0 / blocks : 0.0;
}

int snd_dead(void) { return g_dead; }

int snd_voices(void) { return player.g_voices; }

void snd_quit(void) {
    const std::lock_guard control(player.control);
    // cancel_seek comes before the playing check, so quit stops a seek in every case.
    cancel_seek();
    if (!player.playing) return;
    {
        const DeviceLock device;
        close_capture();
    }
    if (player.sdl.pClose) player.sdl.pClose(player.g_dev);
    player.g_dev = 0;
    // started stays true, so a later snd_init is refused.
    player.playing = false;
}
