#include "core/spu_state.hpp"

namespace sound {

std::array<uint8_t, SPU_RAM_BYTES> spu_ram{};
std::array<uint16_t, 256> spu_regs{};
std::array<SpuVoice, SPU_VOICE_COUNT> voices{};
std::array<SweepEnvelope, 2 * SPU_VOICE_COUNT> sweep_voice_env{};
std::array<SweepEnvelope, 2> sweep_main_env{};

uint32_t transfer_addr = 0;
uint32_t key_on_count = 0;
uint32_t endx_latch = 0;
uint32_t kon_latch = 0;
uint32_t koff_latch = 0;
uint8_t irq_flag = 0;

uint16_t noise_lfsr = 0;
int32_t noise_timer = 0;

uint32_t rev_cur = 0;
uint8_t rev_phase = 0;
int32_t rev_in_hold_l = 0;
int32_t rev_in_hold_r = 0;
int32_t rev_out_l = 0;
int32_t rev_out_r = 0;

uint32_t capture_pos = 0;

uint64_t render_frames = 0;
uint64_t nonzero_frames = 0;
int32_t last_peak = 0;
int32_t peak = 0;

void spu_init() {
    spu_ram.fill(0);
    spu_regs.fill(0);
    voices.fill(SpuVoice{});
    sweep_voice_env.fill(SweepEnvelope{});
    sweep_main_env.fill(SweepEnvelope{});
    clear_event_ring();
    spu_cd_audio_reset();

    transfer_addr = 0;
    key_on_count = 0;
    endx_latch = 0;
    kon_latch = 0;
    koff_latch = 0;
    irq_flag = 0;

    noise_lfsr = 0;
    noise_timer = 0;

    rev_cur = 0;
    rev_phase = 0;
    rev_in_hold_l = 0;
    rev_in_hold_r = 0;
    rev_out_l = 0;
    rev_out_r = 0;

    capture_pos = 0;

    render_frames = 0;
    nonzero_frames = 0;
    last_peak = 0;
    peak = 0;
}

}  // namespace sound
