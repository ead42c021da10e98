// The playback library on a real SDL2 audio device: Debian's SDL2 library,
// loaded and initialised as a host does, with its dummy driver or its disk
// driver, which writes what the device plays to a file.

#include "tonewell_fixture.hpp"

#include "sound/sound_tool_support.hpp"

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

namespace sound::test {
namespace {

constexpr int MUSIC = 5;
constexpr uint32_t SDL_INIT_AUDIO_FLAG = 0x10;
constexpr std::size_t DEVICE_BLOCK_BYTES = 512 * 4;

// The host's side of SDL2: the library loaded once, its audio subsystem
// initialised for one test with the given driver.
class SdlHost {
public:
    explicit SdlHost(const char* driver) {
        ::setenv("SDL_AUDIODRIVER", driver, 1);
        module_ = load_module("libSDL2-2.0.so.0");
        if (!module_) return;
        const auto init = reinterpret_cast<int (*)(uint32_t)>(dlsym(module_, "SDL_Init"));
        const auto error = reinterpret_cast<const char* (*)()>(dlsym(module_, "SDL_GetError"));
        quit_ = reinterpret_cast<void (*)()>(dlsym(module_, "SDL_Quit"));
        if (!init || !error || !quit_) {
            ADD_FAILURE() << "SDL2 lacks SDL_Init, SDL_GetError or SDL_Quit";
            return;
        }
        initialised_ = init(SDL_INIT_AUDIO_FLAG) == 0;
        if (!initialised_) ADD_FAILURE() << "SDL_Init: " << error();
    }
    ~SdlHost() {
        if (initialised_) quit_();
        ::unsetenv("SDL_AUDIODRIVER");
    }
    SdlHost(const SdlHost&) = delete;
    SdlHost& operator=(const SdlHost&) = delete;

    void* module() const { return initialised_ ? module_ : nullptr; }

private:
    void* module_ = nullptr;
    void (*quit_)() = nullptr;
    bool initialised_ = false;
};

class TonewellSdlDeviceTest : public TonewellTest {
protected:
    void SetUp() override {
        TonewellTest::SetUp();
        load();
    }

    // Waits for the device to play `ticks` more ticks.
    bool plays_on(int ticks) {
        const int goal = library().ticks() + ticks;
        return wait_until([&] { return library().ticks() >= goal; });
    }
};

TEST_F(TonewellSdlDeviceTest, DummyDriverRunsTheCallbackAndTheMusicSounds) {
    SdlHost sdl("dummy");
    ASSERT_NE(sdl.module(), nullptr);
    ASSERT_EQ(init(sdl.module()), 0);
    ASSERT_EQ(library().music_load(MUSIC, 1), 1);
    // The fake driver keys its voice on every 16 ticks.
    EXPECT_TRUE(wait_until([&] { return library().voices() == 1; }));
    EXPECT_GT(library().busy_ms(), 0.0);
    library().quit();
    EXPECT_TRUE(library().unload());
}

TEST_F(TonewellSdlDeviceTest, DiskDriverPlaysTheCapturedAudioTimesTheGain) {
    const std::string played = folder.file("played.raw");
    ::setenv("SDL_DISKAUDIOFILE", played.c_str(), 1);
    ::setenv("SDL_DISKAUDIODELAY", "1", 1);
    SdlHost sdl("disk");
    ASSERT_NE(sdl.module(), nullptr);
    ASSERT_EQ(init(sdl.module()), 0);
    ASSERT_EQ(library().music_load(MUSIC, 1), 1);
    const std::string capture = folder.file("capture.raw");
    library().capture(capture.c_str());
    ASSERT_TRUE(plays_on(30));
    library().capture(nullptr);
    library().quit();
    ::unsetenv("SDL_DISKAUDIOFILE");
    ::unsetenv("SDL_DISKAUDIODELAY");

    // The capture is a run of whole device blocks of what the device played,
    // before the gain of 0.5.
    const std::vector<uint8_t> captured = read_bytes(capture);
    ASSERT_GE(captured.size(), 20 * DEVICE_BLOCK_BYTES);
    ASSERT_EQ(captured.size() % DEVICE_BLOCK_BYTES, 0u);
    std::vector<int16_t> expected = samples_of(captured);
    for (int16_t& s : expected) s = static_cast<int16_t>(s / 2);
    const std::vector<int16_t> output = samples_of(read_bytes(played));
    const std::size_t block_samples = DEVICE_BLOCK_BYTES / 2;
    bool found = false;
    for (std::size_t at = 0; !found && at + expected.size() <= output.size(); at += block_samples)
        found = std::equal(expected.begin(), expected.end(), output.begin() + static_cast<std::ptrdiff_t>(at));
    EXPECT_TRUE(found) << "the device never played the captured blocks at half their level";
}

TEST_F(TonewellSdlDeviceTest, SeekAndCancelOnAPlayingDevice) {
    SdlHost sdl("dummy");
    ASSERT_NE(sdl.module(), nullptr);
    ASSERT_EQ(init(sdl.module()), 0);
    library().seek(MUSIC, 600);
    ASSERT_TRUE(wait_until([&] { return library().seek_done() == 1; }));
    EXPECT_GE(library().ticks(), 600);
    ASSERT_TRUE(plays_on(3));

    library().seek(MUSIC, NEVER_REACHED);
    EXPECT_EQ(library().music_load(MUSIC, 1), 1);
    EXPECT_EQ(library().seek_done(), 0);
    EXPECT_LT(library().ticks(), 600);
    ASSERT_TRUE(plays_on(3));
    EXPECT_EQ(library().dead(), 0);
}

}  // namespace
}  // namespace sound::test
