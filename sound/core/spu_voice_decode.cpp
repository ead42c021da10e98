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

}  // namespace

void decode_voice_blocks(const int* walked, int count, VoiceSpan* spans) {
    int rounds = 0;
    for (int i = 0; i < count; ++i) {
        const int v = walked[i];
        load_current_block(spu.voices[v], spans[v]);
        rounds = std::max(rounds, spans[v].blocks);
    }
    // Block k of every voice, then block k + 1: each voice's filter chain
    // runs from one block to the next, but the chains of different voices
    // are independent and are decoded side by side.
    for (int k = 1; k <= rounds; ++k) {
        BlockDecode jobs[BLOCK_LANES];
        int job_count = 0;
        for (int i = 0; i < count; ++i) {
            const int v = walked[i];
            VoiceSpan& span = spans[v];
            if (span.blocks < k) continue;
            jobs[job_count++] = {spu.ram.data() + span.block_address[k], &spu.voices[v].hist1, &spu.voices[v].hist2,
                                 span.stream + 3 + SPU_BLOCK_SAMPLES * k};
            if (job_count == BLOCK_LANES) {
                decode_blocks(jobs, job_count);
                job_count = 0;
            }
        }
        if (job_count > 0) decode_blocks(jobs, job_count);
    }
    for (int i = 0; i < count; ++i) {
        const int v = walked[i];
        const VoiceSpan& span = spans[v];
        if (span.blocks == 0) continue;
        const int16_t* last = span.stream + SPU_BLOCK_SAMPLES * span.blocks;
        std::memcpy(spu.voices[v].prev_tail, last, sizeof spu.voices[v].prev_tail);
        std::memcpy(spu.voices[v].samples, last + 3, sizeof spu.voices[v].samples);
    }
}

}  // namespace sound
