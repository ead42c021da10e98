/*
 * Checks spu_render against values worked by hand, one behaviour per test: decoding and pitch
 * stepping, interpolation across blocks, end and loop flags, noise, capture buffers, IRQ watches,
 * CD input and its ring, reverb, sweeps and statistics. Each test drives the chip through
 * spu_write, spu_cd_audio_push and direct edits to the global spu, then renders. It reads back the
 * interleaved output, the capture buffers through peek16, state fields and the recorded events.
 * Tests that loop over cases call spu_init before each one, so no case carries state into the
 * next.
 */
#include "core/spu_adpcm.hpp"

#include "sound/spu_test_support.hpp"

#include <gtest/gtest.h>

#include <vector>

namespace sound::test {
namespace {

constexpr uint16_t ENABLED = SPU_CONTROL_ENABLE;

class SpuRender : public SpuTest {
protected:
    // Fills the buffer with 0x5555 first, so a sample the render fails to write stands out. The
    // result is interleaved left/right.
    std::vector<int16_t> render(int frames) {
        std::vector<int16_t> out(2 * static_cast<size_t>(frames), 0x5555);
        spu_render(out.data(), frames);
        return out;
    }

    // Sets a voice's registers and keys it on.
    static void start_voice(int v, uint32_t start, uint16_t pitch, uint16_t adsr_lo = 0x7F00, uint16_t adsr_hi = 0,
                            uint16_t volume_l = 0x3FFF, uint16_t volume_r = 0x3FFF) {
        // Voices 0-15 key on through the low register and 16 and up through the high one, at bit v
        // % 16: voice 20 sets bit 4 of SPU_KEY_ON_HI. The default ADSR low of 0x7F00 is attack
        // rate 127, which in these tests keeps the envelope level wherever it is set.
        set_voice(v, start, pitch, adsr_lo, adsr_hi, volume_l, volume_r);
        spu_write(v < 16 ? SPU_KEY_ON_LO : SPU_KEY_ON_HI, 1u << (v % 16));
    }

    // Keeps recorded order, so index 0 is the earliest event of that kind.
    static std::vector<SpuEvent> events_of_kind(uint8_t kind) {
        std::vector<SpuEvent> result;
        for (const SpuEvent& event : recorded_events()) {
            if (event.kind == kind) result.push_back(event);
        }
        return result;
    }
};

// The state a render must leave alone when it renders nothing.
struct RenderState {
    // Copies of the fields that a render advances. events holds event_seq, so an event issued by a
    // render shows as a change here.
    std::array<SpuVoice, SPU_VOICE_COUNT> voices;
    std::array<SweepEnvelope, 2 * SPU_VOICE_COUNT> sweeps;
    std::array<SweepEnvelope, 2> main_sweeps;
    uint32_t capture_pos;
    uint16_t noise_lfsr;
    int32_t noise_timer;
    uint32_t rev_cur;
    uint8_t rev_phase;
    int32_t rev_out_l;
    uint64_t render_frames;
    uint64_t nonzero_frames;
    int32_t last_peak;
    int32_t peak;
    uint64_t events;
    uint32_t cd_frame_count;

    // Aggregate initialisation goes by member order, so this list must follow the declaration
    // order above.
    static RenderState now() {
        return {spu.voices, spu.sweep_voice_env, spu.sweep_main_env, spu.capture_pos, spu.noise_lfsr,
                spu.noise_timer, spu.rev_cur, spu.rev_phase, spu.rev_out_l, spu.render_frames,
                spu.nonzero_frames, spu.last_peak, spu.peak, spu.event_seq, spu.cd_frame_count};
    }
    bool operator==(const RenderState&) const = default;
};

TEST_F(SpuRender, NothingToRenderChangesNothing) {
    // This setup leaves a voice playing, CD input on and sweeps on the main right and the voice
    // left volumes, so any stray render would move something.
    put_block(0x1000, 0x00, 0x00, {7, 7, 7});
    spu_write(SPU_CONTROL, ENABLED | SPU_CONTROL_CD_ENABLE);
    spu_write(SPU_MAIN_VOL_L, 0x3FFF);
    spu_write(SPU_MAIN_VOL_R, 0xC010);
    start_voice(0, 0x1000, 0x1000, 0x0000, 0, 0x8010, 0x3FFF);
    render(3);
    const RenderState before = RenderState::now();
    std::vector<int16_t> out(8, 0x1234);
    // A null buffer, zero frames and negative frames each return before touching the chip or the
    // buffer.
    spu_render(nullptr, 4);
    spu_render(out.data(), 0);
    spu_render(out.data(), -1);
    EXPECT_TRUE(RenderState::now() == before);
    EXPECT_EQ(out, std::vector<int16_t>(8, 0x1234));
}

TEST_F(SpuRender, DisabledChipOutputsSilenceAndAdvancesNothing) {
    // Control is never written in this test, so the enable bit stays clear while a voice is keyed
    // and the sweeps and reverb hold values.
    put_block(0x1000, 0x00, 0x00, {7, 7, 7});
    start_voice(0, 0x1000, 0x1000);
    spu_write(SPU_MAIN_VOL_L, 0xC010);
    spu.rev_out_l = 1000;
    spu.rev_phase = 1;
    spu.peak = 77;
    spu.last_peak = 5;
    RenderState before = RenderState::now();

    EXPECT_EQ(render(10), std::vector<int16_t>(20, 0));

    // A disabled render counts its frames and zeroes last_peak, but leaves peak, the voices, the
    // sweeps and the reverb output as they were.
    before.render_frames += 10;
    before.last_peak = 0;
    EXPECT_TRUE(RenderState::now() == before);
    EXPECT_EQ(spu.peak, 77);
}

TEST_F(SpuRender, GoldenFramesOfOneVoiceAtUnitPitch) {
    // Filter 0, shift 0: nibbles 4, 2, 1, F, 3, E, 0, 5, 7, 8 give
    // 16384, 8192, 4096, -4096, 12288, -8192, 0, 20480, 28672, -32768.
    put_block(0x1000, 0x00, 0x00, {4, 2, 1, 0xF, 3, 0xE, 0, 5, 7, 8});
    spu_write(SPU_CONTROL, ENABLED);
    spu_write(SPU_MAIN_VOL_L, 0x3FFF);  // 0x7FFE
    spu_write(SPU_MAIN_VOL_R, 0x3FFF);
    // Attack linear at rate 0 (0x3800 a frame); decay shift 15 moves only
    // every 16 frames, so the level holds 0x7FFF from the fourth frame.
    start_voice(0, 0x1000, 0x1000, 0x00FF, 0x0000, 0x3FFF, 0x2000);

    // At pitch 0x1000 the phase stays 0: weights 4807, 22963, 4871 and -1 on
    // samples n-3, n-2, n-1 and n.
    // Frame 1: n = 0, sample (-1 x 16384) >> 15 = -1, level 0: y = 0.
    // Frame 2: n = 1, (4871 x 16384 - 8192) >> 15 = 2435; y = (2435 x 0x3800) >> 15 = 1065;
    //          left (1065 x 0x7FFE) >> 15 = 1064, output (1064 x 0x7FFE) >> 15 = 1063;
    //          right (1065 x 0x4000) >> 15 = 532, output 531.
    // Frame 3: n = 2, (22963 x 16384 + 4871 x 8192 - 4096) >> 15 = 12699; y = 11111.
    // Frame 4: n = 3, (4807 x 16384 + 22963 x 8192 + 4871 x 4096 + 4096) >> 15 = 8753; y = 8752.
    const std::vector<int16_t> expected = {
        0,     0,     1063,  531,  11109, 5554,  8750, 4375, 3459,  1729,
        -443,  -222,  6789,  3394, -3939, -1970, 1838, 919,  18610, 9306,
    };
    // At unit pitch one sample is taken per frame, so ten frames leave block_pos at 10. Only frame
    // 1 is silent, which gives nine nonzero frames.
    EXPECT_EQ(render(10), expected);
    EXPECT_EQ(spu.voices[0].block_pos, 10);
    EXPECT_EQ(spu.voices[0].pitch_counter, 0u);
    EXPECT_EQ(spu.voices[0].env_phase, SPU_ENV_DECAY);
    EXPECT_EQ(spu.nonzero_frames, 9u);
    EXPECT_EQ(spu.last_peak, 18610);
    EXPECT_EQ(spu.peak, 18610);
    EXPECT_EQ(spu.render_frames, 10u);
}

// pitch_counter keeps the fraction in its low 12 bits. For 0x3FFF, frame 1 takes 3 samples and
// keeps 0xFFF; frame 2 adds up to 0x4FFE, takes 4 samples (position 7) and keeps 0xFFE, and so on
// down to 0xFFC after four frames. For 0x0800, frames alternate between 0 and 1 new samples.
TEST_F(SpuRender, PitchSetsTheSamplesPerFrame) {
    struct Case { uint16_t pitch; std::vector<int> positions; uint32_t counter; };
    const Case cases[] = {
        {0x1000, {1, 2, 3, 4}, 0x000},
        {0x0800, {0, 1, 1, 2}, 0x000},
        {0x3FFF, {3, 7, 11, 15}, 0xFFC},  // almost four samples a frame
        {0x4000, {0, 0, 0, 0}, 0x000},    // bits 14 and 15 are ignored
        {0x7FFF, {3, 7, 11, 15}, 0xFFC},
    };
    for (const Case& c : cases) {
        spu_init();
        spu_write(SPU_CONTROL, ENABLED);
        start_voice(0, 0x1000, c.pitch);
        for (const int position : c.positions) {
            render(1);
            EXPECT_EQ(spu.voices[0].block_pos, position) << std::hex << c.pitch;
        }
        EXPECT_EQ(spu.voices[0].pitch_counter, c.counter) << std::hex << c.pitch;
    }
}

// Worked: 7 x 0x3FFF = 0x1BFF9, which is 27 samples with 0xFF9 left. Frame 8 reaches 0x4FF8, but
// only one sample fits before 28. cur_addr holds the address of the block after the one being
// played.
TEST_F(SpuRender, WholeSamplesLeftAtTheBlockEndWaitForTheNextBlock) {
    spu_write(SPU_CONTROL, ENABLED);
    start_voice(0, 0x1000, 0x3FFF);
    render(7);  // 3, 7, ..., 27
    EXPECT_EQ(spu.voices[0].block_pos, 27);
    EXPECT_EQ(spu.voices[0].pitch_counter, 0xFF9u);
    render(1);  // one sample to 28; the other three wait in the counter
    EXPECT_EQ(spu.voices[0].block_pos, 28);
    EXPECT_EQ(spu.voices[0].pitch_counter, 0x3FF8u);
    EXPECT_EQ(spu.voices[0].cur_addr, 0x1010u);
    render(1);  // next block, then 0x3FF8 + 0x3FFF: seven samples
    EXPECT_EQ(spu.voices[0].cur_addr, 0x1020u);
    EXPECT_EQ(spu.voices[0].block_pos, 7);
    EXPECT_EQ(spu.voices[0].pitch_counter, 0xFF7u);
}

TEST_F(SpuRender, InterpolationReachesIntoThePreviousBlock) {
    // Second block: a single sample; the first block's last three samples
    // weigh in at its start.
    put_block(0x1000, 0x0C, 0x00, {});
    // Sets nibbles 25-27 of the first block to 7. Sample i sits in data byte 2 + i / 2, in the low
    // nibble for even i and the high nibble for odd i. With shift 12 each of these decodes to 7,
    // while the second block's shift 0 makes nibble 1 decode to 4096.
    for (int i = 25; i < 28; ++i) spu.ram[0x1000 + 2 + i / 2] |= static_cast<uint8_t>(7 << (4 * (i & 1)));
    put_block(0x1010, 0x00, 0x00, {1});
    spu_write(SPU_CONTROL, ENABLED);
    start_voice(1, 0x1000, 0x1000);  // attack rate 127: the level stays where it is set
    render(28);
    spu.voices[1].env_level = 0x7FFF;
    spu.voices[1].pitch_counter = 0x80;  // phase 8
    render(1);
    // (g[247] x 7 + g[503] x 7 + g[264] x 7 + g[8] x 4096) >> 15
    const int32_t expected = (4315 * 7 + 22927 * 7 + 5399 * 7 + (-1) * 4096) >> 15;  // 6
    const int32_t y = (expected * 0x7FFF) >> 15;
    // Voice 1's capture buffer starts at 0x800 and advances one halfword per frame, so frame 29 is
    // at 0x800 + 56.
    EXPECT_EQ(peek16(0x800 + 2 * 28), y);  // voice 1's capture buffer, frame 29
}

// The end flag is latched when the block is decoded, at frame 1. After its 28 samples the next
// fetch goes to the repeat address, issues the end event carrying that address, and silences the
// voice.
TEST_F(SpuRender, EndBlockWithoutRepeatSilencesTheVoice) {
    put_block(0x1000, 0x0C, SPU_BLOCK_END, {1});
    spu_write(SPU_CONTROL, ENABLED);
    start_voice(2, 0x1000, 0x1000, 0x0000);
    spu_write(spu_voice_reg(2, SPU_VOICE_REPEAT), 0x0300);  // repeat at 0x1800
    render(1);
    EXPECT_EQ(spu.endx_latch, 1u << 2);  // set when the end block is decoded
    EXPECT_EQ(spu_read(SPU_ENDX_LO), 1 << 2);
    render(27);
    EXPECT_TRUE(events_of_kind(SPU_EVENT_END).empty());
    EXPECT_EQ(spu.voices[2].active, 1);
    render(1);
    const auto ends = events_of_kind(SPU_EVENT_END);
    ASSERT_EQ(ends.size(), 1u);
    EXPECT_EQ(ends[0].voice, 2);
    EXPECT_EQ(ends[0].address, 0x1800u);
    EXPECT_EQ(spu.voices[2].active, 0);
    EXPECT_EQ(spu.voices[2].env_level, 0);
    EXPECT_EQ(spu.voices[2].cur_addr, 0x1810u);  // the block at the repeat address was fetched
}

TEST_F(SpuRender, EndBlockWithRepeatLoops) {
    put_block(0x2000, 0x0C, SPU_BLOCK_LOOP_START, {1});
    put_block(0x2010, 0x0C, SPU_BLOCK_END | SPU_BLOCK_REPEAT, {2});
    spu_write(SPU_CONTROL, ENABLED);
    start_voice(5, 0x2000, 0x1000, 0x0000);
    render(28);
    // The loop-start block set the repeat address and its register.
    EXPECT_EQ(spu.voices[5].repeat_addr, 0x2000u);
    EXPECT_EQ(spu_read(spu_voice_reg(5, SPU_VOICE_REPEAT)), 0x2000 >> 3);
    // 140 frames in all play 0x2000, 0x2010, 0x2000, 0x2010, 0x2000, which passes the end block
    // twice.
    render(28 * 4);
    const auto loops = events_of_kind(SPU_EVENT_END_REPEAT);
    ASSERT_EQ(loops.size(), 2u);  // after each play of the end block
    EXPECT_EQ(loops[0].voice, 5);
    EXPECT_EQ(loops[0].address, 0x2000u);
    EXPECT_EQ(spu.voices[5].active, 1);
    EXPECT_TRUE(events_of_kind(SPU_EVENT_END).empty());
    EXPECT_EQ(spu.endx_latch, 1u << 5);
}

TEST_F(SpuRender, LoopStartBlockSetsTheRepeatRegister) {
    put_block(0x3000, 0x0C, 0x00);
    put_block(0x3010, 0x0C, SPU_BLOCK_LOOP_START);
    spu_write(SPU_CONTROL, ENABLED);
    start_voice(20, 0x3000, 0x1000);
    // Frame 29 fetches the second block, whose loop-start flag sets both the internal repeat
    // address and the register.
    render(29);
    EXPECT_EQ(spu.voices[20].repeat_addr, 0x3010u);
    EXPECT_EQ(spu_read(spu_voice_reg(20, SPU_VOICE_REPEAT)), 0x3010 >> 3);
}

// IRQ address 1 covers bytes 8-15. Starting from the unaligned 0x7FFF8, the fetch decodes the
// block at 0, which passes byte 8, and moves cur_addr on to 0x10.
TEST_F(SpuRender, BlockAddressesPastTheLastBlockDecodeFromZero) {
    spu_write(SPU_TRANSFER_ADDRESS, 0x100);
    spu_write(SPU_IRQ_ADDRESS, 0x0001);  // bytes 8-15: only a block at 0 covers them
    spu_write(SPU_CONTROL, ENABLED | SPU_CONTROL_IRQ_ENABLE);
    start_voice(0, 0x1000, 0x1000);
    spu.voices[0].cur_addr = 0x7FFF8;
    render(1);
    EXPECT_EQ(spu.voices[0].cur_addr, 0x10u);
    const auto irqs = events_of_kind(SPU_EVENT_IRQ);
    ASSERT_EQ(irqs.size(), 1u);
    EXPECT_EQ(irqs[0].address, 8u);
}

TEST_F(SpuRender, NoiseVoiceTakesTheGeneratorButWalksItsBlocks) {
    put_block(0x1000, 0x0C, SPU_BLOCK_END, {7, 7, 7});
    spu_write(SPU_CONTROL, ENABLED);
    spu_write(SPU_NOISE_ON_LO, 1u << 1);
    start_voice(1, 0x1000, 0x1000);
    spu.voices[1].env_level = 0x4000;  // attack rate 127 keeps it there
    spu.noise_lfsr = 0xC000;           // -0x4000 as a sample
    render(1);
    // The capture buffer holds -0x4000 from the generator scaled by the 0x4000 envelope, not the
    // decoded nibble 7.
    EXPECT_EQ(peek16(0x800), (-0x4000 * 0x4000) >> 15);
    EXPECT_EQ(spu.endx_latch, 1u << 1);
    render(28);
    EXPECT_EQ(events_of_kind(SPU_EVENT_END).size(), 1u);
    EXPECT_EQ(spu.voices[1].active, 0);
}

TEST_F(SpuRender, NoiseGeneratorClocksByControlBits) {
    // Shift 15 (period 4), step 3: the timer drops by 7 a frame.
    spu_write(SPU_CONTROL, ENABLED | 0x3C00 | 0x0300);
    const std::vector<uint16_t> lfsr = {0x0001, 0x0003, 0x0007, 0x000F};
    const std::vector<int32_t> timer = {1, 2, 3, 0};
    for (size_t i = 0; i < lfsr.size(); ++i) {
        render(1);
        EXPECT_EQ(spu.noise_lfsr, lfsr[i]) << i;
        EXPECT_EQ(spu.noise_timer, timer[i]) << i;
    }
    // Feedback: 1 XOR bits 15, 12, 11 and 10.
    spu.noise_lfsr = 0x8400;
    render(1);
    EXPECT_EQ(spu.noise_lfsr, 0x0801);
    spu.noise_lfsr = 0x0400;
    render(1);
    EXPECT_EQ(spu.noise_lfsr, 0x0800);

    // Shift 0 (period 0x20000), step 0: one shift, then none for 32768 frames.
    spu_init();
    spu_write(SPU_CONTROL, ENABLED);
    render(1);
    EXPECT_EQ(spu.noise_lfsr, 1);
    // The timer drops by 4 from 0, reloads by 0x20000 and shifts once, giving 0x1FFFC. It then
    // needs 0x1FFFC / 4 = 0x7FFF frames to reach 0, and the next frame shifts again.
    EXPECT_EQ(spu.noise_timer, 0x1FFFC);
    render(0x7FFF);
    EXPECT_EQ(spu.noise_lfsr, 1);
    render(1);
    EXPECT_EQ(spu.noise_lfsr, 3);
}

TEST_F(SpuRender, CaptureWritesCdAndVoicesOneAndThree) {
    const uint32_t cd[] = {0xFFFE0005u, 0x00070009u};
    spu_cd_audio_push(cd, 2);
    put_block(0x1000, 0x0C, 0x00, {1, 2, 3, 4});
    spu_write(SPU_CONTROL, ENABLED);  // CD audio off: captured all the same
    start_voice(1, 0x1000, 0x1000);
    start_voice(3, 0x1000, 0x1000);
    spu.voices[1].env_level = 0x7FFF;
    spu.voices[3].env_level = 0x4000;
    // Capture positions wrap within each 0x400-byte buffer: frames land at 0x3FC, 0x3FE and then
    // 0. The CD left and right buffers are at 0x000 and 0x400, voice 1's at 0x800 and voice 3's at
    // 0xC00. 0xFFFE0005 captures left 5 and right -2.
    spu.capture_pos = 0x3FC;
    render(3);
    EXPECT_EQ(peek16(0x3FC), 5);
    EXPECT_EQ(peek16(0x7FC), -2);
    EXPECT_EQ(peek16(0x3FE), 9);
    EXPECT_EQ(peek16(0x7FE), 7);
    EXPECT_EQ(peek16(0x000), 0);  // ring empty by the third frame
    // Voices: frame 1 interpolates sample 0 (1) at weight -1: -1 >> 15 = -1.
    EXPECT_EQ(peek16(0xBFC), (-1 * 0x7FFF) >> 15);
    EXPECT_EQ(peek16(0xFFC), (-1 * 0x4000) >> 15);
    // Frame 2: (4871 x 1 - 2) >> 15 = 0.
    EXPECT_EQ(peek16(0xBFE), 0);
    EXPECT_EQ(spu.capture_pos, 2u);
    EXPECT_EQ(spu.cd_underflow_frames, 0u);  // CD audio is off
}

TEST_F(SpuRender, FirstCaptureWriteRaisesTheIrqAtZero) {
    spu_write(SPU_TRANSFER_ADDRESS, 0x1000);
    spu_write(SPU_IRQ_ADDRESS, 0x0000);
    spu_write(SPU_CONTROL, ENABLED | SPU_CONTROL_IRQ_ENABLE);
    ASSERT_EQ(spu.irq_flag, 0);
    render(1);
    // The first capture write goes to address 0, which matches IRQ address 0, so the flag is
    // raised on frame 1.
    EXPECT_EQ(spu.irq_flag, 1);
    const auto events = recorded_events();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].kind, SPU_EVENT_IRQ);
    EXPECT_EQ(events[0].address, 0u);
}

TEST_F(SpuRender, CdInputMixesByItsVolumesAndTheMainVolume) {
    struct Case { uint32_t frame; uint16_t cd_volume; uint16_t main_volume; int16_t left; };
    const Case cases[] = {
        {0x0000'03E8, 0x4000, 0x3FFF, 499},      // 1000 x 0.5 = 500, x 0x7FFE
        {0x0000'FC18, 0x4000, 0x3FFF, -500},     // -1000
        {0x0000'8000, 0x8000, 0x4000, -32767},   // 32768 clamps to 32767; x -0x8000 stays above -32768
        {0x0000'7FFF, 0x8000, 0x4000, 32767},    // -32767 x -0x8000
    };
    for (const Case c : cases) {
        spu_init();
        spu_write(SPU_CONTROL, ENABLED | SPU_CONTROL_CD_ENABLE);
        spu_write(SPU_CD_VOL_L, c.cd_volume);
        spu_write(SPU_MAIN_VOL_L, c.main_volume);
        spu_cd_audio_push(&c.frame, 1);
        const auto out = render(1);
        EXPECT_EQ(out[0], c.left) << std::hex << c.frame;
        EXPECT_EQ(out[1], 0);
        EXPECT_EQ(spu.last_peak, std::abs(c.left));
    }
}

TEST_F(SpuRender, CdUnderflowsCountOnlyOnceFramesWerePushed) {
    spu_write(SPU_CONTROL, ENABLED | SPU_CONTROL_CD_ENABLE);
    // No underflow is counted before the first push. Afterwards, 5 frames consume the 2 pushed and
    // count 3 underflows.
    render(5);
    EXPECT_EQ(spu.cd_underflow_frames, 0u);
    const uint32_t frames[] = {1, 2};
    spu_cd_audio_push(frames, 2);
    render(5);
    EXPECT_EQ(spu.cd_frame_count, 0u);
    EXPECT_EQ(spu.cd_underflow_frames, 3u);
}

TEST_F(SpuRender, CdIntoReverbOnlyWithBothBits) {
    const uint32_t frame = 0x0400'0200;  // left 0x200, right 0x400
    spu_write(SPU_CD_VOL_L, 0x4000);
    spu_write(SPU_CD_VOL_R, 0x4000);
    spu_write(SPU_CONTROL, ENABLED | SPU_CONTROL_CD_REVERB);  // CD off: nothing
    spu_cd_audio_push(&frame, 1);
    render(1);
    EXPECT_EQ(spu.rev_in_hold_l, 0);
    // Reverb input is taken every other frame, so rev_phase is reset to make the next frame take
    // it: 0x200 x 0x4000 >> 15 = 0x100.
    spu.rev_phase = 0;
    spu_write(SPU_CONTROL, ENABLED | SPU_CONTROL_CD_ENABLE | SPU_CONTROL_CD_REVERB);
    spu_cd_audio_push(&frame, 1);
    render(1);
    EXPECT_EQ(spu.rev_in_hold_l, 0x100);
    EXPECT_EQ(spu.rev_in_hold_r, 0x200);
}

TEST_F(SpuRender, ReverbRunsAtHalfRateAndAveragesItsOutput) {
    spu_write(SPU_CONTROL, ENABLED);
    spu_write(SPU_MAIN_VOL_L, 0x3FFF);
    spu_write(SPU_REVERB_BASE, 0x8000);
    spu.rev_out_l = 1000;  // left over from before; the new steps give 0
    const auto out = render(4);
    // Base 0x8000 starts rev_cur at 0x40000, and four frames give two reverb steps; on the frames
    // between steps the output is the average of the old and new values.
    EXPECT_EQ(out[0], (1000 * 0x7FFE) >> 15);  // held output
    EXPECT_EQ(out[2], (500 * 0x7FFE) >> 15);   // (1000 + 0) / 2
    EXPECT_EQ(out[4], 0);
    EXPECT_EQ(spu.rev_cur, 0x40004u);              // two steps
    EXPECT_EQ(spu.rev_phase, 0);
}

TEST_F(SpuRender, VoicesFeedTheReverbByTheirEnableBits) {
    put_block(0x1000, 0x0C, 0x00, {1, 1, 1, 1});
    put_block(0x1010, 0x0C, 0x00, {1, 1, 1, 1});
    spu_write(SPU_CONTROL, ENABLED);
    // Bit 1 of the high register is voice 17; voice 16 is not enabled, so only voice 17 reaches
    // the reverb input.
    spu_write(SPU_REVERB_ON_HI, 1u << 1);  // voice 17
    spu_write(SPU_REVERB_BASE, 0x8000);
    start_voice(17, 0x1000, 0x0000, 0x7F00, 0, 0x4000, 0x2000);  // volumes -0x8000 and 0x4000
    start_voice(16, 0x1010, 0x0000);
    spu.voices[16].env_level = 0x7FFF;
    spu.voices[17].env_level = 0x7FFF;
    render(1);
    // Sample 0 at phase 0: (-1 x 4096) >> 15 = -1; y = -1.
    EXPECT_EQ(spu.rev_in_hold_l, (-1 * -0x8000) >> 15);
    EXPECT_EQ(spu.rev_in_hold_r, (-1 * 0x4000) >> 15);
}

TEST_F(SpuRender, VoiceSweepsMoveOnlyWhileAVoiceIsActive) {
    spu_write(SPU_CONTROL, ENABLED);
    spu_write(spu_voice_reg(7, SPU_VOICE_VOL_L), 0x8000);  // sweep up, rate 0
    spu_write(SPU_MAIN_VOL_R, 0x8000);
    render(1);
    // Index 2v is voice v's left sweep, so 14 is voice 7's; the main sweeps are indexed 0 for left
    // and 1 for right.
    EXPECT_EQ(spu.sweep_voice_env[14].level, 0);
    EXPECT_EQ(spu.sweep_main_env[1].level, 0x3800);  // the main sweep always moves
    start_voice(2, 0x1000, 0x1000);
    render(1);
    // Any active voice, here voice 2, lets every voice's sweep step, voice 7's included.
    EXPECT_EQ(spu.sweep_voice_env[14].level, 0x3800);  // voice 7 itself is silent
}

TEST_F(SpuRender, MainVolumeIsTakenBeforeItsSweepStep) {
    const uint32_t frames[] = {0x4000, 0x4000};
    spu_cd_audio_push(frames, 2);
    spu_write(SPU_CONTROL, ENABLED | SPU_CONTROL_CD_ENABLE);
    spu_write(SPU_CD_VOL_L, 0x7FFF);
    spu_write(SPU_MAIN_VOL_L, 0x8000);  // sweep up from 0
    const auto out = render(2);
    // Frame 1 mixes at sweep level 0 and frame 2 at the 0x3800 reached after one step.
    EXPECT_EQ(out[0], 0);
    EXPECT_EQ(out[2], (0x3800 * ((0x4000 * 0x7FFF) >> 15)) >> 15);
}

TEST_F(SpuRender, StatisticsCountNonzeroFramesAndPeaks) {
    // Only frame 2 is nonzero: left 0x100 and right -0x1000. Its right side is the larger
    // magnitude and sets the peak.
    const uint32_t frames[] = {0x0000'0000, 0xF000'0100, 0x0000'0000};
    spu_cd_audio_push(frames, 3);
    spu_write(SPU_CONTROL, ENABLED | SPU_CONTROL_CD_ENABLE);
    spu_write(SPU_CD_VOL_L, 0x7FFF);
    spu_write(SPU_CD_VOL_R, 0x7FFF);
    spu_write(SPU_MAIN_VOL_L, 0x3FFF);
    spu_write(SPU_MAIN_VOL_R, 0x3FFF);
    render(3);
    EXPECT_EQ(spu.render_frames, 3u);
    EXPECT_EQ(spu.nonzero_frames, 1u);
    const int32_t right = (((-0x1000 * 0x7FFF) >> 15) * 0x7FFE) >> 15;
    EXPECT_EQ(spu.last_peak, -right);
    EXPECT_EQ(spu.peak, -right);
    render(2);
    EXPECT_EQ(spu.last_peak, 0);
    EXPECT_EQ(spu.peak, -right);
    EXPECT_EQ(spu.render_frames, 5u);
}

TEST_F(SpuRender, CdPushPastTheRingKeepsTheNewestFrames) {
    std::vector<uint32_t> frames(400000);
    for (uint32_t i = 0; i < frames.size(); ++i) frames[i] = i;
    spu_cd_audio_push(frames.data(), static_cast<int>(frames.size()));
    // The ring holds 352800 frames, so 400000 pushed drop the 47200 oldest and the oldest kept is
    // frame 47200.
    EXPECT_EQ(spu.cd_overflow_frames, 47200u);
    EXPECT_EQ(spu.cd_frame_count, 352800u);
    EXPECT_EQ(spu.cd_push_frames, 352800u);
    EXPECT_EQ(spu.cd_ring[spu.cd_read_pos].left, static_cast<int16_t>(47200));
    EXPECT_EQ(spu.cd_ring[(spu.cd_read_pos + 352799) % 352800].left, static_cast<int16_t>(399999 & 0xFFFF));

    // A full ring drops its oldest frames for new ones.
    const uint32_t more[] = {0xAAAA, 0xBBBB};
    spu_cd_audio_push(more, 2);
    EXPECT_EQ(spu.cd_overflow_frames, 47202u);
    EXPECT_EQ(spu.cd_frame_count, 352800u);
    EXPECT_EQ(spu.cd_ring[spu.cd_read_pos].left, static_cast<int16_t>(47202));

    // A null buffer and a zero count each add nothing to cd_push_frames.
    spu_cd_audio_push(nullptr, 5);
    spu_cd_audio_push(more, 0);
    EXPECT_EQ(spu.cd_push_frames, 352802u);
}

TEST_F(SpuRender, CdFramesComeOutInOrderAndResetEmptiesTheRing) {
    const uint32_t frames[] = {0x0002'0001, 0x0004'0003};
    spu_cd_audio_push(frames, 2);
    spu_write(SPU_CONTROL, ENABLED);
    render(1);
    EXPECT_EQ(peek16(0x000), 1);
    EXPECT_EQ(peek16(0x400), 2);
    EXPECT_EQ(spu.cd_frame_count, 1u);
    // Reset clears the ring's contents and counters, and spu_init empties it as well.
    spu_cd_audio_reset();
    EXPECT_EQ(spu.cd_frame_count, 0u);
    EXPECT_EQ(spu.cd_push_frames, 0u);
    EXPECT_EQ(spu.cd_ring[1].left, 0);
    spu_cd_audio_push(frames, 1);
    spu_init();
    EXPECT_EQ(spu.cd_frame_count, 0u);
    EXPECT_EQ(spu.cd_ring[0].left, 0);
}

}  // namespace
}  // namespace sound::test
