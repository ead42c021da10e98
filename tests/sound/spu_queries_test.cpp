/*
 * Tests the inspection queries spu_debug_info, spu_get_global_state and spu_get_voice_state, which
 * fill a caller's record from the chip. Records are prefilled with junk, so every byte, padding
 * included, must be written. After init each record comes back all zero, a voice index above 23
 * gives a zero record, and null pointers are accepted. The remaining tests trace how fields come
 * from registers, latches, sweep envelopes and statistics counters.
 */
#include "core/spu_inspect.hpp"

#include "sound/spu_test_support.hpp"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace sound::test {
namespace {

class SpuQueries : public SpuTest {};

template <typename Record>
bool all_zero(const Record& record) {
    // Compares raw bytes, so uninitialised padding fails where a field-by-field check would pass
    // it.
    const auto* bytes = reinterpret_cast<const uint8_t*>(&record);
    return std::all_of(bytes, bytes + sizeof record, [](uint8_t b) { return b == 0; });
}

template <typename Record>
Record filled_with_junk() {
    Record record;
    // Every byte is set to 0xAB, so any byte a query leaves unwritten shows up as nonzero.
    std::memset(&record, 0xAB, sizeof record);
    return record;
}

TEST_F(SpuQueries, AfterInitEveryRecordIsZeroPaddingIncluded) {
    auto debug = filled_with_junk<SpuDebugInfo>();
    spu_debug_info(&debug);
    EXPECT_TRUE(all_zero(debug));
    auto global = filled_with_junk<SpuGlobalState>();
    spu_get_global_state(&global);
    EXPECT_TRUE(all_zero(global));
    auto voice = filled_with_junk<SpuVoiceState>();
    spu_get_voice_state(23, &voice);
    EXPECT_TRUE(all_zero(voice));

    // Null output pointers must be ignored; the test only needs these calls to return.
    spu_debug_info(nullptr);
    spu_get_global_state(nullptr);
    spu_get_voice_state(0, nullptr);
}

TEST_F(SpuQueries, AVoiceAbove23GivesAZeroRecord) {
    spu_write(spu_voice_reg(0, SPU_VOICE_PITCH), 0x1000);
    spu_write(SPU_KEY_ON_LO, 1);
    // Voice 0 is playing, so an index that wrapped back onto it would yield a nonzero record; 24
    // and 0xFFFFFFFF must not.
    for (const uint32_t voice : {24u, 0xFFFFFFFFu}) {
        auto record = filled_with_junk<SpuVoiceState>();
        spu_get_voice_state(voice, &record);
        EXPECT_TRUE(all_zero(record)) << voice;
    }
}

TEST_F(SpuQueries, DebugInfoGivesTheMainVolumeInUseAtRegisterScale) {
    struct Case {
        uint16_t setting;
        int16_t level;  // the sweep's level, used with bit 15
        int16_t expected;
    };
    // Each expected value is the main envelope level halved by an arithmetic shift. A fixed
    // setting's level is its 15 bits shifted left by one, so 0x4000 gives -0x8000 and reports
    // -0x4000, and 0x7FFF gives -2 and reports -1. With bit 15 set the sweep's level is used, so
    // -3 reports -2.
    const Case cases[] = {
        {0x3FFF, 0, 0x3FFF}, {0x4000, 0, -0x4000}, {0x7FFF, 0, -1},
        {0x0001, 0, 1},      {0x8000, -3, -2},     {0xC07F, 0x7FFF, 0x3FFF},
    };
    for (const Case& c : cases) {
        spu_write(SPU_MAIN_VOL_L, c.setting);
        spu_write(SPU_MAIN_VOL_R, c.setting);
        // No time passes in the test, so the sweep level is set by hand.
        if (c.setting & 0x8000) spu.sweep_main_env = {SweepEnvelope{c.level, 0}, SweepEnvelope{c.level, 0}};
        SpuDebugInfo info;
        spu_debug_info(&info);
        EXPECT_EQ(info.main_volume_l, c.expected) << std::hex << c.setting;
        EXPECT_EQ(info.main_volume_r, c.expected) << std::hex << c.setting;
    }
}

TEST_F(SpuQueries, DebugInfoReportsTheChipAndItsStatistics) {
    spu_write(SPU_CONTROL, 0x8041);
    spu_write(SPU_CD_VOL_L, 0x1234);
    spu_write(SPU_CD_VOL_R, 0xFEDC);
    spu.voices[0].active = 1;
    // Any nonzero active value counts, so voices 0 and 23 give the mask 0x800001.
    spu.voices[23].active = -1;
    spu.key_on_count = 7;
    // Values above 32 bits check that the 64-bit counters are copied whole.
    spu.render_frames = 0x100000001;
    spu.nonzero_frames = 0x200000002;
    // 32768 and a negative peak check that both values come across unchanged.
    spu.last_peak = 32768;
    spu.peak = -5;
    spu.cd_frame_count = 352800;
    spu.cd_push_frames = 0x300000003;
    spu.cd_overflow_frames = 0x400000004;
    spu.cd_underflow_frames = 0x500000005;

    SpuDebugInfo info;
    spu_debug_info(&info);
    EXPECT_EQ(info.control, 0x8041u);
    EXPECT_EQ(info.active_voices, 0x800001u);
    EXPECT_EQ(info.cd_volume_l, 0x1234);
    EXPECT_EQ(info.cd_volume_r, 0xFEDC);
    EXPECT_EQ(info.key_on_count, 7u);
    EXPECT_EQ(info.render_frames, 0x100000001u);
    EXPECT_EQ(info.nonzero_frames, 0x200000002u);
    EXPECT_EQ(info.last_peak, 32768);
    EXPECT_EQ(info.peak, -5);
    EXPECT_EQ(info.cd_frame_count, 352800u);
    EXPECT_EQ(info.cd_push_frames, 0x300000003u);
    EXPECT_EQ(info.cd_overflow_frames, 0x400000004u);
    EXPECT_EQ(info.cd_underflow_frames, 0x500000005u);
}

TEST_F(SpuQueries, VoiceStateReportsRegistersStateAndCurrentVolumes) {
    const int v = 9;
    // The expectations below read these arguments back as start byte address 0x12340, pitch
    // 0x1555, ADSR 0x8A5A and 0x4345, a fixed left volume 0x2001 and a sweeping right volume
    // 0x8040.
    set_voice(v, 0x12340, 0x1555, 0x8A5A, 0x4345, 0x2001, 0x8000 | 0x40);
    spu_write(spu_voice_reg(v, SPU_VOICE_REPEAT), 0x0777);
    // Sweep envelopes are stored two per voice, left then right, so index 2 × 9 + 1 = 19 is voice
    // 9's right side.
    spu.sweep_voice_env[2 * v + 1].level = -1234;
    SpuVoice& voice = spu.voices[v];
    voice.active = 5;
    voice.cur_addr = 0x7FFF0;
    voice.repeat_addr = 0x3BB0;
    voice.block_flags = 0x06;
    voice.block_pos = 0x11C;
    voice.pitch_counter = 0x12345;
    voice.env_level = 0x6543;
    voice.env_phase = SPU_ENV_SUSTAIN;

    SpuVoiceState state;
    spu_get_voice_state(v, &state);
    EXPECT_EQ(state.active, 5u);
    EXPECT_EQ(state.volume_l, 0x2001);
    EXPECT_EQ(state.volume_r, 0x8040);
    EXPECT_EQ(state.pitch, 0x1555);
    // The start register holds 8-byte units: 0x12340 / 8 = 0x2468.
    EXPECT_EQ(state.start_address, 0x12340 / 8);
    EXPECT_EQ(state.adsr_lo, 0x8A5A);
    EXPECT_EQ(state.adsr_hi, 0x4345);
    EXPECT_EQ(state.repeat_address, 0x0777);
    EXPECT_EQ(state.cur_addr, 0x7FFF0u);
    EXPECT_EQ(state.repeat_addr, 0x3BB0u);
    EXPECT_EQ(state.block_flags, 0x06);
    // block_pos and pitch_counter are reported truncated: 0x11C keeps its low byte 0x1C, and
    // 0x12345 keeps its low 16 bits 0x2345.
    EXPECT_EQ(state.block_pos, 0x1C);
    EXPECT_EQ(state.pitch_counter, 0x2345);
    EXPECT_EQ(state.env_level, 0x6543);
    EXPECT_EQ(state.env_phase, SPU_ENV_SUSTAIN);
    EXPECT_EQ(state.current_volume_l, 0x4002);  // fixed: the register doubled
    EXPECT_EQ(state.current_volume_r, -1234);   // sweeping: the level
    // The same values read back through the volume window, with left at 4 × voice and right 2
    // bytes after.
    EXPECT_EQ(state.current_volume_l, static_cast<int16_t>(spu_read(SPU_VOLUME_WINDOW + 4 * v)));
    EXPECT_EQ(state.current_volume_r, static_cast<int16_t>(spu_read(SPU_VOLUME_WINDOW + 4 * v + 2)));
}

TEST_F(SpuQueries, GlobalStateReportsRegistersLatchesAndMasks) {
    spu_write(SPU_CONTROL, 0x80A5);
    spu_write(SPU_MAIN_VOL_L, 0x8000 | 0x20);
    spu_write(SPU_MAIN_VOL_R, 0x3FFF);
    spu_write(SPU_PITCH_MOD_ON_LO, 0x0102);
    spu_write(SPU_PITCH_MOD_ON_HI, 0x0003);
    spu_write(SPU_NOISE_ON_LO, 0x0405);
    spu_write(SPU_NOISE_ON_HI, 0x0006);
    spu_write(SPU_REVERB_ON_LO, 0x0708);
    spu_write(SPU_REVERB_ON_HI, 0x0009);
    spu_write(SPU_IRQ_ADDRESS, 0xFFFF);
    spu_write(SPU_REVERB_BASE, 0xC000);
    spu_write(spu_voice_reg(3, SPU_VOICE_VOL_L), 0x8000);
    spu_write(spu_voice_reg(22, SPU_VOICE_VOL_L), 0xC010);
    spu_write(spu_voice_reg(0, SPU_VOICE_VOL_R), 0x9000);
    // The latches are given bits above 23, and the record masks them to the 24 voices, so
    // 0xABCDEF12 becomes 0xCDEF12.
    spu.kon_latch = 0xABCDEF12;
    spu.koff_latch = 0xFF000001;
    spu.endx_latch = 0x12FFFFFF;
    spu.voices[1].active = 1;
    spu.irq_flag = 1;
    // This is set after the reverb base write, because that write moves rev_cur.
    spu.rev_cur = 0x61234;
    spu.capture_pos = 0x3FE;
    spu.noise_lfsr = 0xBEEF;

    SpuGlobalState state;
    spu_get_global_state(&state);
    EXPECT_EQ(state.control, 0x80A5);
    EXPECT_EQ(state.main_volume_l, 0x8020);
    EXPECT_EQ(state.main_volume_r, 0x3FFF);
    EXPECT_EQ(state.kon_latch, 0xCDEF12u);
    EXPECT_EQ(state.koff_latch, 0x000001u);
    // Each voice mask puts the high register above the low one: 0x0003 and 0x0102 give 0x30102.
    EXPECT_EQ(state.pitch_mod_voices, 0x30102u);
    EXPECT_EQ(state.noise_voices, 0x60405u);
    EXPECT_EQ(state.reverb_voices, 0x90708u);
    EXPECT_EQ(state.endx_latch, 0xFFFFFFu);
    EXPECT_EQ(state.active_voices, 0x2u);
    EXPECT_EQ(state.irq_flag, 1);
    EXPECT_EQ(state.reverb_write_enable, 1);
    // Address registers are in 8-byte units: 0xFFFF × 8 = 0x7FFF8 and 0xC000 × 8 = 0x60000.
    EXPECT_EQ(state.irq_address, 0x7FFF8u);
    EXPECT_EQ(state.reverb_base, 0x60000u);
    EXPECT_EQ(state.rev_cur, 0x61234u);
    EXPECT_EQ(state.capture_pos, 0x3FEu);
    EXPECT_EQ(state.noise_lfsr, 0xBEEF);
    EXPECT_EQ(state.reserved, 0);
    // A sweeping setting has bit 15 set, which here means voices 3 and 22 on the left and voice 0
    // on the right.
    EXPECT_EQ(state.sweeping_volume_l, (1u << 3) | (1u << 22));
    EXPECT_EQ(state.sweeping_volume_r, 1u);
    // Bit 0 marks the main left volume as sweeping and bit 1 the right; 0x8020 makes 1 here, and
    // the 0xFFFF right setting makes 2 below.
    EXPECT_EQ(state.main_volume_sweeps, 1u);

    spu_write(SPU_CONTROL, 0x8000);
    spu_write(SPU_MAIN_VOL_L, 0x0000);
    spu_write(SPU_MAIN_VOL_R, 0xFFFF);
    spu_get_global_state(&state);
    // 0x8000 lacks the reverb write enable bit that 0x80A5 carries.
    EXPECT_EQ(state.reverb_write_enable, 0);
    EXPECT_EQ(state.irq_flag, 0);  // the control write cleared it
    EXPECT_EQ(state.main_volume_sweeps, 2u);
}

}  // namespace
}  // namespace sound::test
