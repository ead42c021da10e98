#include "core/spu_envelope.hpp"

#include "sound/spu_test_support.hpp"

#include <gtest/gtest.h>

#include <vector>

namespace sound {
namespace {

// Frames until the rate rule first moves, or 0 when it does not move within
// 0x10000 frames.
int frames_to_move(uint32_t rate, bool decrease, bool exponential, int32_t level, uint32_t top_rate,
                   int32_t& step) {
    int32_t counter = 0;
    for (int frame = 1; frame <= 0x10000; ++frame) {
        if (rate_step(rate, decrease, exponential, level, counter, top_rate, step)) {
            EXPECT_EQ(counter, 0);
            return frame;
        }
    }
    return 0;
}

TEST(SpuRateRule, StepsAndIntervals) {
    struct Case { uint32_t rate; bool decrease; bool exponential; int32_t level; uint32_t top; int frames; int32_t step; };
    const Case cases[] = {
        {0, false, false, 0, 127, 1, 0x3800},
        {3, false, false, 0, 127, 1, 0x2000},
        {0, true, false, 0, 127, 1, -0x4000},
        {43, false, false, 0, 127, 1, 8},        // shift 10: 4 << 1
        {44, false, false, 0, 127, 1, 7},        // from 44 the step is the base
        {47, true, false, 0, 127, 1, -5},
        {48, false, false, 0, 127, 2, 7},        // from 48 the increment halves per shift
        {60, true, true, 0x7FFF, 127, 16, -8},   // (-8 x 0x7FFF) >> 15 rounds down
        {0, true, true, 0x4000, 127, 1, -0x2000},
        {0, true, true, 0, 127, 1, 0},
        {0, false, true, 0x5FFF, 127, 1, 0x3800},
        {0, false, true, 0x6000, 127, 1, 0xE00},  // near the top: a quarter of the step
        {40, false, true, 0x6000, 127, 2, 7},     // half the step, increment 0x4000
        {44, false, true, 0x6000, 127, 4, 7},     // a quarter of the increment
        {52, false, true, 0x6000, 127, 16, 7},
        {126, false, false, 0, 127, 0x8000, 5},   // a zero increment becomes 1
        {124, true, false, 0x100, 127, 0x8000, -8},
        {108, true, false, 0x100, 124, 0x8000, -8},
        {120, true, false, 0x100, 124, 0x8000, -8},
        {127, false, false, 0, 127, 0, 0},        // the top rate never moves
        {124, true, false, 0x100, 124, 0, 0},
    };
    for (const Case c : cases) {
        int32_t step = 0;
        EXPECT_EQ(frames_to_move(c.rate, c.decrease, c.exponential, c.level, c.top, step), c.frames) << c.rate;
        if (c.frames != 0) {
            EXPECT_EQ(step, c.step) << c.rate;
        }
    }
}

// The envelope levels of a voice over frames, from a given state.
std::vector<uint16_t> levels(SpuVoice& voice, uint16_t adsr_lo, uint16_t adsr_hi, int frames) {
    std::vector<uint16_t> result;
    for (int i = 0; i < frames; ++i) {
        adsr_step(voice, adsr_lo, adsr_hi);
        result.push_back(voice.env_level);
    }
    return result;
}

TEST(SpuAdsr, LinearAttackAtRateZeroTakesThreeFrames) {
    SpuVoice voice;
    voice.active = 1;
    EXPECT_EQ(levels(voice, 0x0000, 0, 3), (std::vector<uint16_t>{0x3800, 0x7000, 0x7FFF}));
    EXPECT_EQ(voice.env_phase, SPU_ENV_ATTACK);
    adsr_step(voice, 0x0000, 0);
    EXPECT_EQ(voice.env_phase, SPU_ENV_DECAY);
    EXPECT_EQ(voice.env_level, 0x3FFF);  // this frame's decay step: 0x7FFF - 0x4000
}

TEST(SpuAdsr, AttackAtTheTopDecaysInTheSameFrame) {
    SpuVoice voice;
    voice.active = 1;
    voice.env_level = 0x7FFF;
    voice.env_counter = 0x1234;
    adsr_step(voice, 0x0007, 0);  // decay shift 0, sustain level 7: ends below 0x4000
    EXPECT_EQ(voice.env_level, 0x3FFF);
    EXPECT_EQ(voice.env_phase, SPU_ENV_SUSTAIN);
    EXPECT_EQ(voice.env_counter, 0);
}

TEST(SpuAdsr, DecayEndsOnlyAfterAMove) {
    SpuVoice voice;
    voice.active = 1;
    voice.env_level = 0x7FFF;
    voice.env_phase = SPU_ENV_DECAY;
    // Shift 15 moves once every 16 frames; sustain level 15 ends at the first move.
    const auto seen = levels(voice, 0x00FF, 0, 15);
    EXPECT_EQ(seen.back(), 0x7FFF);
    EXPECT_EQ(voice.env_phase, SPU_ENV_DECAY);
    adsr_step(voice, 0x00FF, 0);
    EXPECT_EQ(voice.env_level, 0x7FF7);
    EXPECT_EQ(voice.env_phase, SPU_ENV_SUSTAIN);
}

TEST(SpuAdsr, ExponentialAttackSlowsNearTheTop) {
    SpuVoice voice;
    voice.active = 1;
    voice.env_level = 0x2800;
    // From 0x6000 on the step is a quarter of 0x3800.
    EXPECT_EQ(levels(voice, 0x8000, 0, 4), (std::vector<uint16_t>{0x6000, 0x6E00, 0x7C00, 0x7FFF}));
}

TEST(SpuAdsr, SustainMovesBothWaysAndClamps) {
    struct Case { uint16_t adsr_hi; uint16_t from; uint16_t to; };
    const Case cases[] = {
        {0x0000, 0x7000, 0x7FFF},  // increase, linear, rate 0: capped
        {0x4000, 0x3000, 0x0000},  // decrease, linear, rate 0: floored
        {0xC000, 0x4000, 0x2000},  // decrease, exponential
        {0x1FC0, 0x4000, 0x4000},  // rate 127 never moves
    };
    for (const Case c : cases) {
        SpuVoice voice;
        voice.active = 1;
        voice.env_phase = SPU_ENV_SUSTAIN;
        voice.env_level = c.from;
        adsr_step(voice, 0, c.adsr_hi);
        EXPECT_EQ(voice.env_level, c.to) << std::hex << c.adsr_hi;
        EXPECT_EQ(voice.env_phase, SPU_ENV_SUSTAIN);
        EXPECT_EQ(voice.active, 1);
    }
}

TEST(SpuAdsr, ReleaseEndsTheVoiceAtZero) {
    SpuVoice voice;
    voice.active = 1;
    voice.env_phase = SPU_ENV_RELEASE;
    voice.env_level = 0x5000;
    EXPECT_EQ(levels(voice, 0, 0x0000, 2), (std::vector<uint16_t>{0x1000, 0x0000}));
    EXPECT_EQ(voice.active, 0);

    // Exponential release (bit 5) moves by a share of the level.
    voice = SpuVoice{};
    voice.active = 1;
    voice.env_phase = SPU_ENV_RELEASE;
    voice.env_level = 0x4000;
    adsr_step(voice, 0, 0x0020);
    EXPECT_EQ(voice.env_level, 0x2000);
}

TEST(SpuAdsr, SlowestReleasesBarelyMove) {
    SpuVoice voice;
    voice.active = 1;
    voice.env_phase = SPU_ENV_RELEASE;
    voice.env_level = 0x100;
    levels(voice, 0, 0x001F, 0x10000);  // shift 31: never
    EXPECT_EQ(voice.env_level, 0x100);
    EXPECT_EQ(voice.active, 1);

    for (const uint16_t shift : {27, 30}) {
        voice.env_level = 0x100;
        voice.env_counter = 0;
        levels(voice, 0, shift, 0x7FFF);
        EXPECT_EQ(voice.env_level, 0x100) << shift;
        adsr_step(voice, 0, shift);
        EXPECT_EQ(voice.env_level, 0xF8) << shift;
    }
}

TEST(SpuAdsr, ReleaseAtZeroEndsEvenWithoutAMove) {
    SpuVoice voice;
    voice.active = 1;
    voice.env_phase = SPU_ENV_RELEASE;
    adsr_step(voice, 0, 0x001F);
    EXPECT_EQ(voice.active, 0);
}

TEST(SpuSweep, FollowsTheRateRuleOnTheMagnitude) {
    struct Case { uint16_t setting; int16_t from; std::vector<int16_t> levels; };
    const Case cases[] = {
        {0x8000, 0x7FFF, {0x7FFF, 0x7FFF}},                    // increasing at the top stays
        {0x8000, 0x1000, {0x4800, 0x7FFF}},
        {0x9000, 0, {-0x3800, -0x7000, -0x7FFF, -0x7FFF}},     // phase bit: negative levels
        {0xB000, -0x7000, {-0x3000, 0}},                       // phase, decreasing
        {0xA000, 0x3000, {0, 0}},                              // decreasing, floored at 0
        {0xE000, 0x4000, {0x2000, 0x1000}},                    // exponential decrease
        {0x8000, -0x8000, {0x3800}},                           // a negative level counts as 0
        {0x8030, 0x1000, {0x1000, 0x1007, 0x1007, 0x100E}},    // rate 48: every second step
        {0x807F, 0x1000, {0x1000, 0x1000}},                    // rate 127 never moves
        {0x7FFF, 0x1234, {0x1234}},                            // bit 15 clear: no sweep
    };
    for (const Case& c : cases) {
        SweepEnvelope env{c.from, 0};
        for (const int16_t expected : c.levels) {
            sweep_env_step(&env, c.setting);
            EXPECT_EQ(env.level, expected) << std::hex << c.setting;
        }
    }
    SweepEnvelope env{0x1234, 0};
    sweep_env_step(&env, 0x18000u & 0x10000u);  // only the low 16 bits count
    EXPECT_EQ(env.level, 0x1234);
}

TEST(SpuQuietFrames, CounterCountsUpToTheFrameThatMoves) {
    struct Case { int32_t counter; int32_t increment; int32_t quiet; };
    const Case cases[] = {
        {0, 0x8000, 0},       // moves in the very next frame
        {0, 0x4000, 1},
        {0x7FFF, 1, 0},
        {0, 1, 100},          // capped by the limit
        {0x7F00, 0x80, 1},
        {0x1234, 0, 100},     // a zero increment never moves
        {-5, 0x100, 0},       // counters outside 0-0x7FFF go frame by frame
        {0x9000, 0x100, 0},
    };
    for (const Case c : cases) EXPECT_EQ(quiet_frames(c.counter, c.increment, 100), c.quiet) << c.counter;
}

TEST(SpuQuietFrames, EnvelopeQuietFramesOnlyCount) {
    // For random envelopes and states: the frames that envelope_quiet_frames
    // allows leave level and phase alone and end the counter where
    // envelope_count puts it; when fewer than the limit, the frame after
    // them moves, changes phase, clears the counter or ends the voice.
    test::Lcg random(0x5EED);
    constexpr int32_t LIMIT = 300;
    for (int trial = 0; trial < 3000; ++trial) {
        const VoiceEnvelope envelope =
            voice_envelope(static_cast<uint16_t>(random.next()), static_cast<uint16_t>(random.next()));
        EnvelopeState state{static_cast<uint16_t>(random.next() % 0x8000), static_cast<int32_t>(random.next() % 0x8000),
                            static_cast<uint8_t>(random.next() % 5)};
        if (trial % 7 == 0) state.level = 0;
        if (trial % 11 == 0) state.level = 0x7FFF;
        const int32_t quiet = envelope_quiet_frames(state, envelope, LIMIT);
        EnvelopeState counted = state;
        envelope_count(counted, envelope, quiet);
        EnvelopeState stepped = state;
        for (int32_t f = 0; f < quiet; ++f) ASSERT_TRUE(envelope_frame(stepped, envelope)) << trial;
        EXPECT_EQ(stepped.level, state.level) << trial;
        EXPECT_EQ(stepped.phase, state.phase) << trial;
        EXPECT_EQ(stepped.counter, counted.counter) << trial;
        if (quiet < LIMIT) {
            const bool on = envelope_frame(stepped, envelope);
            EXPECT_TRUE(!on || stepped.level != state.level || stepped.phase != state.phase || stepped.counter == 0)
                << trial;
        }
    }
}

TEST(SpuQuietFrames, SweepAdvanceIsStepAfterStep) {
    test::Lcg random(0x5EED);
    for (int trial = 0; trial < 2000; ++trial) {
        const uint16_t setting = static_cast<uint16_t>(random.next() | (trial % 5 == 0 ? 0 : 0x8000));
        SweepEnvelope env{static_cast<int16_t>(random.next()), static_cast<int32_t>(random.next() % 0x8000)};
        if (trial % 13 == 0) env.counter = static_cast<int32_t>(random.next() % 0x20000) - 0x8000;
        const int32_t frames = static_cast<int32_t>(random.next() % 3000);
        SweepEnvelope stepped = env;
        for (int32_t f = 0; f < frames; ++f) sweep_env_step(&stepped, setting);
        sweep_advance(env, setting, sweep_rate(setting), frames);
        EXPECT_EQ(env, stepped) << std::hex << setting << " trial " << std::dec << trial;
    }
}

}  // namespace
}  // namespace sound
