#pragma once

// The audio device's callback, run on the device's own thread under the
// device lock: one driver tick per video frame's worth of audio, the sound
// chip rendered straight into the device's buffer.

#include <SDL2/SDL_stdinc.h>

namespace sound::tonewell {

// Fills the buffer with rendered frames (signed 16-bit stereo, left first):
// captured as rendered, then scaled by the gain. Silence while a seek runs.
// Bytes after the last whole frame are zeroed. Allocates nothing.
void cb(void* user_data, Uint8* buffer, int length);

}  // namespace sound::tonewell
