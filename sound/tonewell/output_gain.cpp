#include "tonewell/output_gain.hpp"

#include <algorithm>
#include <cmath>

namespace sound::tonewell {

namespace {

// Every sample but 0 saturates at a gain of this size or more, so clamping
// the gain to it changes no result and keeps every product finite.
constexpr float GAIN_LIMIT = 65536.0f;

}  // namespace

void apply_output_gain(int16_t* samples, std::size_t count, float gain) {
    gain = std::isnan(gain) ? 0.0f : std::clamp(gain, -GAIN_LIMIT, GAIN_LIMIT);
    for (std::size_t i = 0; i < count; ++i) {
        const float scaled = std::clamp(static_cast<float>(samples[i]) * gain, -32768.0f, 32767.0f);
        samples[i] = static_cast<int16_t>(scaled);
    }
}

}  // namespace sound::tonewell
