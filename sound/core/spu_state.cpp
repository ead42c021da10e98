/*
 * Returns the shared chip state to its reset values: sound RAM, registers, voices and envelopes
 * are zeroed, the event ring and CD-audio input are reset, and the counters, reverb fields and
 * render statistics start again from zero.
 */
#include "core/spu_state.hpp"

namespace sound {

// Zeroed at program start; spu_init leaves the event frame stamp, the digest snapshot buffer and
// the renderer's work storage as they are.
SpuState spu{};

void spu_init() {
    spu.ram.fill(0);
    spu.regs.fill(0);
    spu.voices.fill(SpuVoice{});
    spu.sweep_voice_env.fill(SweepEnvelope{});
    spu.sweep_main_env.fill(SweepEnvelope{});
    clear_event_ring();
    spu_cd_audio_reset();

    spu.transfer_addr = 0;
    spu.key_on_count = 0;
    spu.endx_latch = 0;
    spu.kon_latch = 0;
    spu.koff_latch = 0;
    spu.irq_flag = 0;

    spu.noise_lfsr = 0;
    spu.noise_timer = 0;

    // Position 0 lies below any nonzero reverb base; reverb_step reduces it into the work area and
    // then moves it up to the base.
    spu.rev_cur = 0;
    spu.rev_phase = 0;
    spu.rev_in_hold_l = 0;
    spu.rev_in_hold_r = 0;
    spu.rev_out_l = 0;
    spu.rev_out_r = 0;

    spu.capture_pos = 0;

    spu.render_frames = 0;
    spu.nonzero_frames = 0;
    spu.last_peak = 0;
    spu.peak = 0;
}

}  // namespace sound
