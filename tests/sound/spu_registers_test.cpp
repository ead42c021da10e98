/*
 * Tests spu_write and spu_read across the register block. Voice start and repeat registers turn
 * 8-byte units into block-aligned addresses. Key-on and key-off registers start or release voices,
 * update their latches and record events. Volume registers set the sweep envelopes that the
 * current-volume reads report. Some registers read live state instead of what was written
 * (envelope level, end flags, status), and addresses outside the block or at odd offsets decode as
 * shown. spu_init clears the chip but keeps the frame stamp.
 */
#include "sound/spu_test_support.hpp"

#include <gtest/gtest.h>

namespace sound::test {
namespace {

using SpuRegisters = SpuTest;

TEST_F(SpuRegisters, RepeatRegisterRoundsDownToABlock) {
    struct Case { uint16_t value; uint32_t repeat_addr; };
    // The value is in 8-byte units, then rounded down to 16 bytes: 0x0003 × 8 = 0x18 becomes 0x10,
    // and 0xFFFF × 8 = 0x7FFF8 becomes 0x7FFF0; the register still reads back as written.
    for (const Case c : {Case{0x0001, 0x0}, Case{0x0003, 0x10}, Case{0x1001, 0x8000}, Case{0xFFFF, 0x7FFF0}}) {
        spu_write(spu_voice_reg(5, SPU_VOICE_REPEAT), c.value);
        EXPECT_EQ(spu.voices[5].repeat_addr, c.repeat_addr) << std::hex << c.value;
        EXPECT_EQ(spu_read(spu_voice_reg(5, SPU_VOICE_REPEAT)), c.value);
    }
}

TEST_F(SpuRegisters, KeyOnStartsAVoiceFromItsRegisters) {
    const int v = 2;
    spu_write(spu_voice_reg(v, SPU_VOICE_VOL_L), 0x1234);
    spu_write(spu_voice_reg(v, SPU_VOICE_VOL_R), 0x2345);
    spu_write(spu_voice_reg(v, SPU_VOICE_PITCH), 0x1000);
    spu_write(spu_voice_reg(v, SPU_VOICE_START), 0x1001);
    spu_write(spu_voice_reg(v, SPU_VOICE_ADSR_LO), 0xABCD);
    spu_write(spu_voice_reg(v, SPU_VOICE_ADSR_HI), 0x5678);
    spu_write(spu_voice_reg(v, SPU_VOICE_REPEAT), 0x0003);
    SpuVoice& voice = spu.voices[v];
    // Leftover decoder and envelope state that key-on must clear.
    voice.samples[7] = 99;
    voice.prev_tail[1] = 5;
    voice.pitch_counter = 0x777;
    voice.hist1 = 3;
    voice.env_level = 0x4000;
    voice.env_counter = 12;
    voice.env_phase = SPU_ENV_SUSTAIN;
    voice.block_flags = 3;
    spu.endx_latch = 0xFFFFFF;

    spu_write(SPU_KEY_ON_LO, 1u << v);

    EXPECT_EQ(voice.active, 1);
    EXPECT_EQ(voice.cur_addr, 0x8000u);     // not 0x8008
    EXPECT_EQ(voice.repeat_addr, 0x10u);
    EXPECT_EQ(voice.block_pos, 28);
    EXPECT_EQ(voice.samples[7], 0);
    EXPECT_EQ(voice.prev_tail[1], 0);
    EXPECT_EQ(voice.pitch_counter, 0u);
    EXPECT_EQ(voice.hist1, 0);
    EXPECT_EQ(voice.env_level, 0);
    EXPECT_EQ(voice.env_counter, 0);
    EXPECT_EQ(voice.env_phase, SPU_ENV_ATTACK);
    EXPECT_EQ(voice.block_flags, 0);
    // Key-on clears only its own voices' end flags.
    EXPECT_EQ(spu.endx_latch, 0xFFFFFFu & ~(1u << v));
    EXPECT_EQ(spu.key_on_count, 1u);
    EXPECT_EQ(spu.kon_latch, 1u << v);

    const auto events = recorded_events();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].seq, 0u);
    EXPECT_EQ(events[0].kind, SPU_EVENT_KEY_ON);
    EXPECT_EQ(events[0].voice, v);
    EXPECT_EQ(events[0].pitch, 0x1000);
    EXPECT_EQ(events[0].address, 0x8000u);
    // ADSR packs the high register above the low one, and volumes pack right above left: 0x5678
    // and 0xABCD give 0x5678ABCD.
    EXPECT_EQ(events[0].adsr, 0x5678ABCDu);
    EXPECT_EQ(events[0].volumes, 0x23451234u);
}

TEST_F(SpuRegisters, KeyOnLeavesVolumeSweepsAlone) {
    // The sweep envelope is set before key-on and must come through unchanged.
    spu.sweep_voice_env[0] = {0x1234, 77};
    spu_write(SPU_KEY_ON_LO, 1);
    EXPECT_EQ(spu.sweep_voice_env[0].level, 0x1234);
    EXPECT_EQ(spu.sweep_voice_env[0].counter, 77);
}

TEST_F(SpuRegisters, HighKeyOnRegisterStartsVoicesFrom16) {
    spu_write(SPU_KEY_ON_LO, 0x0001);
    spu_write(SPU_KEY_ON_HI, 0xFF02);  // bits 8-15 would be voices 24-31
    // The latch keeps the written bits as they are, even bits 8-15 of the high register, which
    // start no voice.
    EXPECT_EQ(spu.kon_latch, 0xFF020001u);
    // Bit 1 of the high register is voice 17, so only voices 0 and 17 play.
    for (int v = 0; v < SPU_VOICE_COUNT; ++v) EXPECT_EQ(spu.voices[v].active, v == 0 || v == 17) << v;
    const auto events = recorded_events();
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[1].kind, SPU_EVENT_KEY_ON);
    EXPECT_EQ(events[1].voice, 17);
    EXPECT_EQ(spu.key_on_count, 2u);
}

TEST_F(SpuRegisters, KeyOnRestartsAPlayingVoice) {
    spu_write(SPU_KEY_ON_LO, 0x8);
    spu.voices[3].block_pos = 5;
    spu_write(spu_voice_reg(3, SPU_VOICE_START), 0x20);
    spu_write(SPU_KEY_ON_LO, 0x8);
    // Although the voice was already playing, the second key-on reloads from the new start
    // register, 0x20 × 8 = 0x100, and resets block_pos.
    EXPECT_EQ(spu.voices[3].cur_addr, 0x100u);
    EXPECT_EQ(spu.voices[3].block_pos, 28);
    EXPECT_EQ(spu.key_on_count, 2u);
}

TEST_F(SpuRegisters, KeyOffReleasesOnlyActiveVoices) {
    spu_write(spu_voice_reg(4, SPU_VOICE_PITCH), 0x0800);
    spu_write(SPU_KEY_ON_LO, 1u << 4);
    spu.voices[4].cur_addr = 0x1230;
    spu.voices[4].env_level = 0x5000;
    spu.voices[4].env_counter = 0x100;
    spu.voices[4].env_phase = SPU_ENV_SUSTAIN;
    // Voice 5 is never keyed on, so key-off must leave it alone.
    spu.voices[5].env_level = 0x2222;  // inactive
    const SpuVoice inactive_before = spu.voices[5];

    spu_write(SPU_KEY_OFF_LO, (1u << 4) | (1u << 5));

    // The latch records both bits, even though only voice 4 acts on them.
    EXPECT_EQ(spu.koff_latch, 0x30u);
    EXPECT_EQ(spu.voices[4].env_phase, SPU_ENV_RELEASE);
    EXPECT_EQ(spu.voices[4].env_counter, 0);
    // Release starts from the current level with a fresh counter.
    EXPECT_EQ(spu.voices[4].env_level, 0x5000);
    EXPECT_EQ(spu.voices[4].active, 1);
    EXPECT_EQ(spu.voices[5].env_level, inactive_before.env_level);
    EXPECT_EQ(spu.voices[5].env_phase, inactive_before.env_phase);
    const auto events = recorded_events();
    ASSERT_EQ(events.size(), 2u);  // the key-on and one key-off
    EXPECT_EQ(events[1].kind, SPU_EVENT_KEY_OFF);
    EXPECT_EQ(events[1].voice, 4);
    // The key-off event carries the voice's current address and its pitch register.
    EXPECT_EQ(events[1].address, 0x1230u);
    EXPECT_EQ(events[1].pitch, 0x0800);
}

TEST_F(SpuRegisters, HighKeyOffRegisterReachesVoicesFrom16) {
    // Bit 7 of the high register is voice 23.
    spu_write(SPU_KEY_ON_HI, 0x80);  // voice 23
    spu_write(SPU_KEY_OFF_HI, 0x80);
    EXPECT_EQ(spu.koff_latch, 0x800000u);
    EXPECT_EQ(spu.voices[23].env_phase, SPU_ENV_RELEASE);
    EXPECT_EQ(recorded_events().back().voice, 23);
}

TEST_F(SpuRegisters, VolumeWritesFollowTheVolumeRule) {
    struct Case { uint16_t value; int16_t level; };
    // A setting with bit 15 clear is taken as 15 bits and shifted left by one into an int16 level:
    // 0x3FFF gives 0x7FFE, 0x4000 gives 0x8000 = -0x8000, 0x7FFF gives 0xFFFE = -2, and 1 gives 2.
    const Case cases[] = {{0x3FFF, 0x7FFE}, {0x4000, -0x8000}, {0x0001, 2}, {0x7FFF, -2}};
    const uint32_t addresses[] = {spu_voice_reg(0, SPU_VOICE_VOL_L), spu_voice_reg(9, SPU_VOICE_VOL_R),
                                  SPU_MAIN_VOL_L, SPU_MAIN_VOL_R};
    // Index 19 is voice 9's right side, with two envelopes per voice; the main pair follows, left
    // then right.
    SweepEnvelope* envelopes[] = {&spu.sweep_voice_env[0], &spu.sweep_voice_env[19], &spu.sweep_main_env[0], &spu.sweep_main_env[1]};
    for (int i = 0; i < 4; ++i) {
        for (const Case c : cases) {
            envelopes[i]->counter = 5;
            spu_write(addresses[i], c.value);
            EXPECT_EQ(envelopes[i]->level, c.level) << i << " " << std::hex << c.value;
            // Every volume write restarts the envelope counter.
            EXPECT_EQ(envelopes[i]->counter, 0);
        }
        // A sweep setting keeps the level and zeroes only the counter.
        envelopes[i]->level = 0x1357;
        envelopes[i]->counter = 9;
        spu_write(addresses[i], 0x8000);
        EXPECT_EQ(envelopes[i]->level, 0x1357);
        EXPECT_EQ(envelopes[i]->counter, 0);
    }
}

TEST_F(SpuRegisters, VolumeReadsShowTheLevelInUse) {
    // Voice 6 right: fixed reads back as written, the window doubles it.
    spu_write(spu_voice_reg(6, SPU_VOICE_VOL_R), 0x1234);
    EXPECT_EQ(spu_read(spu_voice_reg(6, SPU_VOICE_VOL_R)), 0x1234);
    // The window entry at SPU_VOLUME_WINDOW + 4 × voice, plus 2 for the right side, reads the
    // level: 0x1234 doubled.
    EXPECT_EQ(spu_read(SPU_VOLUME_WINDOW + 4 * 6 + 2), 0x2468);
    // A sweep setting reads as the current sweep level, in both places.
    spu_write(spu_voice_reg(6, SPU_VOICE_VOL_R), 0xC07F);
    spu.sweep_voice_env[13].level = -0x1000;
    // The sweep level -0x1000 reads as the halfword 0xF000.
    EXPECT_EQ(spu_read(spu_voice_reg(6, SPU_VOICE_VOL_R)), 0xF000);
    EXPECT_EQ(spu_read(SPU_VOLUME_WINDOW + 4 * 6 + 2), 0xF000);
    EXPECT_EQ(spu_read(SPU_VOLUME_WINDOW + 4 * 6), 0);  // left untouched
    // Main volumes, with their current-volume registers.
    spu_write(SPU_MAIN_VOL_L, 0x2000);
    EXPECT_EQ(spu_read(SPU_MAIN_VOL_L), 0x2000);
    EXPECT_EQ(spu_read(SPU_CURRENT_MAIN_VOL_L), 0x4000);
    spu_write(SPU_MAIN_VOL_R, 0x8001);
    spu.sweep_main_env[1].level = 0x0321;
    EXPECT_EQ(spu_read(SPU_MAIN_VOL_R), 0x0321);
    // With bit 15 set on the main right volume, both registers report the sweep level 0x0321.
    EXPECT_EQ(spu_read(SPU_CURRENT_MAIN_VOL_R), 0x0321);
    // Writes to the current-volume registers are stored and change nothing.
    spu_write(SPU_CURRENT_MAIN_VOL_L, 0x1111);
    EXPECT_EQ(spu_read(SPU_CURRENT_MAIN_VOL_L), 0x4000);
    // regs is indexed by halfword offset within the block.
    EXPECT_EQ(spu.regs[spu_reg_index(SPU_CURRENT_MAIN_VOL_L)], 0x1111);
}

TEST_F(SpuRegisters, EnvelopeLevelReadsFromTheVoice) {
    spu_write(spu_voice_reg(0, SPU_VOICE_ADSR_LEVEL), 0x1111);
    spu.voices[0].env_level = 0x2345;
    spu.voices[11].env_level = 0x0042;
    // 0x1F801C0C is voice 0's envelope-level register, and its read comes from env_level, not from
    // the stored 0x1111.
    EXPECT_EQ(spu_read(0x1F801C0C), 0x2345);
    EXPECT_EQ(spu_read(spu_voice_reg(11, SPU_VOICE_ADSR_LEVEL)), 0x0042);
    // Index 6 is that register's halfword offset, 0xC / 2.
    EXPECT_EQ(spu.regs[6], 0x1111);  // stored all the same
}

TEST_F(SpuRegisters, EndFlagsReadFromTheLatchAndIgnoreWrites) {
    spu.endx_latch = 0xABCDEF;
    spu_write(SPU_ENDX_LO, 0);
    spu_write(SPU_ENDX_HI, 0);
    // The latch's low 16 bits go to the low register and bits 16-23 to the high one.
    EXPECT_EQ(spu_read(SPU_ENDX_LO), 0xCDEF);
    EXPECT_EQ(spu_read(SPU_ENDX_HI), 0x00AB);
    EXPECT_EQ(spu.endx_latch, 0xABCDEFu);
}

TEST_F(SpuRegisters, ReverbBaseMovesTheWorkAreaPosition) {
    spu.rev_cur = 0x1234;
    // The base is in 8-byte units, 0xE000 × 8 = 0x70000, and the write moves rev_cur there.
    spu_write(SPU_REVERB_BASE, 0xE000);
    EXPECT_EQ(spu.rev_cur, 0x70000u);
    EXPECT_EQ(spu_read(SPU_REVERB_BASE), 0xE000);
}

TEST_F(SpuRegisters, PlainRegistersReadBackAsWritten) {
    const uint32_t addresses[] = {spu_voice_reg(3, SPU_VOICE_PITCH), SPU_REVERB_VOL_L, 0x1F801D90, SPU_NOISE_ON_HI,
                                  SPU_CD_VOL_R, 0x1F801DC0, 0x1F801DFE, 0x1F801DBC};
    uint16_t value = 0x0101;
    for (const uint32_t address : addresses) {
        spu_write(address, 0xFFFF0000u | value);  // only the low 16 bits count
        EXPECT_EQ(spu_read(address), value) << std::hex << address;
        // Each address gets a different value, so a store landing on the wrong register would
        // show.
        value = static_cast<uint16_t>(value + 0x1111);
    }
}

TEST_F(SpuRegisters, OddAddressesUseTheHalfwordThatHoldsThem) {
    // An address one past a halfword stores into that halfword, and both addresses read it back.
    spu_write(spu_voice_reg(1, SPU_VOICE_PITCH) + 1, 0x0ABC);
    EXPECT_EQ(spu_read(spu_voice_reg(1, SPU_VOICE_PITCH)), 0x0ABC);
    EXPECT_EQ(spu_read(spu_voice_reg(1, SPU_VOICE_PITCH) + 1), 0x0ABC);
    // An odd voice-volume address applies the volume rule to its register.
    spu_write(spu_voice_reg(1, SPU_VOICE_VOL_R) + 1, 0x0100);
    // Voice 1 right is envelope 3, and 0x0100 doubled gives 0x0200.
    EXPECT_EQ(spu.sweep_voice_env[3].level, 0x0200);
    // Above the voice block an odd address is stored only.
    spu_write(SPU_KEY_ON_LO + 1, 0x0001);
    EXPECT_EQ(spu.voices[0].active, 0);
    EXPECT_EQ(spu.regs[spu_reg_index(SPU_KEY_ON_LO)], 0x0001);
}

TEST_F(SpuRegisters, AddressesOutsideTheBlockAreIgnored) {
    spu_write(0x1F801E00, 0x1234);
    spu_write(0x1F801BFE, 0x1234);
    spu_write(0x1F802000, 0x1234);
    // None of the three writes reached a register or an envelope.
    for (const uint16_t reg : spu.regs) ASSERT_EQ(reg, 0);
    for (const SweepEnvelope& env : spu.sweep_voice_env) ASSERT_EQ(env.level, 0);
    spu_write(spu_voice_reg(0, SPU_VOICE_VOL_L), 0x1000);
    EXPECT_EQ(spu_read(0x1F801E60), 0);
    EXPECT_EQ(spu_read(0x1F801E5E), 0);
    EXPECT_EQ(spu_read(0x1F801BFE), 0);
    EXPECT_EQ(spu_read(0x00001C00), 0);
    // 0x1F801E00 returns voice 0's left volume 0x1000 doubled, as the first entry of the volume
    // window.
    EXPECT_EQ(spu_read(0x1F801E00), 0x2000);
}

TEST_F(SpuRegisters, StatusCombinesControlIrqAndCaptureHalf) {
    spu_write(SPU_CONTROL, 0x8025);  // bit 5 copied into bit 7
    // Status holds control's low 6 bits, 0x25, with bit 5 copied to bit 7, giving 0xA5.
    EXPECT_EQ(spu_read(SPU_STATUS), 0x00A5);
    spu_write(SPU_CONTROL, 0x804A);  // bit 5 clear
    spu.irq_flag = 1;
    spu.capture_pos = 0x200;
    // The IRQ flag shows as bit 6 and capture_pos 0x200 as bit 11, above control's low bits 0x0A.
    EXPECT_EQ(spu_read(SPU_STATUS), 0x0840 + (0x804A & 0x3F));
    spu_write(SPU_STATUS, 0xFFFF);
    // Writes to status change nothing.
    EXPECT_EQ(spu_read(SPU_STATUS), 0x0840 + (0x804A & 0x3F));
}

TEST_F(SpuRegisters, InitClearsTheChip) {
    spu_write(SPU_CONTROL, 0xC000);
    spu_write(SPU_KEY_ON_LO, 0xFFFF);
    spu_write(SPU_MAIN_VOL_L, 0x3000);
    spu_write(SPU_TRANSFER_ADDRESS, 0x100);
    spu_write(SPU_TRANSFER_DATA, 0xBEEF);
    spu.rev_out_l = 5;
    spu.noise_lfsr = 7;
    spu.capture_pos = 0x20;
    spu.frame_count = 42;

    spu_init();

    EXPECT_EQ(spu_read(SPU_CONTROL), 0);
    EXPECT_EQ(spu.voices[0].active, 0);
    EXPECT_EQ(spu.sweep_main_env[0].level, 0);
    EXPECT_EQ(spu.transfer_addr, 0u);
    EXPECT_EQ(spu.ram[0x800], 0);
    EXPECT_EQ(spu.key_on_count, 0u);
    EXPECT_EQ(spu.kon_latch, 0u);
    EXPECT_EQ(spu.event_seq, 0u);
    EXPECT_EQ(spu.event_idx, 0u);
    EXPECT_EQ(spu.events[0].kind, 0);
    EXPECT_EQ(spu.rev_out_l, 0);
    EXPECT_EQ(spu.noise_lfsr, 0);
    EXPECT_EQ(spu.capture_pos, 0u);
    EXPECT_EQ(spu.frame_count, 42u);  // the frame stamp is kept
    // Init kept the stamp, so the test sets it back to zero itself.
    spu.frame_count = 0;
}

TEST_F(SpuRegisters, EventsCarryTheFrameStampAndOverwriteTheOldest) {
    spu.frame_count = 7;
    spu_write(SPU_KEY_ON_LO, 1);
    EXPECT_EQ(recorded_events().at(0).frame, 7u);
    spu.frame_count = 0;
    // Ring-size records after the first one wrap once. The newest, seq RING_SIZE, lands in slot 0
    // over the key-on and carries the last loop index RING_SIZE - 1 as its address, while slot 1
    // still holds seq 1.
    for (uint32_t i = 0; i < SPU_EVENT_RING_SIZE; ++i) record_event(SPU_EVENT_IRQ, 0xFF, 0, i, 0, 0);
    EXPECT_EQ(spu.event_seq, SPU_EVENT_RING_SIZE + 1u);
    EXPECT_EQ(spu.events[0].seq, SPU_EVENT_RING_SIZE);
    EXPECT_EQ(spu.events[0].address, SPU_EVENT_RING_SIZE - 1);
    EXPECT_EQ(spu.events[1].seq, 1u);
    spu_init();
    // Init zeroes the whole ring, up to its last slot.
    EXPECT_EQ(spu.events[SPU_EVENT_RING_SIZE - 1].seq, 0u);
    EXPECT_EQ(spu.events[0].kind, 0);
}

}  // namespace
}  // namespace sound::test
