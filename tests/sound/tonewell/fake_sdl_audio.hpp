#pragma once

// A stand-in for the SDL2 module that a host passes to the playback library:
// a shared library with the five audio-device functions, whose device never
// plays by itself. A test runs the device's callback with blocks of the size
// it chooses, under the device lock as SDL's audio thread would, and reads
// what the library asked of the device.
//
// The state lives in the module; a test reaches it through the module's
// fake_sdl_audio() and runs the callback with fake_sdl_audio_run().

#include <SDL2/SDL_audio.h>

#include <cstdint>
#include <mutex>

namespace sound::test {

struct FakeSdlAudio {
    SDL_AudioDeviceID next_device = 7;  // what the next open returns; 0 makes it fail
    SDL_AudioDeviceID open_device = 0;  // the device opened and not closed; 0 none
    SDL_AudioSpec desired{};            // what the last open asked for
    bool named_device = false;          // the last open named a device
    int capture = -1;                   // the last open's capture flag
    int allowed_changes = -1;           // the last open's allowed changes
    int opens = 0;
    int closes = 0;
    int pause_on = -1;                  // the last pause call's flag
    int wrong_device_calls = 0;         // pause, lock, unlock or close of another id
    std::recursive_mutex device_lock;

    void reset() {
        next_device = 7;
        open_device = 0;
        desired = SDL_AudioSpec{};
        named_device = false;
        capture = allowed_changes = pause_on = -1;
        opens = closes = wrong_device_calls = 0;
    }
};

}  // namespace sound::test

extern "C" {
using FakeSdlAudioFunction = sound::test::FakeSdlAudio* (*)();
// Runs the open device's callback once on the buffer; false with no device.
using FakeSdlAudioRunFunction = bool (*)(uint8_t* buffer, int length);
}
