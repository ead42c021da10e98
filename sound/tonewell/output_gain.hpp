#pragma once

// The output gain of the player, applied to rendered samples on their way to
// the audio device.

#include <cstddef>
#include <cstdint>

namespace sound::tonewell {

// Multiplies each sample by the gain in single precision, truncates toward
// zero and saturates to -32768..32767. A NaN gain gives silence; an infinite
// one saturates every sample that is not 0.
void apply_output_gain(int16_t* samples, std::size_t count, float gain);

}  // namespace sound::tonewell
