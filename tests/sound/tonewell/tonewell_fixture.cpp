/*
 * Helpers and a fixture for the tonewell tests. The fixture writes the fake driver's game files,
 * loads the library fresh and drives the fake SDL2 device callback in blocks of the test's own
 * size. It also renders reference audio with the in-process sound core. tunerun_audio gets its
 * reference from the tunerun tool. audio_after_seek boots the driver and ticks it directly,
 * rendering only the ticks from `first_rendered` on, as a seek does. Both references start with
 * reset_core, because the core's globals persist from one reference to the next.
 */
#include "tonewell_fixture.hpp"

#include "core/interpreter.hpp"
#include "core/spu.hpp"
#include "core/tick_frames.hpp"
#include "sound/sound_tool_support.hpp"
#include "tunerun/run_tunerun.hpp"

#include <algorithm>
#include <sstream>

namespace sound::test {

namespace {

// Chunk size for blocks(): the most frames handed to one callback run.
constexpr int BLOCK_FRAMES = 512;
constexpr uint32_t MUSIC_MODE = 1;

// Clears what the sound core keeps from one run to the next.
void reset_core() {
    // Without this reset, a reference would start from the chip, CPU and scratch state that an
    // earlier tunerun run or seek render left behind.
    spu_init();
    cpu = CpuState{};
    scr.fill(0);
    xfer_addr = 0;
    g_dead = 0;
    g_inside = 0;
    g_log = nullptr;
    g_sample = 0;
}

// Appends `frames` stereo frames, two samples each. The resize must come before data(), since it
// may reallocate. Example: with 1024 samples held and frames = 738, out grows to 2500 and
// spu_render writes from index 1024.
void render(std::vector<int16_t>& out, uint32_t frames) {
    const std::size_t at = out.size();
    out.resize(at + 2 * static_cast<std::size_t>(frames));
    spu_render(out.data() + at, static_cast<int>(frames));
}

}  // namespace

// next_tick_frames carries the leftover part of a frame in `fraction`, so ticks of non-whole
// length add up without drift. Starting at 0.0 matches a fresh start of playback.
uint64_t frames_of_ticks(int ticks) {
    double fraction = 0.0;
    uint64_t frames = 0;
    for (int tick = 0; tick < ticks; ++tick) frames += next_tick_frames(fraction, FRAMES_PER_TICK);
    return frames;
}

// Little-endian, low byte first, e.g. {0x34, 0x12} gives 0x1234; an odd trailing byte is dropped.
std::vector<int16_t> samples_of(const std::vector<uint8_t>& bytes) {
    std::vector<int16_t> samples(bytes.size() / 2);
    for (std::size_t i = 0; i < samples.size(); ++i)
        samples[i] = static_cast<int16_t>(bytes[2 * i] | bytes[2 * i + 1] << 8);
    return samples;
}

// The condition is checked before the deadline, so it is still seen if it comes true just as time
// runs out. It is polled every millisecond.
bool wait_until(const std::function<bool()>& condition) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(1);
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

// RTLD_NOW resolves every symbol at load, so a broken module fails here. The failure is recorded
// without stopping the test, and null is returned for the caller to pass on.
void* load_module(const std::string& path) {
    void* module = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!module) ADD_FAILURE() << "cannot load " << path << ": " << dlerror();
    return module;
}

// The fake device's state lives in the fake module, which stays loaded for the whole process, so
// it is cleared before each test.
void TonewellTest::SetUp() {
    write_driver({});
    fake().reset();
}

void TonewellTest::write_driver(const fake_driver::Options& options) {
    executable = folder.write("KELM_CD.EXE", fake_driver::executable(options));
    archive = folder.write("SOUND.BIN", fake_driver::sound_archive());
}

// The old library is destroyed first, so it quits and unloads before the new dlopen. The
// TonewellLibrary constructor expects the path not to be loaded yet.
TonewellLibrary& TonewellTest::load(const std::string& path) {
    library_.reset();
    return library_.emplace(path);
}

// Reads the paths at call time, so a write_driver or a changed `executable` or `archive` before
// init takes effect.
int TonewellTest::init(void* module) { return library().init(executable.c_str(), archive.c_str(), module); }

// Loaded on the first call and then shared by every test in the process.
void* TonewellTest::fake_module() {
    static void* const module = load_module(FAKE_SDL_AUDIO);
    return module;
}

FakeSdlAudio& TonewellTest::fake() {
    // The module's fake_sdl_audio function returns a pointer to its state; it is looked up once.
    static FakeSdlAudio* const state = reinterpret_cast<FakeSdlAudioFunction>(dlsym(fake_module(), "fake_sdl_audio"))();
    return *state;
}

// The 0xAA fill lets a test see any byte the callback left unwritten. When no device is open, run
// gives false: the failure is recorded and the filled buffer is still returned.
std::vector<uint8_t> TonewellTest::raw_block(int bytes) {
    static const auto run = reinterpret_cast<FakeSdlAudioRunFunction>(dlsym(fake_module(), "fake_sdl_audio_run"));
    std::vector<uint8_t> buffer(static_cast<std::size_t>(bytes), 0xAA);
    EXPECT_TRUE(run(buffer.data(), bytes)) << "no device is open";
    return buffer;
}

// Four bytes a frame, two 16-bit channels: block(512) runs 2048 bytes and gives 1024 samples.
std::vector<int16_t> TonewellTest::block(int frames) { return samples_of(raw_block(4 * frames)); }

// Example: 1100 frames run blocks of 512, 512 and 76; 0 frames give an empty result.
std::vector<int16_t> TonewellTest::blocks(uint64_t frames) {
    std::vector<int16_t> out;
    while (frames > 0) {
        const int n = static_cast<int>(std::min<uint64_t>(frames, BLOCK_FRAMES));
        const std::vector<int16_t> samples = block(n);
        out.insert(out.end(), samples.begin(), samples.end());
        frames -= static_cast<uint64_t>(n);
    }
    return out;
}

// A nonzero exit code is recorded as a failure, and the file is still read.
std::vector<int16_t> TonewellTest::tunerun_audio(int music, int ticks) {
    reset_core();
    const std::string audio = folder.file("tunerun.raw");
    std::ostringstream errors;
    const int code = run_tunerun({executable, archive, std::to_string(music), std::to_string(ticks), audio,
                                  folder.file("tunerun.trace")},
                                 nullptr, UINT64_MAX, errors);
    EXPECT_EQ(code, 0) << errors.str();
    return samples_of(read_bytes(audio));
}

// Ticks before `first_rendered` run only the driver. Later goal ticks are rendered into
// `discarded` and cleared at once, so the chip advances but their output is dropped.
std::vector<int16_t> TonewellTest::audio_after_seek(int music, int goal, int first_rendered, uint64_t frames) {
    reset_core();
    EXPECT_TRUE(load_executable_image(executable) && load_sound_archive(archive));
    EXPECT_EQ(boot_driver(), 0);
    EXPECT_EQ(call(DRIVER_MUSIC_START, static_cast<uint32_t>(music), MUSIC_MODE, 0), 0);
    std::vector<int16_t> discarded;
    double fraction = 0.0;
    for (int tick = 0; tick < goal; ++tick) {
        EXPECT_EQ(call(DRIVER_TICK, 0, 0, 0), 0);
        if (tick >= first_rendered) render(discarded, next_tick_frames(fraction, FRAMES_PER_TICK));
        discarded.clear();
    }
    std::vector<int16_t> out;
    // After the seek, tick lengths restart from a zero remainder, as at a fresh start.
    fraction = 0.0;
    while (out.size() < 2 * frames) {
        EXPECT_EQ(call(DRIVER_TICK, 0, 0, 0), 0);
        const uint64_t left = frames - out.size() / 2;
        // The last tick is cut to the frames still wanted, so the loop ends with exactly 2 *
        // frames samples.
        render(out, static_cast<uint32_t>(std::min<uint64_t>(left, next_tick_frames(fraction, FRAMES_PER_TICK))));
    }
    return out;
}

}  // namespace sound::test
