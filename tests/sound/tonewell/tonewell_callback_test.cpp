// The playback library's audio callback, run directly with blocks of chosen
// sizes: ticks per frame, rendering, capture and gain.

#include "tonewell_fixture.hpp"

#include "sound/sound_tool_support.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <limits>

namespace sound::test {
namespace {

constexpr int MUSIC = 5;

bool all_silent(const std::vector<int16_t>& samples) {
    return std::all_of(samples.begin(), samples.end(), [](int16_t s) { return s == 0; });
}

std::vector<int16_t> prefix(const std::vector<int16_t>& samples, uint64_t frames) {
    return std::vector<int16_t>(samples.begin(), samples.begin() + static_cast<std::ptrdiff_t>(2 * frames));
}

class TonewellCallbackTest : public TonewellTest {
protected:
    void SetUp() override {
        TonewellTest::SetUp();
        load();
        ASSERT_EQ(init(), 0);
    }
};

TEST_F(TonewellCallbackTest, FirstBlockTicksAtOnceAndTheSecondTicksAfterTheRestOfTheTick) {
    library().gain(1.0f);
    ASSERT_EQ(library().music_load(MUSIC, 1), 1);
    std::vector<int16_t> out = block(512);
    EXPECT_EQ(library().ticks(), 1);
    const std::vector<int16_t> second = block(512);
    EXPECT_EQ(library().ticks(), 2);
    out.insert(out.end(), second.begin(), second.end());
    // tunerun renders each tick whole after it: 737 frames, then 738.
    EXPECT_EQ(out, prefix(tunerun_audio(MUSIC, 2), 1024));
    EXPECT_FALSE(all_silent(out));
}

TEST_F(TonewellCallbackTest, ThousandTicksTake737244FramesWhateverTheBlocks) {
    const std::string capture = folder.file("capture.raw");
    library().capture(capture.c_str());
    uint64_t frames = 0;
    while (library().ticks() < 1000) {
        block(512);
        frames += 512;
    }
    // Single frames up to the one that starts tick 1001.
    for (;;) {
        block(1);
        if (library().ticks() == 1001) break;
        ++frames;
    }
    EXPECT_EQ(frames, 737'244u);
    library().capture(nullptr);
    EXPECT_EQ(std::filesystem::file_size(capture), 4 * (frames + 1));
}

// A music load in the middle of a tick leaves the rest of that tick to run:
// the new music's ticks start where the run's next ticks would, the fraction
// of a frame carried on.
TEST_F(TonewellCallbackTest, MusicLoadedInTheMiddleOfATickWaitsForTheRestOfIt) {
    ASSERT_EQ(library().music_load(MUSIC, 1), 1);
    block(500);
    ASSERT_EQ(library().music_load(MUSIC + 1, 1), 1);
    EXPECT_EQ(library().ticks(), 0);
    std::vector<uint64_t> starts;
    for (uint64_t frame = 500; starts.size() < 5; ++frame) {
        const int before = library().ticks();
        block(1);
        if (library().ticks() != before) starts.push_back(frame);
    }
    EXPECT_EQ(starts, (std::vector<uint64_t>{frames_of_ticks(1), frames_of_ticks(2), frames_of_ticks(3),
                                             frames_of_ticks(4), frames_of_ticks(5)}));
}

// A stop leaves the tick count alone: it counts the ticks since the music
// was started, and the ticks go on.
TEST_F(TonewellCallbackTest, StoppedMusicKeepsCountingTicks) {
    ASSERT_EQ(library().music_load(MUSIC, 1), 1);
    blocks(frames_of_ticks(3));
    ASSERT_EQ(library().music_stop(), 1);
    EXPECT_EQ(library().ticks(), 3);
    block(1);
    EXPECT_EQ(library().ticks(), 4);
}

// A reset in the middle of a tick, while music plays and is captured, boots
// the driver as the init did: music loaded after it plays as from a fresh
// start, and the capture goes on.
TEST_F(TonewellCallbackTest, ResetInTheMiddleOfATickBootsAsAtTheStart) {
    library().gain(1.0f);
    const std::string capture = folder.file("capture.raw");
    library().capture(capture.c_str());
    ASSERT_EQ(library().music_load(MUSIC, 1), 1);
    blocks(3000);
    ASSERT_EQ(library().reset(), 1);
    EXPECT_EQ(library().ticks(), 0);
    ASSERT_EQ(library().music_load(MUSIC, 1), 1);
    // Up to the first frame of the fifth tick, which a fraction of a frame
    // kept from before the reset would put one frame later.
    const uint64_t frames = frames_of_ticks(4) + 1;
    const std::vector<int16_t> out = blocks(frames);
    EXPECT_EQ(library().ticks(), 5);
    EXPECT_EQ(out, prefix(tunerun_audio(MUSIC, 5), frames));
    library().capture(nullptr);
    EXPECT_EQ(std::filesystem::file_size(capture), 4 * (3000 + frames));
}

TEST_F(TonewellCallbackTest, CaptureHoldsTunerunsAudioBeforeTheGain) {
    constexpr int TICKS = 60;
    const std::string capture = folder.file("capture.raw");
    ASSERT_EQ(library().music_load(MUSIC, 1), 1);
    library().capture(capture.c_str());
    const std::vector<int16_t> out = blocks(frames_of_ticks(TICKS));
    EXPECT_EQ(library().ticks(), TICKS);
    library().capture(nullptr);

    const std::vector<int16_t> reference = tunerun_audio(MUSIC, TICKS);
    ASSERT_EQ(reference.size(), 2 * 44'234u);
    EXPECT_EQ(samples_of(read_bytes(capture)), reference);
    // The output is at the first gain, 0.5: halved, toward zero.
    std::vector<int16_t> halved = reference;
    for (int16_t& s : halved) s = static_cast<int16_t>(s / 2);
    EXPECT_EQ(out, halved);
}

// The output as the gain table makes it from a rendered sample.
int16_t expected_output(int16_t rendered, float gain) {
    if (std::isnan(gain)) return 0;
    const float scaled = static_cast<float>(rendered) * gain;
    if (std::isnan(scaled)) return 0;
    return static_cast<int16_t>(std::clamp(std::trunc(scaled), -32768.0f, 32767.0f));
}

TEST_F(TonewellCallbackTest, OutputIsTheCapturedAudioTimesTheGainFromTheNextBlock) {
    const std::string capture = folder.file("capture.raw");
    ASSERT_EQ(library().music_load(MUSIC, 1), 1);
    block(512);
    const float gains[] = {2.0f, 10.0f, -1.0f, 0.0f, std::numeric_limits<float>::infinity(),
                           std::numeric_limits<float>::quiet_NaN(), 0.5f};
    std::vector<std::vector<int16_t>> outputs;
    library().capture(capture.c_str());
    for (const float gain : gains) {
        library().gain(gain);
        outputs.push_back(block(512));
    }
    library().capture(nullptr);
    const std::vector<int16_t> rendered = samples_of(read_bytes(capture));
    ASSERT_EQ(rendered.size(), 1024 * std::size(gains));
    bool saturated = false;
    for (std::size_t g = 0; g < std::size(gains); ++g) {
        for (std::size_t i = 0; i < 1024; ++i) {
            const int16_t in = rendered[1024 * g + i];
            ASSERT_EQ(outputs[g][i], expected_output(in, gains[g])) << "gain " << gains[g] << ", sample " << in;
            saturated |= gains[g] == 10.0f && (outputs[g][i] == 32767 || outputs[g][i] == -32768);
        }
    }
    EXPECT_TRUE(saturated) << "the fake driver's audio never reached the limits at gain 10";
    EXPECT_FALSE(all_silent(rendered));
}

TEST_F(TonewellCallbackTest, BytesAfterTheLastWholeFrameAreZeroed) {
    ASSERT_EQ(library().music_load(MUSIC, 1), 1);
    const std::vector<uint8_t> out = raw_block(4 * 512 + 3);
    EXPECT_EQ(library().ticks(), 1);
    EXPECT_FALSE(all_zero(std::vector<uint8_t>(out.begin(), out.begin() + 2048)));
    EXPECT_EQ(std::vector<uint8_t>(out.begin() + 2048, out.end()), std::vector<uint8_t>(3, 0));
    // Less than a frame renders nothing and runs no tick.
    EXPECT_EQ(raw_block(3), std::vector<uint8_t>(3, 0));
    EXPECT_EQ(library().ticks(), 1);
}

TEST_F(TonewellCallbackTest, VoicesCountsWhatSoundsAfterTheLastBlock) {
    EXPECT_EQ(library().voices(), 0);
    block(512);
    EXPECT_EQ(library().voices(), 0) << "no music yet";
    ASSERT_EQ(library().music_load(MUSIC, 1), 1);
    // The fake driver keys its voice on at its 17th tick since the boot.
    blocks(20 * 738);
    EXPECT_EQ(library().voices(), 1);
}

TEST_F(TonewellCallbackTest, CaptureThatCannotBeCreatedLeavesCaptureOff) {
    ASSERT_EQ(library().music_load(MUSIC, 1), 1);
    const std::string unwritable = folder.file("missing") + "/capture.raw";
    library().capture(unwritable.c_str());
    EXPECT_FALSE(all_silent(block(512)));
    EXPECT_FALSE(std::filesystem::exists(unwritable));
}

TEST_F(TonewellCallbackTest, NewCaptureReplacesTheOldAndTruncates) {
    ASSERT_EQ(library().music_load(MUSIC, 1), 1);
    const std::string first = folder.file("first.raw");
    const std::string second = folder.file("second.raw");
    std::filesystem::copy_file(executable, second);
    library().capture(first.c_str());
    block(512);
    library().capture(second.c_str());
    block(100);
    library().capture(nullptr);
    block(100);
    EXPECT_EQ(std::filesystem::file_size(first), 2048u);
    EXPECT_EQ(std::filesystem::file_size(second), 400u);
}

}  // namespace
}  // namespace sound::test
