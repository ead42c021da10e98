// Eight ADPCM blocks of different voices decoded side by side, one block in
// each 16-bit lane: the filter chain runs from one sample to the next, so
// one block alone leaves most of the processor waiting, and eight of them
// keep it busy.

#include "core/spu_adpcm.hpp"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace sound {

namespace {

#if defined(__SSE2__)

// Interleaves the elements, Bits wide, of the low halves of two registers,
// or of their high halves.
template <int Bits, bool High>
__m128i interleave(__m128i a, __m128i b) {
    if constexpr (Bits == 8) return High ? _mm_unpackhi_epi8(a, b) : _mm_unpacklo_epi8(a, b);
    if constexpr (Bits == 16) return High ? _mm_unpackhi_epi16(a, b) : _mm_unpacklo_epi16(a, b);
    if constexpr (Bits == 32) return High ? _mm_unpackhi_epi32(a, b) : _mm_unpacklo_epi32(a, b);
    if constexpr (Bits == 64) return High ? _mm_unpackhi_epi64(a, b) : _mm_unpacklo_epi64(a, b);
}

// Eight rows (rows[0] to rows[7]) of elements Bits wide turned into
// columns, in three rounds of interleaving, each with elements twice as
// wide as the one before. Rows of eight 16-bit values give their eight
// columns; rows of sixteen bytes give columns in pairs, column 2j in the
// low half of out[j] and column 2j + 1 in its high half.
template <int Bits>
[[gnu::always_inline]] inline void transpose(const __m128i* rows, __m128i (&out)[8]) {
    constexpr int B1 = Bits;
    constexpr int B2 = 2 * Bits;
    constexpr int B4 = 4 * Bits;
    const __m128i a0 = interleave<B1, false>(rows[0], rows[1]);
    const __m128i a1 = interleave<B1, true>(rows[0], rows[1]);
    const __m128i a2 = interleave<B1, false>(rows[2], rows[3]);
    const __m128i a3 = interleave<B1, true>(rows[2], rows[3]);
    const __m128i a4 = interleave<B1, false>(rows[4], rows[5]);
    const __m128i a5 = interleave<B1, true>(rows[4], rows[5]);
    const __m128i a6 = interleave<B1, false>(rows[6], rows[7]);
    const __m128i a7 = interleave<B1, true>(rows[6], rows[7]);
    const __m128i b0 = interleave<B2, false>(a0, a2);
    const __m128i b1 = interleave<B2, true>(a0, a2);
    const __m128i b2 = interleave<B2, false>(a1, a3);
    const __m128i b3 = interleave<B2, true>(a1, a3);
    const __m128i b4 = interleave<B2, false>(a4, a6);
    const __m128i b5 = interleave<B2, true>(a4, a6);
    const __m128i b6 = interleave<B2, false>(a5, a7);
    const __m128i b7 = interleave<B2, true>(a5, a7);
    out[0] = interleave<B4, false>(b0, b4);
    out[1] = interleave<B4, true>(b0, b4);
    out[2] = interleave<B4, false>(b1, b5);
    out[3] = interleave<B4, true>(b1, b5);
    out[4] = interleave<B4, false>(b2, b6);
    out[5] = interleave<B4, true>(b2, b6);
    out[6] = interleave<B4, false>(b3, b7);
    out[7] = interleave<B4, true>(b3, b7);
}

#endif

}  // namespace

void decode_blocks(const BlockDecode* jobs, int count) {
#if defined(__SSE2__)
    // Lanes past count decode a silent block with a silent history and are
    // not stored.
    static const uint8_t silent_block[16] = {};
    __m128i rows[8];
    alignas(16) int16_t scale[BLOCK_LANES];       // 2^(12 - shift)
    alignas(16) int16_t filters[BLOCK_LANES][2];  // f0, f1
    alignas(16) int16_t history[BLOCK_LANES][2];  // hist1, hist2
    for (int i = 0; i < BLOCK_LANES; ++i) {
        const uint8_t* block = i < count ? jobs[i].block : silent_block;
        rows[i] = _mm_loadu_si128(reinterpret_cast<const __m128i*>(block));
        scale[i] = static_cast<int16_t>(1 << (12 - spu_block_shift(block[0])));
        const int filter = spu_block_filter(block[0]);
        filters[i][0] = SPU_FILTER_0[filter];
        filters[i][1] = SPU_FILTER_1[filter];
        history[i][0] = i < count ? *jobs[i].hist1 : int16_t{0};
        history[i][1] = i < count ? *jobs[i].hist2 : int16_t{0};
    }
    // bytes[j]: byte 2j of the eight blocks in its low half, byte 2j + 1 in
    // its high half.
    __m128i bytes[8];
    transpose<8>(rows, bytes);

    // Each 32-bit lane holds a pair of 16-bit values, so that one
    // multiply-add gives f0 * hist1 + f1 * hist2 per block, and another
    // 64 * nibble + 32 from the pair (nibble, 1); the sum shifted by 6 is
    // the sample (see decode_samples). A saturating pack to 16 bits is the
    // clamp, and the new samples interleaved with the ones before give the
    // next pairs (hist1, hist2).
    const __m128i nibble_scale = _mm_load_si128(reinterpret_cast<const __m128i*>(scale));
    const __m128i* f = reinterpret_cast<const __m128i*>(filters);
    const __m128i filter_low = _mm_load_si128(f);
    const __m128i filter_high = _mm_load_si128(f + 1);
    const __m128i* h = reinterpret_cast<const __m128i*>(history);
    __m128i history_low = _mm_load_si128(h);
    __m128i history_high = _mm_load_si128(h + 1);
    __m128i last = _mm_packs_epi32(_mm_srai_epi32(_mm_slli_epi32(history_low, 16), 16),
                                   _mm_srai_epi32(_mm_slli_epi32(history_high, 16), 16));
    const __m128i zero = _mm_setzero_si128();
    const __m128i ones = _mm_set1_epi16(1);
    const __m128i times_64_plus_32 = _mm_set1_epi32(32 << 16 | 64);
    __m128i samples[32];
    int n = 0;
    // nibble: a signed 4-bit value per block; times 2^(12 - shift) it is
    // (nibble << 12) >> shift exactly.
    const auto decode_step = [&](__m128i nibble) {
        const __m128i scaled = _mm_mullo_epi16(nibble, nibble_scale);
        const __m128i add_low = _mm_madd_epi16(_mm_unpacklo_epi16(scaled, ones), times_64_plus_32);
        const __m128i add_high = _mm_madd_epi16(_mm_unpackhi_epi16(scaled, ones), times_64_plus_32);
        const __m128i low = _mm_srai_epi32(_mm_add_epi32(_mm_madd_epi16(history_low, filter_low), add_low), 6);
        const __m128i high = _mm_srai_epi32(_mm_add_epi32(_mm_madd_epi16(history_high, filter_high), add_high), 6);
        const __m128i sample = _mm_packs_epi32(low, high);
        history_low = _mm_unpacklo_epi16(sample, last);
        history_high = _mm_unpackhi_epi16(sample, last);
        last = sample;
        samples[n++] = sample;
    };
    // A byte as 16-bit lanes holds two samples: the low nibble first.
    const auto decode_byte = [&](__m128i byte) {
        decode_step(_mm_srai_epi16(_mm_slli_epi16(byte, 12), 12));
        decode_step(_mm_srai_epi16(_mm_slli_epi16(byte, 8), 12));
    };
    // Bytes 2 to 15 hold the samples.
    for (int j = 1; j < 8; ++j) {
        decode_byte(_mm_unpacklo_epi8(bytes[j], zero));
        decode_byte(_mm_unpackhi_epi8(bytes[j], zero));
    }
    for (int n = SPU_BLOCK_SAMPLES; n < 32; ++n) samples[n] = zero;

    alignas(16) int16_t hist1[BLOCK_LANES];
    alignas(16) int16_t hist2[BLOCK_LANES];
    _mm_store_si128(reinterpret_cast<__m128i*>(hist1), samples[27]);
    _mm_store_si128(reinterpret_cast<__m128i*>(hist2), samples[26]);
    for (int chunk = 0; chunk < 4; ++chunk) {
        __m128i lanes[8];
        transpose<16>(samples + 8 * chunk, lanes);
        for (int i = 0; i < count; ++i) _mm_storeu_si128(reinterpret_cast<__m128i*>(jobs[i].out + 8 * chunk), lanes[i]);
    }
    for (int i = 0; i < count; ++i) {
        *jobs[i].hist1 = hist1[i];
        *jobs[i].hist2 = hist2[i];
    }
#else
    for (int i = 0; i < count; ++i) decode_samples(jobs[i].block, *jobs[i].hist1, *jobs[i].hist2, jobs[i].out);
#endif
}

}  // namespace sound
