// The mix of a walked voice: each run's samples, interpolated at its
// positions or taken from the noise generator, times its envelope level and
// then times each of its volumes, added to the span's sums.

#include "core/spu_gauss_table.hpp"
#include "core/spu_voice_span.hpp"

#include <algorithm>
#include <array>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace sound {

namespace {

// The interpolation weights of each phase in the order of the samples they
// weigh, n-3 to n, in entries of 16 bytes.
struct InterpolationTaps {
    alignas(16) int16_t weight[8];
};

constexpr std::array<InterpolationTaps, 256> make_interpolation_taps() {
    std::array<InterpolationTaps, 256> taps{};
    for (int i = 0; i < 256; ++i) {
        taps[i] = {{spu_gauss_table[255 - i], spu_gauss_table[511 - i], spu_gauss_table[256 + i], spu_gauss_table[i],
                    0, 0, 0, 0}};
    }
    return taps;
}

constexpr std::array<InterpolationTaps, 256> INTERPOLATION_TAPS = make_interpolation_taps();

// The four samples that interpolation weighs at a stream position and their
// weights: the window ends at the position's sample (bits 12 and up), the
// weights are those of its phase (bits 4-11, which are also the byte offset
// of the phase's entry).
const int16_t* window(const int16_t* stream, uint32_t position) { return stream + (position >> 12); }
const int16_t* weights(uint32_t position) {
    const auto* table = reinterpret_cast<const unsigned char*>(INTERPOLATION_TAPS.data());
    return reinterpret_cast<const int16_t*>(table + (position & 0xFF0));
}

int32_t clamp16(int32_t value) { return std::clamp(value, -32768, 32767); }

// Where a voice's outputs go: the sums of its side of the mix, and its own
// capture buffer (null for most voices).
struct MixTargets {
    int32_t* left;
    int32_t* right;
    int16_t* captured;
};

// A run one frame at a time, with the chip's arithmetic as it stands:
// Gaussian interpolation summed in 32 bits, the product with the level
// clamped to 16 bits.
void mix_run_by_frame(const VoiceRun& run, const int16_t* stream, const int16_t* noise, const MixTargets& to) {
    uint32_t position = run.position;
    for (int f = run.first_frame; f < run.first_frame + run.frames; ++f, position += run.step) {
        int32_t sample = 0;
        if (noise != nullptr) {
            sample = noise[f];
        } else {
            const int16_t* x = window(stream, position);
            const int16_t* w = weights(position);
            sample = (w[0] * x[0] + w[1] * x[1] + w[2] * x[2] + w[3] * x[3]) >> 15;
        }
        const int32_t y = clamp16((sample * run.envelope) >> 15);
        if (to.captured != nullptr) to.captured[f] = static_cast<int16_t>(y);
        to.left[f] += (y * run.volume_l) >> 15;
        to.right[f] += (y * run.volume_r) >> 15;
    }
}

#if defined(__SSE2__)

// The same, four frames at a time in 32-bit lanes. The weights of a phase
// lie between -1 and 22963 and add up to less than 32768 in magnitude, so
// each pair of products and their sum fit 32 bits, and the interpolated
// sample (like a noise value) fits 16 bits. Its product with a level up to
// 0x7FFF, shifted by 15, fits 16 bits too: the clamp has nothing to do, and
// both products are 16 by 16 bits.

// (a x b) >> 15 for the four low 16-bit lanes of a and b, as 32-bit lanes.
__m128i scale4(__m128i a, __m128i b) {
    const __m128i low = _mm_mullo_epi16(a, b);
    const __m128i high = _mm_mulhi_epi16(a, b);
    return _mm_srai_epi32(_mm_unpacklo_epi16(low, high), 15);
}

__m128i load4(const int16_t* values) { return _mm_loadl_epi64(reinterpret_cast<const __m128i*>(values)); }

// Four 32-bit lanes narrowed to 16 bits, exact for values that fit.
__m128i narrow4(__m128i lanes) { return _mm_packs_epi32(lanes, lanes); }

void add4(int32_t* sum, __m128i lanes) {
    __m128i* at = reinterpret_cast<__m128i*>(sum);
    _mm_storeu_si128(at, _mm_add_epi32(_mm_loadu_si128(at), lanes));
}

// Four 16-bit values from a and four from b in one register.
__m128i load4_4(const int16_t* a, const int16_t* b) {
    return _mm_castpd_si128(_mm_loadh_pd(_mm_castsi128_pd(load4(a)), reinterpret_cast<const double*>(b)));
}

// The interpolated samples at four positions.
[[gnu::always_inline]] inline __m128i interpolate4(const int16_t* stream, uint32_t p0, uint32_t p1, uint32_t p2,
                                                   uint32_t p3) {
    // Each multiply-add of 16-bit pairs gives a frame's two halves of the
    // sum, w0 x0 + w1 x1 and w2 x2 + w3 x3, for two frames.
    const __m128i frames_01 = _mm_madd_epi16(load4_4(window(stream, p0), window(stream, p1)),
                                             load4_4(weights(p0), weights(p1)));
    const __m128i frames_23 = _mm_madd_epi16(load4_4(window(stream, p2), window(stream, p3)),
                                             load4_4(weights(p2), weights(p3)));
    const __m128 a = _mm_castsi128_ps(frames_01);
    const __m128 b = _mm_castsi128_ps(frames_23);
    const __m128i first_halves = _mm_castps_si128(_mm_shuffle_ps(a, b, _MM_SHUFFLE(2, 0, 2, 0)));
    const __m128i second_halves = _mm_castps_si128(_mm_shuffle_ps(a, b, _MM_SHUFFLE(3, 1, 3, 1)));
    return _mm_srai_epi32(_mm_add_epi32(first_halves, second_halves), 15);
}

// A run as the mix of four frames at a time takes it.
struct FourFrameMix {
    const int16_t* stream;
    const int16_t* noise;  // null for an interpolating voice
    MixTargets to;
    __m128i level;
    __m128i volume_l;
    __m128i volume_r;
};

// Four frames from frame f on, at positions p0 to p3; keep masks the lanes
// that belong to the run.
[[gnu::always_inline]] inline void mix_four(const FourFrameMix& m, int f, uint32_t p0, uint32_t p1, uint32_t p2,
                                            uint32_t p3, __m128i keep) {
    const __m128i samples = m.noise != nullptr ? load4(m.noise + f) : narrow4(interpolate4(m.stream, p0, p1, p2, p3));
    const __m128i y = _mm_and_si128(narrow4(scale4(samples, m.level)), keep);
    if (m.to.captured != nullptr) _mm_storel_epi64(reinterpret_cast<__m128i*>(m.to.captured + f), y);
    add4(m.to.left + f, scale4(y, m.volume_l));
    add4(m.to.right + f, scale4(y, m.volume_r));
}

// A run with a level up to 0x7FFF, four frames at a time. The last group
// may have fewer: its extra lanes repeat the last position (which keeps
// them inside the stream) and are masked to 0, which adds nothing to the
// sums; the capture buffer's extra entries are written by the run after or
// stay 0. The span's arrays have room for them.
void mix_run_by_four(const VoiceRun& run, const int16_t* stream, const int16_t* noise, const MixTargets& to) {
    const FourFrameMix m{stream,
                         noise,
                         to,
                         _mm_set1_epi16(static_cast<int16_t>(run.envelope)),
                         _mm_set1_epi16(run.volume_l),
                         _mm_set1_epi16(run.volume_r)};
    const uint32_t step = run.step;
    const int end = run.first_frame + run.frames;
    int f = run.first_frame;
    uint32_t p = run.position;
    const __m128i all = _mm_set1_epi16(-1);
    for (; f + 4 <= end; f += 4, p += 4 * step) mix_four(m, f, p, p + step, p + 2 * step, p + 3 * step, all);
    if (f < end) {
        const int count = end - f;
        const uint32_t last = p + static_cast<uint32_t>(count - 1) * step;
        const __m128i lanes = _mm_setr_epi16(0, 1, 2, 3, 4, 5, 6, 7);
        const __m128i keep = _mm_cmpgt_epi16(_mm_set1_epi16(static_cast<int16_t>(count)), lanes);
        mix_four(m, f, p, count > 1 ? p + step : last, count > 2 ? p + 2 * step : last, last, keep);
    }
}

#endif

}  // namespace

void mix_voice(const VoiceSpan& span, const VoiceSetup& setup, const int16_t* noise, int32_t* left, int32_t* right,
               int16_t* captured) {
    const MixTargets to{left, right, captured};
    for (int r = 0; r < span.run_count; ++r) {
        const VoiceRun& run = span.runs[r];
        const int16_t* run_noise = setup.noise ? noise : nullptr;
#if defined(__SSE2__)
        if (run.envelope <= 0x7FFF) {
            mix_run_by_four(run, span.stream, run_noise, to);
            continue;
        }
#endif
        mix_run_by_frame(run, span.stream, run_noise, to);
    }
}

}  // namespace sound
