#pragma once

// A voice's share of a span of output frames, worked in three passes so that
// each pass is a tight loop of its own:
//   - the walk moves the voice through the span by the chip's rules: block
//     fetches with their flags and events, envelope, volume sweeps and pitch.
//     It needs no sample value, so it notes which blocks to decode and
//     describes the frames as runs that share an envelope level and the
//     volumes and step evenly through the voice's samples;
//   - the decode turns the noted blocks into samples, the blocks of several
//     voices side by side, since each voice's filter chain is one long
//     dependency;
//   - the mix interpolates each run's samples and adds them to the span's
//     sums.
// The renderer (core/spu_render.cpp) runs the passes for every voice and
// then the rest of the chip over the span's frames (core/spu_chip_frames.hpp).

#include "core/spu_adpcm.hpp"
#include "core/spu_envelope.hpp"

#include <cstdint>

namespace sound {

// The most frames of one span.
inline constexpr int SPAN_FRAMES = 128;

// Length of the span's arrays by frame (sums, capture, noise): the mix works
// four frames at a time and may pass a run's last frame by three.
inline constexpr int SPAN_ARRAY_FRAMES = SPAN_FRAMES + 3;

// A voice's registers, which stay as they are through one render call.
struct VoiceSetup {
    VoiceEnvelope envelope;
    uint32_t pitch_step = 0;
    uint16_t volume_setting_l = 0;
    uint16_t volume_setting_r = 0;
    EnvelopeRate sweep_rate_l;  // used while the setting sweeps (bit 15)
    EnvelopeRate sweep_rate_r;
    bool sweeping = false;      // either volume register holds a sweep setting
    bool noise = false;
    bool reverb = false;
};

VoiceSetup voice_setup(int v, bool noise, bool reverb);

// Frames of a voice that play with one envelope level and one pair of
// volumes: frame j of the run plays at position + j * step in the voice's
// stream of samples (VoiceSpan::stream), whose bits 12 and up are the
// sample and bits 4-11 the interpolation phase.
struct VoiceRun {
    uint32_t position;
    uint32_t step;
    int16_t first_frame;
    int16_t frames;
    uint16_t envelope;  // the envelope level
    int16_t volume_l;
    int16_t volume_r;
};

// An event of a block fetch, recorded in its place when the renderer comes
// to its frame.
struct SpanEvent {
    uint16_t frame;
    uint8_t kind;   // SPU_EVENT_END, SPU_EVENT_END_REPEAT or SPU_EVENT_IRQ
    uint8_t voice;
    uint32_t address;
};

// The events of a span in the order the walks found them: voice by voice,
// each voice frame by frame. Each frame of a voice has at most a block end
// and an IRQ.
struct SpanEvents {
    SpanEvent list[2 * SPU_VOICE_COUNT * SPAN_FRAMES];
    int count = 0;

    void add(int frame, uint8_t kind, int voice, uint32_t address) {
        list[count++] = {static_cast<uint16_t>(frame), kind, static_cast<uint8_t>(voice), address};
    }
};

// What the walk of one voice leaves for the decode and the mix.
struct VoiceSpan {
    // The samples the voice plays in the span, block after block: the last
    // three samples of the block before the span's first, that block (block
    // 0), then each block the voice fetches in the span, at most one a
    // frame. Sample n of block k is stream[3 + 28k + n], so its stream
    // position is 28k + n, and the four samples that interpolation weighs
    // for it (n - 3 to n) are stream[28k + n] to stream[28k + n + 3]. The
    // decode writes four samples past a block's end.
    int16_t stream[3 + SPU_BLOCK_SAMPLES * (SPAN_FRAMES + 1) + 4];
    uint32_t block_address[SPAN_FRAMES + 1];  // of blocks 1 and up
    int blocks = 0;                            // blocks fetched
    VoiceRun runs[SPAN_FRAMES];
    int run_count = 0;
    int active_frames = 0;  // frames the voice started active; fewer than the span's when it stopped
};

// Walks an active voice through frames frames of the span (it may stop
// earlier), with its volume sweeps.
void walk_voice(int v, const VoiceSetup& setup, int frames, VoiceSpan& span, SpanEvents& events);

// Fills the streams of the walked voices (walked holds their numbers):
// block 0 from the voice, the others by decoding the blocks the walk noted.
// Leaves each voice's samples, tail and filter history at its last block.
void decode_voice_blocks(const int* walked, int count, VoiceSpan* spans);

// Adds a walked voice's output to the sums of its frames: left and right,
// and its output alone (before the volumes) where captured is not null.
// noise holds the noise value of each frame, for a noise voice. All four
// arrays have SPAN_ARRAY_FRAMES entries.
void mix_voice(const VoiceSpan& span, const VoiceSetup& setup, const int16_t* noise, int32_t* left, int32_t* right,
               int16_t* captured);

}  // namespace sound
