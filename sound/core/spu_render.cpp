#include "core/spu_adpcm.hpp"
#include "core/spu_envelope.hpp"
#include "core/spu_gauss_table.hpp"
#include "core/spu_reverb.hpp"
#include "core/spu_state.hpp"

#include <algorithm>
#include <bit>
#include <cstdlib>

namespace sound {

namespace {

constexpr uint32_t LAST_BLOCK_START = 0x7FFF0;
constexpr uint32_t CAPTURE_BUFFER_BYTES = 0x400;

int32_t clamp16(int32_t value) { return std::clamp(value, -32768, 32767); }

uint32_t reg_pair(uint32_t low_address) {
    return spu_reg(low_address) | (uint32_t{spu_reg(low_address + 2)} << 16);
}

// A voice's registers, which stay as they are through one call.
struct VoiceSetup {
    SpuVoice* voice = nullptr;
    VoiceEnvelope envelope;
    uint32_t pitch_step = 0;
    uint16_t volume_setting_l = 0;
    uint16_t volume_setting_r = 0;
    int16_t fixed_volume_l = 0;
    int16_t fixed_volume_r = 0;
    const int16_t* volume_l = nullptr;  // the fixed volume or the sweep level
    const int16_t* volume_r = nullptr;
    int32_t reverb_lane = 0;            // all ones when the voice feeds the reverb
    int capture_slot = 0;               // where its output goes for the capture buffers
    bool noise = false;
};

// The interpolation weights of each phase in the order of the samples they
// weigh, n-3 to n.
struct InterpolationTaps {
    int16_t weight[4];
};

constexpr std::array<InterpolationTaps, 256> make_interpolation_taps() {
    std::array<InterpolationTaps, 256> taps{};
    for (int i = 0; i < 256; ++i) {
        taps[i] = {{spu_gauss_table[255 - i], spu_gauss_table[511 - i], spu_gauss_table[256 + i], spu_gauss_table[i]}};
    }
    return taps;
}

constexpr std::array<InterpolationTaps, 256> INTERPOLATION_TAPS = make_interpolation_taps();

// Slots of the voices' outputs that the capture buffers take; the others go
// to a slot that nothing reads.
enum CaptureSlot { CAPTURE_NONE, CAPTURE_VOICE_1, CAPTURE_VOICE_3, CAPTURE_SLOTS };

// What the voices add to one frame.
struct VoiceMix {
    int32_t dry_l = 0;
    int32_t dry_r = 0;
    int32_t reverb_l = 0;
    int32_t reverb_r = 0;
    int32_t captured[CAPTURE_SLOTS] = {};  // outputs of voices 1 and 3 (0 when silent)
};

// Moves the voice on to its next block: the end flag of the block just
// played jumps to the repeat address (and silences the voice unless the
// block also repeats), then the block there is decoded.
void fetch_block(SpuVoice& voice, int v) {
    if (voice.block_flags & SPU_BLOCK_END) {
        voice.cur_addr = voice.repeat_addr & SPU_RAM_MASK;
        if (voice.block_flags & SPU_BLOCK_REPEAT) {
            record_voice_event(SPU_EVENT_END_REPEAT, v, voice.cur_addr);
        } else {
            record_voice_event(SPU_EVENT_END, v, voice.cur_addr);
            voice.env_phase = SPU_ENV_RELEASE;
            voice.env_counter = 0;
            voice.env_level = 0;
        }
    }
    uint32_t address = voice.cur_addr & SPU_RAM_MASK;
    if (address > LAST_BLOCK_START) address = 0;
    irq_watch(address, 16);
    decode_block(voice, address);
    const uint8_t flags = spu_ram[address + 1];
    if (flags & SPU_BLOCK_LOOP_START) {
        voice.repeat_addr = address;
        spu_reg(spu_voice_reg(v, SPU_VOICE_REPEAT)) = static_cast<uint16_t>(address >> 3);
    }
    voice.block_flags = flags;
    voice.block_pos = 0;
    voice.cur_addr = (address + 16) & SPU_RAM_MASK;
    if (flags & SPU_BLOCK_END) endx_latch |= 1u << v;
}

// Gaussian interpolation at a phase over the samples n-3 to n of the voice's
// stream, where -1 to -3 are the end of the block before.
int32_t interpolate(const SpuVoice& voice, int n, uint32_t phase) {
    int16_t window[4];
    const int16_t* x = window;
    if (n >= 3) {
        x = voice.samples + (n - 3);
    } else {
        for (int k = 0; k < 4; ++k) {
            const int index = n - 3 + k;
            window[k] = index >= 0 ? voice.samples[index] : voice.prev_tail[3 + index];
        }
    }
    const int16_t* w = INTERPOLATION_TAPS[phase].weight;
    return (w[0] * x[0] + w[1] * x[1] + w[2] * x[2] + w[3] * x[3]) >> 15;
}

// One frame of one active voice: its sample after the envelope, with the
// envelope and pitch moved on.
int32_t voice_frame(SpuVoice& voice, int v, const VoiceSetup& setup, int16_t noise) {
    if (voice.block_pos >= 28) fetch_block(voice, v);
    int32_t position = voice.block_pos;
    uint32_t counter = voice.pitch_counter;
    EnvelopeState envelope{voice.env_level, voice.env_counter, voice.env_phase};

    const int32_t sample = setup.noise ? noise : interpolate(voice, position, (counter >> 4) & 0xFF);
    const int32_t y = clamp16((sample * envelope.level) >> 15);
    if (!envelope_frame(envelope, setup.envelope)) voice.active = 0;

    // Whole samples that would pass the block's end wait in the counter.
    counter += setup.pitch_step;
    const uint32_t samples = std::min<uint32_t>(counter >> 12, static_cast<uint32_t>(28 - position));
    counter -= samples << 12;
    position += static_cast<int32_t>(samples);

    voice.block_pos = position;
    voice.pitch_counter = counter;
    voice.env_level = envelope.level;
    voice.env_counter = envelope.counter;
    voice.env_phase = envelope.phase;
    return y;
}

CdFrame take_cd_frame(uint16_t control) {
    if (cd_frame_count > 0) {
        const CdFrame frame = cd_ring[cd_read_pos];
        cd_read_pos = cd_read_pos + 1 == SPU_CD_RING_FRAMES ? 0 : cd_read_pos + 1;
        --cd_frame_count;
        return frame;
    }
    if ((control & SPU_CONTROL_CD_ENABLE) && cd_push_frames != 0) ++cd_underflow_frames;
    return CdFrame{};
}

void write_capture(const CdFrame& cd, const VoiceMix& mix) {
    const int32_t values[4] = {cd.left, cd.right, mix.captured[CAPTURE_VOICE_1], mix.captured[CAPTURE_VOICE_3]};
    for (uint32_t i = 0; i < 4; ++i) {
        const uint32_t address = (capture_pos + i * CAPTURE_BUFFER_BYTES) & SPU_RAM_MASK;
        irq_watch(address, 2);
        spu_ram_write16(address, static_cast<uint16_t>(values[i]));
    }
    capture_pos = (capture_pos + 2) & (CAPTURE_BUFFER_BYTES - 1);
}

void step_noise(uint16_t control) {
    noise_timer -= 4 + ((control >> 8) & 3);
    if (noise_timer >= 0) return;
    const uint16_t old = noise_lfsr;
    const uint16_t feedback = 1 ^ (old >> 15) ^ (old >> 12) ^ (old >> 11) ^ (old >> 10);
    noise_lfsr = static_cast<uint16_t>((old << 1) | (feedback & 1));
    const int32_t period = 0x20000 >> ((control >> 10) & 0xF);
    noise_timer += period;
    if (noise_timer < 0) noise_timer += period;
}

// The reverb runs every second frame on the average of two frames' input;
// its output is averaged with the one before.
void reverb_output(const ReverbSetup& reverb, int32_t in_l, int32_t in_r, uint16_t control, int32_t& out_l,
                   int32_t& out_r) {
    if (rev_phase == 0) {
        rev_in_hold_l = in_l;
        rev_in_hold_r = in_r;
        out_l = rev_out_l;
        out_r = rev_out_r;
        rev_phase = 1;
        return;
    }
    const int32_t old_l = rev_out_l;
    const int32_t old_r = rev_out_r;
    reverb_step(reverb, clamp16((in_l + rev_in_hold_l) >> 1), clamp16((in_r + rev_in_hold_r) >> 1),
                (control & SPU_CONTROL_REVERB_WRITE) != 0);
    out_l = (old_l + rev_out_l) >> 1;
    out_r = (old_r + rev_out_r) >> 1;
    rev_phase = 0;
}

int32_t output_sample(int32_t main_volume, int32_t reverb, int32_t dry) {
    const int32_t mixed = clamp16(reverb + dry);
    return std::min((main_volume * mixed) >> 15, 32767);
}

// The chip's work for one call: the registers read once, the voices that
// play, and the frame loop.
class Renderer {
public:
    Renderer() : control_(spu_reg(SPU_CONTROL)), reverb_(reverb_setup()) {
        main_setting_l_ = spu_reg(SPU_MAIN_VOL_L);
        main_setting_r_ = spu_reg(SPU_MAIN_VOL_R);
        cd_volume_l_ = static_cast<int16_t>(spu_reg(SPU_CD_VOL_L));
        cd_volume_r_ = static_cast<int16_t>(spu_reg(SPU_CD_VOL_R));
        const uint32_t noise_mask = reg_pair(SPU_NOISE_ON_LO);
        const uint32_t reverb_mask = reg_pair(SPU_REVERB_ON_LO);
        for (int v = 0; v < SPU_VOICE_COUNT; ++v) {
            VoiceSetup& setup = setups_[v];
            const uint32_t bit = 1u << v;
            setup.volume_setting_l = spu_voice_reg_value(v, SPU_VOICE_VOL_L);
            setup.volume_setting_r = spu_voice_reg_value(v, SPU_VOICE_VOL_R);
            if ((setup.volume_setting_l | setup.volume_setting_r) & 0x8000) sweep_mask_ |= bit;
            if (!voices[v].active) continue;
            active_mask_ |= bit;
            setup.voice = &voices[v];
            setup.capture_slot = v == 1 ? CAPTURE_VOICE_1 : v == 3 ? CAPTURE_VOICE_3 : CAPTURE_NONE;
            setup.envelope =
                voice_envelope(spu_voice_reg_value(v, SPU_VOICE_ADSR_LO), spu_voice_reg_value(v, SPU_VOICE_ADSR_HI));
            setup.pitch_step = spu_voice_reg_value(v, SPU_VOICE_PITCH) & 0x3FFFu;
            setup.fixed_volume_l = current_volume(setup.volume_setting_l, sweep_voice_env[2 * v]);
            setup.fixed_volume_r = current_volume(setup.volume_setting_r, sweep_voice_env[2 * v + 1]);
            setup.volume_l = (setup.volume_setting_l & 0x8000) ? &sweep_voice_env[2 * v].level : &setup.fixed_volume_l;
            setup.volume_r =
                (setup.volume_setting_r & 0x8000) ? &sweep_voice_env[2 * v + 1].level : &setup.fixed_volume_r;
            setup.reverb_lane = (reverb_mask & bit) ? -1 : 0;
            setup.noise = (noise_mask & bit) != 0;
        }
    }

    // Renders one frame and returns its peak magnitude.
    int32_t frame(int16_t* out) {
        const int32_t main_l = current_volume(main_setting_l_, sweep_main_env[0]);
        const int32_t main_r = current_volume(main_setting_r_, sweep_main_env[1]);
        sweep_env_step(&sweep_main_env[0], main_setting_l_);
        sweep_env_step(&sweep_main_env[1], main_setting_r_);

        VoiceMix mix;
        if (active_mask_ != 0) {
            step_voice_sweeps();
            mix_voices(mix);
        }

        const CdFrame cd = take_cd_frame(control_);
        if (control_ & SPU_CONTROL_CD_ENABLE) {
            const int32_t cd_l = (cd.left * cd_volume_l_) >> 15;
            const int32_t cd_r = (cd.right * cd_volume_r_) >> 15;
            mix.dry_l += cd_l;
            mix.dry_r += cd_r;
            if (control_ & SPU_CONTROL_CD_REVERB) {
                mix.reverb_l += cd_l;
                mix.reverb_r += cd_r;
            }
        }

        write_capture(cd, mix);
        step_noise(control_);

        int32_t reverb_l = 0;
        int32_t reverb_r = 0;
        reverb_output(reverb_, mix.reverb_l, mix.reverb_r, control_, reverb_l, reverb_r);

        const int32_t left = output_sample(main_l, reverb_l, mix.dry_l);
        const int32_t right = output_sample(main_r, reverb_r, mix.dry_r);
        out[0] = static_cast<int16_t>(left);
        out[1] = static_cast<int16_t>(right);
        return std::max(std::abs(left), std::abs(right));
    }

private:
    void step_voice_sweeps() {
        for (uint32_t mask = sweep_mask_; mask != 0; mask &= mask - 1) {
            const int v = std::countr_zero(mask);
            sweep_env_step(&sweep_voice_env[2 * v], setups_[v].volume_setting_l);
            sweep_env_step(&sweep_voice_env[2 * v + 1], setups_[v].volume_setting_r);
        }
    }

    void mix_voices(VoiceMix& mix) {
        const int16_t noise = static_cast<int16_t>(noise_lfsr);  // as it stood at the frame's start
        int32_t dry_l = 0;
        int32_t dry_r = 0;
        int32_t reverb_l = 0;
        int32_t reverb_r = 0;
        for (uint32_t mask = active_mask_; mask != 0; mask &= mask - 1) {
            const int v = std::countr_zero(mask);
            const VoiceSetup& setup = setups_[v];
            SpuVoice& voice = *setup.voice;
            const int32_t y = voice_frame(voice, v, setup, noise);
            if (!voice.active) active_mask_ &= ~(1u << v);
            mix.captured[setup.capture_slot] = y;
            const int32_t left = (y * *setup.volume_l) >> 15;
            const int32_t right = (y * *setup.volume_r) >> 15;
            dry_l += left;
            dry_r += right;
            reverb_l += left & setup.reverb_lane;
            reverb_r += right & setup.reverb_lane;
        }
        mix.dry_l = dry_l;
        mix.dry_r = dry_r;
        mix.reverb_l = reverb_l;
        mix.reverb_r = reverb_r;
    }

    const uint16_t control_;
    const ReverbSetup reverb_;
    uint32_t active_mask_ = 0;
    uint32_t sweep_mask_ = 0;
    uint16_t main_setting_l_ = 0;
    uint16_t main_setting_r_ = 0;
    int16_t cd_volume_l_ = 0;
    int16_t cd_volume_r_ = 0;
    VoiceSetup setups_[SPU_VOICE_COUNT];
};

}  // namespace

void spu_render(int16_t* out, int count) {
    if (out == nullptr || count <= 0) return;
    int32_t call_peak = 0;
    if (spu_reg(SPU_CONTROL) & SPU_CONTROL_ENABLE) {
        Renderer renderer;
        for (int frame = 0; frame < count; ++frame) {
            const int32_t frame_peak = renderer.frame(out + 2 * frame);
            if (frame_peak > 0) ++nonzero_frames;
            call_peak = std::max(call_peak, frame_peak);
        }
    } else {
        // A disabled chip stands still and outputs silence.
        std::fill_n(out, 2 * static_cast<size_t>(count), int16_t{0});
    }
    render_frames += static_cast<uint64_t>(count);
    last_peak = call_peak;
    peak = std::max(peak, last_peak);
}

}  // namespace sound
