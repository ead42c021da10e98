#pragma once

// Raw audio as the sound programs write it: no header, 44,100 frames a
// second, each frame a signed 16-bit little-endian sample for the left
// channel and then one for the right.

#include <cstdint>
#include <ostream>

namespace sound {

inline constexpr int RAW_AUDIO_FRAME_BYTES = 4;

// Appends count frames (2 x count samples, left first) to the stream.
void append_raw_audio(std::ostream& out, const int16_t* frames, int count);

}  // namespace sound
