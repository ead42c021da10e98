// The playback library from load to unload: init and its failures, the
// calls before init and after quit, a driver fault, the busy time and quit.

#include "tonewell_fixture.hpp"

#include "sound/sound_tool_support.hpp"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>

namespace sound::test {
namespace {

// Track number passed to every music_load and seek in this file.
constexpr int MUSIC = 5;

bool all_silent(const std::vector<int16_t>& samples) {
    return std::all_of(samples.begin(), samples.end(), [](int16_t s) { return s == 0; });
}

// What the process writes to standard error while it lives.
class StandardErrorCapture {
public:
    // Flushing first sends buffered text to the real stderr. The saved descriptor allows a later
    // restore, and the file can be closed once descriptor 2 refers to it.
    explicit StandardErrorCapture(std::string path) : path_(std::move(path)) {
        std::fflush(stderr);
        saved_ = dup(STDERR_FILENO);
        const int file = open(path_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        dup2(file, STDERR_FILENO);
        close(file);
    }
    ~StandardErrorCapture() { restore(); }

    // Restores first, so all writes are flushed and the file is complete before reading. Later
    // output goes to the real stderr again.
    std::string text() {
        restore();
        return read_text(path_);
    }

private:
    // Clearing `saved_` makes this a no-op the second time, since both text() and the destructor
    // call it.
    void restore() {
        if (saved_ < 0) return;
        std::fflush(stderr);
        dup2(saved_, STDERR_FILENO);
        close(saved_);
        saved_ = -1;
    }

    std::string path_;
    int saved_ = -1;
};

// The library that any call that runs the driver or touches the device
// leaves alone: it gives 0, and nothing changes.
void expect_calls_do_nothing(TonewellLibrary& library, const TempFolder& folder) {
    // The tick count is taken first, so the last check can show that none of the calls ran a tick.
    const int ticks = library.ticks();
    EXPECT_EQ(library.reset(), 0);
    EXPECT_EQ(library.music_load(MUSIC, 1), 0);
    EXPECT_EQ(library.music_stop(), 0);
    const std::string capture = folder.file("ignored.raw");
    library.capture(capture.c_str());
    // An inert capture must not even create its file.
    EXPECT_FALSE(std::filesystem::exists(capture));
    library.seek(MUSIC, 0);
    EXPECT_EQ(library.seek_done(), 0);
    EXPECT_EQ(library.ticks(), ticks);
}

class TonewellLifecycleTest : public TonewellTest {};

// 0x8010 is SDL2's signed 16-bit little-endian format, the one samples_of decodes. allowed_changes
// 0 means the device must take exactly this format. The callback needs no userdata.
TEST_F(TonewellLifecycleTest, InitOpensThePlayingDefaultDeviceInTheLibrarysFormat) {
    load();
    ASSERT_EQ(init(), 0);
    EXPECT_EQ(fake().opens, 1);
    EXPECT_FALSE(fake().named_device);
    EXPECT_EQ(fake().capture, 0);
    EXPECT_EQ(fake().allowed_changes, 0);
    EXPECT_EQ(fake().desired.freq, 44100);
    EXPECT_EQ(fake().desired.format, 0x8010);
    EXPECT_EQ(fake().desired.channels, 2);
    EXPECT_EQ(fake().desired.samples, 512);
    EXPECT_NE(fake().desired.callback, nullptr);
    EXPECT_EQ(fake().desired.userdata, nullptr);
    EXPECT_EQ(fake().pause_on, 0);
    EXPECT_EQ(library().dead(), 0);
    EXPECT_EQ(library().ticks(), 0);
}

// `result` is what init must return; `dead` is what dead() must report afterwards.
struct InitCase {
    const char* name;
    int result;
    int dead;
};

// Lets gtest print a case by its name.
void PrintTo(const InitCase& c, std::ostream* out) { *out << c.name; }

class TonewellInitFailureTest : public TonewellLifecycleTest, public ::testing::WithParamInterface<InitCase> {
protected:
    // Arranges the failure of the case and runs init.
    int failing_init() {
        // The first two cases return at once with a bad module; libc has no SDL functions. Each of
        // the others changes one file or the fake device and then runs a normal init.
        const std::string name = GetParam().name;
        if (name == "null_module") return init(nullptr);
        if (name == "module_without_sdl") return init(load_module("libc.so.6"));
        if (name == "missing_executable") executable = folder.file("missing.exe");
        if (name == "missing_sound_archive") archive = folder.file("missing.bin");
        if (name == "executable_without_header") executable = folder.write("short.exe", std::vector<uint8_t>(100, 0));
        if (name == "no_device") fake().next_device = 0;
        return init();
    }
};

// After any init failure, no device may be left open or closed, and quit must touch no device.
TEST_P(TonewellInitFailureTest, FailedInitOpensNoDeviceAndLeavesTheCallsInert) {
    load();
    EXPECT_EQ(failing_init(), GetParam().result);
    EXPECT_EQ(library().dead(), GetParam().dead);
    EXPECT_EQ(fake().open_device, 0);
    expect_calls_do_nothing(library(), folder);
    library().quit();
    EXPECT_EQ(fake().closes, 0);
    EXPECT_EQ(fake().wrong_device_calls, 0);
}

// Each failure has its own code, -1 to -5. Only the headerless executable also sets dead, to 1.
INSTANTIATE_TEST_SUITE_P(Failures, TonewellInitFailureTest,
                         ::testing::Values(InitCase{"null_module", -1, 0}, InitCase{"module_without_sdl", -1, 0},
                                           InitCase{"missing_executable", -2, 0},
                                           InitCase{"missing_sound_archive", -3, 0},
                                           InitCase{"executable_without_header", -4, 1},
                                           InitCase{"no_device", -5, 0}),
                         [](const ::testing::TestParamInfo<InitCase>& info) { return std::string(info.param.name); });

// Every word from offset 2048 on becomes a BREAK.
TEST_F(TonewellLifecycleTest, BootFaultIsReportedAndKeptForGood) {
    // A text of BREAKs faults in the first initialisation step.
    std::vector<uint8_t> image = fake_driver::executable();
    for (std::size_t at = 2048; at + 4 <= image.size(); at += 4) fake_driver::detail::put_u32(image, at, 0x0000000D);
    executable = folder.write("KELM_CD.EXE", image);
    load();
    StandardErrorCapture errors(folder.file("stderr.txt"));
    EXPECT_EQ(init(), -4);
    // dead becomes 3 after the fault is reported on stderr. The fault outlives new good files: a
    // second init still gives -4 and opens no device.
    EXPECT_EQ(errors.text(), "break at 8009089c\n");
    EXPECT_EQ(library().dead(), 3);
    write_driver({});
    EXPECT_EQ(init(), -4) << "the fault stays";
    EXPECT_EQ(fake().opens, 0);
}

// A failed open still counts in `opens`, so the retry makes 2. After one success, init is refused
// with -6 even after quit.
TEST_F(TonewellLifecycleTest, InitAfterAFailureMayRetryButAfterASuccessIsRefused) {
    load();
    fake().next_device = 0;
    EXPECT_EQ(init(), -5);
    fake().next_device = 9;
    EXPECT_EQ(init(), 0);
    EXPECT_EQ(init(), -6);
    EXPECT_EQ(fake().opens, 2);
    EXPECT_EQ(fake().open_device, 9u);
    library().quit();
    EXPECT_EQ(init(), -6);
}

// A module with no close function must still pass init, and quit must still work.
TEST_F(TonewellLifecycleTest, ModuleWithoutCloseStillPlays) {
    load();
    ASSERT_EQ(init(load_module(FAKE_SDL_AUDIO_WITHOUT_CLOSE)), 0);
    library().quit();
}

// gain, a double quit and unload are all harmless before init, and nothing keeps the library
// loaded.
TEST_F(TonewellLifecycleTest, CallsBeforeInitDoNothingAndQueriesGiveTheirFirstValues) {
    load();
    expect_calls_do_nothing(library(), folder);
    EXPECT_EQ(library().ticks(), 0);
    EXPECT_EQ(library().voices(), 0);
    EXPECT_EQ(library().dead(), 0);
    EXPECT_EQ(library().busy_ms(), 0.0);
    library().gain(2.0f);
    library().quit();
    library().quit();
    EXPECT_TRUE(library().unload());
}

// One 512-frame block runs one tick, which the final check expects. A second quit must not close
// the device again.
TEST_F(TonewellLifecycleTest, QuitClosesTheDeviceOnceAndLeavesTheCallsInert) {
    load();
    ASSERT_EQ(init(), 0);
    ASSERT_EQ(library().music_load(MUSIC, 1), 1);
    block(512);
    library().quit();
    EXPECT_EQ(fake().closes, 1);
    EXPECT_EQ(fake().open_device, 0);
    library().quit();
    EXPECT_EQ(fake().closes, 1);
    EXPECT_EQ(fake().wrong_device_calls, 0);
    expect_calls_do_nothing(library(), folder);
    EXPECT_EQ(library().ticks(), 1);
}

// The capture holds the 300 frames of the block, 4 bytes each: 1200 bytes. Quit must end the
// seek's worker, or the unload could not succeed.
TEST_F(TonewellLifecycleTest, QuitEndsARunningSeekAndClosesTheCaptureSoTheLibraryCanGo) {
    load();
    ASSERT_EQ(init(), 0);
    ASSERT_EQ(library().music_load(MUSIC, 1), 1);
    const std::string capture = folder.file("capture.raw");
    library().capture(capture.c_str());
    block(300);
    library().seek(MUSIC, NEVER_REACHED);
    library().quit();
    EXPECT_EQ(std::filesystem::file_size(capture), 1200u);
    EXPECT_EQ(library().seek_done(), 0);
    EXPECT_TRUE(library().unload());
}

TEST_F(TonewellLifecycleTest, AfterAFaultTheDriverNeverRunsAgainButTheChipPlaysOn) {
    write_driver({.fault = fake_driver::Fault::BadInstruction});
    load();
    ASSERT_EQ(init(), 0);
    ASSERT_EQ(library().music_load(MUSIC, 1), 1);
    StandardErrorCapture errors(folder.file("stderr.txt"));
    while (library().ticks() < static_cast<int>(fake_driver::FAULT_TICK)) block(512);
    EXPECT_EQ(errors.text(), "bad op c4000000 at 80090c68\n");
    EXPECT_EQ(library().dead(), 3);
    EXPECT_EQ(library().music_load(MUSIC, 1), 0);
    EXPECT_EQ(library().music_stop(), 0);

    // Ticks go on being counted, and the voice the music keyed on sounds on:
    // the key-off of tick 9 never comes.
    const int ticks = library().ticks();
    // These blocks must cover at least 20 more ticks; the last 1024 samples, 512 frames, must
    // still sound.
    const std::vector<int16_t> out = blocks(20 * 738);
    EXPECT_GE(library().ticks(), ticks + 20);
    EXPECT_FALSE(all_silent(std::vector<int16_t>(out.end() - 1024, out.end())));
    EXPECT_EQ(library().voices(), 1);

    // A reset clears the chip and counts from 0, but boots nothing.
    EXPECT_EQ(library().reset(), 0);
    EXPECT_EQ(library().ticks(), 0);
    EXPECT_EQ(library().dead(), 3);
    EXPECT_TRUE(all_silent(block(512)));
}

// The stepped build advances its counter only through tonewell_test_counter_step.
TEST_F(TonewellLifecycleTest, BusyTimeIsTheAverageSinceTheLastQuery) {
    load(STEPPED_LIBRARY);
    ASSERT_EQ(init(), 0);
    const auto step = reinterpret_cast<void (*)(int64_t)>(library().symbol("tonewell_test_counter_step"));
    ASSERT_NE(step, nullptr);
    // The block reads the counter as it begins and as it ends: 2.5 ms apart.
    step(2'500);
    block(512);
    block(512);
    block(100);
    // Three blocks of 2.5 ms each average 2.5, whatever their size. A second query right away has
    // no blocks since the first and gives 0.
    EXPECT_EQ(library().busy_ms(), 2.5);
    EXPECT_EQ(library().busy_ms(), 0.0);
}

}  // namespace
}  // namespace sound::test
