#include "core/spu_state.hpp"
#include "core/spu_voice_span.hpp"

#include <algorithm>
#include <cstring>

namespace sound {

namespace {

// The block a voice plays at the span's start, as block 0 of its stream.
void load_current_block(const SpuVoice& voice, VoiceSpan& span) {
    std::memcpy(span.stream, voice.prev_tail, sizeof voice.prev_tail);
    std::memcpy(span.stream + 3, voice.samples, sizeof voice.samples);
}

void decode_stream_block(SpuVoice& voice, VoiceSpan& span, int k) {
    decode_samples(spu_ram.data() + span.block_address[k], voice.hist1, voice.hist2,
                   span.stream + 3 + SPU_BLOCK_SAMPLES * k);
}

}  // namespace

void decode_voice_blocks(const int* walked, int count, VoiceSpan* spans) {
    int rounds = 0;
    for (int i = 0; i < count; ++i) {
        const int v = walked[i];
        load_current_block(voices[v], spans[v]);
        rounds = std::max(rounds, spans[v].blocks);
    }
    // Block k of every voice, then block k + 1: each voice's filter chain
    // runs from one block to the next, but the chains of different voices
    // are independent and overlap when taken in turn.
    for (int k = 1; k <= rounds; ++k) {
        for (int i = 0; i < count; ++i) {
            const int v = walked[i];
            if (spans[v].blocks >= k) decode_stream_block(voices[v], spans[v], k);
        }
    }
    for (int i = 0; i < count; ++i) {
        const int v = walked[i];
        const VoiceSpan& span = spans[v];
        if (span.blocks == 0) continue;
        const int16_t* last = span.stream + SPU_BLOCK_SAMPLES * span.blocks;
        std::memcpy(voices[v].prev_tail, last, sizeof voices[v].prev_tail);
        std::memcpy(voices[v].samples, last + 3, sizeof voices[v].samples);
    }
}

}  // namespace sound
