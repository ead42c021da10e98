#include "core/spu_adpcm.hpp"

#include "core/spu_state.hpp"

#include <algorithm>
#include <cstdint>

namespace sound {

namespace {

// The chip's filter pairs, by filter number.
constexpr int32_t FILTER_0[5] = {0, 60, 115, 98, 122};
constexpr int32_t FILTER_1[5] = {0, 0, -52, -55, -60};

// Nibble i of the block's sample bytes (the low nibble of a byte first) as
// the top of a 16-bit value shifted right.
int32_t scaled_nibble(const uint8_t* data, int i, int shift) {
    const uint8_t pair = data[i / 2];
    const uint16_t top = (i & 1) ? static_cast<uint16_t>((pair & 0xF0) << 8) : static_cast<uint16_t>(pair << 12);
    return static_cast<int16_t>(top) >> shift;
}

}  // namespace

void decode_block(SpuVoice& voice, uint32_t address) {
    const uint8_t* block = spu_ram.data() + address;
    voice.prev_tail[0] = voice.samples[25];
    voice.prev_tail[1] = voice.samples[26];
    voice.prev_tail[2] = voice.samples[27];

    const int shift = std::min(block[0] & 0xF, 12);
    const int filter = block[0] >= 0x50 ? 0 : block[0] >> 4;
    const uint8_t* data = block + 2;

    if (filter == 0) {
        // No prediction: (0 + 32) >> 6 adds nothing and no value needs the clamp.
        for (int i = 0; i < 28; ++i) voice.samples[i] = static_cast<int16_t>(scaled_nibble(data, i, shift));
        voice.hist1 = voice.samples[27];
        voice.hist2 = voice.samples[26];
        return;
    }

    const int32_t f0 = FILTER_0[filter];
    const int32_t f1 = FILTER_1[filter];
    int32_t hist1 = voice.hist1;
    int32_t hist2 = voice.hist2;
    for (int i = 0; i < 28; ++i) {
        int32_t sample = scaled_nibble(data, i, shift) + ((f0 * hist1 + f1 * hist2 + 32) >> 6);
        // A rare clamp, tested by a branch that keeps it off the chain from
        // one sample to the next.
        if (static_cast<uint32_t>(sample + 32768) > 0xFFFF) [[unlikely]] {
            sample = sample < 0 ? -32768 : 32767;
        }
        hist2 = hist1;
        hist1 = sample;
        voice.samples[i] = static_cast<int16_t>(sample);
    }
    voice.hist1 = static_cast<int16_t>(hist1);
    voice.hist2 = static_cast<int16_t>(hist2);
}

}  // namespace sound
