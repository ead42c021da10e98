#include "core/spu_state.hpp"
#include "core/spu_voice_span.hpp"

#include <algorithm>

namespace sound {

namespace {

constexpr uint32_t LAST_BLOCK_START = 0x7FFF0;

// Pitch positions: 0x1000 is one sample.
constexpr uint32_t SAMPLE_STEP = 0x1000;
constexpr uint32_t BLOCK_END = SPU_BLOCK_SAMPLES * SAMPLE_STEP;

// The walk of one voice through a span, with the voice's moving parts held
// in locals until it ends.
class VoiceWalk {
public:
    VoiceWalk(int v, const VoiceSetup& setup, VoiceSpan& span, SpanEvents& events)
        : voice_(spu.voices[v]), v_(v), setup_(setup), span_(span), events_(events),
          sweep_l_(spu.sweep_voice_env[2 * v]), sweep_r_(spu.sweep_voice_env[2 * v + 1]),
          envelope_{voice_.env_level, voice_.env_counter, voice_.env_phase},
          position_(voice_.block_pos), counter_(voice_.pitch_counter) {}

    void walk(int frames) {
        while (frame_ < frames) {
            // A frame that starts at the block's end fetches the next block
            // before its sample; the fetch and the frame's sweep steps touch
            // nothing of each other, so the fetch can come first.
            if (position_ >= SPU_BLOCK_SAMPLES) fetch_block();
            const int quiet = quiet_frames(frames - frame_);
            if (quiet > 0) {
                count_quiet(quiet);
            } else if (!full_frame()) {
                break;
            }
        }
        voice_.block_pos = position_;
        voice_.pitch_counter = counter_;
        voice_.env_level = envelope_.level;
        voice_.env_counter = envelope_.counter;
        voice_.env_phase = envelope_.phase;
        span_.active_frames = frame_;
    }

private:
    // Frames, at most limit, from this one on in which nothing happens but
    // counting: the pitch stays inside the block, and neither the envelope
    // nor a volume sweep moves. 0 when this frame needs the full rules.
    int quiet_frames(int limit) const {
        if (position_ >= SPU_BLOCK_SAMPLES || counter_ >= SAMPLE_STEP) return 0;
        const uint32_t step = setup_.pitch_step;
        if (step != 0) {
            // Frames until the frame that starts at the block's end.
            const uint32_t inside = (BLOCK_END - pitch_position() + step - 1) / step;
            limit = static_cast<int>(std::min<uint32_t>(static_cast<uint32_t>(limit), inside));
        }
        limit = envelope_quiet_frames(envelope_, setup_.envelope, limit);
        if (setup_.sweeping) {
            limit = sweep_quiet_frames(sweep_l_, setup_.volume_setting_l, setup_.sweep_rate_l, limit);
            limit = sweep_quiet_frames(sweep_r_, setup_.volume_setting_r, setup_.sweep_rate_r, limit);
        }
        return limit;
    }

    // Plays quiet frames as one run.
    void count_quiet(int frames) {
        const uint32_t start = pitch_position();
        add_run(block_start() + start, setup_.pitch_step, frames);
        set_pitch_position(start + static_cast<uint32_t>(frames) * setup_.pitch_step);
        envelope_count(envelope_, setup_.envelope, frames);
        if (setup_.sweeping) {
            sweep_count(sweep_l_, setup_.volume_setting_l, setup_.sweep_rate_l, frames);
            sweep_count(sweep_r_, setup_.volume_setting_r, setup_.sweep_rate_r, frames);
        }
        frame_ += frames;
    }

    // One frame by the full rules (its fetch done); false when the voice
    // has stopped.
    bool full_frame() {
        if (setup_.sweeping) {
            sweep_env_step(&sweep_l_, setup_.volume_setting_l);
            sweep_env_step(&sweep_r_, setup_.volume_setting_r);
        }

        // The sample of this frame, at the envelope level before its step.
        // A counter below one sample gives the position that the frames
        // after it continue, so that they can follow on in the same run.
        const uint32_t phase_bits = counter_ < SAMPLE_STEP ? counter_ : counter_ & 0xFF0;
        add_run(block_start() + (static_cast<uint32_t>(position_) << 12 | phase_bits), setup_.pitch_step, 1);
        const bool on = envelope_frame(envelope_, setup_.envelope);

        // Whole samples that would pass the block's end wait in the counter.
        counter_ += setup_.pitch_step;
        const uint32_t room = static_cast<uint32_t>(SPU_BLOCK_SAMPLES - position_);
        const uint32_t samples = std::min<uint32_t>(counter_ >> 12, room);
        counter_ -= samples << 12;
        position_ += static_cast<int32_t>(samples);
        ++frame_;
        if (!on) voice_.active = 0;
        return on;
    }

    // Moves the voice on to its next block: the end flag of the block just
    // played jumps to the repeat address (and silences the voice unless the
    // block also repeats); the block there is noted for the decode.
    void fetch_block() {
        if (voice_.block_flags & SPU_BLOCK_END) {
            voice_.cur_addr = voice_.repeat_addr & SPU_RAM_MASK;
            if (voice_.block_flags & SPU_BLOCK_REPEAT) {
                events_.add(frame_, SPU_EVENT_END_REPEAT, v_, voice_.cur_addr);
            } else {
                events_.add(frame_, SPU_EVENT_END, v_, voice_.cur_addr);
                envelope_.phase = SPU_ENV_RELEASE;
                envelope_.counter = 0;
                envelope_.level = 0;
            }
        }
        uint32_t address = voice_.cur_addr & SPU_RAM_MASK;
        if (address > LAST_BLOCK_START) address = 0;
        if (irq_watch_armed() && irq_watch_raise(address, 16)) events_.add(frame_, SPU_EVENT_IRQ, v_, 0);
        span_.block_address[++span_.blocks] = address;
        const uint8_t flags = spu.ram[address + 1];
        if (flags & SPU_BLOCK_LOOP_START) {
            voice_.repeat_addr = address;
            spu_reg(spu_voice_reg(v_, SPU_VOICE_REPEAT)) = static_cast<uint16_t>(address >> 3);
        }
        voice_.block_flags = flags;
        voice_.cur_addr = (address + 16) & SPU_RAM_MASK;
        if (flags & SPU_BLOCK_END) spu.endx_latch |= 1u << v_;
        position_ = 0;
    }

    void add_run(uint32_t position, uint32_t step, int frames) {
        const int16_t volume_l = current_volume(setup_.volume_setting_l, sweep_l_);
        const int16_t volume_r = current_volume(setup_.volume_setting_r, sweep_r_);
        if (span_.run_count > 0) {
            VoiceRun& last = span_.runs[span_.run_count - 1];
            if (last.first_frame + last.frames == frame_ && last.position + last.frames * last.step == position &&
                last.step == step && last.envelope == envelope_.level && last.volume_l == volume_l &&
                last.volume_r == volume_r) {
                last.frames = static_cast<int16_t>(last.frames + frames);
                return;
            }
        }
        span_.runs[span_.run_count++] = {position,
                                         step,
                                         static_cast<int16_t>(frame_),
                                         static_cast<int16_t>(frames),
                                         envelope_.level,
                                         volume_l,
                                         volume_r};
    }

    // The stream position of the current block's first sample.
    uint32_t block_start() const { return static_cast<uint32_t>(SPU_BLOCK_SAMPLES * span_.blocks) << 12; }

    // The pitch as one position in the block, sample << 12 plus the
    // counter, while the counter holds less than a sample.
    uint32_t pitch_position() const { return static_cast<uint32_t>(position_) << 12 | counter_; }

    // A position back into sample and counter: at most the block's end, the
    // rest waiting in the counter.
    void set_pitch_position(uint32_t position) {
        position_ = static_cast<int32_t>(std::min(position >> 12, static_cast<uint32_t>(SPU_BLOCK_SAMPLES)));
        counter_ = position - (static_cast<uint32_t>(position_) << 12);
    }

    SpuVoice& voice_;
    const int v_;
    const VoiceSetup& setup_;
    VoiceSpan& span_;
    SpanEvents& events_;
    SweepEnvelope& sweep_l_;
    SweepEnvelope& sweep_r_;
    EnvelopeState envelope_;
    int32_t position_;
    uint32_t counter_;
    int frame_ = 0;
};

}  // namespace

VoiceSetup voice_setup(int v, bool noise, bool reverb) {
    VoiceSetup setup;
    setup.envelope =
        voice_envelope(spu_voice_reg_value(v, SPU_VOICE_ADSR_LO), spu_voice_reg_value(v, SPU_VOICE_ADSR_HI));
    setup.pitch_step = spu_voice_reg_value(v, SPU_VOICE_PITCH) & 0x3FFFu;
    setup.volume_setting_l = spu_voice_reg_value(v, SPU_VOICE_VOL_L);
    setup.volume_setting_r = spu_voice_reg_value(v, SPU_VOICE_VOL_R);
    setup.sweep_rate_l = sweep_rate(setup.volume_setting_l);
    setup.sweep_rate_r = sweep_rate(setup.volume_setting_r);
    setup.sweeping = ((setup.volume_setting_l | setup.volume_setting_r) & 0x8000) != 0;
    setup.noise = noise;
    setup.reverb = reverb;
    return setup;
}

void walk_voice(int v, const VoiceSetup& setup, int frames, VoiceSpan& span, SpanEvents& events) {
    span.blocks = 0;
    span.run_count = 0;
    VoiceWalk(v, setup, span, events).walk(frames);
}

}  // namespace sound
