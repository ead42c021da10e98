#pragma once

// The playback library loaded fresh for each test, over the fake sound
// driver's game files and the fake SDL2 module, whose device callback the
// test runs with blocks of its own size. References are rendered in the test
// process with the sound core (its own copy: the library keeps its core to
// itself).

#include "fake_sdl_audio.hpp"
#include "sound/fake_sound_driver.hpp"
#include "sound/interpreter_test_support.hpp"
#include "tonewell_library.hpp"

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace sound::test {

// The library under test as built, and its build over a performance counter
// that stands still unless a test makes it step.
inline const std::string LIBRARY = TONEWELL_LIBRARY;
inline const std::string STEPPED_LIBRARY = TONEWELL_STEPPED_LIBRARY;

// The tick that no seek reaches while a test runs.
inline constexpr int NEVER_REACHED = 2'000'000'000;

// Frames of the first `ticks` ticks at the console's rate.
uint64_t frames_of_ticks(int ticks);

// The samples of raw audio bytes.
std::vector<int16_t> samples_of(const std::vector<uint8_t>& bytes);

// Waits until the condition holds, for a minute at most; false when it never did.
bool wait_until(const std::function<bool()>& condition);

// Loads a module, which stays loaded until the process ends.
void* load_module(const std::string& path);

class TonewellTest : public ::testing::Test {
protected:
    void SetUp() override;

    // Replaces the game files with a variant of the fake driver.
    void write_driver(const fake_driver::Options& options);

    // Loads the library afresh.
    TonewellLibrary& load(const std::string& path = LIBRARY);
    TonewellLibrary& library() { return *library_; }

    // snd_init over the game files and the fake SDL2 module.
    int init(void* module = fake_module());

    static void* fake_module();
    static FakeSdlAudio& fake();

    // Runs the callback on a buffer of `frames` frames and returns them.
    std::vector<int16_t> block(int frames);
    // Runs the callback on a buffer of `bytes` bytes, first filled with 0xAA.
    std::vector<uint8_t> raw_block(int bytes);
    // Runs 512-frame blocks and then one shorter block: `frames` in all.
    std::vector<int16_t> blocks(uint64_t frames);

    // tunerun's raw audio for the music over `ticks` ticks of the game files.
    std::vector<int16_t> tunerun_audio(int music, int ticks);

    // What the callback outputs at gain 1 after a seek that ran `goal` ticks,
    // rendering those from `first_rendered` on: `frames` frames.
    std::vector<int16_t> audio_after_seek(int music, int goal, int first_rendered, uint64_t frames);

    TempFolder folder;
    std::string executable;
    std::string archive;

private:
    std::optional<TonewellLibrary> library_;
};

}  // namespace sound::test
