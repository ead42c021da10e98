/*
 * Fills the inspection records from the live chip state without changing it. Each public query
 * clears its record first, so any field it leaves unset reads as zero, and so does every field for
 * an out-of-range voice. Register fields come from the stored registers. The current volumes go
 * through current_volume with the matching sweep envelope, the same pairing the volume-window read
 * in spu_read uses.
 */
#include "core/spu_inspect.hpp"
#include "core/spu_state.hpp"

#include <cstring>

namespace sound {

namespace {

uint32_t active_voice_mask() {
    uint32_t mask = 0;
    for (int v = 0; v < SPU_VOICE_COUNT; ++v) {
        if (spu.voices[v].active) mask |= 1u << v;
    }
    return mask;
}

// Voices whose register at the offset has bit 15 set.
uint32_t voices_with_bit15(uint32_t offset) {
    uint32_t mask = 0;
    for (int v = 0; v < SPU_VOICE_COUNT; ++v) {
        // Bit 15 of a volume register marks a sweep setting rather than a fixed level.
        if (spu_voice_reg_value(v, offset) & 0x8000) mask |= 1u << v;
    }
    return mask;
}

// The main volume in use at register scale.
int16_t main_volume(uint32_t address, const SweepEnvelope& env) {
    // A register write stores a fixed level doubled (0x3FFF becomes 0x7FFE), so halving the value
    // in use brings it back to register scale.
    return static_cast<int16_t>(current_volume(spu_reg(address), env) >> 1);
}

template <typename Record>
void clear(Record* out) {
    // The records hold only integers, so zero bytes give zero in every field and in the padding.
    std::memset(out, 0, sizeof *out);
}

}  // namespace

void spu_debug_info(SpuDebugInfo* out) {
    if (out == nullptr) return;
    clear(out);
    out->control = spu_reg(SPU_CONTROL);
    out->active_voices = active_voice_mask();
    out->main_volume_l = main_volume(SPU_MAIN_VOL_L, spu.sweep_main_env[0]);
    out->main_volume_r = main_volume(SPU_MAIN_VOL_R, spu.sweep_main_env[1]);
    out->cd_volume_l = spu_reg(SPU_CD_VOL_L);
    out->cd_volume_r = spu_reg(SPU_CD_VOL_R);
    out->key_on_count = spu.key_on_count;
    out->render_frames = spu.render_frames;
    out->nonzero_frames = spu.nonzero_frames;
    out->last_peak = spu.last_peak;
    out->peak = spu.peak;
    out->cd_frame_count = spu.cd_frame_count;
    out->cd_push_frames = spu.cd_push_frames;
    out->cd_overflow_frames = spu.cd_overflow_frames;
    out->cd_underflow_frames = spu.cd_underflow_frames;
}

void spu_get_voice_state(uint32_t voice, SpuVoiceState* out) {
    if (out == nullptr) return;
    clear(out);
    // The record is cleared before this check, so an out-of-range voice gets zeros rather than the
    // caller's old contents.
    if (voice >= SPU_VOICE_COUNT) return;
    const int v = static_cast<int>(voice);
    const SpuVoice& state = spu.voices[v];
    out->active = static_cast<uint32_t>(state.active);
    out->volume_l = spu_voice_reg_value(v, SPU_VOICE_VOL_L);
    out->volume_r = spu_voice_reg_value(v, SPU_VOICE_VOL_R);
    out->pitch = spu_voice_reg_value(v, SPU_VOICE_PITCH);
    out->start_address = spu_voice_reg_value(v, SPU_VOICE_START);
    out->adsr_lo = spu_voice_reg_value(v, SPU_VOICE_ADSR_LO);
    out->adsr_hi = spu_voice_reg_value(v, SPU_VOICE_ADSR_HI);
    out->repeat_address = spu_voice_reg_value(v, SPU_VOICE_REPEAT);
    out->cur_addr = state.cur_addr;
    out->repeat_addr = state.repeat_addr;
    out->block_flags = state.block_flags;
    out->block_pos = static_cast<uint8_t>(state.block_pos);
    out->pitch_counter = static_cast<uint16_t>(state.pitch_counter);
    out->env_level = state.env_level;
    out->env_phase = state.env_phase;
    // Built from the register values just read, so this matches what spu_read returns for the
    // voice's entry in the volume window.
    out->current_volume_l = current_volume(out->volume_l, spu.sweep_voice_env[2 * v]);
    out->current_volume_r = current_volume(out->volume_r, spu.sweep_voice_env[2 * v + 1]);
}

void spu_get_global_state(SpuGlobalState* out) {
    if (out == nullptr) return;
    clear(out);
    // The high key-on and key-off writes can set latch bits above voice 23; masking with 24 bits
    // drops them.
    constexpr uint32_t VOICE_MASK = 0xFFFFFF;
    const uint16_t control = spu_reg(SPU_CONTROL);
    out->control = control;
    out->main_volume_l = spu_reg(SPU_MAIN_VOL_L);
    out->main_volume_r = spu_reg(SPU_MAIN_VOL_R);
    out->kon_latch = spu.kon_latch & VOICE_MASK;
    out->koff_latch = spu.koff_latch & VOICE_MASK;
    out->pitch_mod_voices = spu_reg_pair(SPU_PITCH_MOD_ON_LO);
    out->noise_voices = spu_reg_pair(SPU_NOISE_ON_LO);
    out->reverb_voices = spu_reg_pair(SPU_REVERB_ON_LO);
    out->endx_latch = spu.endx_latch & VOICE_MASK;
    out->active_voices = active_voice_mask();
    // The one-byte flag is widened to the record's 16 bits.
    out->irq_flag = spu.irq_flag;
    out->reverb_write_enable = (control & SPU_CONTROL_REVERB_WRITE) ? 1 : 0;
    // The register counts 8-byte units: 0x200 gives byte address 0x1000.
    out->irq_address = uint32_t{spu_reg(SPU_IRQ_ADDRESS)} * 8;
    out->reverb_base = uint32_t{spu_reg(SPU_REVERB_BASE)} * 8;
    out->rev_cur = spu.rev_cur;
    out->capture_pos = spu.capture_pos;
    out->noise_lfsr = spu.noise_lfsr;
    out->sweeping_volume_l = voices_with_bit15(SPU_VOICE_VOL_L);
    out->sweeping_volume_r = voices_with_bit15(SPU_VOICE_VOL_R);
    // Uses the stored registers, not spu_read. That function returns the level in use for a sweep
    // setting, which would lose bit 15.
    out->main_volume_sweeps = ((out->main_volume_l >> 15) & 1) | (((out->main_volume_r >> 15) & 1) << 1);
}

}  // namespace sound
