#include "core/spu_reverb.hpp"
#include "core/spu_state.hpp"
#include "core/spu_voice_span.hpp"

#include <algorithm>
#include <bit>
#include <cstdlib>

namespace sound {

namespace {

constexpr uint32_t LAST_BLOCK_START = 0x7FFF0;
constexpr uint32_t CAPTURE_BUFFER_BYTES = 0x400;
constexpr uint32_t CAPTURE_AREA_END = 4 * CAPTURE_BUFFER_BYTES;

int32_t clamp16(int32_t value) { return std::clamp(value, -32768, 32767); }

uint32_t reg_pair(uint32_t low_address) {
    return spu_reg(low_address) | (uint32_t{spu_reg(low_address + 2)} << 16);
}

// What the voices of a span give its frames.
struct SpanMix {
    int32_t plain_l[SPAN_ARRAY_FRAMES];   // voices that do not feed the reverb
    int32_t plain_r[SPAN_ARRAY_FRAMES];
    int32_t reverb_l[SPAN_ARRAY_FRAMES];  // voices that feed it
    int32_t reverb_r[SPAN_ARRAY_FRAMES];
    int16_t voice_1[SPAN_ARRAY_FRAMES];   // outputs of voices 1 and 3 for the capture buffers
    int16_t voice_3[SPAN_ARRAY_FRAMES];
    int16_t noise[SPAN_ARRAY_FRAMES];     // noise_lfsr as each frame starts

    void clear(int frames) {
        for (int32_t* sum : {plain_l, plain_r, reverb_l, reverb_r}) std::fill_n(sum, frames, 0);
        std::fill_n(voice_1, frames, int16_t{0});
        std::fill_n(voice_3, frames, int16_t{0});
    }
};

// The work storage of a span, too large for the stack.
struct SpanWork {
    VoiceSpan voices[SPU_VOICE_COUNT];
    SpanEvents events;
    SpanEvent ordered[sizeof(SpanEvents::list) / sizeof(SpanEvent)];
    int frame_events[SPAN_FRAMES + 1];  // the ordered events of frame f start at frame_events[f]
    SpanMix mix;
};

SpanWork work;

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

// The four capture buffers take the CD input and the outputs of voices 1 and
// 3 at capture_pos.
void write_capture(const int32_t (&values)[4]) {
    if ((capture_pos & 1) == 0 && !irq_watch_armed()) {
        // An even position inside the buffers: plain 16-bit stores.
        for (uint32_t i = 0; i < 4; ++i) spu_ram_store16(capture_pos + i * CAPTURE_BUFFER_BYTES, values[i]);
    } else {
        for (uint32_t i = 0; i < 4; ++i) {
            const uint32_t address = (capture_pos + i * CAPTURE_BUFFER_BYTES) & SPU_RAM_MASK;
            irq_watch(address, 2);
            spu_ram_write16(address, static_cast<uint16_t>(values[i]));
        }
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

// Main volume of one side in use for a frame, taken before the frame's sweep
// step.
int32_t main_volume_frame(uint16_t setting, SweepEnvelope& env) {
    const int32_t volume = current_volume(setting, env);
    sweep_env_step(&env, setting);
    return volume;
}

// Whether the byte ranges [first, first + length) and [zone_start, zone_end)
// share a byte.
bool overlaps(uint32_t first, uint32_t length, uint32_t zone_start, uint32_t zone_end) {
    return first < zone_end && zone_start < first + length;
}

// The chip's work for one call: the registers read once, the voices that
// play, and the spans of frames.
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
            const uint32_t bit = 1u << v;
            if (voices[v].active) active_mask_ |= bit;
            if ((spu_voice_reg_value(v, SPU_VOICE_VOL_L) | spu_voice_reg_value(v, SPU_VOICE_VOL_R)) & 0x8000) {
                sweep_mask_ |= bit;
            }
            if ((active_mask_ | sweep_mask_) & bit) {
                setups_[v] = voice_setup(v, (noise_mask & bit) != 0, (reverb_mask & bit) != 0);
            }
        }
    }

    // Renders count frames and returns their peak magnitude.
    int32_t render(int16_t* out, int count) {
        int32_t call_peak = 0;
        for (int done = 0; done < count;) {
            const int frames = span_frames(count - done);
            make_noise(frames);
            work.mix.clear(frames);
            work.events.count = 0;
            if (active_mask_ != 0) play_voices(frames);
            order_events(frames);
            call_peak = std::max(call_peak, chip_frames(out + 2 * done, frames));
            done += frames;
        }
        return call_peak;
    }

private:
    // Frames of the next span. Its voices fetch their blocks before its
    // frames write sound RAM and raise the IRQ, which keeps the chip's order
    // only while no block a voice may fetch lies where the span writes (the
    // capture buffers, the reverb work area while reverb writes are on) or,
    // with the IRQ watch armed, at the IRQ address. Otherwise the span is one
    // frame, which keeps the order as it is.
    int span_frames(int remaining) const {
        const int frames = std::min(remaining, SPAN_FRAMES);
        if (frames == 1) return 1;
        for (uint32_t mask = active_mask_; mask != 0; mask &= mask - 1) {
            if (!fetches_clear(voices[std::countr_zero(mask)], frames)) return 1;
        }
        return frames;
    }

    // A voice fetches at most one block a frame: blocks in turn from its
    // next address or from its repeat address (or from 0 past the last
    // block), so its fetches in frames frames lie within 16 x frames bytes of
    // one of them.
    bool fetches_clear(const SpuVoice& voice, int frames) const {
        const uint32_t reach = 16 * static_cast<uint32_t>(frames);
        const uint32_t next = voice.cur_addr & SPU_RAM_MASK;
        const uint32_t repeat = voice.repeat_addr & SPU_RAM_MASK;
        const bool wraps = next + reach > LAST_BLOCK_START || repeat + reach > LAST_BLOCK_START;
        return range_clear(next, reach) && range_clear(repeat, reach) && (!wraps || range_clear(0, reach));
    }

    bool range_clear(uint32_t first, uint32_t length) const {
        if (overlaps(first, length, 0, CAPTURE_AREA_END)) return false;
        if ((control_ & SPU_CONTROL_REVERB_WRITE) && overlaps(first, length, reverb_.base, SPU_RAM_BYTES)) return false;
        if (irq_watch_armed()) {
            const uint32_t irq = uint32_t{spu_reg(SPU_IRQ_ADDRESS)} * 8;
            if (overlaps(first, length, irq, irq + 8)) return false;
        }
        return true;
    }

    // The noise generator's value as each frame starts, and its steps.
    void make_noise(int frames) {
        for (int f = 0; f < frames; ++f) {
            work.mix.noise[f] = static_cast<int16_t>(noise_lfsr);
            step_noise(control_);
        }
    }

    // The voices' passes over the span. The voice sweeps step in every frame
    // that starts with a voice active: the walk steps those of the voice it
    // walks, the rest step here.
    void play_voices(int frames) {
        int walked[SPU_VOICE_COUNT];
        int walked_count = 0;
        int sweep_frames = 0;
        for (uint32_t mask = active_mask_; mask != 0; mask &= mask - 1) {
            const int v = std::countr_zero(mask);
            walk_voice(v, setups_[v], frames, work.voices[v], work.events);
            walked[walked_count++] = v;
            sweep_frames = std::max(sweep_frames, work.voices[v].active_frames);
        }
        prefetch_event_records(static_cast<uint32_t>(work.events.count));
        for (uint32_t mask = sweep_mask_; mask != 0; mask &= mask - 1) {
            const int v = std::countr_zero(mask);
            const int stepped = (active_mask_ >> v) & 1 ? work.voices[v].active_frames : 0;
            const VoiceSetup& setup = setups_[v];
            sweep_advance(sweep_voice_env[2 * v], setup.volume_setting_l, setup.sweep_rate_l, sweep_frames - stepped);
            sweep_advance(sweep_voice_env[2 * v + 1], setup.volume_setting_r, setup.sweep_rate_r,
                          sweep_frames - stepped);
        }
        decode_voice_blocks(walked, walked_count, work.voices);
        SpanMix& mix = work.mix;
        for (int i = 0; i < walked_count; ++i) {
            const int v = walked[i];
            const VoiceSetup& setup = setups_[v];
            int16_t* captured = v == 1 ? mix.voice_1 : v == 3 ? mix.voice_3 : nullptr;
            mix_voice(work.voices[v], setup, mix.noise, setup.reverb ? mix.reverb_l : mix.plain_l,
                      setup.reverb ? mix.reverb_r : mix.plain_r, captured);
            if (!voices[v].active) active_mask_ &= ~(1u << v);
        }
    }

    // Sorts the span's events by frame, keeping their order within a frame.
    void order_events(int frames) {
        int* first = work.frame_events;
        std::fill_n(first, frames + 1, 0);
        const SpanEvents& events = work.events;
        for (int i = 0; i < events.count; ++i) ++first[events.list[i].frame + 1];
        for (int f = 0; f < frames; ++f) first[f + 1] += first[f];
        int next[SPAN_FRAMES];
        std::copy_n(first, frames, next);
        for (int i = 0; i < events.count; ++i) work.ordered[next[events.list[i].frame]++] = events.list[i];
    }

    // The rest of the chip, frame by frame, over the voices' sums; returns
    // the span's peak magnitude.
    int32_t chip_frames(int16_t* out, int frames) {
        const SpanMix& mix = work.mix;
        const bool main_sweeps = (main_setting_l_ | main_setting_r_) & 0x8000;
        int32_t main_l = current_volume(main_setting_l_, sweep_main_env[0]);
        int32_t main_r = current_volume(main_setting_r_, sweep_main_env[1]);
        int32_t span_peak = 0;
        for (int f = 0; f < frames; ++f) {
            if (main_sweeps) {
                main_l = main_volume_frame(main_setting_l_, sweep_main_env[0]);
                main_r = main_volume_frame(main_setting_r_, sweep_main_env[1]);
            }
            if (work.frame_events[f] != work.frame_events[f + 1]) record_events(f);

            int32_t dry_l = mix.plain_l[f] + mix.reverb_l[f];
            int32_t dry_r = mix.plain_r[f] + mix.reverb_r[f];
            int32_t wet_l = mix.reverb_l[f];
            int32_t wet_r = mix.reverb_r[f];
            const CdFrame cd = take_cd_frame(control_);
            if (control_ & SPU_CONTROL_CD_ENABLE) {
                const int32_t cd_l = (cd.left * cd_volume_l_) >> 15;
                const int32_t cd_r = (cd.right * cd_volume_r_) >> 15;
                dry_l += cd_l;
                dry_r += cd_r;
                if (control_ & SPU_CONTROL_CD_REVERB) {
                    wet_l += cd_l;
                    wet_r += cd_r;
                }
            }
            write_capture({cd.left, cd.right, mix.voice_1[f], mix.voice_3[f]});

            int32_t reverb_l = 0;
            int32_t reverb_r = 0;
            reverb_output(reverb_, wet_l, wet_r, control_, reverb_l, reverb_r);

            const int32_t left = output_sample(main_l, reverb_l, dry_l);
            const int32_t right = output_sample(main_r, reverb_r, dry_r);
            out[2 * f] = static_cast<int16_t>(left);
            out[2 * f + 1] = static_cast<int16_t>(right);
            const int32_t frame_peak = std::max(std::abs(left), std::abs(right));
            nonzero_frames += frame_peak > 0;
            span_peak = std::max(span_peak, frame_peak);
        }
        return span_peak;
    }

    void record_events(int f) const {
        for (int i = work.frame_events[f]; i < work.frame_events[f + 1]; ++i) {
            const SpanEvent& event = work.ordered[i];
            if (event.kind == SPU_EVENT_IRQ) {
                record_irq_event();
            } else {
                record_voice_event(event.kind, event.voice, event.address);
            }
        }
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
        call_peak = Renderer().render(out, count);
    } else {
        // A disabled chip stands still and outputs silence.
        std::fill_n(out, 2 * static_cast<size_t>(count), int16_t{0});
    }
    render_frames += static_cast<uint64_t>(count);
    last_peak = call_peak;
    peak = std::max(peak, last_peak);
}

}  // namespace sound
