// The fake SDL2 audio module (fake_sdl_audio.hpp). Built twice: with all five
// functions, and without SDL_CloseAudioDevice.

#include "fake_sdl_audio.hpp"

// Gives each exported function C linkage and default visibility, so the shared library exposes it
// under its plain name and the module's SDL functions stand in for SDL's own.
#define FAKE_SDL_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

// The one state of the module, which tests reach through fake_sdl_audio() and which every function
// below reads or changes.
sound::test::FakeSdlAudio state;

void check_device(SDL_AudioDeviceID device) {
    // Counts a call on id 0 or on any id but the open one; once the device is closed, open_device
    // is 0, so every later call counts.
    if (device == 0 || device != state.open_device) ++state.wrong_device_calls;
}

}  // namespace

FAKE_SDL_EXPORT sound::test::FakeSdlAudio* fake_sdl_audio() { return &state; }

FAKE_SDL_EXPORT bool fake_sdl_audio_run(uint8_t* buffer, int length) {
    const std::lock_guard lock(state.device_lock);
    // Under the device lock, as SDL's audio thread would run it; with no open device or no
    // callback, nothing runs and the test sees false.
    if (state.open_device == 0 || !state.desired.callback) return false;
    state.desired.callback(state.desired.userdata, buffer, length);
    return true;
}

FAKE_SDL_EXPORT SDL_AudioDeviceID SDL_OpenAudioDevice(const char* device, int iscapture,
                                                      const SDL_AudioSpec* desired, SDL_AudioSpec* obtained,
                                                      int allowed_changes) {
    ++state.opens;
    state.named_device = device != nullptr;
    state.capture = iscapture;
    state.allowed_changes = allowed_changes;
    // The requested spec is copied and returned unchanged as obtained. When next_device is 0,
    // open_device stays 0 and the 0 returned is the failure.
    state.desired = *desired;
    if (obtained) *obtained = *desired;
    state.open_device = state.next_device;
    return state.next_device;
}

FAKE_SDL_EXPORT void SDL_PauseAudioDevice(SDL_AudioDeviceID device, int pause_on) {
    check_device(device);
    state.pause_on = pause_on;
}

FAKE_SDL_EXPORT void SDL_LockAudioDevice(SDL_AudioDeviceID device) {
    check_device(device);
    state.device_lock.lock();
}

FAKE_SDL_EXPORT void SDL_UnlockAudioDevice(SDL_AudioDeviceID device) {
    check_device(device);
    state.device_lock.unlock();
}

#ifndef FAKE_SDL_WITHOUT_CLOSE
FAKE_SDL_EXPORT void SDL_CloseAudioDevice(SDL_AudioDeviceID device) {
    check_device(device);
    // Taking the lock makes a close wait for a callback running in fake_sdl_audio_run; afterwards
    // open_device is 0, so run returns false.
    const std::lock_guard lock(state.device_lock);
    ++state.closes;
    state.open_device = 0;
}
#endif
