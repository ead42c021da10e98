#include "core/spu_adpcm.hpp"

#include "core/spu_state.hpp"

#include <algorithm>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace sound {

namespace {

// The chip's filter pairs, by filter number.
constexpr int32_t FILTER_0[5] = {0, 60, 115, 98, 122};
constexpr int32_t FILTER_1[5] = {0, 0, -52, -55, -60};

// Each of the block's 28 nibbles (bytes 2-15, the low nibble of a byte
// first) as the top 4 bits of a 16-bit value, shifted right by shift. The
// nibbles land in scaled[4] to scaled[31]; the first four entries take the
// header and flag bytes and mean nothing.
void scale_nibbles(const uint8_t* block, int shift, int16_t (&scaled)[32]) {
#if defined(__SSE2__)
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(block));
    const __m128i zero = _mm_setzero_si128();
    const __m128i count = _mm_cvtsi32_si128(shift);
    const __m128i high_nibble = _mm_set1_epi16(static_cast<int16_t>(0xF000));
    // Eight bytes as 16-bit lanes: the low nibble goes up by 12, the high
    // one by 8; interleaved, they give the nibbles in order.
    for (int half = 0; half < 2; ++half) {
        const __m128i b = half == 0 ? _mm_unpacklo_epi8(bytes, zero) : _mm_unpackhi_epi8(bytes, zero);
        const __m128i low = _mm_slli_epi16(b, 12);
        const __m128i high = _mm_and_si128(_mm_slli_epi16(b, 8), high_nibble);
        __m128i* out = reinterpret_cast<__m128i*>(scaled + 16 * half);
        _mm_storeu_si128(out, _mm_sra_epi16(_mm_unpacklo_epi16(low, high), count));
        _mm_storeu_si128(out + 1, _mm_sra_epi16(_mm_unpackhi_epi16(low, high), count));
    }
#else
    for (int i = 0; i < 16; ++i) {
        scaled[2 * i] = static_cast<int16_t>(static_cast<int16_t>(static_cast<uint16_t>(block[i] << 12)) >> shift);
        scaled[2 * i + 1] = static_cast<int16_t>(static_cast<int16_t>(static_cast<uint16_t>((block[i] & 0xF0) << 8)) >> shift);
    }
#endif
}

// The block header's shift (13-15 act as 12) and filter (5 and up act as 0).
int header_shift(uint8_t header) { return std::min(header & 0xF, 12); }
int header_filter(uint8_t header) { return header >= 0x50 ? 0 : header >> 4; }

#if defined(__SSE2__)

// Transposes eight rows of eight 16-bit values: rows r0-r7 in, columns
// out in their place.
[[gnu::always_inline]] inline void transpose8x8(__m128i& r0, __m128i& r1, __m128i& r2, __m128i& r3, __m128i& r4,
                                                __m128i& r5, __m128i& r6, __m128i& r7) {
    // Pairs of rows interleaved by 16 bits, then by 32, then by 64.
    const __m128i a0 = _mm_unpacklo_epi16(r0, r1);
    const __m128i a1 = _mm_unpackhi_epi16(r0, r1);
    const __m128i a2 = _mm_unpacklo_epi16(r2, r3);
    const __m128i a3 = _mm_unpackhi_epi16(r2, r3);
    const __m128i a4 = _mm_unpacklo_epi16(r4, r5);
    const __m128i a5 = _mm_unpackhi_epi16(r4, r5);
    const __m128i a6 = _mm_unpacklo_epi16(r6, r7);
    const __m128i a7 = _mm_unpackhi_epi16(r6, r7);
    const __m128i b0 = _mm_unpacklo_epi32(a0, a2);
    const __m128i b1 = _mm_unpackhi_epi32(a0, a2);
    const __m128i b2 = _mm_unpacklo_epi32(a1, a3);
    const __m128i b3 = _mm_unpackhi_epi32(a1, a3);
    const __m128i b4 = _mm_unpacklo_epi32(a4, a6);
    const __m128i b5 = _mm_unpackhi_epi32(a4, a6);
    const __m128i b6 = _mm_unpacklo_epi32(a5, a7);
    const __m128i b7 = _mm_unpackhi_epi32(a5, a7);
    r0 = _mm_unpacklo_epi64(b0, b4);
    r1 = _mm_unpackhi_epi64(b0, b4);
    r2 = _mm_unpacklo_epi64(b1, b5);
    r3 = _mm_unpackhi_epi64(b1, b5);
    r4 = _mm_unpacklo_epi64(b2, b6);
    r5 = _mm_unpackhi_epi64(b2, b6);
    r6 = _mm_unpacklo_epi64(b3, b7);
    r7 = _mm_unpackhi_epi64(b3, b7);
}

// Eight rows of eight 16-bit values from rows[0] to rows[7], transposed
// into columns[0] to columns[7].
[[gnu::always_inline]] inline void transpose8x8(const __m128i* rows, __m128i* columns) {
    __m128i r0 = rows[0], r1 = rows[1], r2 = rows[2], r3 = rows[3];
    __m128i r4 = rows[4], r5 = rows[5], r6 = rows[6], r7 = rows[7];
    transpose8x8(r0, r1, r2, r3, r4, r5, r6, r7);
    columns[0] = r0;
    columns[1] = r1;
    columns[2] = r2;
    columns[3] = r3;
    columns[4] = r4;
    columns[5] = r5;
    columns[6] = r6;
    columns[7] = r7;
}

#endif

}  // namespace

void decode_samples(const uint8_t* block, int16_t& hist1, int16_t& hist2, int16_t* out) {
    const int shift = header_shift(block[0]);
    const int filter = header_filter(block[0]);
    alignas(16) int16_t scaled_bytes[32];
    scale_nibbles(block, shift, scaled_bytes);
    const int16_t* scaled = scaled_bytes + 4;

    if (filter == 0) {
        // No prediction: (0 + 32) >> 6 adds nothing and no value needs the clamp.
        std::memcpy(out, scaled, SPU_BLOCK_SAMPLES * sizeof(int16_t));
        hist1 = out[27];
        hist2 = out[26];
        return;
    }

    // sample = nibble + ((f0 * hist1 + f1 * hist2 + 32) >> 6), computed as
    // (f0 * hist1 + (f1 * hist2 + 64 * nibble + 32)) >> 6, which is the same
    // for an arithmetic shift and leaves one multiplication, one addition and
    // the shift between one sample and the next.
    const int32_t f0 = FILTER_0[filter];
    const int32_t f1 = FILTER_1[filter];
    int32_t h1 = hist1;
    int32_t h2 = hist2;
    // The clamp is rare: the samples go through without it while out_of_range
    // collects any bit above 15 of sample + 32768, and only a block that had
    // one is decoded again with the clamp.
    uint32_t out_of_range = 0;
    for (int i = 0; i < SPU_BLOCK_SAMPLES; i += 2) {
        const int32_t first = (f0 * h1 + (f1 * h2 + 64 * scaled[i] + 32)) >> 6;
        const int32_t second = (f0 * first + (f1 * h1 + 64 * scaled[i + 1] + 32)) >> 6;
        out_of_range |= static_cast<uint32_t>(first + 32768) | static_cast<uint32_t>(second + 32768);
        out[i] = static_cast<int16_t>(first);
        out[i + 1] = static_cast<int16_t>(second);
        h2 = first;
        h1 = second;
    }
    if (out_of_range > 0xFFFF) [[unlikely]] {
        h1 = hist1;
        h2 = hist2;
        for (int i = 0; i < SPU_BLOCK_SAMPLES; ++i) {
            const int32_t sample = std::clamp((f0 * h1 + (f1 * h2 + 64 * scaled[i] + 32)) >> 6, -32768, 32767);
            out[i] = static_cast<int16_t>(sample);
            h2 = h1;
            h1 = sample;
        }
    }
    hist1 = static_cast<int16_t>(h1);
    hist2 = static_cast<int16_t>(h2);
}

void decode_blocks(const BlockDecode* jobs, int count) {
#if defined(__SSE2__)
    // Lane i of each vector belongs to block i; lanes past count decode a
    // silent block with a silent history and are not stored.
    static const uint8_t silent_block[16] = {};
    alignas(16) int16_t nibbles[BLOCK_LANES][32];
    alignas(16) int16_t filters[BLOCK_LANES][2];  // f0, f1
    alignas(16) int16_t history[BLOCK_LANES][2];  // hist1, hist2
    for (int i = 0; i < BLOCK_LANES; ++i) {
        const uint8_t* block = i < count ? jobs[i].block : silent_block;
        scale_nibbles(block, header_shift(block[0]), nibbles[i]);
        const int filter = header_filter(block[0]);
        filters[i][0] = static_cast<int16_t>(FILTER_0[filter]);
        filters[i][1] = static_cast<int16_t>(FILTER_1[filter]);
        history[i][0] = i < count ? *jobs[i].hist1 : int16_t{0};
        history[i][1] = i < count ? *jobs[i].hist2 : int16_t{0};
    }

    // steps[n]: nibble n of the eight blocks (the first four steps are the
    // header bytes and are skipped).
    __m128i steps[32];
    for (int chunk = 0; chunk < 4; ++chunk) {
        __m128i rows[8];
        for (int i = 0; i < 8; ++i) rows[i] = _mm_load_si128(reinterpret_cast<const __m128i*>(nibbles[i] + 8 * chunk));
        transpose8x8(rows, steps + 8 * chunk);
    }

    // Each 32-bit lane holds a pair of 16-bit values, so that one
    // multiply-add gives f0 * hist1 + f1 * hist2 per block, and another
    // 64 * nibble + 32 from the pair (nibble, 1). A saturating pack to 16
    // bits is the clamp, and interleaving the new samples with the ones
    // before gives the next pairs (hist1, hist2).
    const __m128i* f = reinterpret_cast<const __m128i*>(filters);
    const __m128i* h = reinterpret_cast<const __m128i*>(history);
    const __m128i filter_low = _mm_load_si128(f);
    const __m128i filter_high = _mm_load_si128(f + 1);
    __m128i history_low = _mm_load_si128(h);
    __m128i history_high = _mm_load_si128(h + 1);
    __m128i last = _mm_packs_epi32(_mm_srai_epi32(_mm_slli_epi32(history_low, 16), 16),
                                   _mm_srai_epi32(_mm_slli_epi32(history_high, 16), 16));
    const __m128i ones = _mm_set1_epi16(1);
    const __m128i nibble_scale = _mm_set1_epi32(32 << 16 | 64);
    __m128i samples[32];
    for (int n = 0; n < SPU_BLOCK_SAMPLES; ++n) {
        const __m128i nibble = steps[4 + n];
        const __m128i add_low = _mm_madd_epi16(_mm_unpacklo_epi16(nibble, ones), nibble_scale);
        const __m128i add_high = _mm_madd_epi16(_mm_unpackhi_epi16(nibble, ones), nibble_scale);
        const __m128i low = _mm_srai_epi32(_mm_add_epi32(_mm_madd_epi16(history_low, filter_low), add_low), 6);
        const __m128i high = _mm_srai_epi32(_mm_add_epi32(_mm_madd_epi16(history_high, filter_high), add_high), 6);
        const __m128i sample = _mm_packs_epi32(low, high);
        history_low = _mm_unpacklo_epi16(sample, last);
        history_high = _mm_unpackhi_epi16(sample, last);
        last = sample;
        samples[n] = sample;
    }
    for (int n = SPU_BLOCK_SAMPLES; n < 32; ++n) samples[n] = _mm_setzero_si128();

    alignas(16) int16_t hist1[BLOCK_LANES];
    alignas(16) int16_t hist2[BLOCK_LANES];
    _mm_store_si128(reinterpret_cast<__m128i*>(hist1), samples[27]);
    _mm_store_si128(reinterpret_cast<__m128i*>(hist2), samples[26]);
    for (int chunk = 0; chunk < 4; ++chunk) {
        __m128i lanes[8];
        transpose8x8(samples + 8 * chunk, lanes);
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

void decode_block(SpuVoice& voice, uint32_t address) {
    voice.prev_tail[0] = voice.samples[25];
    voice.prev_tail[1] = voice.samples[26];
    voice.prev_tail[2] = voice.samples[27];
    decode_samples(spu_ram.data() + address, voice.hist1, voice.hist2, voice.samples);
}

}  // namespace sound
