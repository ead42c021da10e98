#include "core/spu_chip_frames.hpp"
#include "core/spu_state.hpp"
#include "core/spu_voice_span.hpp"

#include <algorithm>
#include <bit>

namespace sound {

namespace {

constexpr uint32_t LAST_BLOCK_START = 0x7FFF0;
constexpr uint32_t CAPTURE_AREA_END = 0x1000;  // the four capture buffers

// The span work lives with the rest of the chip state.
SpanWork& work = spu.span_work;

void step_noise(uint16_t control) {
    spu.noise_timer -= 4 + ((control >> 8) & 3);
    if (spu.noise_timer >= 0) return;
    const uint16_t old = spu.noise_lfsr;
    const uint16_t feedback = 1 ^ (old >> 15) ^ (old >> 12) ^ (old >> 11) ^ (old >> 10);
    spu.noise_lfsr = static_cast<uint16_t>((old << 1) | (feedback & 1));
    const int32_t period = 0x20000 >> ((control >> 10) & 0xF);
    spu.noise_timer += period;
    if (spu.noise_timer < 0) spu.noise_timer += period;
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
    Renderer() : chip_(chip_setup()) {
        const uint32_t noise_mask = spu_reg_pair(SPU_NOISE_ON_LO);
        const uint32_t reverb_mask = spu_reg_pair(SPU_REVERB_ON_LO);
        for (int v = 0; v < SPU_VOICE_COUNT; ++v) {
            const uint32_t bit = 1u << v;
            if (spu.voices[v].active) active_mask_ |= bit;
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
            const FrameEvents events{work.ordered, work.frame_events};
            call_peak = std::max(call_peak, chip_frames(chip_, work.mix, events, out + 2 * done, frames));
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
            if (!fetches_clear(spu.voices[std::countr_zero(mask)], frames)) return 1;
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
        const bool reverb_writes = chip_.control & SPU_CONTROL_REVERB_WRITE;
        if (reverb_writes && overlaps(first, length, chip_.reverb.base, SPU_RAM_BYTES)) return false;
        if (irq_watch_armed()) {
            const uint32_t irq = uint32_t{spu_reg(SPU_IRQ_ADDRESS)} * 8;
            if (overlaps(first, length, irq, irq + 8)) return false;
        }
        return true;
    }

    // The noise generator's value as each frame starts, and its steps.
    void make_noise(int frames) {
        for (int f = 0; f < frames; ++f) {
            work.mix.noise[f] = static_cast<int16_t>(spu.noise_lfsr);
            step_noise(chip_.control);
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
            sweep_advance(spu.sweep_voice_env[2 * v], setup.volume_setting_l, setup.sweep_rate_l, sweep_frames - stepped);
            sweep_advance(spu.sweep_voice_env[2 * v + 1], setup.volume_setting_r, setup.sweep_rate_r,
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
            if (!spu.voices[v].active) active_mask_ &= ~(1u << v);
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

    const ChipSetup chip_;
    uint32_t active_mask_ = 0;
    uint32_t sweep_mask_ = 0;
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
    spu.render_frames += static_cast<uint64_t>(count);
    spu.last_peak = call_peak;
    spu.peak = std::max(spu.peak, spu.last_peak);
}

}  // namespace sound
