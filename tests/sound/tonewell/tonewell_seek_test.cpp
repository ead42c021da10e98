// Seeking: the worker runs the driver ahead while the device is silent, and
// the calls that run the driver cancel it first.

#include "tonewell_fixture.hpp"

#include "sound/sound_tool_support.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>

namespace sound::test {
namespace {

constexpr int MUSIC = 5;

bool all_silent(const std::vector<int16_t>& samples) {
    return std::all_of(samples.begin(), samples.end(), [](int16_t s) { return s == 0; });
}

// The tests' build of the library, whose performance counter stands still
// unless a test makes it step.
class TonewellSeekTest : public TonewellTest {
protected:
    void SetUp() override {
        TonewellTest::SetUp();
        // A voice that sounds on from the first tick: where it stands at the
        // goal shows which ticks were rendered.
        write_driver({.music_keyed_once = true});
        load(STEPPED_LIBRARY);
        ASSERT_EQ(init(), 0);
        library().gain(1.0f);
    }

    void step_counter(int64_t counts) {
        const auto step = reinterpret_cast<void (*)(int64_t)>(library().symbol("tonewell_test_counter_step"));
        ASSERT_NE(step, nullptr);
        step(counts);
    }

    bool seek_ends() {
        return wait_until([&] { return library().seek_done() == 1; });
    }
};

TEST_F(TonewellSeekTest, SeekToZeroEndsAtItsFirstCheck) {
    library().seek(MUSIC, 0);
    ASSERT_TRUE(seek_ends());
    EXPECT_EQ(library().ticks(), 0);
    // The next block begins with the music's first tick, as a fresh start.
    const std::vector<int16_t> out = block(512);
    EXPECT_EQ(library().ticks(), 1);
    const std::vector<int16_t> reference = tunerun_audio(MUSIC, 1);
    EXPECT_EQ(out, std::vector<int16_t>(reference.begin(), reference.begin() + 1024));
}

TEST_F(TonewellSeekTest, SeekTo600RendersOnlyTheLast300Ticks) {
    library().seek(MUSIC, 600);
    ASSERT_TRUE(seek_ends());
    EXPECT_EQ(library().ticks(), 600);
    const std::vector<int16_t> out = blocks(2048);
    EXPECT_EQ(library().ticks(), 603);

    const std::vector<int16_t> expected = audio_after_seek(MUSIC, 600, 300, 2048);
    EXPECT_FALSE(all_silent(expected));
    EXPECT_EQ(out, expected);
    // Rendering every tick would have left the voice elsewhere.
    EXPECT_NE(audio_after_seek(MUSIC, 600, 0, 2048), expected);
}

TEST_F(TonewellSeekTest, RealTimeAddsTicksToTheGoalWhileTheSeekRuns) {
    // Each reading of the counter comes 5 ms after the one before: check k of
    // the goal sees (k + 1) x 5 ms pass, which adds trunc((k + 1) x 0.29913)
    // ticks. Tick 856 is the first the goal does not outrun: 600 + 256.
    step_counter(5'000);
    library().seek(MUSIC, 600);
    ASSERT_TRUE(seek_ends());
    EXPECT_EQ(library().ticks(), 856);
}

TEST_F(TonewellSeekTest, DeviceIsSilentAndNothingIsCapturedWhileSeeking) {
    ASSERT_EQ(library().music_load(MUSIC, 1), 1);
    block(512);
    const std::string capture = folder.file("capture.raw");
    library().capture(capture.c_str());
    library().seek(MUSIC, NEVER_REACHED);
    for (int i = 0; i < 2; ++i) EXPECT_TRUE(all_silent(block(512)));
    // A capture begun while the seek runs leaves it running.
    const std::string second = folder.file("second.raw");
    library().capture(second.c_str());
    for (int i = 0; i < 2; ++i) EXPECT_TRUE(all_silent(block(512)));
    library().capture(nullptr);
    EXPECT_EQ(std::filesystem::file_size(capture), 0u);
    EXPECT_EQ(std::filesystem::file_size(second), 0u);
    EXPECT_EQ(library().seek_done(), 0);
    EXPECT_EQ(library().busy_ms(), 0.0) << "silent blocks are not counted";
}

struct CancelCase {
    const char* name;
    std::function<int(TonewellLibrary&)> call;
    int result;
    int ticks_after;  // -1: as the worker left them
};

void PrintTo(const CancelCase& c, std::ostream* out) { *out << c.name; }

class TonewellSeekCancelTest : public TonewellSeekTest, public ::testing::WithParamInterface<CancelCase> {};

TEST_P(TonewellSeekCancelTest, CallThatRunsTheDriverCancelsTheSeekFirst) {
    library().seek(MUSIC, NEVER_REACHED);
    EXPECT_EQ(GetParam().call(library()), GetParam().result);
    EXPECT_EQ(library().seek_done(), 0);
    if (GetParam().ticks_after >= 0) {
        EXPECT_EQ(library().ticks(), GetParam().ticks_after);
    }
    // The device plays again: the block begins with a tick.
    const int ticks = library().ticks();
    block(512);
    EXPECT_EQ(library().ticks(), ticks + 1);
}

INSTANTIATE_TEST_SUITE_P(
    Calls, TonewellSeekCancelTest,
    ::testing::Values(CancelCase{"music_load", [](TonewellLibrary& l) { return l.music_load(6, 1); }, 1, 0},
                      CancelCase{"music_stop", [](TonewellLibrary& l) { return l.music_stop(); }, 1, -1},
                      CancelCase{"reset", [](TonewellLibrary& l) { return l.reset(); }, 1, 0},
                      CancelCase{"seek_then_stop",
                                 [](TonewellLibrary& l) {
                                     l.seek(MUSIC, NEVER_REACHED);
                                     return l.music_stop();
                                 },
                                 1, -1}),
    [](const ::testing::TestParamInfo<CancelCase>& info) { return std::string(info.param.name); });

TEST_F(TonewellSeekTest, LoadDuringASeekStartsTheMusicAfterTheWorkerEnded) {
    library().seek(MUSIC, NEVER_REACHED);
    ASSERT_EQ(library().music_load(MUSIC, 1), 1);
    EXPECT_EQ(library().seek_done(), 0);
    EXPECT_EQ(library().ticks(), 0);
    const std::vector<int16_t> out = blocks(2048);
    EXPECT_FALSE(all_silent(out));
    EXPECT_EQ(library().dead(), 0);
}

}  // namespace
}  // namespace sound::test
