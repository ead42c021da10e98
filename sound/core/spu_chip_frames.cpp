#include "core/spu_chip_frames.hpp"

#include "core/spu_state.hpp"

#include <algorithm>
#include <bit>
#include <cstdlib>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace sound {

namespace {

constexpr uint32_t CAPTURE_BUFFER_BYTES = 0x400;
constexpr uint32_t CAPTURE_AREA_END = 4 * CAPTURE_BUFFER_BYTES;

int32_t clamp16(int32_t value) { return std::clamp(value, -32768, 32767); }

// Main volume of one side in use for a frame, taken before the frame's sweep
// step.
int32_t main_volume_frame(uint16_t setting, SweepEnvelope& env) {
    const int32_t volume = current_volume(setting, env);
    sweep_env_step(&env, setting);
    return volume;
}

// Records the events of frames first_frame to end_frame - 1.
void record_events(const FrameEvents& events, int first_frame, int end_frame) {
    for (int i = events.first[first_frame]; i < events.first[end_frame]; ++i) {
        const SpanEvent& event = events.events[i];
        if (event.kind == SPU_EVENT_IRQ) {
            record_irq_event();
        } else {
            record_voice_event(event.kind, event.voice, event.address);
        }
    }
}

CdFrame take_cd_frame(uint16_t control) {
    if (spu.cd_frame_count > 0) {
        const CdFrame frame = spu.cd_ring[spu.cd_read_pos];
        spu.cd_read_pos = spu.cd_read_pos + 1 == SPU_CD_RING_FRAMES ? 0 : spu.cd_read_pos + 1;
        --spu.cd_frame_count;
        return frame;
    }
    if ((control & SPU_CONTROL_CD_ENABLE) && spu.cd_push_frames != 0) ++spu.cd_underflow_frames;
    return CdFrame{};
}

// What a frame of CD input adds to the dry and reverb mixes.
struct CdTerms {
    int32_t dry_l = 0;
    int32_t dry_r = 0;
    int32_t reverb_l = 0;
    int32_t reverb_r = 0;
};

CdTerms cd_terms(const ChipSetup& chip, const CdFrame& cd) {
    CdTerms terms;
    if (chip.control & SPU_CONTROL_CD_ENABLE) {
        terms.dry_l = (cd.left * chip.cd_volume_l) >> 15;
        terms.dry_r = (cd.right * chip.cd_volume_r) >> 15;
        if (chip.control & SPU_CONTROL_CD_REVERB) {
            terms.reverb_l = terms.dry_l;
            terms.reverb_r = terms.dry_r;
        }
    }
    return terms;
}

// The four capture buffers take the CD input and the outputs of voices 1 and
// 3 at capture_pos.
void write_capture(const int32_t (&values)[4]) {
    for (uint32_t i = 0; i < 4; ++i) {
        const uint32_t address = (spu.capture_pos + i * CAPTURE_BUFFER_BYTES) & SPU_RAM_MASK;
        irq_watch(address, 2);
        spu_ram_write16(address, static_cast<uint16_t>(values[i]));
    }
    spu.capture_pos = (spu.capture_pos + 2) & (CAPTURE_BUFFER_BYTES - 1);
}

// The reverb runs every second frame on the average of two frames' input;
// its output is averaged with the one before.
[[gnu::always_inline]] inline void reverb_output(const ChipSetup& chip, int32_t in_l, int32_t in_r, int32_t& out_l,
                                                 int32_t& out_r) {
    if (spu.rev_phase == 0) {
        spu.rev_in_hold_l = in_l;
        spu.rev_in_hold_r = in_r;
        out_l = spu.rev_out_l;
        out_r = spu.rev_out_r;
        spu.rev_phase = 1;
        return;
    }
    const int32_t old_l = spu.rev_out_l;
    const int32_t old_r = spu.rev_out_r;
    reverb_step(chip.reverb, clamp16((in_l + spu.rev_in_hold_l) >> 1), clamp16((in_r + spu.rev_in_hold_r) >> 1),
                (chip.control & SPU_CONTROL_REVERB_WRITE) != 0);
    out_l = (old_l + spu.rev_out_l) >> 1;
    out_r = (old_r + spu.rev_out_r) >> 1;
    spu.rev_phase = 0;
}

int32_t output_sample(int32_t main_volume, int32_t reverb, int32_t dry) {
    const int32_t mixed = clamp16(reverb + dry);
    return std::min((main_volume * mixed) >> 15, 32767);
}

// Writes a frame and returns its peak magnitude, counting a frame that is
// not silent.
int32_t output_frame(int16_t* out, int32_t left, int32_t right) {
    out[0] = static_cast<int16_t>(left);
    out[1] = static_cast<int16_t>(right);
    const int32_t frame_peak = std::max(std::abs(left), std::abs(right));
    spu.nonzero_frames += frame_peak > 0;
    return frame_peak;
}

// The stages frame after frame, in the chip's order: for a span whose
// capture writes or reverb accesses can raise the IRQ, or whose reverb work
// area takes in the capture buffers.
int32_t chip_frames_in_order(const ChipSetup& chip, const SpanMix& mix, const FrameEvents& events, int16_t* out,
                             int frames) {
    int32_t span_peak = 0;
    for (int f = 0; f < frames; ++f) {
        const int32_t main_l = main_volume_frame(chip.main_setting_l, spu.sweep_main_env[0]);
        const int32_t main_r = main_volume_frame(chip.main_setting_r, spu.sweep_main_env[1]);
        record_events(events, f, f + 1);
        const CdFrame cd = take_cd_frame(chip.control);
        const CdTerms terms = cd_terms(chip, cd);
        write_capture({cd.left, cd.right, mix.voice_1[f], mix.voice_3[f]});
        int32_t reverb_l = 0;
        int32_t reverb_r = 0;
        reverb_output(chip, mix.reverb_l[f] + terms.reverb_l, mix.reverb_r[f] + terms.reverb_r, reverb_l, reverb_r);
        const int32_t dry_l = mix.plain_l[f] + mix.reverb_l[f] + terms.dry_l;
        const int32_t dry_r = mix.plain_r[f] + mix.reverb_r[f] + terms.dry_r;
        span_peak = std::max(span_peak, output_frame(out + 2 * f, output_sample(main_l, reverb_l, dry_l),
                                                     output_sample(main_r, reverb_r, dry_r)));
    }
    return span_peak;
}

// The frame stages live with the rest of the chip state.
FrameStages& stages = spu.frame_stages;

void main_volumes(uint16_t setting, SweepEnvelope& env, int16_t* volume, int frames) {
    if (!(setting & 0x8000)) {
        std::fill_n(volume, frames, static_cast<int16_t>(current_volume(setting, env)));
        return;
    }
    for (int f = 0; f < frames; ++f) volume[f] = static_cast<int16_t>(main_volume_frame(setting, env));
}

void take_cd_frames(uint16_t control, CdFrame* cd, int frames) {
    if (spu.cd_frame_count == 0) {
        // An empty ring stays empty: silence, and an underflow a frame.
        std::fill_n(cd, frames, CdFrame{});
        if ((control & SPU_CONTROL_CD_ENABLE) && spu.cd_push_frames != 0) spu.cd_underflow_frames += frames;
        return;
    }
    for (int f = 0; f < frames; ++f) cd[f] = take_cd_frame(control);
}

// The capture buffers one after the other: each takes its value of every
// frame at the frame's position. The positions are even and inside the
// buffers (an odd capture_pos takes the frame-by-frame form).
void write_capture_buffers(const SpanMix& mix, const CdFrame* cd, int frames) {
    const uint32_t start = spu.capture_pos;
    const auto fill = [&](uint32_t buffer, auto value_of) {
        uint32_t position = start;
        for (int f = 0; f < frames; ++f) {
            spu_ram_store16(buffer + position, value_of(f));
            position = (position + 2) & (CAPTURE_BUFFER_BYTES - 1);
        }
        spu.capture_pos = position;
    };
    fill(0 * CAPTURE_BUFFER_BYTES, [&](int f) { return cd[f].left; });
    fill(1 * CAPTURE_BUFFER_BYTES, [&](int f) { return cd[f].right; });
    fill(2 * CAPTURE_BUFFER_BYTES, [&](int f) { return mix.voice_1[f]; });
    fill(3 * CAPTURE_BUFFER_BYTES, [&](int f) { return mix.voice_3[f]; });
}

// The dry mix and the reverb input of each frame.
void mix_inputs(const ChipSetup& chip, const SpanMix& mix, int frames) {
    if (!(chip.control & SPU_CONTROL_CD_ENABLE)) {
        for (int f = 0; f < frames; ++f) {
            stages.dry_l[f] = mix.plain_l[f] + mix.reverb_l[f];
            stages.dry_r[f] = mix.plain_r[f] + mix.reverb_r[f];
        }
        std::copy_n(mix.reverb_l, frames, stages.reverb_l);
        std::copy_n(mix.reverb_r, frames, stages.reverb_r);
        return;
    }
    for (int f = 0; f < frames; ++f) {
        const CdTerms terms = cd_terms(chip, stages.cd[f]);
        stages.dry_l[f] = mix.plain_l[f] + mix.reverb_l[f] + terms.dry_l;
        stages.dry_r[f] = mix.plain_r[f] + mix.reverb_r[f] + terms.dry_r;
        stages.reverb_l[f] = mix.reverb_l[f] + terms.reverb_l;
        stages.reverb_r[f] = mix.reverb_r[f] + terms.reverb_r;
    }
}

// reverb_output over the frames, each frame's input replaced by its output.
void reverb_outputs(const ChipSetup& chip, int frames) {
    for (int f = 0; f < frames; ++f) {
        reverb_output(chip, stages.reverb_l[f], stages.reverb_r[f], stages.reverb_l[f], stages.reverb_r[f]);
    }
}

#if defined(__SSE2__)

// Four frames of output from frame f on, as output_sample and output_frame
// make them, left and right side by side in 16-bit lanes; returns the
// frames' peaks in the low halves of 32-bit lanes and counts the frames
// that are not silent.
__m128i output_four(int16_t* out, int f) {
    const auto load = [f](const int32_t* values) {
        return _mm_loadu_si128(reinterpret_cast<const __m128i*>(values + f));
    };
    const auto pair = [](__m128i left, __m128i right) { return _mm_unpacklo_epi16(left, right); };
    // The saturating pack is the clamp of reverb + dry to 16 bits.
    const auto mixed_side = [&](const int32_t* reverb, const int32_t* dry) {
        return _mm_packs_epi32(_mm_add_epi32(load(reverb), load(dry)), _mm_setzero_si128());
    };
    const __m128i mixed = pair(mixed_side(stages.reverb_l, stages.dry_l), mixed_side(stages.reverb_r, stages.dry_r));
    const __m128i main = pair(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(stages.main_l + f)),
                              _mm_loadl_epi64(reinterpret_cast<const __m128i*>(stages.main_r + f)));
    // (main x mixed) >> 15 lies between -32767 and 32768: the saturating
    // pack back to 16 bits is the min with 32767.
    const __m128i low = _mm_mullo_epi16(main, mixed);
    const __m128i high = _mm_mulhi_epi16(main, mixed);
    const __m128i samples = _mm_packs_epi32(_mm_srai_epi32(_mm_unpacklo_epi16(low, high), 15),
                                            _mm_srai_epi32(_mm_unpackhi_epi16(low, high), 15));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 2 * f), samples);
    // No sample is -32768, so every magnitude fits 16 bits.
    const __m128i magnitude = _mm_max_epi16(samples, _mm_sub_epi16(_mm_setzero_si128(), samples));
    const __m128i frame_peak = _mm_and_si128(_mm_max_epi16(magnitude, _mm_srli_epi32(magnitude, 16)),
                                             _mm_set1_epi32(0xFFFF));
    const int loud = _mm_movemask_ps(_mm_castsi128_ps(_mm_cmpgt_epi32(frame_peak, _mm_setzero_si128())));
    spu.nonzero_frames += static_cast<uint64_t>(std::popcount(static_cast<unsigned>(loud)));
    return frame_peak;
}

#endif

int32_t output_frames(int16_t* out, int frames) {
    int32_t span_peak = 0;
    int f = 0;
#if defined(__SSE2__)
    __m128i peaks = _mm_setzero_si128();
    for (; f + 4 <= frames; f += 4) peaks = _mm_max_epi16(peaks, output_four(out, f));
    alignas(16) int32_t four_peaks[4];
    _mm_store_si128(reinterpret_cast<__m128i*>(four_peaks), peaks);
    span_peak = *std::max_element(four_peaks, four_peaks + 4);
#endif
    for (; f < frames; ++f) {
        const int32_t left = output_sample(stages.main_l[f], stages.reverb_l[f], stages.dry_l[f]);
        const int32_t right = output_sample(stages.main_r[f], stages.reverb_r[f], stages.dry_r[f]);
        span_peak = std::max(span_peak, output_frame(out + 2 * f, left, right));
    }
    return span_peak;
}

// The stages one after the other over all frames of the span. This keeps
// the chip's order while no stage can see another's effect: the IRQ watch
// is not armed (so no event or flag comes from the capture writes or the
// reverb), the reverb work area lies past the capture buffers, and the
// capture position is even.
int32_t chip_frames_by_stage(const ChipSetup& chip, const SpanMix& mix, const FrameEvents& events, int16_t* out,
                             int frames) {
    record_events(events, 0, frames);
    main_volumes(chip.main_setting_l, spu.sweep_main_env[0], stages.main_l, frames);
    main_volumes(chip.main_setting_r, spu.sweep_main_env[1], stages.main_r, frames);
    take_cd_frames(chip.control, stages.cd, frames);
    write_capture_buffers(mix, stages.cd, frames);
    mix_inputs(chip, mix, frames);
    reverb_outputs(chip, frames);
    return output_frames(out, frames);
}

}  // namespace

void SpanMix::clear(int frames) {
    for (int32_t* sum : {plain_l, plain_r, reverb_l, reverb_r}) std::fill_n(sum, frames, 0);
    std::fill_n(voice_1, frames, int16_t{0});
    std::fill_n(voice_3, frames, int16_t{0});
}

ChipSetup chip_setup() {
    ChipSetup chip;
    chip.control = spu_reg(SPU_CONTROL);
    chip.main_setting_l = spu_reg(SPU_MAIN_VOL_L);
    chip.main_setting_r = spu_reg(SPU_MAIN_VOL_R);
    chip.cd_volume_l = static_cast<int16_t>(spu_reg(SPU_CD_VOL_L));
    chip.cd_volume_r = static_cast<int16_t>(spu_reg(SPU_CD_VOL_R));
    chip.reverb = reverb_setup();
    return chip;
}

int32_t chip_frames(const ChipSetup& chip, const SpanMix& mix, const FrameEvents& events, int16_t* out, int frames) {
    const bool apart = !irq_watch_armed() && chip.reverb.base >= CAPTURE_AREA_END && (spu.capture_pos & 1) == 0;
    return apart ? chip_frames_by_stage(chip, mix, events, out, frames)
                 : chip_frames_in_order(chip, mix, events, out, frames);
}

}  // namespace sound
