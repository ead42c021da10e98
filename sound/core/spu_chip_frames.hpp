#pragma once

// The chip's stages after the voices, over the frames of a span: main
// volume, the voices' block-fetch events, CD input, capture buffers,
// half-rate reverb, output and statistics. (The noise generator runs ahead
// of the voices, which take its value as each frame starts.)

#include "core/spu_reverb.hpp"
#include "core/spu_voice_span.hpp"

#include <cstdint>

namespace sound {

// What the voices of a span give its frames.
struct SpanMix {
    int32_t plain_l[SPAN_ARRAY_FRAMES];   // voices that do not feed the reverb
    int32_t plain_r[SPAN_ARRAY_FRAMES];
    int32_t reverb_l[SPAN_ARRAY_FRAMES];  // voices that feed it
    int32_t reverb_r[SPAN_ARRAY_FRAMES];
    int16_t voice_1[SPAN_ARRAY_FRAMES];   // outputs of voices 1 and 3 for the capture buffers
    int16_t voice_3[SPAN_ARRAY_FRAMES];
    int16_t noise[SPAN_ARRAY_FRAMES];     // noise_lfsr as each frame starts

    void clear(int frames);
};

// The registers these stages read, read once per render call.
struct ChipSetup {
    uint16_t control = 0;
    uint16_t main_setting_l = 0;
    uint16_t main_setting_r = 0;
    int16_t cd_volume_l = 0;
    int16_t cd_volume_r = 0;
    ReverbSetup reverb;
};

ChipSetup chip_setup();

// A span's events in frame order: those of frame f are events[first[f]] to
// events[first[f + 1] - 1].
struct FrameEvents {
    const SpanEvent* events;
    const int* first;
};

// Runs the stages over the span's frames, writes the frames to out and
// returns their peak magnitude.
int32_t chip_frames(const ChipSetup& chip, const SpanMix& mix, const FrameEvents& events, int16_t* out, int frames);

}  // namespace sound
