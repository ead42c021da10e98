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
        const auto top = [shift](int value) { return static_cast<int16_t>(static_cast<int16_t>(value) >> shift); };
        scaled[2 * i] = top(static_cast<uint16_t>(block[i] << 12));
        scaled[2 * i + 1] = top(static_cast<uint16_t>((block[i] & 0xF0) << 8));
    }
#endif
}

}  // namespace

void decode_samples(const uint8_t* block, int16_t& hist1, int16_t& hist2, int16_t* out) {
    const int shift = spu_block_shift(block[0]);
    const int filter = spu_block_filter(block[0]);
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
    const int32_t f0 = SPU_FILTER_0[filter];
    const int32_t f1 = SPU_FILTER_1[filter];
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

void decode_block(SpuVoice& voice, uint32_t address) {
    voice.prev_tail[0] = voice.samples[25];
    voice.prev_tail[1] = voice.samples[26];
    voice.prev_tail[2] = voice.samples[27];
    decode_samples(spu.ram.data() + address, voice.hist1, voice.hist2, voice.samples);
}

}  // namespace sound
